// A whole contract from the title to the printed page, compared with a page written by
// hand; the printer error window with retry and cancel; refused prints.
#include <initializer_list>
#include <string>
#include <utility>

#include "contract/tests/fixture.h"
#include "contract/tests/golden_contract.h"
#include "platform/runtime/programs.h"

namespace contract::testing {
namespace {

using platform::testing::read_file;

TEST(Printing, EnterAndPrintAWholeContract) {
  OrdalisRun list;
  enter_contract(list);
  list.run();
  EXPECT_EQ(list.h.text(5, 3, 76), " Lieferung frei Haus                               1,00      0,00      0,00 ");
  EXPECT_EQ(list.h.text(6, 3, 76), " Schrank Eiche                                     2,00  1.150,00  2.300,00 ");
  EXPECT_EQ(list.h.text(7, 3, 76), " Tisch                                             2,50     19,99     49,98 ");
  EXPECT_EQ(list.h.text(8, 3, 76), std::string(76, ' '));  // deleted; the cursor stands here
  EXPECT_EQ(list.h.text(21, 1, 79), " │  Netto DM   2.043,46     MWSt. 15% DM     306,52      Brutto DM   2.349,98 │");
  EXPECT_EQ(list.h.attr_runs(6), "1-1:7f 2-2:78 3-80:7f");
  EXPECT_EQ(list.h.attr_runs(8), "1-1:7f 2-2:78 3-78:0f 79-80:7f");
  EXPECT_EQ(list.h.attrs(21, 14, 10), "7e 7e 7e 7e 7e 7e 7e 7e 7e 7e");

  OrdalisRun data;
  enter_contract(data);
  enter_contract_data(data);
  data.run();
  EXPECT_EQ(data.h.text(7, 20, 6), "K4711 ");
  EXPECT_EQ(data.h.text(7, 42, 8), " 5. 3.26");
  EXPECT_EQ(data.h.text(13, 19, 9), "   775,49");  // proposed again after the text screen
  EXPECT_EQ(data.h.text(19, 28, 2), " 6");
  EXPECT_EQ(data.h.text(21, 28, 8), " 1. 6.27");
  EXPECT_EQ(data.h.text(23, 28, 12), "Abruf im Mai");
  EXPECT_EQ(data.h.attrs(7, 21, 5), "30 30 30 30 30");

  OrdalisRun r;
  enter_contract(r);
  enter_contract_data(r);
  r.h.key(keys::f(4)).key(keys::alt_f(2)).key(keys::f(4)).key(keys::alt_f(3)).key(keys::f(4));
  r.h.key(keys::alt('x'));
  r.leave_maker_window();
  r.run();
  ASSERT_TRUE(r.finished());
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.pages().size(), 3u);
  const std::string head = golden_page_head();
  EXPECT_EQ(r.pages()[0], head + row({{4, "Termin ca."}, {15, " 6"}, {18, "Wochen"}}) + "\f");
  EXPECT_EQ(r.pages()[1],
            head + row({{4, "Fixtermin"}, {14, "01"}, {16, "."}, {17, "06"}, {19, "."}, {20, "27"}}) + "\f");
  EXPECT_EQ(r.pages()[2], head + row({{4, "Auf Abruf ca."}, {18, "Abruf im Mai"}}) + "\f");

