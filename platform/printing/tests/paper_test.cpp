/*
 * Checks how a byte stream becomes sheets of character cells, with overstriking, bold, line and
 * sheet breaks and the sheet limit. Most cases are rows of a table: print() runs the stream,
 * picture() turns the sheets into text, and that text is compared as a whole. What the picture
 * cannot show, such as a third character in one cell or the limit flag, is tested on the cells and
 * the result directly.
 */
#include "platform/printing/paper.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/runtime/cp437.h"

namespace platform::printing {
namespace {

Printout print(std::string_view stream) {
  return print_stream({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()});
}

// The sheets as text: "[sheet]" for each, then each line with ink as its number and the
// first character struck on each position; a line "b" below marks bold positions with
// '*', a line "o" shows the characters struck over others.
std::string picture(const Printout& p) {
  std::string out;
  for (const Sheet& s : p.sheets) {
    out += "[sheet]\n";
    for (int line = 0; line < paper::lines; ++line) {
      std::string text, bold, over;
      for (int column = 0; column < paper::columns; ++column) {
        // Lines and columns count from 0 here; the picture numbers its lines from 1.
        const Cell& c = s.at(line, column);
        text += c.empty() ? std::string(" ") : runtime::cp437::to_utf8(std::string(1, static_cast<char>(c.codes[0])));
        bold += c.is_bold(0) ? '*' : ' ';
        // Shows the second character only, as a raw byte, so cases that strike over should use
        // ASCII there.
        over += c.count > 1 ? static_cast<char>(c.codes[1]) : ' ';
      }
      // For a row of blanks find_last_not_of() gives npos, and npos + 1 is 0, so the whole string
      // is erased.
      const auto trim = [](std::string& t) { t.erase(t.find_last_not_of(' ') + 1); };
      trim(text), trim(bold), trim(over);
      // Lines without ink are left out; the printed line number is what shows the gap, as in 01
      // followed by 03.
      if (text.empty()) continue;
      // Pads to two digits: index 8 is line "09", index 9 is line "10".
      out += (line < 9 ? "0" : "") + std::to_string(line + 1) + " " + text + "\n";
      if (!bold.empty()) out += "b  " + bold + "\n";
      if (!over.empty()) out += "o  " + over + "\n";
    }
  }
  return out;
}

// The stream is a std::string because one case contains a zero byte, which would end a plain
// literal; that case passes its length, 6, explicitly.
struct Case {
  std::string_view name;
  std::string stream;
  std::string sheets;
};
// googletest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

std::string repeated(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class PaperCases : public ::testing::TestWithParam<Case> {};

TEST_P(PaperCases, Sheets) {
  const Case& c = GetParam();
  EXPECT_EQ(picture(print(c.stream)), c.sheets) << c.name;
}

// In "AB\rAC" the second A falls on an A and makes it bold, while C falls on B and is struck over
// it. Tabs go to every eighth column: after "_" in column 1 the T lands in column 9 and the U in
// column 17. Ink past column 80 opens a new line, blanks there do not. Likewise a form feed ejects
// even a blank sheet, whereas blanks and line ends alone make none.
INSTANTIATE_TEST_SUITE_P(
    Stream, PaperCases,
    ::testing::Values(
        Case{"rows with CR LF, blanks kept", "  Herrn\r\n\r\n   Kdnr.: 12\f", "[sheet]\n01   Herrn\n03    Kdnr.: 12\n"},
        Case{"the same row twice is bold", "  ORDA\r  ORDA\r\nx\f", "[sheet]\n01   ORDA\nb    ****\n02 x\n"},
        Case{"another character is struck over", "Ab\r__", "[sheet]\n01 Ab\no  __\n"},
        Case{"bold only where the same character came again", "AB\rAC", "[sheet]\n01 AB\nb  *\no   C\n"},
        Case{"LF alone starts the next line at its first column", "A\nB", "[sheet]\n01 A\n02 B\n"},
        Case{"backspace and tab", "A\b_\tT\x09U", "[sheet]\n01 A       T       U\no  _\n"},
        Case{"other control bytes leave nothing", std::string("\x00\x01\x1b\x07Z\x7f", 6), "[sheet]\n01 Z⌂\n"},
        Case{"code page 437 characters", "\x84\x94\x81\xE1 \xC4\xC4\xDA\xBF", "[sheet]\n01 äöüß ──┌┐\n"},
        Case{"a long row goes on in the next line", repeated("x", 82) + "\r\nz",
             "[sheet]\n01 " + repeated("x", 80) + "\n02 xx\n03 z\n"},
        Case{"80 columns exactly, or blanks beyond, start no new line", repeated("y", 80) + "     \r\nz",
             "[sheet]\n01 " + repeated("y", 80) + "\n02 z\n"},
        Case{"text below line 66 goes on a new sheet", repeated("L\r\n", 67),
             "[sheet]\n" +
                 [] {
                   std::string s;
                   for (int i = 1; i <= 66; ++i) s += (i < 10 ? "0" : "") + std::to_string(i) + " L\n";
                   return s;
                 }() +
                 "[sheet]\n01 L\n"},
        Case{"a full sheet and its form feed make one sheet", repeated("\r\n", 65) + "last\r\n\f",
             "[sheet]\n66 last\n"},
        Case{"form feeds between eject blank sheets", "A\f\f\fB\f", "[sheet]\n01 A\n[sheet]\n[sheet]\n[sheet]\n01 B\n"},
        Case{"no empty sheet after the last form feed", "A\f\r\n  \r\n", "[sheet]\n01 A\n"},
        Case{"no form feed at all", "A\r\nB", "[sheet]\n01 A\n02 B\n"},
        Case{"a form feed alone is one blank sheet", "\f", "[sheet]\n"},
        Case{"nothing, or nothing but blanks and line ends", "  \r\n\r\n \t", ""}, Case{"empty", "", ""}));

TEST(Paper, FourDifferentCharactersOnOnePositionAtMost) {
  // Each backspace returns to the first column. A to D fill the four places, E finds none and is
  // dropped, and the last A matches the first place, so it still makes that character bold.
  const auto p = print("A\bB\bC\bD\bE\bA");
  ASSERT_EQ(p.sheets.size(), 1u);
  const Cell& c = p.sheets[0].at(0, 0);
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(std::string(c.codes.begin(), c.codes.end()), "ABCD");
  EXPECT_TRUE(c.is_bold(0));
}

TEST(Paper, RefusesMoreSheetsThanTheLimit) {
  // Each form feed ejects one blank sheet and nothing follows the last, so this is exactly the
  // limit.
  const auto at_limit = print(repeated("\f", paper::max_sheets));
  EXPECT_FALSE(at_limit.too_many_sheets);
  EXPECT_EQ(at_limit.sheets.size(), paper::max_sheets);
  // Three ways past the limit: one form feed more, ink after the last allowed sheet, and line
  // feeds alone. In the third, 39,600 line feeds put the x on the first line of sheet 601.
  for (const std::string& beyond : {repeated("\f", paper::max_sheets + 1), repeated("\f", paper::max_sheets) + "x",
                                    repeated("\n", 66 * 600) + "x"}) {
    const auto p = print(beyond);
    EXPECT_TRUE(p.too_many_sheets);
    // The sheets up to the limit are kept; the flag alone tells that the stream went on.
    EXPECT_EQ(p.sheets.size(), paper::max_sheets);
  }
}

}  // namespace
}  // namespace platform::printing
