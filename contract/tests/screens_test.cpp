// The address, contract data and contract text screens: navigation, clicks, clearing,
// the delivery date types, the down payment, the text settings and "VERTRAG.DAT", and
// the calculator over every screen.
#include <functional>
#include <memory>
#include <string>

#include "calculator/radedu.h"
#include "contract/tests/fixture.h"
#include "platform/runtime/programs.h"

namespace contract::testing {
namespace {

using platform::testing::read_file;
using platform::testing::write_file;

// Address screen fields: row and column of fields 01..11.
struct Cell {
  int row, col;
};
constexpr Cell address_fields[] = {{7, 19},  {9, 19},  {11, 19}, {13, 19}, {13, 32}, {15, 19},
                                   {20, 27}, {21, 27}, {22, 27}, {23, 27}, {23, 34}};

void to_data(OrdalisRun& r) { r.to_editor().keys({keys::esc, keys::tab}); }

TEST(AddressScreen, NavigationWrapsAtBothEnds) {
  struct Case {
    const char* what;
    std::vector<platform::pc::KeyStroke> keys;
    int field;  // where "Q" lands
  };
  const Case cases[] = {
      {"up on 01 goes to 11", {keys::up}, 11},     {"Enter on 11 goes to 01", {keys::page_down, keys::enter}, 1},
      {"down", {keys::down, keys::down}, 3},       {"page down", {keys::page_down}, 11},
      {"page up", {keys::down, keys::page_up}, 1}, {"Enter", {keys::enter, keys::enter, keys::up}, 2},
  };
  for (const Case& c : cases) {
    OrdalisRun r;
    r.title();
    for (const auto& k : c.keys) r.h.key(k);
    r.h.type("Q");
    r.run();
    const Cell at = address_fields[c.field - 1];
    EXPECT_EQ(r.h.text(at.row, at.col, 1), "Q") << c.what;
  }
}

TEST(AddressScreen, ClicksChooseAFieldAndF8ClearsAll) {
  OrdalisRun r;
  r.title().type("Herrn").key(keys::enter).type("Hans");
  r.h.click(21, 30).type("Sohn");  // the delivery name
  r.h.click(2, 68).type("X");      // the title date is no field to click into: the entry starts over
  r.run();
  EXPECT_EQ(r.h.text(21, 27, 5), "XSohn");
  EXPECT_EQ(r.h.text(2, 68, 2), "20");

  OrdalisRun cleared;
  cleared.title().type("Herrn").key(keys::enter).type("Hans").key(keys::enter).type("Weg 1");
  cleared.h.click(21, 30).type("Sohn").key(keys::f(8)).type("Q");
  cleared.run();
  for (int n = 1; n <= 11; ++n) {
    const Cell at = address_fields[n - 1];
    EXPECT_EQ(cleared.h.text(at.row, at.col, 4), n == 1 ? "Q   " : "    ") << "field " << n;
  }
}

TEST(ContractDataScreen, TabDoesNothing) {
  OrdalisRun before, after;
  to_data(before);
  to_data(after);
  before.h.key(keys::enter).type("7");
  after.h.key(keys::enter).key(keys::tab).type("7");
  before.run();
  after.run();
  EXPECT_EQ(first_difference(before.visible(), after.visible()), "");
}

TEST(ContractDataScreen, DeliveryTypeKeysAndTextsChooseOneRadioButton) {
  struct Case {
    const char* what;
    std::function<void(platform::frontends::headless::Headless&)> choose;
    int row;  // of the chosen radio button
  };
  const Case cases[] = {
      {"ALT-F2", [](auto& h) { h.key(keys::alt_f(2)); }, 21},
      {"ALT-F3", [](auto& h) { h.key(keys::alt_f(3)); }, 23},
      {"ALT-F3, ALT-F1",
       [](auto& h) {
         h.keys({keys::alt_f(3), keys::alt_f(1)});
       },
       19},
      {"click on Fixtermin", [](auto& h) { h.click(21, 14); }, 21},
      {"click on Auf Abruf ca.", [](auto& h) { h.click(23, 14); }, 23},
  };
  for (const Case& c : cases) {
    OrdalisRun r;
    to_data(r);
    c.choose(r.h);
    r.run();
    for (const int row : {19, 21, 23}) EXPECT_EQ(r.h.text(row, 9, 1) != " ", row == c.row) << c.what << ", row " << row;
  }
}

TEST(ContractDataScreen, DownPaymentIsProposedFromTheGrossTotal) {
  struct Case {
    std::string_view price, percent, shown;
  };
  const Case cases[] = {
      {"1150", "", "   345,00"},  // the default 30 %
      {"1150", "33", "   379,50"},
      {"0,01", "50", "     0,01"},  // 0,005 rounds up
  };
  for (const Case& c : cases) {
    OrdalisRun r;
    r.to_editor();
    r.position("X", "1", c.price);
    r.h.key(keys::tab);
    if (!c.percent.empty()) {
      r.h.keys({keys::f(10), keys::enter, keys::ctrl_home}).type(c.percent).key(keys::enter).key(keys::tab);
    }
    r.run();
    EXPECT_EQ(r.h.text(13, 19, 9), c.shown) << c.price << " at " << c.percent;
  }
  // A typed amount stays until the next proposal: after the text screen it is proposed again.
  OrdalisRun r;
  r.to_editor();
  r.position("X", "1", "1150");
  r.h.key(keys::tab).click(13, 25).key(keys::ctrl_home).type("100").key(keys::enter);
  r.h.keys({keys::f(10), keys::esc});
  r.run();
  EXPECT_EQ(r.h.text(13, 19, 9), "   345,00");
}

TEST(ContractDataScreen, F8ResetsToTodayAndDeliveryTermin) {
  OrdalisRun r;
  to_data(r);
  r.h.type("K1").key(keys::enter).key(keys::ctrl_home).type("5").key(keys::enter);
  r.h.keys({keys::alt_f(3)}).key(keys::enter).type("Mai");
  r.h.key(keys::f(8));
  r.run();
  EXPECT_EQ(r.h.text(7, 20, 6), "      ");
  EXPECT_EQ(r.h.text(7, 42, 8), "20.12.26");
  EXPECT_EQ(r.h.text(13, 42, 8), "20.12.26");
  EXPECT_EQ(r.h.text(23, 28, 3), "   ");
  EXPECT_NE(r.h.text(19, 9, 1), " ");
  EXPECT_EQ(r.h.text(23, 9, 1), " ");
}

// Gross total 399.999,96: at the default 30 % the down payment would be 119.999,99, more
// than its 5+2 digits hold. The screens then propose nothing: the field keeps what it had,
// no message appears, and the next key does what it always does. Only F4 refuses, while
// the down payment sentence is printed.
TEST(ContractDataScreen, ADownPaymentThatDoesNotFitIsNotProposed) {
  using platform::frontends::headless::Headless;
  const std::string refusal = "Betrag zu groß: Anzahlung höchstens 99.999,99 DM";
  const auto percent = [](Headless& h, std::string_view p) {  // on the text screen, field 02
    h.keys({keys::enter, keys::ctrl_home}).type(p).key(keys::enter);
  };
  struct Case {
    const char* what;
    std::function<void(Headless&)> keys;  // from the positions list
    int row, col;                         // the amount field of the screen where the keys end
    std::string amount;
    bool refused;  // F4's refusal is on the screen
    std::size_t pages;
  };
  const Case cases[] = {
      {"TAB from the list", [](Headless& h) { h.key(keys::tab); }, 13, 19, "     0,00", false, 0},
      {"TAB, then F4 is not eaten",
       [](Headless& h) {
         h.keys({keys::tab, keys::f(4)});
       },
       13, 19, "     0,00", true, 0},
      {"F10",
       [](Headless& h) {
         h.keys({keys::tab, keys::f(10)});
       },
       3, 25, "     0,00", false, 0},
      {"ESC from the text screen, then F4",
       [](Headless& h) {
         h.keys({keys::tab, keys::f(10), keys::esc, keys::f(4)});
       },
       13, 19, "     0,00", true, 0},
      {"TAB from the text screen, then F4",
       [](Headless& h) {
         h.keys({keys::tab, keys::f(10), keys::tab, keys::f(4)});
       },
       13, 19, "     0,00", true, 0},
      {"20 % fits",
       [&](Headless& h) {
         h.keys({keys::tab, keys::f(10)});
         percent(h, "20");
       },
       3, 25, "79.999,99", false, 0},
      {"back to 30 %: the field keeps 79.999,99",
       [&](Headless& h) {
         h.keys({keys::tab, keys::f(10)});
         percent(h, "20");
         h.keys({keys::up, keys::up});
         percent(h, "30");
       },
       3, 25, "79.999,99", false, 0},
      {"saved at 20 %, F4 prints",
       [&](Headless& h) {
         h.keys({keys::tab, keys::f(10)});
         percent(h, "20");
         h.keys({keys::tab, keys::f(4)});
       },
       13, 19, "79.999,99", false, 1},
      {"the sentence switched off, F4 prints",
       [](Headless& h) {
         h.keys({keys::tab, keys::f(10), keys::space, keys::tab, keys::f(4)});
       },
       13, 19, "     0,00", false, 1},
  };
  for (const Case& c : cases) {
    OrdalisRun r;
    r.numbered(4, "99999,99");
    c.keys(r.h);
    r.run();
    EXPECT_EQ(r.h.text(c.row, c.col, 9), c.amount) << c.what;
    EXPECT_EQ(r.h.text(25, 1, 48) == refusal, c.refused) << c.what << "\n" << r.h.screen();
    EXPECT_EQ(r.pages().size(), c.pages) << c.what;
  }
}

// A missing or empty "VERTRAG.DAT" is created with the default settings, which the
// contract text screen shows.
TEST(ContractTextScreen, MissingOrEmptyFileGetsTheDefaults) {
  for (const bool empty_file : {false, true}) {
    OrdalisRun r;
    if (empty_file) write_file(r.settings(), "");
    to_data(r);
    r.h.key(keys::f(10));
    r.run();
    const std::string file = read_file(r.settings());
    ASSERT_EQ(file.size(), 654u + 2) << empty_file;
    EXPECT_EQ(file.substr(0, 10), "JJJJ305005");
    EXPECT_EQ(file.substr(file.size() - 14), "Unterschrift\r\n");
    EXPECT_EQ(r.h.text(3, 7, 2), "30");
    EXPECT_EQ(r.h.text(6, 30, 2), "50");
    EXPECT_EQ(r.h.text(6, 47, 2), " 5");
    EXPECT_EQ(r.h.text(14, 7, 41), "Der Restbetrag ist zahlbar bei Lieferung.");
    EXPECT_EQ(r.h.text(11, 33, 8), "20.12.26");  // the down payment date
  }
}

// A settings file that cannot be read ends the run with the file error report.
TEST(ContractTextScreen, UnreadableFileEndsTheRunWithItsStatus) {
  OrdalisRun r;
  std::filesystem::create_directory(r.settings());
  r.title();
  r.run();
  ASSERT_TRUE(r.ended.has_value());
  EXPECT_GE(r.ended->exit_code, 30);
  EXPECT_NE(r.ended->message.find("VERTRAG.DAT"), std::string::npos) << r.ended->message;
}

TEST(ContractTextScreen, TabSavesEscAndAltXLeaveTheFileAlone) {
  // Gross total 1.000,00; down payment percentage 45, text line 1, switch 2 on.
  auto edit = [](OrdalisRun& r) {
    r.to_editor();
    r.position("X", "1", "1000");
    r.h.keys({keys::tab, keys::f(10), keys::enter, keys::ctrl_home}).type("45").key(keys::enter).type("Zeile eins");
    r.h.keys({keys::enter, keys::space});
  };
  OrdalisRun shown;
  edit(shown);
  shown.run();
  EXPECT_EQ(shown.h.text(3, 25, 9), "   450,00");  // F200 follows the percentage at once

  const std::string old_record = "NNNN102030";
  struct Case {
    const char* what;
    platform::pc::KeyStroke key;
    bool saved;
  };
  for (const Case& c :
       {Case{"TAB", keys::tab, true}, Case{"ESC", keys::esc, false}, Case{"ALT-X", keys::alt('x'), false}}) {
    OrdalisRun r;
    write_file(r.settings(), old_record + "\r\n");
    edit(r);
    r.h.key(c.key).key(keys::f(10));  // the text screen once more
    r.run();
    const std::string file = read_file(r.settings());
    if (c.saved) {
      EXPECT_EQ(file.substr(0, 10), "NJNN452030") << c.what;
      EXPECT_EQ(file.substr(10, 10), "Zeile eins") << c.what;
      EXPECT_EQ(r.h.text(3, 7, 2), "45") << c.what;
    } else {
      EXPECT_EQ(file, old_record + "\r\n") << c.what;
      if (c.key == keys::esc) {
        EXPECT_EQ(r.h.text(3, 7, 2), "10") << c.what;
      }
    }
  }
}

TEST(ContractTextScreen, F8BlanksTheEditedSettings) {
  OrdalisRun r;
  to_data(r);
  r.h.keys({keys::f(10), keys::f(8)});
  r.run();
  EXPECT_EQ(r.h.text(3, 7, 2), " 0");
  EXPECT_EQ(r.h.text(14, 7, 72), std::string(72, ' '));
  EXPECT_NE(r.h.text(3, 4, 1), " ");  // switch 1 set
}

// F6 calls the calculator; ESC there comes back to the same screen, cell for cell, and
// the entry goes on in the same field. It starts again at the field's beginning, as after
// every key that ends an entry, so both runs put the cursor there with Home first.
TEST(Calculator, F6AndEscLeaveEveryScreenAsItWas) {
  struct Screen {
    const char* name;
    std::function<void(OrdalisRun&)> reach;
  };
  const Screen screens[] = {
      {"address screen", [](OrdalisRun& r) { r.title().type("Herrn").key(keys::enter).type("Ha"); }},
      {"position editor", [](OrdalisRun& r) { r.to_editor().type("Tis"); }},
      {"positions list",
       [](OrdalisRun& r) {
         r.to_editor();
         r.position("Tisch", "1", "5");
       }},
      {"contract data screen",
       [](OrdalisRun& r) {
         to_data(r);
         r.h.type("K4");
       }},
      {"contract text screen",
       [](OrdalisRun& r) {
         to_data(r);
         r.h.keys({keys::f(10), keys::enter, keys::enter});
       }},
  };
  for (const bool typing_after : {false, true}) {
    for (const Screen& s : screens) {
      OrdalisRun plain, calculated;
      s.reach(plain);
      s.reach(calculated);
      calculated.h.keys({keys::f(6), keys::character('7'), keys::esc});
      plain.h.key(keys::home);
      calculated.h.key(keys::home);
      if (typing_after) {
        plain.h.type("Q");
        calculated.h.type("Q");
      }
      plain.run();
      calculated.run();
      EXPECT_EQ(first_difference(plain.visible(), calculated.visible()), "") << s.name << typing_after;
    }
  }
}

// A program that cannot be called is said on the status line; after a key the screen is
// as it was and the entry goes on where it stood, as after ESC in the calculator.
TEST(Calculator, OneThatCannotBeCalledIsReported) {
  auto without_calculator = [](OrdalisRun& r) {
    r.h.machine().programs().add(std::string(calculator::radedu_name),
                                 [] { return std::unique_ptr<platform::runtime::Program>{}; });
  };
  OrdalisRun shown, plain, reported;
  without_calculator(shown);
  without_calculator(reported);
  shown.title().type("Herrn").key(keys::f(6));
  plain.title().type("Herrn").key(keys::home).type("Q");
  reported.title().type("Herrn").keys({keys::f(6), keys::space, keys::home}).type("Q");
  for (OrdalisRun* r : {&shown, &plain, &reported}) r->run();
  EXPECT_EQ(shown.h.text(25, 1, 33), "Programm RADEDU nicht gefunden.  ");
  EXPECT_EQ(shown.h.attr(25, 1), 0x4C);
  EXPECT_EQ(first_difference(plain.visible(), reported.visible()), "");
  EXPECT_EQ(reported.h.text(7, 19, 6), "QHerrn");
}

// Keys typed ahead while a program runs: each screen drops them before its entry, the
// position editor keeps them. A stand-in calculator types them.
TEST(TypeAhead, ScreensDropItTheEditorKeepsIt) {
  class TypingCalculator final : public platform::runtime::Program {
   public:
    explicit TypingCalculator(platform::pc::Machine& m) : m_(m) {}
    int call(std::span<char>) override {
      for (const auto k : {keys::ctrl_home, keys::character('7'), keys::enter})
        m_.input().push(platform::pc::InputEvent{k});
      return 0;
    }

   private:
    platform::pc::Machine& m_;
  };
  auto with_typing_calculator = [](OrdalisRun& r) {
    for (const char* name : {"RADEDU", "radedu"})
      r.h.machine().programs().add(name, [&r] { return std::make_unique<TypingCalculator>(r.h.machine()); });
  };

  OrdalisRun address;
  with_typing_calculator(address);
  address.title().type("Herrn").key(keys::f(6));
  address.run();
  EXPECT_EQ(address.h.text(7, 19, 6), "Herrn ");
  EXPECT_EQ(address.h.text(9, 19, 1), " ");  // no Enter arrived either

  OrdalisRun editor;
  with_typing_calculator(editor);
  editor.to_editor().type("Stuhl").key(keys::enter).key(keys::f(6));  // in the quantity
  editor.h.type("5").key(keys::tab);
  editor.run();
  EXPECT_EQ(editor.h.text(5, 52, 26), "  7,00      5,00     35,00");
}

}  // namespace
}  // namespace contract::testing
