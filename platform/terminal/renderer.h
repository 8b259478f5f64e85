#pragma once
// The screen renderer: cells in, bytes out. It keeps what the terminal shows (cells,
// cursor, graphic rendition) and writes only what changed, choosing per row the cheapest
// mix of printing, repeating, erasing and cursor moves, and keeping the rendition and
// cursor between frames. No I/O here; the front end writes the bytes in one write().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/profile.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/sequences.h"

namespace platform::terminal {

class Renderer {
 public:
  explicit Renderer(TerminalProfile profile);

  // Appends the bytes that turn what the terminal shows into `next`.
  void render(const Screen& next, std::string& out);
  // What the terminal shows is unknown (start, resize, resume): the next render clears
  // the terminal and paints everything.
  void invalidate();
  // Wraps frames that change more than one row in synchronized-output brackets.
  void set_synchronized(bool on) { synchronized_ = on; }
  [[nodiscard]] bool synchronized() const { return synchronized_; }
  [[nodiscard]] const TerminalProfile& profile() const { return profile_; }
  [[nodiscard]] const Screen& shown() const { return shown_; }

 private:
  enum class Op : std::uint8_t { none, enter, print, repeat, jump, jump_end, erase, erase_end, erase_line, end };
  struct Back {
    std::int16_t from_col = -1;
    std::int16_t from_pen = -1;
    std::int16_t arg = 0;  // end of an erased run
    Op op = Op::none;
  };
  struct Done {
    int cost = 0;
    int pen = 0;
    Back back;
  };

  void clear(const Screen& next, std::string& out);
  void render_row(int row, const Screen& next, std::string& out);
  int sgr_cost(int from, int to);
  void emit(const Back& b, int to_col, int to_pen, int row, const Screen& next, std::string& out);

  TerminalProfile profile_;
  Screen shown_{};
  bool valid_ = false;
  bool synchronized_ = false;
  Position cursor_{};  // where the terminal's cursor is
  Pen pen_ = unknown_pen;
  bool cursor_shown_known_ = false;
  bool cursor_shown_ = false;

  // Work areas of the row planner, kept to avoid allocations per frame.
  std::vector<Pen> pens_;
  std::vector<int> cost_;
  std::vector<Back> back_;
  std::vector<int> sgr_cache_;
};

}  // namespace platform::terminal
