#pragma once
// The PDF and CUPS printer targets as a module of their own ("print.so"), so that only a
// run that prints to them loads cairo, fontconfig and libcups.
#include <cstdint>
#include <memory>

#include "platform/printing/printer_choice.h"
#include "platform/runtime/module_library.h"

namespace platform::printing {

inline constexpr const char* module_file = "print.so";
inline constexpr const char* module_entry = "ordalis_print_module";

struct PrintModule : runtime::ModuleInterface {
  // Raised whenever the table or the classes it hands over (PrinterPort, PrinterSetting,
  // TitleOf) change, so that a print module of another build is refused.
  static constexpr std::uint32_t interface_version = 2;
  // The target for a "pdf:" or "lp" setting.
  std::unique_ptr<PrinterPort> (*make_target)(const PrinterSetting& setting, TitleOf title_of);
  // Frees what fontconfig and cairo keep between two PDFs, when no target is left.
  void (*release_font_caches)();
};

}  // namespace platform::printing
