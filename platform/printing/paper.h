#pragma once
// What a line printer puts on paper from the printer byte stream: sheets of 66 lines of
// 80 columns, each position holding the characters struck there. No I/O and no fonts
// here; the PDF renderer draws the sheets.
//
//   const platform::printing::Printout out = platform::printing::print_stream(bytes);
//   for (const platform::printing::Sheet& s : out.sheets) ... s.at(line, column).codes ...
//
// The stream is code page 437 text with the printer's control bytes:
//   CR     back to column 1 of the line (the next text prints over it)
//   LF     down to the next line, column 1 (also VT)
//   FF     ejects the sheet; the next text starts at the top of a new one
//   BS     one column back;  HT  to the next multiple of 8 columns
//   other control bytes (00h-1Fh) are ignored; 20h and FFh are blanks
// A character struck again over the same character is bold; a different one is struck
// over it (up to four different characters on one position, further ones are dropped).
// A line that runs beyond column 80 goes on in column 1 of the next line (blanks alone
// beyond column 80 do not start a new line); text below line 66 goes on at the top of a
// new sheet. Every ejected sheet counts, a blank one too, except that a stream that ends
// with a form feed (or with blanks and line ends after its last one) gives no empty
// sheet after it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::printing {

namespace paper {
inline constexpr int columns = 80;
inline constexpr int lines = 66;  // 11 inches at 6 lines per inch
inline constexpr int tab_width = 8;
// A stream that would fill more sheets is refused (a contract is one sheet).
inline constexpr std::size_t max_sheets = 500;
}  // namespace paper

namespace control {
inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t tab = 0x09;
inline constexpr std::uint8_t line_feed = 0x0A;
inline constexpr std::uint8_t vertical_tab = 0x0B;
inline constexpr std::uint8_t form_feed = 0x0C;
inline constexpr std::uint8_t carriage_return = 0x0D;
}  // namespace control

// One character position: the characters struck there, in the order they came.
struct Cell {
  static constexpr std::size_t max_strikes = 4;
  std::array<std::uint8_t, max_strikes> codes{};
  std::uint8_t count = 0;  // codes in use
  std::uint8_t bold = 0;   // bit i: codes[i] was struck more than once

  void strike(std::uint8_t code);
  [[nodiscard]] bool empty() const { return count == 0; }
  [[nodiscard]] bool is_bold(std::size_t i) const { return ((bold >> i) & 1U) != 0; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Sheet {
 public:
  // line 0..65, column 0..79
  [[nodiscard]] Cell& at(int line, int column) { return cells_[index(line, column)]; }
  [[nodiscard]] const Cell& at(int line, int column) const { return cells_[index(line, column)]; }
  [[nodiscard]] bool blank() const;

 private:
  static std::size_t index(int line, int column) {
    return static_cast<std::size_t>(line) * paper::columns + static_cast<std::size_t>(column);
  }
  std::array<Cell, static_cast<std::size_t>(paper::columns) * paper::lines> cells_{};
};

struct Printout {
  std::vector<Sheet> sheets;
  bool too_many_sheets = false;  // the stream went on beyond paper::max_sheets
};

[[nodiscard]] Printout print_stream(std::span<const std::uint8_t> stream);

// Whether a code leaves ink on the paper (neither a control byte nor a blank).
[[nodiscard]] constexpr bool inks(std::uint8_t code) { return code > 0x20 && code != 0xFF; }

}  // namespace platform::printing
