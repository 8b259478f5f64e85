#include "platform/printing/printer_choice.h"

#include "platform/cp437.h"
#include "platform/module_library.h"
#include "platform/printing/module.h"
#include "platform/shipped_files.h"

namespace printing {

namespace fs = platform::file_status;

std::string status_line_text(std::string_view utf8) {
  std::string text = platform::cp437::from_utf8(utf8);
  if (text.size() > 80) text.resize(80);
  return text;
}

ModulePrinter::ModulePrinter(runtime::PrinterSetting setting, TitleOf title_of, std::filesystem::path module)
    : setting_(std::move(setting)), title_of_(std::move(title_of)), module_(std::move(module)) {}

ModulePrinter::~ModulePrinter() {
  target_.reset();
  if (table_) table_->release_font_caches();
}

bool ModulePrinter::load() {
  if (target_) return true;
  std::string error;
  table_ = platform::load_module<PrintModule>(module_, module_entry, error);
  if (!table_) {
    notice_ = status_line_text("Kein Druck möglich: " + error);
    return false;
  }
  target_ = table_->make_target(setting_, title_of_);
  notice_.clear();
  return true;
}

std::uint8_t ModulePrinter::status() { return load() ? target_->status() : runtime::printer_byte::cannot_write; }

platform::FileStatus ModulePrinter::open() { return load() ? target_->open() : fs::permanent_error; }

platform::FileStatus ModulePrinter::write(std::span<const std::uint8_t> bytes) {
  return target_ ? target_->write(bytes) : fs::not_open_output;
}

platform::FileStatus ModulePrinter::close() { return target_ ? target_->close() : fs::not_open; }

std::string ModulePrinter::notice() const { return target_ ? target_->notice() : notice_; }

std::unique_ptr<platform::PrinterPort> make_printer(const runtime::PrinterSetting& setting, TitleOf title_of) {
  if (setting.kind == runtime::PrinterSetting::Kind::file) {
    return std::make_unique<runtime::PrinterTarget>(
        setting.value, setting.named ? runtime::Devices::taken : runtime::Devices::refused);
  }
  return std::make_unique<ModulePrinter>(setting, std::move(title_of), platform::shipped_files().modules / module_file);
}

}  // namespace printing
