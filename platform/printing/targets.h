#pragma once
// The printer targets that take the page as a PDF (the print module's own; the program
// reaches them through platform::printing::make_printer, platform/printing/printer_choice.h).
//
// Both targets collect the page between open() and close() and make the PDF at close().
// When they cannot take it, status() and close() leave a notice() for the status line,
// and a failed close() is not the end of the run: the contract stays on the screen and
// can be printed again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/port.h"
#include "platform/printing/printer_choice.h"
#include "platform/printing/printer_target.h"

namespace platform::printing {

// A page collected between open() and close().
class CollectedPage {
 public:
  runtime::FileStatus open();
  runtime::FileStatus write(std::span<const std::uint8_t> bytes);
  // The page; false when it was not open.
  bool take(std::string& page);

 private:
  bool open_ = false;
  std::string page_;
};

// "pdf:PATH": each page as a PDF file, written whole or not at all (a temporary file
// renamed over PATH). A "%d" in the file's name is replaced by the number after the
// highest one already in the folder, so that every page gets a file of its own. A new
// file is the user's alone (0600; 0660 in a folder its group shares); a pipe or device
// that PATH names gets the PDF through the descriptor its status() found ready.
class PdfFilePrinter final : public PrinterPort {
 public:
  PdfFilePrinter(std::filesystem::path path, TitleOf title_of);

  // 90h when the PDF can be made and the file written; 08h (no name, fonts missing,
  // folder or file not writable) or 01h (a device that does not answer) with a notice.
  [[nodiscard]] std::uint8_t status() override;
  runtime::FileStatus open() override { return page_.open(); }
  runtime::FileStatus write(std::span<const std::uint8_t> bytes) override { return page_.write(bytes); }
  runtime::FileStatus close() override;
  [[nodiscard]] std::string notice() const override { return notice_; }

  // The file the last page went to.
  [[nodiscard]] const std::filesystem::path& written() const { return written_; }

 private:
  [[nodiscard]] bool numbered() const;
  runtime::FileStatus write_pdf(const std::string& pdf);
  runtime::FileStatus write_numbered(const std::string& pdf);

  std::filesystem::path path_;
  TitleOf title_of_;
  CollectedPage page_;
  std::string notice_;
  std::filesystem::path written_;
  runtime::posix::Fd held_;  // a pipe or device that status() found ready
};

// "Vertrag-%d.pdf" and 7: "Vertrag-7.pdf" (every "%d").
[[nodiscard]] std::string with_number(std::string_view name, unsigned long number);
// The number after the highest one that `names` carry in place of the "%d" of `pattern`;
// 1 when none does.
[[nodiscard]] unsigned long next_number(std::string_view pattern, std::span<const std::string> names);

}  // namespace platform::printing
