// The positions list and the position editor: the editor at once on arrival, commits and
// the cursor, the list keys, insert, delete, clear, leaving without commit, clicks, the
// drag of the window, and the amounts that are refused because they do not fit.
#include <string>

#include "contract/tests/fixture.h"

namespace contract::testing {
namespace {

constexpr int first_list_row = 5;  // list field F010 at row 5, column 3
constexpr int editor_row = 7;      // the editor window at "0701"

// The list line of position n as shown: text, quantity, gross unit price, line total.
std::string line(OrdalisRun& r, int n) { return r.h.text(first_list_row + n - 1, 3, 76); }
std::string line_text(OrdalisRun& r, int n) { return r.h.text(first_list_row + n - 1, 4, 47); }
std::string line_amounts(OrdalisRun& r, int n) { return r.h.text(first_list_row + n - 1, 52, 26); }

// Net, VAT and gross total as shown in row 21.
std::string totals(OrdalisRun& r) {
  return r.h.text(21, 14, 10) + "|" + r.h.text(21, 42, 10) + "|" + r.h.text(21, 68, 10);
}

// Whether the editor window stands at `row` (its title at window column 4).
bool editor_at(OrdalisRun& r, int row, int col = 1) { return r.h.text(row, col + 3, 19) == "Position bearbeiten"; }

std::string padded(std::string_view s, std::size_t n) {
  std::string out(s);
  out.resize(n, ' ');
  return out;
}

TEST(PositionsList, FirstTabOpensTheEditorAtOnceAndACommitMovesTheCursor) {
  OrdalisRun r;
  r.to_editor();
  r.run();
  ASSERT_TRUE(editor_at(r, editor_row));
  EXPECT_EQ(r.h.text(11, 52, 6), "  1,00");  // a fresh position: quantity 1,00

  OrdalisRun c;
  c.to_editor();
  c.position("Schrank Eiche", "2", "1150");
  c.run();
  EXPECT_FALSE(editor_at(c, editor_row));
  EXPECT_EQ(line_text(c, 1), padded("Schrank Eiche", 47));
  EXPECT_EQ(line_amounts(c, 1), "  2,00  1.150,00  2.300,00");
  EXPECT_EQ(totals(c), "  2.000,00|    300,00|  2.300,00");
  // The cursor is on the new empty line 02, highlighted; line 01 in the list's colour.
  EXPECT_EQ(c.h.attr(first_list_row + 1, 3), 0x0F);
  EXPECT_EQ(c.h.attr(first_list_row, 3), 0x7F);
  EXPECT_EQ(c.h.attr_runs(first_list_row + 1), "1-1:7f 2-2:78 3-78:0f 79-80:7f");
}

// The line arithmetic as the editor shows and commits it.
TEST(PositionsList, LineAmountsRoundHalfUp) {
  struct Case {
    std::string_view qty, price, amounts, totals;
  };
  const Case cases[] = {
      {"1", "1", "  1,00      1,00      1,00", "      0,87|      0,13|      1,00"},
      {"1", "115", "  1,00    115,00    115,00", "    100,00|     15,00|    115,00"},
      {"0,5", "0,01", "  0,50      0,01      0,01", "      0,01|      0,00|      0,01"},
      {"2,5", "19,99", "  2,50     19,99     49,98", "     43,46|      6,52|     49,98"},
      {"3", "10", "  3,00     10,00     30,00", "     26,09|      3,91|     30,00"},
  };
  for (const Case& k : cases) {
    OrdalisRun r;
    r.to_editor();
    r.position("X", k.qty, k.price);
    r.run();
    EXPECT_EQ(line_amounts(r, 1), k.amounts) << k.qty << " x " << k.price;
    EXPECT_EQ(totals(r), k.totals) << k.qty << " x " << k.price;
  }
}

TEST(PositionsList, CursorKeysStayWithinTheUsedLines) {
  struct Case {
    const char* what;
    std::vector<platform::pc::KeyStroke> keys;
    int line;
  };
  const Case cases[] = {
      {"down on the next free line wraps to 01", {keys::down}, 1},
      {"down, down from 01 reaches the next free line", {keys::down, keys::down, keys::down}, 3},
      {"up from 01 goes to the next free line", {keys::page_up, keys::up}, 3},
      {"up from 03", {keys::up}, 2},
      {"page down", {keys::page_up, keys::page_down}, 3},
  };
  for (const Case& k : cases) {
    OrdalisRun r;
    r.committed({{"Eins", "1", "1"}, {"Zwei", "1", "2"}});  // next free position 03
    for (const auto& key : k.keys) r.h.key(key);
    r.run();
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(r.h.attr(first_list_row + n - 1, 10), n == k.line ? 0x0F : 0x7F) << k.what << ", line " << n;
  }
}

TEST(PositionsList, EditorWithoutCommitRestoresLineAndTotals) {
  OrdalisRun r;
  r.to_editor();
  r.position("Tisch", "2,5", "19,99");
  r.h.key(keys::up).key(keys::enter);  // the editor on line 01
  r.h.type("Stuhl").key(keys::enter).key(keys::ctrl_home).type("7").key(keys::enter).type("5");
  r.h.key(keys::esc);
  r.run();
  EXPECT_FALSE(editor_at(r, editor_row));
  EXPECT_EQ(line_text(r, 1), padded("Tisch", 47));
  EXPECT_EQ(line_amounts(r, 1), "  2,50     19,99     49,98");
  EXPECT_EQ(totals(r), "     43,46|      6,52|     49,98");
  EXPECT_EQ(r.h.attr(first_list_row, 10), 0x0F);  // the cursor stayed on line 01
}

TEST(PositionsList, InsertDeleteAndClear) {
  auto three = [](OrdalisRun& r) { r.committed({{"Eins", "1", "1"}, {"Zwei", "1", "2"}, {"Drei", "1", "3"}}); };
  {
    SCOPED_TRACE("INS before line 02, committed");
    OrdalisRun r;
    three(r);
    r.h.keys({keys::page_up, keys::down, keys::ins}).type("Neu").key(keys::tab);
    r.run();
    EXPECT_EQ(line_text(r, 1).substr(0, 4), "Eins");
    EXPECT_EQ(line_text(r, 2).substr(0, 4), "Neu ");
    EXPECT_EQ(line_text(r, 3).substr(0, 4), "Zwei");
    EXPECT_EQ(line_text(r, 4).substr(0, 4), "Drei");
    EXPECT_EQ(r.h.attr(first_list_row + 1, 10), 0x0F);  // not the next free line: the cursor stays
  }
  {
    SCOPED_TRACE("INS followed by ESC leaves the list as before");
    OrdalisRun before, after;
    three(before);
    three(after);
    before.h.keys({keys::page_up, keys::down});
    after.h.keys({keys::page_up, keys::down, keys::ins}).type("Neu").key(keys::esc);
    before.run();
    after.run();
    EXPECT_EQ(first_difference(before.visible(), after.visible()), "");
  }
  {
    SCOPED_TRACE("DEL of line 02");
    OrdalisRun r;
    three(r);
    r.h.keys({keys::page_up, keys::down, keys::del});
    r.run();
    EXPECT_EQ(line_text(r, 1).substr(0, 4), "Eins");
    EXPECT_EQ(line_text(r, 2).substr(0, 4), "Drei");
    EXPECT_EQ(line(r, 3), std::string(76, ' '));
    EXPECT_EQ(totals(r), "      3,48|      0,52|      4,00");
  }
  {
    SCOPED_TRACE("F8 clears the list and opens the editor on line 01");
    OrdalisRun r;
    three(r);
    r.h.key(keys::f(8));
    r.run();
    EXPECT_TRUE(editor_at(r, editor_row));
    r.h.key(keys::esc);
    OrdalisRun c;
    three(c);
    c.h.key(keys::f(8)).key(keys::esc);
    c.run();
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(line(c, n), std::string(76, ' ')) << n;
    EXPECT_EQ(totals(c), "      0,00|      0,00|      0,00");
  }
}

TEST(PositionsList, FullListRefusesInsertUntilALineIsDeleted) {
  OrdalisRun full;
  full.numbered(15, "1");
  full.h.keys({keys::page_up, keys::ins});
  full.run();
  EXPECT_FALSE(editor_at(full, editor_row));
  EXPECT_EQ(line_text(full, 1).substr(0, 3), "P1 ");
  EXPECT_EQ(line_text(full, 15).substr(0, 3), "P15");

  OrdalisRun freed;
  freed.numbered(15, "1");
  freed.h.keys({keys::page_up, keys::del, keys::ins}).type("Neu").key(keys::tab);
  freed.run();
  EXPECT_EQ(line_text(freed, 1).substr(0, 3), "Neu");
  EXPECT_EQ(line_text(freed, 2).substr(0, 3), "P2 ");
  EXPECT_EQ(line_text(freed, 15).substr(0, 3), "P15");
}

TEST(PositionsList, ClicksSelectALineAndOpenTheSelectedOne) {
  auto two = [](OrdalisRun& r) { r.committed({{"Eins", "1", "1"}, {"Zwei", "1", "2"}}); };
  OrdalisRun sel;
  two(sel);
  sel.h.click(first_list_row, 20);
  sel.run();
  EXPECT_EQ(sel.h.attr(first_list_row, 20), 0x0F);
  EXPECT_FALSE(editor_at(sel, editor_row));

  OrdalisRun open;
  two(open);
  open.h.click(first_list_row, 20).after(100).click(first_list_row, 20);
  open.run();
  EXPECT_TRUE(editor_at(open, editor_row));
  EXPECT_EQ(open.h.text(11, 4, 4), "Eins");

  OrdalisRun behind;  // a line behind the next free position cannot be selected
  two(behind);
  behind.h.click(first_list_row + 5, 20);
  behind.run();
  EXPECT_EQ(behind.h.attr(first_list_row + 2, 20), 0x0F);
}

TEST(PositionEditor, DragMovesTheWindowForLaterUses) {
  OrdalisRun r;
  r.to_editor();
  r.h.press(editor_row, 40).move(9, 40).move(12, 1).release(12, 1);
  // The entry goes on in the text, at the offset of the grab on the title bar.
  r.h.key(keys::home).type("Bank").key(keys::tab).key(keys::enter);
  r.run();
  EXPECT_TRUE(editor_at(r, 12));
  EXPECT_FALSE(editor_at(r, editor_row));
  EXPECT_EQ(r.h.text(16, 4, 4), "    ");  // the reopened editor on the empty line 02
  EXPECT_EQ(line_text(r, 1).substr(0, 4), "Bank");
}

TEST(PositionEditor, CursorKeysAndClicksChooseTheField) {
  OrdalisRun r;
  r.to_editor();
  // Down from the text to the quantity and on to the price, not beyond; up not above 01.
  r.h.keys({keys::down, keys::down, keys::down}).type("7");
  r.h.keys({keys::up, keys::up, keys::up}).type("A");
  r.h.click(11, 54).key(keys::ctrl_home).type("3");  // a click on the quantity
  r.h.key(keys::tab);
  r.run();
  EXPECT_EQ(line_text(r, 1).substr(0, 1), "A");
  EXPECT_EQ(line_amounts(r, 1), "  3,00      7,00     21,00");
}

TEST(PositionEditor, LineTotalThatDoesNotFitIsRefusedInTheField) {
  OrdalisRun r;
  r.to_editor();
  r.h.type("Gross").key(keys::enter).key(keys::ctrl_home).type("999,99").key(keys::enter).type("99999,99");
  r.h.key(keys::tab);
  r.run();  // waits on the message
  EXPECT_EQ(r.h.text(25, 1, 52), "Betrag zu groß: Gesamtpreis höchstens 99.999,99 DM  ");
  EXPECT_EQ(r.h.attr(25, 1), 0x4C);
  EXPECT_GE(r.h.front_end().beeps(), 1);
  EXPECT_TRUE(editor_at(r, editor_row));
  EXPECT_EQ(r.h.text(11, 69, 9), "     0,00");  // no line total was taken

  // After the message the entry is still on the price: what is typed corrects it.
  OrdalisRun c;
  c.to_editor();
  c.h.type("Gross").key(keys::enter).key(keys::ctrl_home).type("999,99").key(keys::enter).type("99999,99");
  c.h.key(keys::tab).key(keys::space).key(keys::ctrl_home).key(keys::tab);
  c.run();
  EXPECT_FALSE(editor_at(c, editor_row));
  EXPECT_EQ(line_amounts(c, 1), "999,99      0,99    989,99");
  // The screen is as if the amounts had fitted at once: no trace of the message.
  OrdalisRun direct;
  direct.to_editor();
  direct.position("Gross", "999,99", "0,99");
  direct.run();
  EXPECT_EQ(first_difference(c.visible(), direct.visible()), "");
}

TEST(PositionEditor, CommitThatWouldExceedTheGrossTotalIsRefused) {
  auto ten = [](OrdalisRun& r) {
    r.numbered(10, "99999,99");
    r.h.key(keys::enter);
    r.position("Zuviel", "1", "0,10");
  };
  OrdalisRun r;
  ten(r);
  r.run();
  EXPECT_EQ(r.h.text(25, 1, 52), "Betrag zu groß: Bruttosumme höchstens 999.999,99 DM ");
  EXPECT_TRUE(editor_at(r, editor_row));

  OrdalisRun back;
  ten(back);
  back.h.key(keys::space).key(keys::esc);
  back.run();
  EXPECT_FALSE(editor_at(back, editor_row));
  EXPECT_EQ(totals(back), "869.565,10|130.434,80|999.999,90");
  EXPECT_EQ(line_text(back, 10).substr(0, 3), "P10");
  EXPECT_EQ(line_amounts(back, 11), "  1,00      0,00      0,00");  // the line as it was
}

}  // namespace
}  // namespace contract::testing
