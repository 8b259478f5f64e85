/*
 * Checks the printers behind the PrinterPort interface: the one that writes PDF files, the one
 * that puts off loading the print module, and make_printer(), which picks one by the setting. The
 * tests drive them through status(), open(), write() and close(), then look at the folder, the
 * file's first bytes and the notice. Each test that writes has a temporary folder of its own, so
 * counting its entries shows leftovers.
 */
#include "platform/printing/targets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/printing/cups_printer.h"
#include "platform/printing/port.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/posix.h"
#include "platform/testing/pdf_tools.h"
#include "platform/testing/test_files.h"

namespace platform::printing {
namespace {

using testing::entries;
using testing::read_file;
using testing::TempDir;

constexpr std::string_view page = "   Kdnr.: K1\r\n   Seite\r\n\f";

// Returns the first status that is not ok; close() is reached only after a good write, and its
// status is then the result for the page.
runtime::FileStatus print_page(PrinterPort& p) {
  if (const auto s = p.open(); !s.ok()) return s;
  if (const auto s = p.write({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()}); !s.ok()) return s;
  return p.close();
}

std::string title_of(std::string_view) { return "Vertrag K1"; }

// Looks only at the signature at the start of the file, which is enough to tell a PDF from the
// plain text the tests put there before.
bool is_pdf(const std::filesystem::path& file) { return read_file(file).starts_with("%PDF-"); }

TEST(PdfFilePrinter, RunningNumbers) {
  EXPECT_EQ(with_number("Vertrag-%d.pdf", 7), "Vertrag-7.pdf");
  // Every %d is replaced, not just the first.
  EXPECT_EQ(with_number("%d-%d.pdf", 12), "12-12.pdf");
  EXPECT_EQ(with_number("vertrag.pdf", 3), "vertrag.pdf");
  const std::vector<std::string> names{"Vertrag-1.pdf",   "Vertrag-12.pdf",      "Vertrag-3.pdf",  "Vertrag-x.pdf",
                                       "Vertrag-013.pdf", "Vertrag-99.pdf.part", "Angebot-50.pdf", "Vertrag-.pdf"};
  // Only names that with_number() could have made count: 1, 3 and 12, so the next is 13.
  // "Vertrag-013.pdf" is passed over because of its leading zero, otherwise the answer would be
  // 14; the ".part" name and the other prefix do not count either.
  EXPECT_EQ(next_number("Vertrag-%d.pdf", names), 13u);
  // Numbering starts at 1 in a folder without matching names.
  EXPECT_EQ(next_number("Vertrag-%d.pdf", {}), 1u);
  EXPECT_EQ(next_number("%d.pdf", std::vector<std::string>{"4.pdf", "4711.pdf.bak"}), 5u);
}

TEST(PdfFilePrinter, StatusSaysWhetherThePdfCanBeWritten) {
  TempDir dir;
  struct Case {
    std::filesystem::path path;
    std::uint8_t byte;
    std::string notice;
  };
  for (const Case& c : {
           Case{dir / "vertrag.pdf", 0x90, ""},
           Case{dir / "Vertrag-%d.pdf", 0x90, ""},
           Case{"", 0x08, "ORDALIS_PRINTER=pdf: nennt keine PDF-Datei"},
           Case{dir / "fehlt" / "vertrag.pdf", 0x08,
                "PDF-Datei " + (dir / "fehlt" / "vertrag.pdf").string() + " kann nicht geschrieben werden"},
           Case{dir.path(), 0x08, "PDF-Datei " + dir.path().string() + " kann nicht geschrieben werden"},
       }) {
    PdfFilePrinter printer(c.path, title_of);
    EXPECT_EQ(int{printer.status()}, int{c.byte}) << c.path;
    // The notice is in code page 437 and at most 80 characters long, so it is converted back and
    // the expected text, which may contain a long temporary path, is cut to the same length.
    EXPECT_EQ(runtime::cp437::to_utf8(printer.notice()), c.notice.substr(0, 80)) << c.path;
  }
}

TEST(PdfFilePrinter, EachPageReplacesTheFileAsAWhole) {
  TempDir dir;
  testing::write_file(dir / "vertrag.pdf", "old");
  PdfFilePrinter printer(dir / "vertrag.pdf", title_of);
  ASSERT_EQ(print_page(printer), runtime::file_status::success);
  EXPECT_TRUE(is_pdf(dir / "vertrag.pdf"));
  EXPECT_EQ(printer.written(), dir / "vertrag.pdf");
  EXPECT_EQ(entries(dir.path()), 1);  // no temporary file left
}

TEST(PdfFilePrinter, NumberedFilesAreKeptSideBySide) {
  TempDir dir;
  testing::write_file(dir / "Vertrag-5.pdf", "a contract of yesterday");
  PdfFilePrinter first(dir / "Vertrag-%d.pdf", title_of);
  PdfFilePrinter second(dir / "Vertrag-%d.pdf", title_of);  // another ORDALIS in the same folder
  // The printers take turns on purpose. The highest number there is 5, so they write 6, 7 and 8:
  // the first printer has to notice the 7 the second one wrote in between instead of counting on
  // from its own 6.
  for (PdfFilePrinter* p : {&first, &second, &first}) ASSERT_EQ(print_page(*p), runtime::file_status::success);
  EXPECT_EQ(read_file(dir / "Vertrag-5.pdf"), "a contract of yesterday");
  for (const char* name : {"Vertrag-6.pdf", "Vertrag-7.pdf", "Vertrag-8.pdf"}) EXPECT_TRUE(is_pdf(dir / name)) << name;
  EXPECT_EQ(first.written(), dir / "Vertrag-8.pdf");
  // The old file and three new ones; no temporary file remains.
  EXPECT_EQ(entries(dir.path()), 4);
}

// A new PDF holds a buyer's name and address: it is the user's alone, also with the
// usual umask. A PDF that is there keeps its mode.
TEST(PdfFilePrinter, ANewPdfIsTheUsersAlone) {
  TempDir dir;
  // This mask alone would leave an ordinary new file readable by everyone (0644), so 0600 below
  // shows that the printer narrows the mode itself.
  const mode_t old_mask = ::umask(022);
  testing::write_file(dir / "alt.pdf", "old");
  ::chmod((dir / "alt.pdf").c_str(), 0644);
  // The setting may hold a %d, so the file it leads to is named separately: "Vertrag-%d.pdf"
  // becomes "Vertrag-1.pdf" in this folder.
  struct Case {
    const char* setting;
    const char* file;
    mode_t mode;
  };
  for (const Case& c : {Case{"vertrag.pdf", "vertrag.pdf", 0600}, Case{"Vertrag-%d.pdf", "Vertrag-1.pdf", 0600},
                        Case{"alt.pdf", "alt.pdf", 0644}}) {
    PdfFilePrinter printer(dir / c.setting, title_of);
    ASSERT_EQ(print_page(printer), runtime::file_status::success) << c.setting;
    EXPECT_TRUE(is_pdf(dir / c.file)) << c.file;
    EXPECT_EQ(runtime::posix::stat_of(dir / c.file)->st_mode & 07777, c.mode) << c.file;
  }
  ::umask(old_mask);
}

TEST(PdfFilePrinter, AFailedWriteIsExplainedAndLeavesNothingBehind) {
  TempDir dir;
  std::filesystem::create_directory(dir / "weg");
  for (const char* name : {"vertrag.pdf", "Vertrag-%d.pdf"}) {
    PdfFilePrinter printer(dir / "weg" / name, title_of);
    // The folder still exists here, so the printer reports ready; the failure must come from
    // printing, not from the status check.
    ASSERT_EQ(printer.status(), 0x90);
    // remove() deletes a directory only when it is empty, so this also requires that status() left
    // no trial file behind.
    std::filesystem::remove(dir / "weg");  // the folder goes while the page is printed
    const auto status = print_page(printer);
    EXPECT_TRUE(status.permanent()) << name;
    EXPECT_TRUE(printer.notice().starts_with("PDF nicht geschrieben: ")) << printer.notice();
    // Put back for the next name and for the count at the end, which would find anything written
    // late.
    std::filesystem::create_directory(dir / "weg");
  }
  EXPECT_EQ(entries(dir / "weg"), 0);
}

// A plain file or device is served directly. PDF and queue printers are wrapped in a
// ModulePrinter, whose loaded() stays null after construction: choosing a target does not load the
// module.
TEST(PrinterTargets, TheSettingChoosesTheTargetAndOnlyAPrintLoadsTheModule) {
  using Kind = PrinterSetting::Kind;
  EXPECT_NE(dynamic_cast<PrinterTarget*>(make_printer({Kind::file, "LPT1.PRN"}, title_of).get()), nullptr);
  for (const Kind kind : {Kind::pdf, Kind::queue}) {
    const auto printer = make_printer({kind, "v.pdf"}, title_of);
    const auto* deferred = dynamic_cast<ModulePrinter*>(printer.get());
    ASSERT_NE(deferred, nullptr);
    EXPECT_EQ(deferred->loaded(), nullptr);
  }
}

// Without the print module the target is a printer that cannot take the page: 08h and a
// notice for the status line, every call answered, and the next call tries again.
TEST(PrinterTargets, WithoutTheModuleAPrinterThatCannotTakeThePage) {
  const TempDir dir;
  // The last argument is the module's path, here a file that does not exist yet.
  ModulePrinter printer({PrinterSetting::Kind::pdf, (dir / "v.pdf").string()}, title_of, dir / "print.so");
  EXPECT_EQ(printer.status(), printer_status::io_error);
  EXPECT_EQ(printer.notice(), status_line_text("Kein Druck möglich: das Modul fehlt: " + (dir / "print.so").string()));
  EXPECT_FALSE(printer.open().ok());
  EXPECT_FALSE(printer.write({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()}).ok());
  EXPECT_FALSE(printer.close().ok());
  // The temporary stream closes at the end of this statement, so the content is on disk before
  // status() runs. The file now exists but is no shared library; the changed notice proves that
  // the first failure was not remembered.
  std::ofstream(dir / "print.so") << "kaputt";
  EXPECT_EQ(printer.status(), printer_status::io_error);
  EXPECT_TRUE(printer.notice().starts_with(status_line_text("Kein Druck möglich: das Modul lässt sich nicht laden")))
      << printer.notice();
  // The one entry is the broken print.so; no v.pdf was made.
  EXPECT_EQ(entries(dir.path()), 1);  // nothing printed
}

// Each umlaut becomes a single byte, such as 0x81 for "ü". Line feed and escape each become "?",
// so a message can neither break the line nor start a terminal sequence; what follows the escape
// stays as plain text. Longer text is cut to 80 bytes.
TEST(PrinterTargets, StatusLineTextIsCodePage437AndOneLine) {
  EXPECT_EQ(status_line_text("Aufträge für Müller"), "Auftr\x84ge f\x81r M\x81ller");
  EXPECT_EQ(status_line_text("a\nb\x1b[2J"), "a?b?[2J");
  EXPECT_EQ(status_line_text(std::string(100, 'x')).size(), 80u);
}

}  // namespace
}  // namespace platform::printing
