#pragma once
// The screen renderer: cells in, bytes out. It keeps what the terminal shows (cells,
// cursor, graphic rendition) and writes only what changed, choosing per row the cheapest
// mix of printing, repeating, erasing and cursor moves, and keeping the rendition and
// cursor between frames. No I/O here; the front end writes the bytes in one write().
#include <array>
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
  // Uses REP only while on (the front end turns it on once the terminal has shown that
  // it repeats).
  void set_repeat(bool on) { profile_.repeat_char = on; }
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
  struct Step {
    Back back;
    int to_col = 0;
    int to_pen = 0;
  };
  struct PenCost {
    std::uint32_t key = 0xFFFFFFFF;  // from << 16 | to
    int cost = 0;
  };
  static constexpr int pen_cost_bits = 9;

  void clear(const Screen& next, std::string& out);
  void place_cursor(int row, int col, std::string& out);
  void render_row(int row, const Screen& next, std::string& out);
  int pen_change_cost(Pen from, Pen to);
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
  std::vector<Step> steps_;
  std::array<PenCost, 1 << pen_cost_bits> pen_costs_{};
};

}  // namespace platform::terminal
