#pragma once
// Where written bytes go: a regular file (or a name that does not exist yet) is replaced
// as a whole when it is closed (ReplacementFile); a character device or a pipe, such as a
// printer device, gets the bytes as they come, where the caller takes devices.
//
// A file, FIFO or device that another account planted in a folder others may write to is
// refused ("37", safe_open.h). A write to a device that fails (the reader of a pipe gone:
// EPIPE, without the SIGPIPE that would end the program) fails for good; close() of a pipe
// waits until its reader has taken every byte, so that a page the reader left unread is an
// error, never a success.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/runtime/file_status.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"

namespace platform::runtime {

// How long a device that takes no data is waited for before the write fails ("30"), and
// how long the reader of a pipe may take for the last bytes at close().
inline constexpr int device_write_timeout_ms = 60'000;

// Whether a FIFO or a device found under the name is written to.
enum class Devices : bool {
  refused,  // "30": only a regular file is written (replaced)
  taken,    // the bytes go to it as they come
};

class OutputFile {
 public:
  FileStatus open(const std::filesystem::path& path, Devices devices = Devices::taken,
                  NewFile new_file = NewFile::usual);
  // Writes to a device or pipe already opened for writing (by the printer test).
  FileStatus open_device(posix::Fd device);
  FileStatus write(std::string_view bytes) { return write_bytes(bytes.data(), bytes.size()); }
  FileStatus write(std::span<const std::uint8_t> bytes) { return write_bytes(bytes.data(), bytes.size()); }
  // Makes the new content the file's content (a file) or closes the device.
  FileStatus close();
  // Drops what was written to a file; the old content stays.
  void abort();
  [[nodiscard]] bool is_open() const { return kind_ != Kind::none; }
  // The errno of the device's failure (0: none, or a file).
  [[nodiscard]] int device_error() const { return device_errno_; }

 private:
  enum class Kind : std::uint8_t { none, file, device };
  FileStatus write_bytes(const void* data, std::size_t size);
  FileStatus device_fails(int err);

  Kind kind_ = Kind::none;

  ReplacementFile replacement_;
  posix::Fd device_;
  int device_errno_ = 0;
};

}  // namespace platform::runtime
