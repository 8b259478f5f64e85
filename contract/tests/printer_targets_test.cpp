// ORDALIS printing to today's printers: the contract as a PDF file, and on a CUPS queue
// of a scheduler the test starts itself.
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "contract/logic/contract_page.h"
#include "contract/tests/fixture.h"
#include "contract/tests/golden_contract.h"
#include "platform/printing/cups_printer.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/targets.h"
#include "platform/testing/cups_scheduler.h"
#include "platform/testing/pdf_tools.h"

namespace contract::testing {
namespace {

using platform::testing::layout_rows;
using platform::testing::pdf_info;

platform::frontends::headless::Options printing_to(platform::printing::PrinterPort& printer) {
  platform::frontends::headless::Options o;
  o.printer = &printer;
  return o;
}

// From the title to the contract data screen, customer number K1, then F4 `prints` times.
void print_contract(OrdalisRun& r, int prints) {
  r.to_editor().keys({keys::esc, keys::tab}).type("K1").key(keys::enter);
  for (int i = 0; i < prints; ++i) r.h.key(keys::f(4));
}

// Row 25 without its trailing blanks.
std::string status_line(OrdalisRun& r) {
  std::string row = r.h.row(25);
  return row.erase(row.find_last_not_of(' ') + 1);
}

const std::string customer_row = std::string(13, ' ') + "Kdnr.: K1";

TEST(PrinterTargets, EachContractAsAPdfOfItsOwn) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  platform::testing::TempDir out;
  platform::printing::PdfFilePrinter pdf(out / "Vertrag-%d.pdf", printed_title);
  OrdalisRun r(printing_to(pdf));
  print_contract(r, 2);
  r.run();
  EXPECT_FALSE(r.finished());  // back on the data screen, waiting
  for (const char* name : {"Vertrag-1.pdf", "Vertrag-2.pdf"}) {
    const auto rows = layout_rows(out / name, 1);
    ASSERT_GE(rows.size(), 2u) << name;
    EXPECT_EQ(rows[1], customer_row + std::string(38, ' ') + "Auftragsdatum: 20.12.2026") << name;
    EXPECT_EQ(pdf_info(out / name, "Title:"), "Vertrag K1");
  }
}

// The whole contract of the printing tests, typed in and printed to a PDF: every row of
// the page written by hand at its line.
TEST(PrinterTargets, TheWholeContractAsAPdfRowForRow) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  platform::testing::TempDir out;
  platform::printing::PdfFilePrinter pdf(out / "vertrag.pdf", printed_title);
  OrdalisRun r(printing_to(pdf));
  enter_contract(r);
  enter_contract_data(r);
  r.h.key(keys::f(4));
  r.run();
  const auto expected = platform::testing::expected_text(golden_page_head() +
                                                         row({{4, "Termin ca."}, {15, " 6"}, {18, "Wochen"}}) + "\f");
  EXPECT_EQ(layout_rows(out / "vertrag.pdf", 1), expected.rows);
  EXPECT_EQ(platform::testing::text_line_numbers(out / "vertrag.pdf", 1), expected.lines);
  EXPECT_EQ(pdf_info(out / "vertrag.pdf", "Title:"), "Vertrag K4711");
}

TEST(PrinterTargets, TheContractReachesTheQueueAsAPdf) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  platform::testing::CupsScheduler cups({"vertrieb"}, "vertrieb");
  ORDALIS_NEED_SCHEDULER(cups);
  platform::printing::CupsPrinter queue("", printed_title);  // ORDALIS_PRINTER=lp
  OrdalisRun r(printing_to(queue));
  print_contract(r, 1);
  r.run();
  EXPECT_EQ(queue.notice(), "");
  ASSERT_TRUE(cups.job_document("vertrieb").has_value());
  EXPECT_EQ(cups.job_format("vertrieb"), "application/pdf");
  const auto rows = layout_rows(cups.folder() / "out" / "vertrieb.pdf", 1);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::string(13, ' ') + "O R D A L I S P L A N");
  EXPECT_EQ(rows[1].substr(0, customer_row.size()), customer_row);
}

TEST(PrinterTargets, AStoppedQueueGivesTheErrorWindowAndItsReason) {
  platform::testing::CupsScheduler cups({"vertrieb"});
  ORDALIS_NEED_SCHEDULER(cups);
  ASSERT_TRUE(cups.pause("vertrieb", "Papierstau"));
  platform::printing::CupsPrinter queue("vertrieb", printed_title);
  OrdalisRun r(printing_to(queue));
  print_contract(r, 1);
  r.run();  // stops at the status line's wait for a key
  EXPECT_EQ(r.h.text(9, 34, 15), "A C H T U N G !");
  EXPECT_EQ(r.h.text(13, 22, 38), "Ihr Drucker ist nicht betriebsbereit !");
  EXPECT_EQ(status_line(r), "Drucker \"vertrieb\" ist angehalten: Papierstau");
  EXPECT_EQ(r.h.attr(25, 1), 0x4C);

  // The key goes on to the window; ESC cancels; nothing was handed to the queue.
  OrdalisRun cancelled(printing_to(queue));
  print_contract(cancelled, 1);
  cancelled.h.keys({keys::space, keys::esc});
  cancelled.run();
  EXPECT_NE(cancelled.h.text(9, 34, 15), "A C H T U N G !");
  EXPECT_FALSE(cups.job_document("vertrieb", std::chrono::milliseconds(0)).has_value());
}

