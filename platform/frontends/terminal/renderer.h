#pragma once
// The screen renderer: cells in, bytes out. It keeps what the terminal shows (cells,
// cursor, graphic rendition) and writes only what changed, choosing per row the cheapest
// mix of printing, repeating, erasing and cursor moves, and keeping the rendition and
// cursor between frames. No I/O here; the front end writes the bytes in one write().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/screen.h"
#include "platform/frontends/terminal/sequences.h"

namespace platform::frontends::terminal {

class Renderer {
 public:
  explicit Renderer(TerminalProfile profile);

  // Appends the bytes that turn what the terminal shows into `next`. Only the rows in
  // `candidates` may differ from what was rendered last (all rows are looked at after
  // invalidate()); the bytes are the same as for all rows.
  void render(const Screen& next, std::string& out, const RowSet& candidates = RowSet().set());
  // What the terminal shows is unknown (start, resize, resume): the next render clears
  // the terminal and paints everything.
  void invalidate();
  // Wraps frames that change more than one row in synchronized-output brackets.
  void set_synchronized(bool on) { synchronized_ = on; }
  // Which characters REP may repeat (the front end sets what the terminal has shown it
  // repeats).
  void set_repeat(Repeat repeat) { profile_.repeat = repeat; }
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
  static constexpr int cols = pc::video::cols;

  // What changed in one row against what the terminal shows, with the facts about its
  // cells that the planner looks up per column.
  struct RowCells {
    const Cell* next = nullptr;
    // From the planner's first column to the last change:
    std::array<std::uint32_t, cols> keys{};  // each cell as one number, for quick comparisons
    std::array<bool, cols> changed{};
    std::array<int, cols> next_changed{};  // first changed column after c (cols: none)
    std::array<int, cols> last_changed{};  // last changed column at or before c (-1: none)
    std::array<int, cols> run_end{};       // end of the run of cells equal to cell c
    int first = -1;                        // first and last changed column (-1: none)
    int last = -1;
    // The same for any column from the planner's first one on.
    [[nodiscard]] bool changed_at(int c) const { return c <= last && changed[static_cast<std::size_t>(c)]; }
    [[nodiscard]] int next_changed_at(int c) const {
      return c >= last ? cols : next_changed[static_cast<std::size_t>(c)];
    }
    [[nodiscard]] int last_changed_at(int c) const {
      return c >= last ? last : last_changed[static_cast<std::size_t>(c)];
    }
  };
  // The ways on from one column, the same for every rendition the cursor arrives with.
  struct ColumnMoves;

  void clear(const Screen& next, std::string& out);
  void place_cursor(int row, int col, std::string& out);
  void render_row(int row, const Screen& next, std::string& out);
  static void find_changes(const Cell* shown, RowCells& rc);
  static void index_changes(const Cell* shown, RowCells& rc, int lo);
  [[nodiscard]] std::array<int, 3> entry_columns(int row, int first) const;
  void collect_pens(const RowCells& rc, int lo, std::array<int, cols>& pen_of);
  [[nodiscard]] ColumnMoves moves_at(const RowCells& rc, const std::array<int, cols>& pen_of, int lo, int c) const;
  [[nodiscard]] Done plan_row(const RowCells& rc, int row, int lo, const std::array<int, 3>& entries,
                              const std::array<int, cols>& pen_of);
  void write_plan(const Done& best, int row, const Cell* next, std::string& out);
  int pen_change_cost(Pen from, Pen to);
  void emit(const Back& b, int to_col, int to_pen, int row, const Cell* next, std::string& out);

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

}  // namespace platform::frontends::terminal
