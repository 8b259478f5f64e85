// Stands in for a module that someone put into the working folder under the name of one
// of ours: loading it leaves the file "GELADEN" in the working folder, before any of its
// functions is called.
#include <fcntl.h>
#include <unistd.h>

namespace {
__attribute__((constructor)) void loaded() {
  const int fd = ::open("GELADEN", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}
}  // namespace
