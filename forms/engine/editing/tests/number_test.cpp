/*
 * Checks how field content is read, drawn and converted. read_integer() and write_integer()
 * translate between the integer cells and a sign with a magnitude; render() draws the content
 * according to the layout's flags. to_value() and from_value() exchange it with an 80-character
 * record of sign, 18 integer digits, 15 decimals and blanks. Output buffers are mostly filled with
 * '?' first, so that a cell left unwritten shows up in the comparison.
 */
#include "forms/engine/editing/number.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace forms::editing {
namespace {

using namespace mask::number_flags;

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

NumberLayout numeric(std::size_t length, std::uint8_t flags = 0) { return {length, 0, ',', flags, false}; }
// Integer width, decimals, separator and flags; the last member marks a decimal field, which has a
// separator even with no decimals.
NumberLayout decimal(std::size_t i, std::size_t d, std::uint8_t flags = 0, std::uint8_t sep = ',') {
  return {i, d, sep, flags, true};
}

TEST(ReadInteger, ScansDigitsAndSigns) {
  struct Case {
    std::string_view text;
    Number n;
  };
  // Digits are gathered in order whatever stands between them, and the last sign met decides:
  // "-1+2" turns negative, then positive, and gives 12. The "9" is a literal of its own because a
  // hex escape would otherwise swallow it as a further digit.
  const Case cases[] = {
      {"", {false, 0}},
      {"     0", {false, 0}},
      {"  -12", {true, 12}},
      {"1 2 3", {false, 123}},
      {"007", {false, 7}},
      {"12-", {true, 12}},          // "-" anywhere
      {"-1+2", {false, 12}},        // "+" positive again
      {"  -0", {true, 0}},          // negative zero survives
      {"1.234,5", {false, 12345}},  // separators are ignored
      {"\x01\xff"
       "9",
       {false, 9}},
      {"1234567890123456789", {false, 234567890123456789ULL}},  // leading digits lost beyond 18
  };
  for (const auto& c : cases) EXPECT_EQ(read_integer(bytes(c.text)), c.n) << '"' << c.text << '"';
}

TEST(WriteInteger, RightAlignedWithFloatingSign) {
  struct Case {
    std::size_t width;
    Number n;
    std::string_view out;
  };
  // The sign sits directly before the first digit. When space runs out it displaces a leading
  // digit, so -123 in three cells is "-23", but in a single cell the units digit wins and the sign
  // is dropped. Zero still writes its "0".
  const Case cases[] = {
      {2, {false, 0}, " 0"},      {5, {true, 12}, "  -12"},
      {5, {true, 0}, "   -0"},    {3, {false, 123}, "123"},
      {3, {false, 12345}, "345"},  // leading digits lost
      {3, {true, 123}, "-23"},     // the sign stays, a digit goes
      {3, {true, 12}, "-12"},     {1, {true, 5}, "5"},
      {0, {false, 5}, ""},        {18, {false, 999'999'999'999'999'999ULL}, "999999999999999999"},
  };
  for (const auto& c : cases) {
    std::string out(c.width, '?');
    write_integer({reinterpret_cast<std::uint8_t*>(out.data()), out.size()}, c.n);
    EXPECT_EQ(out, c.out) << c.n << " in " << c.width;
  }
}

TEST(NumberLayoutOf, SeparatorsAndWidths) {
  struct Case {
    NumberLayout l;
    std::size_t separators, width;
  };
  // A signed field gives up one more cell before dividing by 3, as the sign needs no separator.
  // With one cell or none the subtraction must not wrap around in unsigned arithmetic; the count
  // is 0. The width adds up all parts: decimal(6, 2) with groups has 6 + 1 + 1 + 2 = 10 cells.
  const Case cases[] = {
      {numeric(7), 0, 7},
      {numeric(7, group_separators), 2, 9},                 // (7 - 1) / 3
      {numeric(7, group_separators | signed_field), 1, 8},  // (7 - 2) / 3
      {numeric(1, group_separators | signed_field), 0, 1},
      {numeric(0, group_separators), 0, 0},
      {numeric(18, group_separators), 5, 23},
      {decimal(6, 2, group_separators), 1, 10},
      {decimal(5, 2), 0, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(separator_count(c.l), c.separators) << c.l.int_digits << '/' << int{c.l.flags};
    EXPECT_EQ(display_width(c.l), c.width) << c.l.int_digits << '/' << int{c.l.flags};
  }
}

// The buffer has exactly the width the layout asks for, so display_width() and render() have to
// agree for a row to pass.
std::string drawn(const NumberLayout& l, std::string_view content, bool editing = false) {
  std::string out(display_width(l), '?');
  render(l, bytes(content), editing, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
  return out;
}

TEST(Render, EveryFlagCombination) {
  struct Case {
    NumberLayout l;
    std::string_view content, shown;
  };
  // A "+" appears only when the digits fill the room left beside the sign: in four cells " 123"
  // becomes "+123", while "  12" stays unsigned. With leading zeros it is always filled, and the
  // sign replaces the first of them. A separator is drawn only between digits, so -123 gets none.
  // Blanking on zero looks at the integer part alone, which is why "  0,50" still shows ",50".
  const Case cases[] = {
      // Plain: zero-suppressed, units digit kept, floating "-".
      {numeric(5), "  -12", "  -12"},
      {numeric(2), " 0", " 0"},
      // Bit 4: blank when zero.
      {numeric(2, blank_when_zero), " 0", "  "},
      {numeric(5, blank_when_zero), "   -0", "     "},
      {numeric(5, blank_when_zero), "  -12", "  -12"},
      // Bit 2: all digits with leading zeros; the sign is cut off unless bit 0.
      {numeric(5, leading_zeros), "   12", "00012"},
      {numeric(5, leading_zeros | signed_field), "   12", "+0012"},
      {numeric(5, leading_zeros | signed_field), "  -12", "-0012"},
      {numeric(5, leading_zeros | blank_when_zero), "    0", "     "},  // bit 4 wins
      // Bit 6: group separators, "." for a "," field, "," otherwise.
      {numeric(7, group_separators), "1234567", "1.234.567"},
      {numeric(7, group_separators), "   1234", "    1.234"},
      {numeric(7, group_separators), "   -123", "     -123"},
      {decimal(7, 2, group_separators, '.'), "   1234.50", "    1,234.50"},
      {numeric(7, group_separators | leading_zeros), "     12", "0.000.012"},
      // Bit 0: the first cell shows the sign when the number fills the field.
      {numeric(4, signed_field), " 123", "+123"},
      {numeric(4, signed_field), "-123", "-123"},
      {numeric(4, signed_field), "  12", "  12"},
      {numeric(7, signed_field | group_separators), " 123456", "+123.456"},
      {numeric(7, signed_field | group_separators), "-123456", "-123.456"},
      {numeric(7, signed_field | group_separators), "  -1234", "  -1.234"},
      {numeric(8, signed_field | group_separators), "  123456", "   123.456"},  // does not fill
      // Decimal fields: separator and decimals follow the integer part.
      {decimal(6, 2, group_separators), "     0,00", "      0,00"},
      {decimal(5, 2), " 1234,56", " 1234,56"},
      {decimal(3, 2, blank_when_zero), "  0,50", "   ,50"},
      {decimal(3, 2), " -0,50", " -0,50"},
      // Content that is not normal is drawn from the number it holds.
      {numeric(5), "12   ", "   12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(c.l, c.content), c.shown) << '"' << c.content << "\" flags " << int{c.l.flags};
  }
}

TEST(Render, LeftAlignedOnlyWhileEditing) {
  // The two leading blanks of the grouped text move to its end while editing, so the width stays
  // 10. Outside editing the flag has no effect.
  const NumberLayout l = decimal(6, 2, left_while_editing | group_separators);
  EXPECT_EQ(drawn(l, "  1234,50"), "  1.234,50");
  EXPECT_EQ(drawn(l, "  1234,50", true), "1.234,50  ");
  EXPECT_EQ(leading_blanks(l, bytes("  1234,50")), 2u);
  EXPECT_EQ(drawn(numeric(3, left_while_editing | blank_when_zero), "  0", true), "   ");
}

TEST(Render, ShortOutputAndContentStayInBounds) {
  const NumberLayout l = decimal(6, 2, group_separators);
  std::string out(4, '?');
  // The return value is the full width of 10 although only four cells could be written; a caller
  // can tell from it that the output was cut.
  EXPECT_EQ(render(l, bytes("     1,50"), false, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()}), 10u);
  EXPECT_EQ(out, "    ");
  // Content shorter than the layout: the missing decimals show as zeros.
  EXPECT_EQ(drawn(l, "  1"), "      1,00");
  // The largest layouts a record can describe.
  EXPECT_EQ(drawn(numeric(255, group_separators | leading_zeros), std::string(255, '9')).size(), 339u);
  // 255 integer digits, the separator and 255 decimals. Empty content must still yield the full
  // width.
  EXPECT_EQ(drawn(decimal(255, 255), "").size(), 511u);
}

// Returns all characters of the record, including the blanks behind the number, so the comparisons
// cover its whole length.
std::string value_of(const NumberLayout& l, std::string_view content) {
  std::array<char, value_width> v{};
  v.fill('?');
  to_value(l, bytes(content), v);
  return {v.begin(), v.end()};
}

TEST(Value, FromTheField) {
  const std::string blanks46(46, ' ');
  // The integer part is right-aligned behind the sign and filled with zeros on the left; the
  // decimals are left-aligned and filled on the right. 56 becomes 560000000000000, and the
  // separator itself is not stored.
  EXPECT_EQ(value_of(decimal(5, 2), " 1234,56"),
            "+000000000000001234"
            "560000000000000" +
                blanks46);
  // The integer part is zero here, so the minus survives only because a negative zero is kept
  // apart from zero.
  EXPECT_EQ(value_of(decimal(3, 2), " -0,50"),
            "-000000000000000000"
            "500000000000000" +
                blanks46);
  // A numeric field has no decimals to store: their 15 places are blank too, making 61 blanks
  // instead of 46.
  EXPECT_EQ(value_of(numeric(5), "  -12"), "-000000000000000012" + std::string(61, ' '));
  // Decimals that are not digits come out as "0"; D beyond 15 is cut.
  EXPECT_EQ(value_of(decimal(1, 2), "1,x5"),
            "+000000000000000001"
            "050000000000000" +
                blanks46);
  // Offset 19 is the first decimal, behind the sign and 18 integer digits.
  EXPECT_EQ(value_of(decimal(1, 20), "1," + std::string(20, '7')).substr(19, 15), std::string(15, '7'));
}

// Pads a short value with blanks to the full record, so rows can leave out the tail. The value
// must not be longer than value_width.
std::string put(const NumberLayout& l, std::string content, std::string_view value) {
  std::array<char, value_width> v{};
  v.fill(' ');
  std::ranges::copy(value, v.begin());
  from_value(l, v, {reinterpret_cast<std::uint8_t*>(content.data()), content.size()});
  return content;
}

TEST(Value, IntoTheField) {
  struct Case {
    NumberLayout l;
    std::string_view before, value, after;
  };
  // The integer places are read like field content, so "+12" with blanks behind it is 12 and a
  // text without digits is 0. Each decimal place that is not a digit becomes "0": " 5" is stored
  // as "05". A number too long for the field loses its leading digits, 12345 becoming 345 in three
  // cells.
  const Case cases[] = {
      {decimal(5, 2), "    0,00",
       "+000000000000001234"
       "56",
       " 1234,56"},
      {decimal(5, 2), "    0,00",
       "+000000000000000012"
       " 5",
       "   12,05"},  // blanks become "0"
      {decimal(5, 2), "    0,00",
       "-000000000000000000"
       "75",
       "   -0,75"},
      {decimal(3, 1), "  0;0",
       "+000000000000000007"
       "9",
       "  7;9"},                                          // the separator byte stays
      {numeric(3), "  0", "+000000000000012345", "345"},  // leading digits lost
      {numeric(3), "  0", "-000000000000000045", "-45"},
      {numeric(4), "   0", "+12", "  12"},  // digits read like a field
      {numeric(4), "   0", "kaputt", "   0"},
      {decimal(1, 2), "0,00",
       "+000000000000000001"
       "\x01z",
       "1,00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(put(c.l, std::string(c.before), c.value), c.after) << '"' << c.value << '"';
  }
}

TEST(Value, RoundTripsEveryDigitCount) {
  const NumberLayout l = decimal(18, 15, signed_field);
  std::uint64_t m = 0;
  // The step raises digits first and then appends it to m, so m runs 0, 1, 12, 123 and so on and
  // has as many digits as the counter says. It stops at 17 because the minus needs one of the 18
  // integer cells.
  for (int digits = 0; digits <= 17; ++digits, m = m * 10 + static_cast<std::uint64_t>(digits % 10)) {
    for (bool negative : {false, true}) {
      std::string content(34, ' ');
      // 18 integer cells, the separator at index 18 and 15 decimals make up the 34 bytes.
      content[18] = ',';
      std::span<std::uint8_t> c{reinterpret_cast<std::uint8_t*>(content.data()), content.size()};
      write_integer(c.first(18), {negative, m});
      std::array<char, value_width> v{};
      to_value(l, c, v);
      std::string again(34, '?');
      // from_value() leaves the separator byte alone, so the test has to put it there itself.
      again[18] = ',';
      from_value(l, v, {reinterpret_cast<std::uint8_t*>(again.data()), again.size()});
      // Only the integer cells are compared: the decimals started as blanks and come back as
      // zeros.
      EXPECT_EQ(again.substr(0, 18), content.substr(0, 18)) << m;
      EXPECT_EQ(read_integer(c.first(18)), (Number{negative, m}));
    }
  }
}

}  // namespace
}  // namespace forms::editing
