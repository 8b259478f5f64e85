/*
 * Writes text to the screen as a scrolling terminal does, keeping a transcript and passing the
 * same bytes to the front end. write feeds put byte by byte, and put fetches the active page's
 * cursor and stores it back, so the position is held by the video side.
 */
#include "platform/pc/console.h"

#include <algorithm>

#include "platform/pc/machine.h"

namespace platform::pc {

void Console::write(std::string_view cp437) {
  for (char c : cp437) put(static_cast<std::uint8_t>(c));
  machine_.front_end().console_output(cp437);
}

void Console::write_line(std::string_view cp437) {
  write(cp437);
  write("\r\n");
}

std::uint8_t Console::read_char() { return static_cast<std::uint8_t>(machine_.keyboard().read() & 0xFF); }

void Console::put(std::uint8_t c) {
  transcript_.push_back(static_cast<char>(c));
  auto& v = machine_.video();
  const std::uint8_t page = v.active_page();
  CursorPos pos = v.cursor(page);
  switch (c) {
    case '\r': pos.col = 0; break;
    case '\n': ++pos.row; break;
    case 0x08:
      if (pos.col > 0) --pos.col;
      break;
    case 0x07: machine_.beep(); break;
    default: {
      auto cells = v.page(page);
      const std::size_t cell = static_cast<std::size_t>(pos.row) * video::cols + pos.col;
      // Each cell is a character byte and an attribute byte; only the first is written, so the
      // cell keeps its colours.
      if (cell < static_cast<std::size_t>(video::rows * video::cols)) cells[cell * 2] = c;
      if (++pos.col >= video::cols) {
        pos.col = 0;
        ++pos.row;
      }
    }
  }
  // Reached by a line feed or a wrap: filling the last column of the bottom row scrolls at once.
  if (pos.row >= video::rows) {
    auto cells = v.page(page);
    constexpr std::size_t row_bytes = video::cols * 2;
    std::copy(cells.begin() + row_bytes, cells.end(), cells.begin());
    for (std::size_t i = cells.size() - row_bytes; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = video::default_attribute;
    }
    pos.row = video::rows - 1;
  }
  v.set_cursor(page, pos);
}

}  // namespace platform::pc
