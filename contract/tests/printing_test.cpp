// A whole contract from the title to the printed page, compared with a page written by
// hand; the printer error window with retry and cancel; refused prints.
#include <initializer_list>
#include <string>
#include <utility>

#include "contract/tests/fixture.h"
#include "platform/programs.h"

namespace contract::testing {
namespace {

using runtime::testing::read_file;

// --- the page as the printer receives it ---

struct At {
  int column;  // from 1
  std::string_view text;
};

// A printed row: the texts at their columns, trailing blanks dropped.
std::string row(std::initializer_list<At> parts) {
  std::string s;
  for (const At& p : parts) {
    const auto from = static_cast<std::size_t>(p.column - 1);
    if (s.size() < from + p.text.size()) s.resize(from + p.text.size(), ' ');
    s.replace(from, p.text.size(), p.text);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string line(std::initializer_list<At> parts) { return row(parts) + "\r\n"; }
std::string bold(std::initializer_list<At> parts) { return row(parts) + "\r" + row(parts) + "\r\n"; }
std::string blank_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

const std::string rule(72, '-');
const std::string short_rule(13, '-');

// The contract of EnterAndPrint: everything above the delivery date line.
std::string golden_page_head() {
  std::string p = blank_lines(10);
  p += line({{4, "Herrn"}});
  p += line({{4, "Hans M\x81ller"}});
  p += line({{4,
              "Hauptstra\xE1"
              "e 5"}});
  p += blank_lines(1);
  p += line({{4, "12345"}, {11, "Musterstadt"}});
  p += blank_lines(1);
  // The delivery block: the delivery address with the buyer's telephone number.
  p += bold({{51, "Lieferanschrift:"}});
  p += line({{51, "Firma"}});
  p += line({{51, "M\x81ller & Sohn"}});
  p += line({{51, "Lagerweg 1"}});
  p += line({{51, "54321"}, {58, "Lagerstadt"}});
  p += line({{51, "Tel:"}, {56, "0123/45678"}});
  p += blank_lines(2);
  p += bold({{4, "O R D A L I S P L A N"}});
  p += blank_lines(1);
  p += line({{4, "Kdnr.:"},
             {11, "K4711"},
             {51, "Auftragsdatum:"},
             {66, "05"},
             {68, "."},
             {69, "03"},
             {71, ".20"},
             {74, "26"}});
  p += line({{4, rule}});
  p += line({{53, "Menge E.-Preis G.-Preis"}});
  p += line({{59, "netto"}, {68, "netto"}});
  p += line({{4, rule}});
  // The positions: a text-only row for the one without a price, then 12 empty rows.
  p += line({{4, "Lieferung frei Haus"}});
  p += line({{4, "Schrank Eiche"}, {52, "  2,00"}, {59, " 1000,00"}, {68, " 2000,00"}});
  p += line({{4, "Tisch"}, {52, "  2,50"}, {59, "   17,38"}, {68, "   43,46"}});
  p += blank_lines(12);
  p += line({{63, short_rule}});
  p += line({{4, "Nettokaufpreis"}, {63, "DM"}, {67, "  2043,46"}});
  p += line({{4, "+ 15% MWSt."}, {63, "DM"}, {67, "   306,52"}});
  p += line({{63, short_rule}});
  p += line({{4, "Bruttokaufpreis"}, {63, "DM"}, {67, "  2349,98"}});
  p += line({{63, "============="}});
  p += blank_lines(1);
  // Switch 1: the down payment sentence with 33 % of the gross total.
  p += line({{4, "33"}, {6, "% Anzahlung, DM"}, {22, "   775,49"}, {31, ", sind bei Auftragserteilung f\x84llig."}});
  // Switch 2 off: text line 2 instead of the discount sentence.
  p += line({{4, "Skonto nach Vereinbarung."}});
  p += line({{4, "auf den Nettoauftragswert."}});
  p += line({{4, "Anzahlung DM"},
             {17, "   775,49"},
             {27, "am"},
             {30, "20"},
             {32, "."},
             {33, "12"},
             {35, ".20"},
             {38, "26"},
             {41, "erhalten."}});
  p += line({{4, "Der Restbetrag ist zahlbar bei Lieferung."}});
  p += line({{4, "Eigentumsvorbehalt bis zur vollst\x84ndigen Lieferung."}});
  p += line({{4, "Die umstehenden Lieferungs- u. Zahlungsbedingungen"}});
  p += line({{4, "erkenne ich durch meine Unterschrift an."}, {56, std::string(20, '\xC4')}});
  p += line({{60, "Unterschrift"}});
  return p;
}

// The buyer, the delivery address, five positions of which two go again (ESC in the
// editor, DEL), one inserted at the top; then the contract data screen.
void enter_contract(OrdalisRun& r) {
  auto& h = r.title();
  for (const std::string_view f : {"Herrn", "Hans Müller", "Hauptstraße 5", "12345", "Musterstadt", "0123/45678",
                                   "Firma", "Müller & Sohn", "Lagerweg 1", "54321"}) {
    h.type(f).key(keys::enter);
  }
  h.type("Lagerstadt").key(keys::tab);  // the editor opens at once
  r.position("Schrank Eiche", "2", "1150");
  h.key(keys::enter);
  h.type("Tisch").key(keys::enter).key(keys::ctrl_home).type("2,5").key(keys::enter).type("19,99").key(keys::enter);
  h.key(keys::enter).type("Weg damit").key(keys::esc);
  h.keys({keys::page_up, keys::ins}).type("Lieferung frei Haus").key(keys::tab);
  h.keys({keys::page_down, keys::enter});
  r.position("Stuhl", "4", "50");
  h.keys({keys::up, keys::del});
}

// Then the contract data, each delivery type once (Termin last), and the text screen:
// 33 % down payment, the discount sentence off, text line 2.
void enter_contract_data(OrdalisRun& r) {
  auto& h = r.h;
  h.key(keys::tab).type("K4711").key(keys::enter);
  h.key(keys::ctrl_home).type("5").key(keys::enter).key(keys::ctrl_home).type("3").key(keys::enter);
  h.keys({keys::enter, keys::enter, keys::enter, keys::enter, keys::enter});  // year .. down payment date
  h.key(keys::alt_f(2)).key(keys::enter).type("1").key(keys::enter).type("6").key(keys::enter).type("27");
  h.key(keys::alt_f(3)).key(keys::enter).type("Abruf im Mai");
  h.key(keys::alt_f(1)).key(keys::enter).type("6").key(keys::enter);
  h.keys({keys::f(10), keys::enter, keys::ctrl_home}).type("33").key(keys::enter);
  h.keys({keys::enter, keys::space, keys::enter, keys::enter, keys::enter}).type("Skonto nach Vereinbarung.");
  h.key(keys::tab);
}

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
  class Flaky final : public platform::Program {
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
