/*
 * Turns each printed page into a PDF in a temporary folder and sends it over the run's channel,
 * first a start message with name and size, then the parts. An inner PDF printer does the
 * printing; the first status or open call makes it, and write and close are refused before that.
 * The page's bytes are also kept aside, because the title in the download's name is found from
 * them.
 */
#include "platform/frontends/web/download_printer.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/frontends/web/channel.h"
#include "platform/frontends/web/protocol.h"
#include "platform/frontends/web/run_process.h"
#include "platform/printing/port.h"
#include "platform/printing/printer_choice.h"
#include "platform/printing/printer_target.h"

namespace platform::frontends::web {

namespace {

namespace fs = platform::runtime::file_status;
constexpr const char* pdf_file = "Vertrag.pdf";

std::string variable(std::span<const std::string> environment, std::string_view name) {
  // The "=" must follow the name directly, so a longer variable that begins with the same name
  // does not match. Unset and empty both give an empty string.
  for (const auto& e : environment)
    if (e.size() > name.size() && e.starts_with(name) && e[name.size()] == '=') return e.substr(name.size() + 1);
  return {};
}

bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

bool prints_to_browser(std::span<const std::string> environment) {
  return variable(environment, display_setting_name) == browser_display &&
         variable(environment, printing::printer_variable).empty();
}

std::string download_name(std::string_view title, int year, int month, int day) {
  std::string name;
  // A dash is added only after a kept character, so " (A) / B" becomes "A-B". Bytes are judged
  // singly: the two UTF-8 bytes of "ü" give one dash.
  for (const char c : title) {
    if (name_character(c)) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '-') {
      name.push_back('-');
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  if (name.empty()) name = "Vertrag";
  return name + "-" + std::to_string(year) + "-" + two(month) + "-" + two(day) + ".pdf";
}

DownloadPrinter::DownloadPrinter(int channel, printing::TitleOf title_of)
    : channel_(channel), title_of_(std::move(title_of)) {}

DownloadPrinter::~DownloadPrinter() {
  // The inner printer goes before the folder its file lies in.
  pdf_.reset();
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

// A failed attempt leaves pdf_ empty, so the next call tries again.
bool DownloadPrinter::prepare() {
  if (pdf_) return true;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ordalis-druck-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern afterwards holds the real folder name.
  if (!::mkdtemp(pattern.data())) {
    notice_ = printing::status_line_text("Kein Druck möglich: kein Ordner für das PDF");
    return false;
  }
  folder_ = pattern;
  pdf_ = printing::make_printer({printing::PrinterSetting::Kind::pdf, (folder_ / pdf_file).string()}, title_of_);
  return true;
}

std::uint8_t DownloadPrinter::status() { return prepare() ? pdf_->status() : printing::printer_status::io_error; }

FileStatus DownloadPrinter::open() {
  if (!prepare()) return fs::permanent_error;
  page_.clear();
  return pdf_->open();
}

FileStatus DownloadPrinter::write(std::span<const std::uint8_t> bytes) {
  if (!pdf_) return fs::not_open_output;
  page_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return pdf_->write(bytes);
}

FileStatus DownloadPrinter::close() {
  if (!pdf_) return fs::not_open;
  // The inner close comes first, so that the file is read only after its printer has finished it.
  // If it fails, nothing is sent.
  const FileStatus status = pdf_->close();
  if (!status.ok()) return status;
  const auto path = folder_ / pdf_file;
  std::ifstream in(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::remove(path, ec);
  const time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 126 and 11 give 2026 and 12.
  const std::string name =
      download_name(title_of_ ? title_of_(page_) : "Vertrag", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  bool sent = send_message(channel_, encode_download_start(name, pdf.size()));
  // substr stops at the end, so the last part may be shorter. The first failed send ends the loop.
  for (std::size_t at = 0; sent && at < pdf.size(); at += download_part_bytes)
    sent = send_message(channel_, encode_download_part(std::string_view(pdf).substr(at, download_part_bytes)));
  if (!sent) {
    notice_ = printing::status_line_text("Kein Druck möglich: der Browser ist nicht mehr verbunden");
    return fs::permanent_error;
  }
  notice_.clear();
  return status;
}

std::string DownloadPrinter::notice() const {
  if (!notice_.empty()) return notice_;
  return pdf_ ? pdf_->notice() : std::string();
}

std::unique_ptr<PrinterPort> make_download_printer(printing::TitleOf title_of) {
  return std::make_unique<DownloadPrinter>(run_channel_fd, std::move(title_of));
}

}  // namespace platform::frontends::web
