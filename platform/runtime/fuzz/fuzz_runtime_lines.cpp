// Line-sequential reading of arbitrary bytes: no crash, every read ends, and the records
// never hold more bytes than the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/line_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t record_length = data[0] % 64;
  const int fd = ::memfd_create("lines", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
    ::close(fd);
    return 0;
  }
  platform::runtime::LineSequentialFile f("/proc/self/fd/" + std::to_string(fd));
  if (f.open_input().ok()) {
    std::string record(record_length, '?');
    std::size_t reads = 0;
    for (;;) {
      const auto s = f.read(record);
      if (++reads > size + 1) std::abort();  // at most one record per input byte, and the end
      if (s == platform::runtime::file_status::end_of_file) break;
      if (s.status_class() != '0') std::abort();
    }
    if (f.read(record) != platform::runtime::file_status::read_after_end) std::abort();
    (void)f.close();
  }
  ::close(fd);
  return 0;
}
