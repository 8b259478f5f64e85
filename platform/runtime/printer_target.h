#pragma once
// LPT1 on Linux: where the printed page goes.
//
// The setting ORDALIS_PRINTER names the target; unset or empty, the page goes to the file
// "LPT1.PRN" in the current directory.
//   - a file: each page replaces the file's content, as a whole at the end of the page
//     (a print that fails half-way leaves the previous page untouched);
//   - a character device (for example /dev/usb/lp0) or a pipe: opened for writing, the
//     bytes are written as they come. A name under /dev/ is always taken as a device and
//     never created as a file.
//
// status(), the printer BIOS status byte:
//   0x90 ready            the page can be written: the file can be created or written,
//                         the device opened for writing
//   0x08 I/O error, not   the target cannot be written: its directory is missing or not
//        selected         writable, the file is read-only, the name is a directory, the
//                         device may not be opened (permission), the name is a symbolic
//                         link that may not be followed (safe_open.h), or the device is
//                         the program's own terminal
//   0x01 time-out         the device is absent (not plugged in, no such device) or busy
//                         (another program has it open), a pipe has no reader
// The page itself is a byte stream handed to the target unchanged (CP437, CR LF, form feed).
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "platform/runtime/output_file.h"

namespace runtime {

inline constexpr const char* printer_variable = "ORDALIS_PRINTER";
inline constexpr const char* default_printer_file = "LPT1.PRN";

namespace printer_byte {
inline constexpr std::uint8_t ready = platform::printer_status::ready;            // 90h
inline constexpr std::uint8_t cannot_write = platform::printer_status::io_error;  // 08h
inline constexpr std::uint8_t unavailable = platform::printer_status::time_out;   // 01h
}  // namespace printer_byte

// The target named by the environment ("NAME=value" strings), or "LPT1.PRN".
[[nodiscard]] std::filesystem::path printer_path(std::span<const std::string> environment);

// What the setting asks for: a file or device as above, "pdf:PATH" (each page as a PDF
// file, a "%d" in its name replaced by a running number) or "lp" / "lp:QUEUE" (each page
// as a PDF on the default print queue or on QUEUE). A file that is really called "lp" or
// "pdf:..." is named "./lp".
struct PrinterSetting {
  enum class Kind : std::uint8_t { file, pdf, queue };
  Kind kind = Kind::file;
  std::string value;  // the path (file, pdf) or the queue's name (queue; empty for the default)
  friend bool operator==(const PrinterSetting&, const PrinterSetting&) = default;
};
[[nodiscard]] PrinterSetting printer_setting(std::span<const std::string> environment);

// The terminal devices that are the program's own: /dev/tty, those of its standard input,
// output and error, its controlling terminal (and on a virtual console /dev/tty0 and
// /dev/console).
[[nodiscard]] std::vector<dev_t> own_terminals();

// The status byte for a target, found by opening it for writing as the page would be
// (nothing is created or written). A device among `own` is refused (08h).
[[nodiscard]] std::uint8_t probe_printer(const std::filesystem::path& target, std::span<const dev_t> own);
[[nodiscard]] inline std::uint8_t probe_printer(const std::filesystem::path& target) {
  return probe_printer(target, own_terminals());
}

class PrinterTarget final : public platform::PrinterPort {
 public:
  explicit PrinterTarget(std::filesystem::path target) : target_(std::move(target)) {}

  [[nodiscard]] std::uint8_t status() override { return probe_printer(target_); }
  FileStatus open() override;
  FileStatus write(std::span<const std::uint8_t> bytes) override { return out_.write(bytes); }
  FileStatus close() override { return out_.close(); }

  [[nodiscard]] const std::filesystem::path& target() const { return target_; }

 private:
  std::filesystem::path target_;
  OutputFile out_;
};

}  // namespace runtime
