#pragma once
// The printer target that ORDALIS_PRINTER names, as the program sees it:
//
//   auto printer = platform::printing::make_printer(platform::printing::printer_setting(env), contract::printed_title);
//
// A file or device is written here. The PDF file ("pdf:PATH") and the CUPS queue ("lp",
// "lp:QUEUE") need cairo, fontconfig and libcups: they live in the print module
// ("print.so" beside the program's other modules), which is loaded when the target is
// first asked for its status or given a page. When the module cannot be had, the target
// answers 08h with a notice for the status line, as for any other printer that cannot
// take the page, and the run goes on.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/printing/port.h"
#include "platform/printing/printer_target.h"

namespace platform::printing {

// The document title for a page (UTF-8), for the PDF and the print queue.
using TitleOf = std::function<std::string(std::string_view page)>;

// The print module's table.
struct PrintModule;

// A PDF or CUPS target in the print module at `module`, loaded at the first status()
// or open(); a failed load is tried again at the next one.
class ModulePrinter final : public PrinterPort {
 public:
  ModulePrinter(PrinterSetting setting, TitleOf title_of, std::filesystem::path module);
  ~ModulePrinter() override;
  ModulePrinter(const ModulePrinter&) = delete;
  ModulePrinter& operator=(const ModulePrinter&) = delete;

  [[nodiscard]] std::uint8_t status() override;
  runtime::FileStatus open() override;
  runtime::FileStatus write(std::span<const std::uint8_t> bytes) override;
  runtime::FileStatus close() override;
  [[nodiscard]] std::string notice() const override;

  // The target in the module; nullptr while the module is not loaded.
  [[nodiscard]] PrinterPort* loaded() const { return target_.get(); }

 private:
  bool load();

  PrinterSetting setting_;
  TitleOf title_of_;
  std::filesystem::path module_;
  const PrintModule* table_ = nullptr;
  std::unique_ptr<PrinterPort> target_;
  std::string notice_;
};

// The target for a setting, with the print module found beside the program's modules.
[[nodiscard]] std::unique_ptr<PrinterPort> make_printer(const PrinterSetting& setting, TitleOf title_of);

// A message for the status line: UTF-8 to code page 437, at most 80 characters.
[[nodiscard]] std::string status_line_text(std::string_view utf8);

}  // namespace platform::printing
