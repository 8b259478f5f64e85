// The entry of the print module.
#include "platform/printing/module.h"

#include "platform/printing/cups_printer.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/targets.h"

namespace {

// Every kind other than queue becomes a PDF target here, Kind::file included, so the caller must
// sort out plain files first, as make_printer does.
std::unique_ptr<platform::printing::PrinterPort> make_target(const platform::printing::PrinterSetting& setting,
                                                             platform::printing::TitleOf title_of) {
  if (setting.kind == platform::printing::PrinterSetting::Kind::queue) {
    return std::make_unique<platform::printing::CupsPrinter>(setting.value, std::move(title_of));
  }
  return std::make_unique<platform::printing::PdfFilePrinter>(setting.value, std::move(title_of));
}

// The inner braces fill the ModuleInterface base; the two functions follow in PrintModule's
// declaration order.
constexpr platform::printing::PrintModule table{
    {platform::printing::PrintModule::interface_version, sizeof(platform::printing::PrintModule)},
    &make_target,
    &platform::printing::release_font_caches};

}  // namespace

// C linkage keeps the symbol unmangled, so the name must match module_entry exactly.
extern "C" __attribute__((visibility("default"))) const platform::runtime::ModuleInterface* ordalis_print_module() {
  return &table;
}
