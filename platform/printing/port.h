#pragma once
// The first parallel port, LPT1: a status byte as the printer BIOS reports it (interrupt
// 17h, function 02h) and a byte sink that takes one printed page at a time.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/file_status.h"

namespace platform::printing {

using runtime::FileStatus;

// Bits of the printer status byte.
namespace printer_status {
inline constexpr std::uint8_t time_out = 0x01;              // bit 0: the printer did not answer
inline constexpr std::uint8_t io_error = 0x08;              // bit 3: I/O error
inline constexpr std::uint8_t selected = 0x10;              // bit 4: printer selected (on line)
inline constexpr std::uint8_t out_of_paper = 0x20;          // bit 5
inline constexpr std::uint8_t acknowledge = 0x40;           // bit 6
inline constexpr std::uint8_t not_busy = 0x80;              // bit 7: set = ready to take data
inline constexpr std::uint8_t ready = not_busy | selected;  // 90h
}  // namespace printer_status

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Interrupt 17h, function 02h, port 0: AH.
  [[nodiscard]] virtual std::uint8_t status() = 0;
  // A page: open, any number of writes, close. Each returns a file status.
  virtual FileStatus open() = 0;
  virtual FileStatus write(std::span<const std::uint8_t> bytes) = 0;
  virtual FileStatus close() = 0;
  // What the user is to be told about the last status() that was not ready or the last
  // close() that failed, when the target knows more than the byte or the file status can
  // say (the state of a print queue): code page 437, at most one status line. A target
  // that explains a failed close() this way keeps the run going. Empty: nothing to tell.
  [[nodiscard]] virtual std::string notice() const { return {}; }
};

// A printer that keeps what it was sent, for tests: every closed page is kept.
class MemoryPrinter final : public PrinterPort {
 public:
  [[nodiscard]] std::uint8_t status() override { return status_; }
  FileStatus open() override;
  FileStatus write(std::span<const std::uint8_t> bytes) override;
  FileStatus close() override;

  void set_status(std::uint8_t s) { status_ = s; }
  [[nodiscard]] const std::vector<std::string>& pages() const { return pages_; }
  [[nodiscard]] bool is_open() const { return open_; }
  [[nodiscard]] const std::string& current() const { return current_; }

 private:
  std::uint8_t status_ = printer_status::ready;
  bool open_ = false;
  std::string current_;
  std::vector<std::string> pages_;
};

}  // namespace platform::printing
