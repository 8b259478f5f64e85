/*
 * Chooses between a target that writes files itself and a ModulePrinter that forwards each call to
 * a target made by the print module. Only status() and open() may load the module; write(),
 * close() and notice() work with whatever target is there.
 */
#include "platform/printing/printer_choice.h"

#include "platform/printing/module.h"
#include "platform/printing/port.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/module_library.h"
#include "platform/runtime/shipped_files.h"

namespace platform::printing {

namespace fs = platform::runtime::file_status;

std::string status_line_text(std::string_view utf8) {
  std::string text = runtime::cp437::from_utf8(utf8);
  // Code page 437 has one byte per character, so the cut cannot split one.
  if (text.size() > 80) text.resize(80);
  return text;
}

ModulePrinter::ModulePrinter(PrinterSetting setting, TitleOf title_of, std::filesystem::path module)
    : setting_(std::move(setting)), title_of_(std::move(title_of)), module_(std::move(module)) {}

ModulePrinter::~ModulePrinter() {
  // The target's code and fonts belong to the module, so it must be gone before the caches are
  // freed.
  target_.reset();
  if (table_) table_->release_font_caches();
}

bool ModulePrinter::load() {
  if (target_) return true;
  std::string error;
  table_ = runtime::load_module<PrintModule>(module_, module_entry, error);
  if (!table_) {
    notice_ = status_line_text("Kein Druck möglich: " + error);
    return false;
  }
  // Passes copies, leaving the members intact; the old load error is then cleared.
  target_ = table_->make_target(setting_, title_of_);
  notice_.clear();
  return true;
}

std::uint8_t ModulePrinter::status() { return load() ? target_->status() : printer_status::io_error; }

runtime::FileStatus ModulePrinter::open() { return load() ? target_->open() : fs::permanent_error; }

runtime::FileStatus ModulePrinter::write(std::span<const std::uint8_t> bytes) {
  return target_ ? target_->write(bytes) : fs::not_open_output;
}

runtime::FileStatus ModulePrinter::close() { return target_ ? target_->close() : fs::not_open; }

std::string ModulePrinter::notice() const { return target_ ? target_->notice() : notice_; }

std::unique_ptr<PrinterPort> make_printer(const PrinterSetting& setting, TitleOf title_of) {
  if (setting.kind == PrinterSetting::Kind::file) {
    // A file target may be a device or pipe only when the setting was named explicitly.
    return std::make_unique<PrinterTarget>(setting.value,
                                           setting.named ? runtime::Devices::taken : runtime::Devices::refused);
  }
  return std::make_unique<ModulePrinter>(setting, std::move(title_of), runtime::shipped_files().modules / module_file);
}

}  // namespace platform::printing
