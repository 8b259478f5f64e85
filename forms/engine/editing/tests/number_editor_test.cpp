/*
 * Replays keys on numeric and decimal fields and checks the content, the part and position of the
 * cursor, the beeps and the end of input. The content is a right-aligned integer part, followed in
 * decimal fields by the separator and the decimals. run() starts a new editor at the end of the
 * integer part and applies the keys in order; check() compares the outcome with a table row.
 * Further tests look at the reported changes, at the drawn cursor cell and at content shorter than
 * its layout.
 */
#include "forms/engine/editing/number_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/engine/editing/tests/script.h"

namespace forms::editing {
namespace {

using namespace script;
using namespace mask::number_flags;

// Gives the editor the string's own bytes, so the normalised number is written straight back into
// the test's content.
std::span<std::uint8_t> bytes(std::string& s) { return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()}; }

// The separator matters in a numeric field too: typing it there blanks the rest from the cursor
// and ends the input.
NumberLayout numeric(std::size_t length, std::uint8_t flags = 0) { return {length, 0, ',', flags, false}; }
// The content for such a layout has i + 1 + d bytes, nine for decimal(6, 2).
NumberLayout decimal(std::size_t i, std::size_t d, std::uint8_t flags = 0) { return {i, d, ',', flags, true}; }

// position counts from 1 within the given part, so 1 in the decimals is the cell right behind the
// separator. beeps covers all keys, ended only the last one.
struct Case {
  std::string_view what;
  NumberLayout layout;
  std::string_view content;
  Keys keys;
  std::string_view after;
  NumberPart part;
  std::size_t position;
  int beeps = 0;
  bool ended = false;
};

struct Outcome {
  std::string content;
  NumberEditor editor;
  EditResult last;
  int beeps = 0;
};

// Every run begins at position I + 1 of the integer part. Rows that test another place have to
// walk there first with home, left or the separator.
Outcome run(const NumberLayout& l, std::string content, const Keys& keys) {
  Outcome r{std::move(content), NumberEditor(l), {}, 0};
  for (const auto& k : keys) {
    r.last = r.editor.apply(bytes(r.content), k);
    r.beeps += r.last.beep;
  }
  return r;
}

void check(const Case& c) {
  const Outcome r = run(c.layout, std::string(c.content), c.keys);
  EXPECT_EQ(r.content, c.after) << c.what;
  EXPECT_EQ(r.editor.part(), c.part) << c.what;
  EXPECT_EQ(r.editor.position(), c.position) << c.what;
  EXPECT_EQ(r.beeps, c.beeps) << c.what;
  EXPECT_EQ(r.last.ended, c.ended) << c.what;
}

constexpr auto I = NumberPart::integer;
constexpr auto D = NumberPart::decimals;

TEST(NumberEditor, CalculatorEntryAtTheEnd) {
  // At the end a digit is appended to the number: 0 becomes 1, then 12, and a third digit is
  // refused because 123 does not fit two cells. A signed field keeps one cell for the sign, so
  // three cells take two digits. A negative number needs that cell as well: "-51" fills three
  // cells and the next digit beeps. Whatever the width, 18 digits are the limit.
  const Case cases[] = {
      {"two positions, blank when zero", numeric(2, blank_when_zero), " 0", keys("1"), " 1", I, 3},
      {"second digit", numeric(2, blank_when_zero), " 0", keys("12"), "12", I, 3},
      {"third digit beeps", numeric(2, blank_when_zero), " 0", keys("123"), "12", I, 3, 1},
      {"signed field takes one digit fewer", numeric(3, signed_field), "  0", keys("123"), " 12", I, 4, 1},
      {"zeros at the start count for nothing", numeric(3), "  0", keys("0007"), "  7", I, 4},
      {"negative keeps its sign", numeric(4, signed_field), "  -1", keys("2"), " -12", I, 5},
      {"negative needs room for the sign", numeric(3), " -5", keys("12"), "-51", I, 4, 1},
      {"minus first, then digits", numeric(4, signed_field), "   0", keys("-5"), "  -5", I, 5},
      {"minus without bit 0 beeps", numeric(4), "  12", keys("-"), "  12", I, 5, 1},
      {"minus toggles, plus makes positive", numeric(4, signed_field), "  12", keys("--", "-", "+"), "  12", I, 5},
      {"minus refused when the sign has no room", numeric(3, signed_field), "123", keys("-"), "123", I, 4, 1},
      {"other characters beep", numeric(4), "  12", keys("a "), "  12", I, 5, 2},
      {"eighteen digits at most", numeric(20), "  999999999999999999", keys("9"), "  999999999999999999", I, 21, 1},
  };
  for (const auto& c : cases) check(c);
}

TEST(NumberEditor, InsideTheIntegerPart) {
  // Inside the number a key changes one cell, and then the whole part is right-aligned again. Home
  // and 5 turn "   123" into "5  123", which reads as 5123 and is stored as "  5123". The cursor
  // is not carried along with the digits: it moves to 2, now a blank. Replacing the sign cell
  // loses the sign, so " -12" becomes " 912". Backspace keeps the position, because the digits to
  // its left move up: at 6 it removes first the 2, then the 1.
  const Case cases[] = {
      {"digit replaces and moves right", numeric(6), "   123", keys(home, "5"), "  5123", I, 2},
      {"digit on the sign", numeric(4, signed_field), " -12", keys(home, right, "9"), " 912", I, 3},
      {"backspace at the end drops the units", numeric(6), "   123", keys(bs), "    12", I, 7},
      {"backspace drops the digit before", numeric(6), "   123", keys(left, bs, bs), "     3", I, 6},
      {"backspace at 1 does nothing", numeric(6), "   123", keys(home, bs), "   123", I, 1},
      {"del blanks and moves right", numeric(6), "   123", keys(home, right, right, right, del), "    23", I, 5},
      {"del at the end beeps", numeric(6), "   123", keys(del), "   123", I, 7, 1},
      {"ctrl+home blanks before the cursor", numeric(6), "   123", keys(left, ctrl_home), "     3", I, 6},
      {"ctrl+end blanks from the cursor", numeric(6), "   123", keys(left, left, ctrl_end), "     1", I, 7},
      {"separator blanks from the cursor and ends", numeric(6), "   123", keys(left, left, ","), "     1", I, 5, 0,
       true},
      {"right at the end ends", numeric(6), "   123", keys(home, right, right), "   123", I, 3},
      {"right at the end of a numeric field", numeric(2), "12", keys(right), "12", I, 3, 0, true},
      {"end, then end again ends", numeric(6), "   123", keys(home, end, end), "   123", I, 7, 0, true},
      {"left stops at 1", numeric(3), "  1", keys(home, left), "  1", I, 1},
      {"word keys and up are ignored", numeric(3), "  1", keys(word_left, up, ctrl_bs), "  1", I, 4},
      {"content that was not normal gets normal", numeric(5), "12   ", keys("3"), "  123", I, 6},
  };
  for (const auto& c : cases) check(c);
}

TEST(NumberEditor, DecimalPart) {
  // Decimals stay where they are: a digit overwrites its cell and moves on, and deleting puts "0"
  // there. After ",12" the cursor is at 3, behind the last decimal, so the 3 beeps. Backspace at
  // the first decimal only steps back to the integer part; a second one drops the units digit, and
  // 7 becomes 0. The sign is held in the integer part even when that is zero, so "-,5" gives
  // "-0,50".
  const Case cases[] = {
      {"1, separator, 5", decimal(6, 2), "     0,00", keys("1,5"), "     1,50", D, 2},
      {"decimals overwrite, beep behind the last", decimal(6, 2), "     0,00", keys(",123"), "     0,12", D, 3, 1},
      {"right at the end goes to the decimals", decimal(3, 2), "  7,00", keys(right, "9"), "  7,90", D, 2},
      {"end at the end ends the input", decimal(3, 2), "  7,00", keys(end), "  7,00", I, 4, 0, true},
      {"left at the first decimal", decimal(3, 2), "  7,00", keys(",", left), "  7,00", I, 4},
      {"backspace at the first decimal", decimal(3, 2), "  7,00", keys(",", bs, bs), "  0,00", I, 4},
      {"home at the first decimal", decimal(3, 2), "  7,00", keys(",", home), "  7,00", I, 1},
      {"home elsewhere goes to the first decimal", decimal(3, 2), "  7,00", keys(",", right, home), "  7,00", D, 1},
      {"backspace zeroes the decimal before", decimal(3, 2), "  7,45", keys(",", end, bs), "  7,40", D, 2},
      {"end behind the last decimal", decimal(3, 2), "  7,45", keys(",", end, "1"), "  7,45", D, 3, 1},
      {"minus in the decimals", decimal(4, 2, signed_field), "   1,50", keys(",", "-"), "  -1,50", D, 1},
      {"minus without bit 0 beeps", decimal(4, 2), "   1,50", keys(",", "-"), "   1,50", D, 1, 1},
      {"negative below one", decimal(4, 2, signed_field), "   0,00", keys("-,5"), "  -0,50", D, 2},
      {"separator in the decimals beeps", decimal(3, 2), "  7,00", keys(",,"), "  7,00", D, 1, 1},
      {"ctrl+end in the integer part zeroes the decimals", decimal(3, 2), " 12,34", keys(left, ctrl_end), "  1,00", I,
       4},
      {"del and ctrl+end in the decimals", decimal(3, 3), "  0,123", keys(",", del, ctrl_end), "  0,000", D, 4},
      {"no decimals at all", decimal(3, 0), "  1,", keys(",", "5"), "  1,", D, 1, 1},
      {"enter ends from the decimals", decimal(3, 2), "  1,00", keys(",", enter), "  1,00", D, 1, 0, true},
  };
  for (const auto& c : cases) check(c);
}

TEST(NumberEditor, ReportsChangesOnlyWhenTheContentChanged) {
  std::string s = "  12";
  NumberEditor e(numeric(4, signed_field));
  // The number is positive already, so the same bytes come out and no change is reported. The flag
  // depends on the content, not on whether the key was accepted.
  EXPECT_EQ(e.apply(bytes(s), EditKey::typed('+')), (EditResult{}));
  EXPECT_EQ(e.apply(bytes(s), EditKey::typed('3')), (EditResult{true, false, false, 0}));
  EXPECT_EQ(e.apply(bytes(s), EditKey::of(exit_key(3))), (EditResult{false, false, true, 3}));
}

TEST(NumberEditor, CursorCell) {
  struct CellCase {
    NumberLayout layout;
    std::string_view content;
    Keys keys;
    std::size_t cell;
  };
  // The cell is counted in the drawn text. In "1.234.567" position 2 is the 2 in cell 2, because a
  // separator takes cell 1. "  1234,50" is drawn as "  1.234,50", with the end of the integer part
  // on cell 7; left-aligned, the two leading blanks go and it becomes 7 - 2 = 5. Positions on
  // those blanks would fall before the field and are held at 0.
  const CellCase cases[] = {
      {numeric(5), "  123", keys(), 5},  // behind the field
      {numeric(5), "  123", keys(left), 4},
      {numeric(7, group_separators), "1234567", keys(home), 0},  // "1.234.567"
      {numeric(7, group_separators), "1234567", keys(home, right), 2},
      {numeric(7, group_separators), "1234567", keys(left, left, left, left), 4},
      {numeric(7, group_separators | signed_field), "  -1234", keys(home), 0},  // sign cell, clamped
      {decimal(6, 2, group_separators), "  1234,50", keys(), 7},                // on the separator
      {decimal(6, 2, group_separators), "  1234,50", keys(","), 8},             // first decimal
      {decimal(6, 2, group_separators), "  1234,50", keys(",", end), 10},
      {decimal(6, 2, group_separators | left_while_editing), "  1234,50", keys(), 5},
      {decimal(6, 2, group_separators | left_while_editing), "  1234,50", keys(home), 0},
      {decimal(6, 2, group_separators | left_while_editing), "  1234,50", keys(","), 6},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.layout, std::string(c.content), c.keys);
    EXPECT_EQ(r.editor.cursor_cell(bytes(r.content)), c.cell)
        << '"' << c.content << "\" flags " << int{c.layout.flags} << " at " << r.editor.position();
  }
}

TEST(NumberEditor, ShortContentStaysInBounds) {
  // The caller hands fewer bytes than the layout describes: nothing outside is touched.
  for (const auto& k : keys("1,2", home, "3", ctrl_end, del, bs, right, "-+", end, ",9")) {
    // The layout calls for nine bytes, but only three are handed over, so even the separator and
    // the decimals are absent.
    std::string s = "  1";
    NumberEditor e(decimal(6, 2, signed_field));
    // Pressing the key three times also tries it from where the first press led, such as the
    // decimals after ",".
    for (int i = 0; i < 3; ++i) e.apply(bytes(s), k);
    EXPECT_EQ(s.size(), 3u);
  }
}

}  // namespace
}  // namespace forms::editing
