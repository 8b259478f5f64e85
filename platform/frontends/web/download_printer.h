#pragma once
// The printer of a run in the browser when no other was chosen: each page becomes a PDF
// (the print module's "pdf:" target, writing into a folder of the run's own) and goes to
// the page as a download "Vertrag-<Kdnr>-<Datum>.pdf", which the browser saves or opens
// as it does with PDFs.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/printing/printer_choice.h"

namespace platform::frontends::web {

using printing::PrinterPort;
using runtime::FileStatus;

// Whether a run prints to the browser: it is a run in the browser and ORDALIS_PRINTER
// (or --printer) names no target.
[[nodiscard]] bool prints_to_browser(std::span<const std::string> environment);

// The download's name for a page's title ("Vertrag K4711") on a day: every run of
// characters but ASCII letters, digits and "_" becomes one "-", none at the ends;
// "Vertrag-K4711-2026-12-31.pdf".
[[nodiscard]] std::string download_name(std::string_view title, int year, int month, int day);

class DownloadPrinter final : public PrinterPort {
 public:
  DownloadPrinter(int channel, printing::TitleOf title_of);
  ~DownloadPrinter() override;
  DownloadPrinter(const DownloadPrinter&) = delete;
  DownloadPrinter& operator=(const DownloadPrinter&) = delete;

  [[nodiscard]] std::uint8_t status() override;
  FileStatus open() override;
  FileStatus write(std::span<const std::uint8_t> bytes) override;
  FileStatus close() override;
  [[nodiscard]] std::string notice() const override;

 private:
  bool prepare();

  int channel_;
  printing::TitleOf title_of_;
  std::filesystem::path folder_;      // the run's own, made at the first page
  std::unique_ptr<PrinterPort> pdf_;  // the print module's PDF file
  std::string page_;                  // the page as it is written, for its title
  std::string notice_;
};

[[nodiscard]] std::unique_ptr<PrinterPort> make_download_printer(printing::TitleOf title_of);

}  // namespace platform::frontends::web
