/*
 * Buffers a printed page between open() and close(), renders it as a PDF and stores it in a fixed
 * file, a freshly numbered file, or a pipe or device. status() tests the target beforehand and
 * leaves any descriptor it found ready in held_, which close() hands to the writer for a fixed
 * name. close() empties the buffer before it renders, so a failed page does not block the next
 * open(). Each refusal puts its reason into notice_, which the next status() or close() of an open
 * page clears.
 */
#include "platform/printing/targets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "platform/printing/cups_printer.h"
#include "platform/printing/paper.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/port.h"
#include "platform/runtime/file_errors.h"
#include "platform/runtime/output_file.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"
#include "platform/runtime/safe_open.h"

namespace platform::printing {
namespace {

namespace fs = platform::runtime::file_status;

constexpr std::string_view number_mark = "%d";
// Attempts at a numbered name that another program took in the same moment.
constexpr int numbered_attempts = 100;

// A view, not a copy: the string must outlive the span, as the local page does while close()
// renders it.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// An empty `dir` stands for a bare file name and is read as ".". A folder that cannot be read
// gives no names and no error, so next_number() then answers 1, and it is the later test or
// creation of the file that reports the trouble. Folders and other entries are listed too, since
// they occupy a name just as files do.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

std::string meaning_of(runtime::FileStatus status) {
  return std::string(runtime::status_meaning(status)) + " (" + std::string(status.text()) + ")";
}

}  // namespace

runtime::FileStatus CollectedPage::open() {
  // A second open() is refused before the clear, so it cannot wipe a page that is still being
  // collected.
  if (open_) return fs::already_open;
  open_ = true;
  page_.clear();
  return fs::success;
}

runtime::FileStatus CollectedPage::write(std::span<const std::uint8_t> bytes) {
  if (!open_) return fs::not_open_output;
  page_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return fs::success;
}

bool CollectedPage::take(std::string& page) {
  if (!open_) return false;
  open_ = false;
  page = std::move(page_);
  // A moved-from string has unspecified content; clearing it gives a known state.
  page_.clear();
  return true;
}

std::string with_number(std::string_view name, unsigned long number) {
  const std::string digits = std::to_string(number);
  std::string out;
  for (std::size_t at = 0;;) {
    const auto mark = name.find(number_mark, at);
    // Without a further mark, `mark - at` is a huge count that substr() cuts to the rest of the
    // name. With "%d-%d" and 3 the passes append "", "3", "-", "3" and then the empty rest: "3-3".
    // The digits put in are not searched again.
    out.append(name.substr(at, mark - at));
    if (mark == std::string_view::npos) return out;
    out += digits;
    at = mark + number_mark.size();
  }
}

unsigned long next_number(std::string_view pattern, std::span<const std::string> names) {
  const auto prefix = pattern.substr(0, pattern.find(number_mark));
  unsigned long highest = 0;
  for (const std::string& name : names) {
    if (!name.starts_with(prefix)) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    unsigned long n = 0;
    // At most nine digits are read, so the value fits even a 32-bit unsigned long. A longer run of
    // digits is cut here and then fails the comparison below.
    const auto [end, error] = std::from_chars(first, std::min(last, first + 9), n);
    if (error != std::errc{} || end == first) continue;
    // Building the name again from n checks everything after the digits as well. For
    // "Vertrag-%d.pdf", "Vertrag-007.pdf" reads as 7 but builds "Vertrag-7.pdf", so it does not
    // count; neither does "Vertrag-7.pdf.bak".
    if (with_number(pattern, n) == name) highest = std::max(highest, n);
  }
  return highest + 1;
}

PdfFilePrinter::PdfFilePrinter(std::filesystem::path path, TitleOf title_of)
    : path_(std::move(path)), title_of_(std::move(title_of)) {}

// Looks at the last path component only: a "%d" in a folder's name is left as it stands.
bool PdfFilePrinter::numbered() const { return path_.filename().string().find(number_mark) != std::string::npos; }

std::uint8_t PdfFilePrinter::status() {
  notice_.clear();
  // True for "pdf:" with nothing after it and for a path that ends in a slash.
  if (path_.filename().empty()) {
    notice_ = status_line_text("ORDALIS_PRINTER=pdf: nennt keine PDF-Datei");
    return printer_status::io_error;
  }
  if (const auto missing = fonts_missing()) {
    notice_ = status_line_text(*missing);
    return printer_status::io_error;
  }
  auto target = path_;
  if (numbered()) {
    const auto pattern = path_.filename().string();
    // Tests the name the next page would get: with numbers 1 and 4 present, that is 5. Nothing is
    // reserved, so write_numbered() works the number out again.
    target.replace_filename(with_number(pattern, next_number(pattern, names_in(path_.parent_path()))));
  }
  // A pipe or device found ready stays open for the PDF (numbered names are new files).
  PrinterProbe probe = retest_printer(target, runtime::Devices::taken, std::move(held_));
  // held_ was given away to the test, so its answer has to be stored back, or close() would have
  // no open pipe or device to write to.
  held_ = std::move(probe.device);
  const std::uint8_t byte = probe.status;
  // `why` is already a code page 437 status line and goes out unconverted; the other texts pass
  // through status_line_text() first.
  if (!probe.why.empty()) {
    notice_ = std::move(probe.why);
  } else if (byte == printer_status::time_out) {
    notice_ = status_line_text("PDF-Ziel " + target.string() + " antwortet nicht");
  } else if (byte != printer_status::ready) {
    notice_ = status_line_text("PDF-Datei " + target.string() + " kann nicht geschrieben werden");
  }
  return byte;
}

runtime::FileStatus PdfFilePrinter::close() {
  std::string page;
  if (!page_.take(page)) return fs::not_open;
  notice_.clear();
  // title_of_ is optional and sees the raw page bytes; without it the title is empty.
  const Pdf pdf = render_pdf(print_stream(bytes_of(page)), {title_of_ ? title_of_(page) : std::string()});
  if (!pdf.ok()) {
    notice_ = status_line_text(pdf.error);
    return fs::permanent_error;
  }
  const auto status = numbered() ? write_numbered(pdf.bytes) : write_pdf(pdf.bytes);
  if (!status.ok()) {
    notice_ = status_line_text("PDF nicht geschrieben: " + meaning_of(status) + ", " + path_.string());
  }
  return status;
}

namespace {
// The PDF into the file (a new one the user's alone), or to the pipe or device `held`.
runtime::FileStatus write_whole(const std::filesystem::path& path, const std::string& bytes,
                                runtime::posix::Fd held = {}) {
  runtime::OutputFile out;
  auto status = held.valid() ? out.open_device(std::move(held))
                             : out.open(path, runtime::Devices::taken, runtime::NewFile::personal);
  if (status.ok()) status = out.write(bytes);
  // abort() gives up the output, so an incomplete PDF does not take the place of the file. A file
  // is replaced only at close(), which is why that result is returned as the result of the whole
  // write.
  if (!status.ok()) {
    out.abort();
    return status;
  }
  return out.close();
}
}  // namespace

runtime::FileStatus PdfFilePrinter::write_pdf(const std::string& pdf) {
  const auto status = write_whole(path_, pdf, std::move(held_));
  // Set on success only: after a failure written_ still names the last PDF that was stored.
  if (status.ok()) written_ = path_;
  return status;
}

// The name is taken first (created empty, never over another file), then the PDF
// replaces the empty file as a whole.
runtime::FileStatus PdfFilePrinter::write_numbered(const std::string& pdf) {
  (void)held_.close();
  const auto pattern = path_.filename().string();
  const auto folder = runtime::place_of(path_);
  if (!folder) return runtime::status_for_errno(errno);
  unsigned long number = next_number(pattern, names_in(path_.parent_path()));
  // If the highest number is 7, the first try is 8; when another program has just taken it, 9
  // follows, without reading the folder again.
  for (int attempt = 0; attempt < numbered_attempts; ++attempt, ++number) {
    auto target = path_;
    target.replace_filename(with_number(pattern, number));
    // Made the user's alone at once: the PDF that replaces it keeps its mode.
    const std::string name = target.filename().string();
    runtime::posix::Fd taken(runtime::create_new(*folder, name, O_WRONLY, 0600));
    // EEXIST means only that this number is gone. Any other error would meet the next number too,
    // so it ends the search.
    if (!taken.valid() && errno == EEXIST) continue;
    if (!taken.valid()) return runtime::status_for_errno(errno);
    struct stat made {
    }, in{};
    // The file starts as 0600 and gets its final mode from its own and the folder's data. This
    // must precede write_whole(), which keeps the mode of a file that exists.
    if (::fstat(taken.get(), &made) != 0 || ::fstat(folder->folder.get(), &in) != 0 ||
        ::fchmod(taken.get(), runtime::new_file_mode(runtime::NewFile::personal, made, in)) != 0) {
      // Saved first, because unlinkat() may overwrite errno.
      const int err = errno;
      ::unlinkat(folder->folder.get(), name.c_str(), 0);
      return runtime::status_for_errno(err);
    }
    if (const int err = taken.close(); err != 0) return runtime::status_for_errno(err);
    const auto status = write_whole(target, pdf);
    // Removes the name taken above, so a failed page leaves no empty numbered file behind to raise
    // the next number.
    if (!status.ok()) {
      ::unlink(target.c_str());
      return status;
    }
    written_ = target;
    return status;
  }
  // Reached when all hundred numbers tried were taken.
  return fs::permanent_error;
}

}  // namespace platform::printing
