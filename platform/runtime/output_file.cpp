#include "platform/runtime/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/runtime/file_errors.h"

namespace runtime {

namespace fs = platform::file_status;

FileStatus OutputFile::open(const std::filesystem::path& path) {
  if (is_open()) return fs::already_open;
  device_failed_ = fs::success;
  const auto resolved = posix::resolve_links(path);
  if (!resolved) return status_for_errno(errno);
  const auto st = posix::stat_of(*resolved);
  if (!st || S_ISREG(st->st_mode) || S_ISDIR(st->st_mode)) {
    const auto status = replacement_.begin(*resolved);
    if (status.ok()) kind_ = Kind::file;
    return status;
  }
  // A device or a pipe: opened without waiting; writes wait for room up to the time-out.
  device_ = posix::Fd(posix::open_retry(resolved->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!device_.valid()) return status_for_errno(errno);
  kind_ = Kind::device;
  return fs::success;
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
