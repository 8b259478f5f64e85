/*
 * Turns the machine's character and attribute pairs into terminal cells, row by row.
 * screen_from_frame is the all-rows case of rows_from_frame, which rewrites the selected rows,
 * leaves the others as they were and updates the cursor every time. The pointer goes in last,
 * because it toggles the finished colours.
 */
#include "platform/frontends/terminal/screen.h"

namespace platform::frontends::terminal {

namespace {
constexpr std::uint8_t blink_bit = 0x80;
constexpr std::uint8_t intensity_bit = 0x08;
constexpr std::uint8_t black = 0x0;
constexpr std::uint8_t grey = 0x7;
constexpr std::uint8_t white = 0xF;
constexpr std::uint8_t dark_grey = 0x8;
}  // namespace

Cell monochrome_cell(std::uint8_t ch, std::uint8_t attr, bool blink) {
  const std::uint8_t fg = attr & 0x07;
  const std::uint8_t bg = (attr >> 4) & 0x07;
  const bool intense = (attr & intensity_bit) != 0;
  const bool bright_back = !blink && (attr & blink_bit) != 0;
  Cell c{ch, 0, 0};
  if (fg == 0 && bg == 7) {  // reverse video
    // The shift binds tighter than |, so only the background moves up: attribute 0xF0 gives 0xF0
    // with blink off and 0x70 with it on.
    c.attr = static_cast<std::uint8_t>((intense ? dark_grey : black) | (bright_back ? white : grey) << 4);
  } else if (fg == 0 && bg == 0) {  // invisible
    // Intensity is ignored here, so 0x08 becomes 0x00 and the character stays hidden.
    c.attr = static_cast<std::uint8_t>(black | (bright_back ? dark_grey : black) << 4);
  } else {
    c.attr = static_cast<std::uint8_t>((intense ? white : grey) | (bright_back ? dark_grey : black) << 4);
    if (fg == 1) c.flags = cell_flags::underline;
  }
  return c;
}

Screen screen_from_frame(const Frame& frame) {
  Screen s;
  rows_from_frame(frame, RowSet().set(), s);
  return s;
}

void rows_from_frame(const Frame& frame, const RowSet& rows, Screen& s) {
  const bool monochrome = frame.monochrome;
  const bool blink = frame.blink;
  // Blinking is never shown: with blink on, bit 7 only makes the text blink, so the
  // background is bits 4-6 alone.
  const auto attr_mask = static_cast<std::uint8_t>(blink ? ~blink_bit : 0xFF);
  for (std::size_t r = 0; r < pc::video::rows; ++r) {
    if (!rows[r]) continue;
    const std::uint8_t* in = &frame.cells[r * pc::video::cols * 2];
    Cell* out = &s.cells[r * pc::video::cols];
    for (std::size_t c = 0; c < pc::video::cols; ++c) {
      std::uint8_t ch = in[c * 2];
      const std::uint8_t attr = in[c * 2 + 1];
      if (ch == 0x00) ch = ' ';  // both show as a blank
      out[c] = monochrome ? monochrome_cell(ch, attr, blink) : Cell{ch, static_cast<std::uint8_t>(attr & attr_mask), 0};
    }
  }
  // The toggle needs a freshly written cell: on a row left out of `rows`, a second XOR would undo
  // the first. When the pointer moves to another row, the row it left must be in `rows` too, or
  // its old cell stays toggled.
  if (frame.pointer_visible && frame.pointer_row >= 1 && frame.pointer_row <= pc::video::rows &&
      frame.pointer_col >= 1 && frame.pointer_col <= pc::video::cols &&
      rows[static_cast<std::size_t>(frame.pointer_row - 1)]) {
    Cell& c = s.at(frame.pointer_row - 1, frame.pointer_col - 1);
    c.attr ^= pointer_toggle;
  }
  s.cursor = frame.cursor;
  s.cursor_visible = frame.cursor_visible && frame.cursor.row < pc::video::rows && frame.cursor.col < pc::video::cols;
}

}  // namespace platform::frontends::terminal
