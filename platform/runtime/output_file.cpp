#include "platform/runtime/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/runtime/file_errors.h"
#include "platform/runtime/safe_open.h"

namespace platform::runtime {

namespace fs = platform::runtime::file_status;

FileStatus OutputFile::open(const std::filesystem::path& path, Devices devices, NewFile new_file) {
  if (is_open()) return fs::already_open;
  device_errno_ = 0;
  // A device or a pipe: opened without waiting; writes wait for room up to the time-out.
  if (devices == Devices::taken) {
    auto existing = open_existing(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (existing && !S_ISREG(existing->st.st_mode)) return open_device(std::move(existing->fd));
  }
  // A file, a name that does not exist yet, or one that cannot be opened: the replacement
  // tells which status that is (a device it does not take: "30").
  const auto status = replacement_.begin(path, new_file);
  if (status.ok()) kind_ = Kind::file;
  return status;
}

FileStatus OutputFile::open_device(posix::Fd device) {
  if (is_open()) return fs::already_open;
  if (!device.valid()) return fs::permanent_error;
  device_ = std::move(device);
  device_errno_ = 0;
  kind_ = Kind::device;
  return fs::success;
}

FileStatus OutputFile::device_fails(int err) {
  if (device_errno_ == 0) device_errno_ = err;
  return status_for_errno(device_errno_);
}

FileStatus OutputFile::write_bytes(const void* data, std::size_t size) {
  if (kind_ == Kind::file) return replacement_.write({static_cast<const char*>(data), size});
  if (kind_ != Kind::device) return fs::not_open_output;
  if (device_errno_ != 0) return status_for_errno(device_errno_);
  const posix::SigpipeHeld quiet;  // a reader gone is EPIPE here, not the end of the program
  if (const int err = posix::write_all(device_.get(), data, size, device_write_timeout_ms); err != 0) {
    return device_fails(err);
  }
  return fs::success;
}

FileStatus OutputFile::close() {
  const Kind kind = std::exchange(kind_, Kind::none);
  if (kind == Kind::file) return replacement_.commit();
  if (kind != Kind::device) return fs::not_open;
  // The bytes in a pipe are lost when its reader goes before taking them.
  if (device_errno_ == 0) {
    if (const int err = posix::wait_taken(device_.get(), device_write_timeout_ms); err != 0) (void)device_fails(err);
  }
  const int err = device_.close();
  if (device_errno_ != 0) return status_for_errno(device_errno_);
  return err == 0 ? fs::success : device_fails(err);
}

void OutputFile::abort() {
  kind_ = Kind::none;
  replacement_.abort();
  (void)device_.close();
}

}  // namespace platform::runtime
