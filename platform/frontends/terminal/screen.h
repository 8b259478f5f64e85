#pragma once
// The screen as the terminal should show it: 80 x 25 cells of a CP437 code, a colour
// attribute (bits 0-3 foreground, 4-7 background, always bright backgrounds) and a few
// style flags, plus the cursor. Built from the machine's Frame: blinking turned into
// its background, monochrome attributes into colours, the mouse pointer drawn in.
#include <array>
#include <bitset>
#include <cstdint>
#include <type_traits>

#include "platform/pc/frontend.h"
#include "platform/pc/video.h"

namespace platform::frontends::terminal {

using pc::CursorPos;
using pc::Frame;

namespace cell_flags {
inline constexpr std::uint8_t underline = 0x01;  // monochrome attribute 01h
inline constexpr std::uint8_t unknown = 0x80;    // the terminal's contents are not known
}  // namespace cell_flags

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = pc::video::default_attribute;
  std::uint8_t flags = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

static_assert(sizeof(Cell) == 3 && std::has_unique_object_representations_v<Cell>);  // compared as bytes

inline constexpr int screen_cells = pc::video::rows * pc::video::cols;

struct Screen {
  std::array<Cell, screen_cells> cells{};
  CursorPos cursor{};  // 0-based
  bool cursor_visible = false;

  [[nodiscard]] Cell& at(int row, int col) { return cells[static_cast<std::size_t>(row * pc::video::cols + col)]; }
  [[nodiscard]] const Cell& at(int row, int col) const {
    return cells[static_cast<std::size_t>(row * pc::video::cols + col)];
  }
  friend bool operator==(const Screen&, const Screen&) = default;
};

// The attribute that the driver's text pointer toggles (foreground and background inverted).
inline constexpr std::uint8_t pointer_toggle = 0x77;

using RowSet = std::bitset<pc::video::rows>;

[[nodiscard]] Screen screen_from_frame(const Frame& frame);
// Only the rows in `rows` of `screen` from the frame (the pointer drawn in where it lies in
// them), and the cursor.
void rows_from_frame(const Frame& frame, const RowSet& rows, Screen& screen);

// A monochrome (mode 7) attribute as colours and flags.
[[nodiscard]] Cell monochrome_cell(std::uint8_t ch, std::uint8_t attr, bool blink);

}  // namespace platform::frontends::terminal
