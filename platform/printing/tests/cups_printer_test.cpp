/*
 * Checks the CUPS printer from its pure helpers, which turn queue states and reasons into a status
 * byte and German text, up to whole pages sent to a scheduler started for the test. The cases
 * without a scheduler point libcups at a socket path of their own and must restore the setting at
 * the end, since it belongs to the process and would reach later tests. Notices are compared as
 * UTF-8 and pages are sent as code page 437 bytes.
 */
#include "platform/printing/cups_printer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/runtime/cp437.h"
#include "platform/runtime/interruption.h"
#include "platform/testing/cups_scheduler.h"
#include "platform/testing/pdf_tools.h"

namespace platform::printing {
namespace {

using testing::CupsScheduler;
using Answer = QueueState::Answer;

// notice() holds code page 437 bytes, while the expected texts here are UTF-8; without the
// conversion a text such as "Aufträge" would never match.
std::string notice_of(const PrinterPort& p) { return runtime::cp437::to_utf8(p.notice()); }

// Stops at the first call that fails, so the result may come from open(), write() or close().
// status() is not called here; tests that depend on it call it first.
runtime::FileStatus print_page(PrinterPort& p, std::string_view page) {
  if (const auto s = p.open(); !s.ok()) return s;
  if (const auto s = p.write({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()}); !s.ok()) return s;
  return p.close();
}

// Ignores the page, so the fixed title found later in the PDF shows that the callback's result was
// used.
std::string title_of(std::string_view) { return "Vertrag K4711"; }

// \x84 is "ä" in code page 437. The escape ends there because the following "l" is not a hex
// digit.
constexpr std::string_view page = "   Kdnr.: K4711\r\n   Anzahlung f\x84llig\r\n\f";

TEST(CupsPrinter, ReasonsInGerman) {
  using R = std::vector<std::string>;
  // A message from the queue wins over its reason keywords.
  EXPECT_EQ(reason_text("Papier nachlegen", R{"media-empty-error"}), "Papier nachlegen");
  EXPECT_EQ(reason_text("", R{"none"}), "");
  EXPECT_EQ(reason_text("", R{"paused"}), "");
  // Two keywords about missing paper give the text once, not twice.
  EXPECT_EQ(reason_text("", R{"media-empty-error", "media-needed-warning"}), "Papier fehlt");
  // "paused" and the mere report are dropped, the jam is translated, and a keyword without a
  // German text is shown as it is, less its "-warning" ending.
  EXPECT_EQ(reason_text("", R{"paused", "media-jam-error", "cover-open-report", "toner-low-warning"}),
            "Papierstau, toner-low");
  EXPECT_EQ(reason_text("", R{"job-hold-until-specified"}), "bis zur Freigabe");
}

TEST(CupsPrinter, EachStateHasItsStatusByteAndText) {
  struct Case {
    QueueState state;
    std::uint8_t byte;
    std::string text;
  };
  // Only an unreachable scheduler counts as a time-out (01h). The queue states that refuse a page
  // give 08h, and a colon follows the text only when there is a reason to show.
  for (const Case& c : {
           Case{{Answer::ready, "vertrieb", {}}, 0x90, ""},
           Case{{Answer::unreachable, {}, {}}, 0x01, "Druckdienst CUPS antwortet nicht"},
           Case{
               {Answer::no_default, {}, {}}, 0x08, "Kein Standarddrucker eingerichtet: ORDALIS_PRINTER=lp:NAME setzen"},
           Case{{Answer::unknown, "lager", {}}, 0x08, "Drucker \"lager\" ist nicht eingerichtet"},
           Case{{Answer::stopped, "lager", "Papierstau"}, 0x08, "Drucker \"lager\" ist angehalten: Papierstau"},
           Case{{Answer::stopped, "lager", {}}, 0x08, "Drucker \"lager\" ist angehalten"},
           Case{{Answer::rejecting, "lager", "Wartung"}, 0x08, "Drucker \"lager\" nimmt keine Aufträge an: Wartung"},
       }) {
    EXPECT_EQ(int{status_byte(c.state)}, int{c.byte}) << c.text;
    EXPECT_EQ(describe(c.state), c.text);
  }
}

TEST(CupsPrinter, NoSchedulerIsATimeOut) {
  testing::TempDir dir;
  // Nothing creates this socket, so the connection fails at once instead of waiting for an answer.
  const auto socket = (dir / "no-cupsd.sock").string();
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  // libcups keeps the server set here per thread; the variable is what it reads where none has
  // been set. Both name the same socket, and both are undone at the end.
  cupsSetServer(socket.c_str());
  CupsPrinter printer("vertrieb", title_of);
  EXPECT_EQ(int{printer.status()}, 0x01);
  EXPECT_EQ(notice_of(printer), "Druckdienst CUPS antwortet nicht");
  // A page sent in spite of the bad status must fail as well, with the same notice, rather than
  // vanish.
  EXPECT_EQ(print_page(printer, page), runtime::file_status::permanent_error);
  EXPECT_EQ(notice_of(printer), "Druckdienst CUPS antwortet nicht");
  cupsSetServer(nullptr);
  ::unsetenv("CUPS_SERVER");
}

// A scheduler that takes the connection but never answers holds nothing up once the run
// is asked to end (SIGTERM): the wait gives up within a second or two.
TEST(CupsPrinter, ASchedulerThatHangsIsLeftWhenTheRunEnds) {
  testing::TempDir dir;
  const auto socket_path = (dir / "hanging.sock").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // One byte less than the array is copied; as addr was zeroed, the path stays terminated.
  socket_path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // There is no accept(): the kernel completes connections up to the backlog by itself, so the
  // client connects and then waits for a reply that never comes.
  ASSERT_EQ(::listen(listener, 8), 0);
  ::setenv("CUPS_SERVER", socket_path.c_str(), 1);
  cupsSetServer(socket_path.c_str());
  runtime::interruption::arm();
  // The request is already pending when status() starts, so the test needs no second thread or
  // signal.
  runtime::interruption::request();
  CupsPrinter printer("vertrieb", title_of);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(int{printer.status()}, 0x01);
  // The bound is far wider than the expected second or two, to leave room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // The request is process-wide; left armed, it could cut short the waits of later tests.
  runtime::interruption::disarm();
  cupsSetServer(nullptr);
  ::unsetenv("CUPS_SERVER");
  ::close(listener);
}

TEST(CupsPrinter, StatusFollowsTheQueue) {
  CupsScheduler cups({"vertrieb", "lager", "buero"}, "vertrieb");
  ORDALIS_NEED_SCHEDULER(cups);
  struct Case {
    std::string queue;
    std::uint8_t byte;
    std::string notice;
  };
  // A new printer for each check, so every answer comes from the scheduler's present state and not
  // from an earlier status().
  const auto check = [](const Case& c) {
    CupsPrinter printer(c.queue, title_of);
    EXPECT_EQ(int{printer.status()}, int{c.byte}) << c.queue;
    EXPECT_EQ(notice_of(printer), c.notice) << c.queue;
  };
  check({"vertrieb", 0x90, ""});
  check({"", 0x90, ""});  // the default queue
  check({"fehlt", 0x08, "Drucker \"fehlt\" ist nicht eingerichtet"});
  ASSERT_TRUE(cups.pause("lager", "Papierstau"));
  check({"lager", 0x08, "Drucker \"lager\" ist angehalten: Papierstau"});
  ASSERT_TRUE(cups.reject("buero", "Wartung"));
  check({"buero", 0x08, "Drucker \"buero\" nimmt keine Aufträge an: Wartung"});
  // "lager" was refused above with 08h; after resume() the same queue must be ready again, with no
  // trace of the old reason.
  ASSERT_TRUE(cups.resume("lager"));
  check({"lager", 0x90, ""});

  // Comes last because no queue can answer afterwards: "vertrieb", ready at the start, now gives a
  // time-out instead of 08h.
  cups.stop();
  EXPECT_TRUE(cups.processes_left().empty());
  check({"vertrieb", 0x01, "Druckdienst CUPS antwortet nicht"});
}

TEST(CupsPrinter, NoDefaultQueue) {
  // No second argument, so the scheduler has a queue but no default; the empty name below then has
  // nothing to stand for.
  CupsScheduler cups({"vertrieb"});
  ORDALIS_NEED_SCHEDULER(cups);
  CupsPrinter printer("", title_of);
  EXPECT_EQ(int{printer.status()}, 0x08);
  EXPECT_EQ(notice_of(printer), "Kein Standarddrucker eingerichtet: ORDALIS_PRINTER=lp:NAME setzen");
}

TEST(CupsPrinter, APageReachesTheQueueAsAPdf) {
  ORDALIS_SKIP_WITHOUT_POPPLER();
  CupsScheduler cups({"vertrieb"}, "vertrieb");
  ORDALIS_NEED_SCHEDULER(cups);
  // The empty name goes to the default queue, so the job has to turn up under "vertrieb".
  CupsPrinter printer("", title_of);
  ASSERT_EQ(printer.status(), 0x90);
  ASSERT_EQ(print_page(printer, page), runtime::file_status::success) << notice_of(printer);
  EXPECT_GT(printer.last_job(), 0);
  EXPECT_EQ(notice_of(printer), "");
  const auto document = cups.job_document("vertrieb");
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(cups.job_format("vertrieb"), "application/pdf");
  const auto file = cups.folder() / "out" / "vertrieb.pdf";
  // The page has three blanks before the text and the PDF's layout shows thirteen: the position on
  // the paper accounts for the other ten. The \x84 must come back as "ä".
  EXPECT_EQ(testing::layout_rows(file, 1), (std::vector<std::string>{std::string(13, ' ') + "Kdnr.: K4711",
                                                                     std::string(13, ' ') + "Anzahlung fällig"}));
  EXPECT_EQ(testing::pdf_info(file, "Title:"), "Vertrag K4711");
}

TEST(CupsPrinter, AHeldJobIsNotReportedAsPrinted) {
  CupsScheduler cups({"vertrieb"});
  ORDALIS_NEED_SCHEDULER(cups);
  ASSERT_TRUE(cups.hold_new_jobs("vertrieb"));
  CupsPrinter printer("vertrieb", title_of);
  // A queue that holds new jobs still reports ready, so the hold shows only once the page has been
  // sent.
  ASSERT_EQ(printer.status(), 0x90);
  EXPECT_EQ(print_page(printer, page), runtime::file_status::permanent_error);
  // The scheduler did accept the job and number it, although close() reports an error; the notice
  // names that number so that the job can be found.
  EXPECT_GT(printer.last_job(), 0);
  EXPECT_EQ(notice_of(printer), "Auftrag " + std::to_string(printer.last_job()) +
                                    " an Drucker \"vertrieb\" wird zurückgehalten: bis zur Freigabe");
}

}  // namespace
}  // namespace platform::printing