// ORDALIS_PRINTER names a pipe with a reader that takes one page and leaves, as
// `cat pipe > file` does: the printer test keeps the pipe open for the page, and the reader
// gets the whole of it, as the machine's own printer does. A reader that leaves in the
// middle of the page is a printer error on the status line, and the contract stays.
TEST(PrinterTargets, APipeWithAOneShotReaderGetsTheWholePage) {
  OrdalisRun memory;
  print_contract(memory, 1);
  memory.run();
  ASSERT_EQ(memory.pages().size(), 1u);
  const std::string& page = memory.pages()[0];

  platform::testing::TempDir dir;
  const auto pipe = dir / "lp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::size_t reader_takes : {std::string::npos, std::size_t{100}}) {
    platform::testing::FifoReader reader(pipe, reader_takes);
    platform::printing::PrinterTarget printer(pipe, platform::runtime::Devices::taken);
    OrdalisRun r(printing_to(printer));
    print_contract(r, 1);
    r.run();
    EXPECT_FALSE(r.finished());
    if (reader_takes == std::string::npos) {
      EXPECT_TRUE(reader.taken() == page) << reader.taken().size() << " of " << page.size() << " bytes";
      EXPECT_EQ(first_difference(memory.visible(), r.visible()), "");
    } else {
      EXPECT_EQ(reader.taken(), page.substr(0, reader_takes));
      EXPECT_EQ(status_line(r), "Seite nicht ganz gedruckt, der Leser ist fort: " + pipe.string());
      EXPECT_EQ(r.h.attr(25, 1), 0x4C);
    }
  }
}

// Another account put LPT1.PRN into the sticky world-writable folder the program runs in,
// as its own file or as a FIFO: the printer is not ready, the status line says why, and
// nothing of the contract reaches it.
TEST(PrinterTargets, APlantedPageFileIsNoPrinter) {
  const platform::testing::ThrowawayUser attacker;
  if (!attacker.made()) GTEST_SKIP() << attacker.why();
  platform::testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  for (const bool fifo : {false, true}) {
    const auto folder = dir / (fifo ? "fifo" : "file");
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 01777);
    ASSERT_EQ(attacker.run([&] {
      const auto page = folder / "LPT1.PRN";
      if (fifo) return ::mkfifo(page.c_str(), 0666) == 0 && ::chmod(page.c_str(), 0666) == 0 ? 0 : 1;
      platform::testing::write_file(page, "fremd");
      return ::chmod(page.c_str(), 0666) == 0 ? 0 : 1;
    }),
              0);
    platform::runtime::posix::Fd reader(fifo ? ::open((folder / "LPT1.PRN").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                             : -1);
    const InDirectory here(folder);
    platform::printing::PrinterTarget printer("LPT1.PRN",
                                              platform::runtime::Devices::refused);  // nothing names a printer
    OrdalisRun r(printing_to(printer));
    print_contract(r, 1);
    r.run();  // stops at the status line's wait for a key
    EXPECT_EQ(r.h.text(13, 22, 38), "Ihr Drucker ist nicht betriebsbereit !") << folder;
    EXPECT_EQ(status_line(r), "Gehört einem anderen Konto, nicht benutzt: LPT1.PRN") << folder;
    if (fifo) {
      EXPECT_FALSE(platform::testing::written_to(reader.get()));
    } else {
      EXPECT_EQ(platform::testing::read_file(folder / "LPT1.PRN"), "fremd");
    }
    EXPECT_EQ(platform::testing::entries(folder), 1) << folder;
  }
}

TEST(PrinterTargets, AJobTheQueueHoldsIsReportedNotPrinted) {
  platform::testing::CupsScheduler cups({"vertrieb"});
  ORDALIS_NEED_SCHEDULER(cups);
  ASSERT_TRUE(cups.hold_new_jobs("vertrieb"));
  platform::printing::CupsPrinter queue("vertrieb", printed_title);
  OrdalisRun r(printing_to(queue));
  print_contract(r, 1);
  r.run();
  EXPECT_FALSE(r.finished());  // the run goes on
  EXPECT_EQ(status_line(r), "Auftrag " + std::to_string(queue.last_job()) +
                                " an Drucker \"vertrieb\" wird zurückgehalten: bis zur Freigabe");
}

}  // namespace
}  // namespace contract::testing
