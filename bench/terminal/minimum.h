#pragma once
// The yardstick of the terminal benchmark: the fewest bytes that turn one frame into the
// next under one stated model of the terminal, computed frame by frame on the very
// frames the program showed. The model:
//
// - The state between frames is what the terminal shows (cells of a character and an
//   attribute, unknown at the start), the cursor (position, shown or hidden; unknown at the
//   start) and the rendition (unknown at the start). Autowrap is off, as the program sets
//   the terminal: printing in the last column leaves the cursor there.
// - A frame is written row by row from the top, each row left to right; every cell that
//   differs from what the terminal shows must be written, unchanged cells may be written
//   again. The rows are planned together: the search runs over (row, column, rendition).
// - Writing: a cell's character in its own rendition (UTF-8 bytes of the CP437 glyph);
//   REP (CSI n b) after it over any stretch of equal cells, where the terminal repeats
//   that character; ECH (CSI n X) over blanks and EL (CSI K) over blanks to the end of the
//   row, where the terminal erases in the current background; ED (CSI 2J) once before a
//   frame, where it erases in the current background or the screen is unknown anyway.
// - Cursor moves: the cheapest of CUP, or a vertical step (LF, RI, CUD, CUU, VPA, CNL,
//   CPL, each repeated where that is shorter) with a horizontal one (CR, BS, CUF, CUB,
//   CHA); from an unknown position only CUP. At the end of the frame the cursor goes to
//   its cell (also by printing over cells in the current rendition) and is shown or
//   hidden with ?25h / ?25l as needed.
// - Renditions: the shortest SGR from one to the next, parameters combined in one
//   sequence, either changing what differs or from a reset (0); colours as the
//   profile gives them (16 ANSI colours, or 8 with bold on the Linux console).
// - Not counted: synchronized-output brackets, the set-up of the terminal's modes.
//
// It is the optimum under that model, not a proof that no shorter output exists.
#include <cstdint>

#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/screen.h"

namespace bench::terminal {

class MinimumModel {
 public:
  // What the terminal can do: the profile's erasing and colours, `repeat` for REP.
  explicit MinimumModel(const platform::frontends::terminal::TerminalProfile& profile);

  // The fewest bytes that show `next`; the model's terminal then shows it.
  std::int64_t frame(const platform::frontends::terminal::Screen& next);

 private:
  platform::frontends::terminal::TerminalProfile profile_;
  platform::frontends::terminal::Screen shown_{};
  bool known_ = false;  // the terminal's cells, cursor and rendition are known
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  std::uint16_t pen_ = 0;
  bool cursor_shown_ = false;
};

}  // namespace bench::terminal
