#pragma once
// Where written bytes go: a regular file (or a name that does not exist yet) is replaced
// as a whole when it is closed (ReplacementFile); a character device or a pipe, such as a
// printer device, gets the bytes as they come.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/file_status.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"

namespace runtime {

// How long a device that takes no data is waited for before the write fails ("30").
inline constexpr int device_write_timeout_ms = 60'000;

class OutputFile {
 public:
  FileStatus open(const std::filesystem::path& path);
  FileStatus write(std::string_view bytes) { return write_bytes(bytes.data(), bytes.size()); }
  FileStatus write(std::span<const std::uint8_t> bytes) { return write_bytes(bytes.data(), bytes.size()); }
  // Makes the new content the file's content (a file) or closes the device.
  FileStatus close();
  // Drops what was written to a file; the old content stays.
  void abort();
  [[nodiscard]] bool is_open() const { return kind_ != Kind::none; }

 private:
  enum class Kind : std::uint8_t { none, file, device };
  FileStatus write_bytes(const void* data, std::size_t size);

  Kind kind_ = Kind::none;

  ReplacementFile replacement_;
  posix::Fd device_;
  FileStatus device_failed_{};
};

}  // namespace runtime
