// The entry of the print module.
#include "platform/printing/module.h"

#include "platform/printing/cups_printer.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/targets.h"

namespace {

// Every kind other than a queue ends at the PDF file target, so a new kind needs its own branch
// here.
std::unique_ptr<platform::PrinterPort> make_target(const runtime::PrinterSetting& setting, printing::TitleOf title_of) {
  if (setting.kind == runtime::PrinterSetting::Kind::queue) {
    return std::make_unique<printing::CupsPrinter>(setting.value, std::move(title_of));
  }
  return std::make_unique<printing::PdfFilePrinter>(setting.value, std::move(title_of));
}

// Has static storage, so the pointer handed out stays valid while the module is loaded, and nobody
// frees it.
constexpr printing::PrintModule table{{printing::PrintModule::interface_version, sizeof(printing::PrintModule)},
                                      &make_target,
                                      &printing::release_font_caches};

}  // namespace

// C linkage keeps the name unmangled, so a lookup by module_entry can match it.
extern "C" __attribute__((visibility("default"))) const platform::ModuleInterface* ordalis_print_module() {
  return &table;
}
