#include "platform/runtime/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/runtime/file_errors.h"
#include "platform/runtime/safe_open.h"

namespace runtime {

namespace fs = platform::file_status;

FileStatus OutputFile::open(const std::filesystem::path& path) {
  if (is_open()) return fs::already_open;
  device_failed_ = fs::success;
  // A device or a pipe: opened without waiting; writes wait for room up to the time-out.
  auto existing = open_existing(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (existing && !S_ISREG(existing->st.st_mode)) {
    device_ = std::move(existing->fd);
    kind_ = Kind::device;
    return fs::success;
  }
  // A file, a name that does not exist yet, or one that cannot be opened: the replacement
  // tells which status that is.
  existing.reset();
  const auto status = replacement_.begin(path);
  if (status.ok()) kind_ = Kind::file;
  return status;
}

FileStatus OutputFile::write_bytes(const void* data, std::size_t size) {
  if (kind_ == Kind::file) return replacement_.write({static_cast<const char*>(data), size});
  if (kind_ != Kind::device) return fs::not_open_output;
  if (!device_failed_.ok()) return device_failed_;
  if (const int err = posix::write_all(device_.get(), data, size, device_write_timeout_ms); err != 0) {
    device_failed_ = status_for_errno(err);
  }
  return device_failed_;
}

FileStatus OutputFile::close() {
  const Kind kind = std::exchange(kind_, Kind::none);
  if (kind == Kind::file) return replacement_.commit();
  if (kind != Kind::device) return fs::not_open;
  const int err = device_.close();
  if (!device_failed_.ok()) return device_failed_;
  return err == 0 ? fs::success : status_for_errno(err);
}

void OutputFile::abort() {
  kind_ = Kind::none;
  replacement_.abort();
  (void)device_.close();
}

}  // namespace runtime