  // The settings were saved with "Setzen".
  const std::string file = read_file(r.settings());
  EXPECT_EQ(file.substr(0, 10), "JNJJ335005");
  EXPECT_EQ(file.substr(10 + 72, 25), "Skonto nach Vereinbarung.");
}

// Whatever was typed into the current field counts, also when the key that ended the entry
// leaves the screen or prints at once.
TEST(Printing, TypedValuesAreTakenBeforeTheKeyActs) {
  OrdalisRun r;
  r.title().keys({keys::page_down, keys::up, keys::up, keys::up, keys::up, keys::up}).type("0555/1234");
  r.h.key(keys::tab).key(keys::esc);              // the telephone number, left with TAB
  r.h.key(keys::tab).type("K9").key(keys::f(4));  // the customer number, printed at once
  r.run();
  ASSERT_EQ(r.pages().size(), 1u);
  const std::string& page = r.pages()[0];
  // No delivery name: the buyer's telephone number stands alone in the delivery block.
  EXPECT_NE(page.find("\r\n\r\n" + row({{4, "Tel:"}, {9, "0555/1234"}}) + "\r\n"), std::string::npos);
  EXPECT_NE(page.find(row({{4, "Kdnr.:"}, {11, "K9"}, {51, "Auftragsdatum:"}})), std::string::npos);
}

TEST(Printing, AfterThePageTheDataScreenIsWholeAgain) {
  OrdalisRun before, printed;
  before.to_editor().keys({keys::esc, keys::tab});
  printed.to_editor().keys({keys::esc, keys::tab, keys::f(4)});
  before.run();
  printed.run();
  ASSERT_EQ(printed.pages().size(), 1u);
  EXPECT_FALSE(printed.h.printer().is_open());
  EXPECT_EQ(first_difference(before.visible(), printed.visible()), "");
}

TEST(Printing, PrinterNotReadyShowsTheErrorWindowAndCancelLeavesTheScreen) {
  OrdalisRun shown;
  shown.h.printer().set_status(0x08);
  shown.to_editor().keys({keys::esc, keys::tab, keys::f(4)});
  shown.run();
  EXPECT_EQ(shown.h.text(9, 34, 15), "A C H T U N G !");
  EXPECT_EQ(shown.h.text(11, 31, 21), "D R U C K F E H L E R");
  EXPECT_EQ(shown.h.text(13, 22, 38), "Ihr Drucker ist nicht betriebsbereit !");
  EXPECT_EQ(shown.h.text(15, 31, 20), "Nochmals versuchen ?");
  EXPECT_EQ(shown.h.attr(13, 22), 0x4E);

  // TAB tests again: still not ready, the window stays; ESC cancels.
  OrdalisRun before, cancelled;
  for (OrdalisRun* r : {&before, &cancelled}) {
    r->h.printer().set_status(0x08);
    r->to_editor().keys({keys::esc, keys::tab}).type("K1").key(keys::enter).type("5");
  }
  cancelled.h.keys({keys::f(4), keys::tab, keys::space, keys::esc});
  before.run();
  cancelled.run();
  EXPECT_EQ(first_difference(before.visible(), cancelled.visible()), "");
  EXPECT_TRUE(cancelled.pages().empty());
  EXPECT_FALSE(cancelled.h.printer().is_open());
}

TEST(Printing, RetryPrintsOnceThePrinterIsReady) {
  // A printer test that answers "not ready" twice, then "ready".
  int asked = 0;
  class Flaky final : public platform::runtime::Program {
   public:
    explicit Flaky(int& asked) : asked_(asked) {}
    int call(std::span<char> status) override {
      status[0] = static_cast<char>(++asked_ > 2 ? 0x90 : 0x01);
      return 0;
    }

   private:
    int& asked_;
  };
  OrdalisRun r;
  r.h.machine().programs().add("duzezore", [&asked] { return std::make_unique<Flaky>(asked); });
  r.to_editor().keys({keys::esc, keys::tab, keys::f(4), keys::tab, keys::tab});
  r.run();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(r.pages().size(), 1u);
  EXPECT_NE(r.h.text(9, 34, 15), "A C H T U N G !");  // the window is gone
}

TEST(Printing, ADownPaymentDueThatDoesNotFitIsNotPrinted) {
  auto big = [](OrdalisRun& r) {
    r.numbered(4, "99999,99");
    r.h.key(keys::tab);  // the data screen
  };
  OrdalisRun refused;
  big(refused);
  refused.h.key(keys::f(4));
  refused.run();
  EXPECT_EQ(refused.h.text(25, 1, 48), "Betrag zu groß: Anzahlung höchstens 99.999,99 DM");
  EXPECT_TRUE(refused.pages().empty());

  // Without the down payment sentence the contract prints.
  OrdalisRun off;
  big(off);
  off.h.keys({keys::f(10), keys::space, keys::tab, keys::f(4)});
  off.run();
  ASSERT_EQ(off.pages().size(), 1u);
  EXPECT_NE(off.pages()[0].find("Bruttokaufpreis"), std::string::npos);
}

}  // namespace
}  // namespace contract::testing
