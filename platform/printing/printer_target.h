#pragma once
// LPT1 on Linux: where the printed page goes.
//
// The setting ORDALIS_PRINTER (or --printer) names the target; unset or empty, the page
// goes to the file "LPT1.PRN" in the current directory.
//   - a file: each page replaces the file's content, as a whole at the end of the page
//     (a print that fails half-way leaves the previous page untouched). A new file is the
//     user's alone (NewFile::personal: 0600, 0660 in a folder its group shares); a file
//     that is there keeps its mode.
//   - a character device (for example /dev/usb/lp0) or a pipe, only when the setting names
//     it: opened for writing, the bytes are written as they come. A name under /dev/ is
//     always taken as a device and never created as a file. Under the default name a pipe
//     or a device is no printer (08h): nobody asked for it.
// A file, pipe or device that another account planted in a folder others may write to
// (safe_open.h) is no printer either (08h), whatever names it.
//
// status(), the printer BIOS status byte:
//   0x90 ready            the page can be written: the file can be created or written,
//                         the device opened for writing
//   0x08 I/O error, not   the target cannot be written: its directory is missing or not
//        selected         writable, the file is read-only, the name is a directory, the
//                         device may not be opened (permission), the name is a symbolic
//                         link that may not be followed or a file planted by another
//                         account, a pipe or device under the default name, or the
//                         device is the program's own terminal
//   0x01 time-out         the device is absent (not plugged in, no such device) or busy
//                         (another program has it open), a pipe has no reader
// The test leaves nothing behind: a pipe or device found ready stays open for the page
// that follows (closing it would tell the reader on the other side that the page is
// over before it began), and is closed only by the end of that page or the next test that
// finds it gone.
// The page itself is a byte stream handed to the target unchanged (CP437, CR LF, form feed).
// A page that a pipe or device does not take completely (its reader leaves, it takes
// nothing for a minute) fails with "30" and a notice() for the status line; a file that
// cannot be written fails with its file status and no notice.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/printing/port.h"
#include "platform/runtime/output_file.h"
#include "platform/runtime/posix.h"

namespace platform::printing {

using runtime::Devices;
using runtime::OutputFile;

inline constexpr const char* printer_variable = "ORDALIS_PRINTER";
inline constexpr const char* default_printer_file = "LPT1.PRN";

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
  bool named = true;  // false for "LPT1.PRN" when nothing names a target
  friend bool operator==(const PrinterSetting&, const PrinterSetting&) = default;
};
[[nodiscard]] PrinterSetting printer_setting(std::span<const std::string> environment);

// The terminal devices that are the program's own: /dev/tty, those of its standard input,
// output and error, its controlling terminal (and on a virtual console /dev/tty0 and
// /dev/console).
[[nodiscard]] std::vector<dev_t> own_terminals();

// What the printer test found: the status byte, the descriptor of a pipe or device that
// is ready (kept for the page), and why a target was refused where the byte cannot tell
// (a planted file, a pipe under the default name; code page 437, one status line).
struct PrinterProbe {
  std::uint8_t status = printer_status::io_error;
  runtime::posix::Fd device;
  std::string why;
};

// The status for a target, found by opening it for writing as the page would be (nothing
// is created or written). A device among `own` is refused (08h); so are pipes and devices
// when `devices` refuses them.
[[nodiscard]] PrinterProbe probe_printer(const std::filesystem::path& target, Devices devices,
                                         std::span<const dev_t> own);
[[nodiscard]] inline PrinterProbe probe_printer(const std::filesystem::path& target, Devices devices) {
  return probe_printer(target, devices, own_terminals());
}

// The test again of a target tested before: a pipe or device that the last test found
// ready (`held`) and that still takes data stays open and ready; otherwise it is closed
// and the target tested afresh.
[[nodiscard]] PrinterProbe retest_printer(const std::filesystem::path& target, Devices devices,
                                          runtime::posix::Fd held);

class PrinterTarget final : public PrinterPort {
 public:
  // `devices`: whether a pipe or device under the name is the printer (the user named it).
  PrinterTarget(std::filesystem::path target, Devices devices) : target_(std::move(target)), devices_(devices) {}

  [[nodiscard]] std::uint8_t status() override;
  FileStatus open() override;
  FileStatus write(std::span<const std::uint8_t> bytes) override;
  FileStatus close() override;
  [[nodiscard]] std::string notice() const override { return notice_; }

  [[nodiscard]] const std::filesystem::path& target() const { return target_; }

 private:
  FileStatus explained(FileStatus status);

  std::filesystem::path target_;
  Devices devices_;
  OutputFile out_;
  runtime::posix::Fd held_;  // the pipe or device the last status() found ready
  std::string notice_;
};

}  // namespace platform::printing
