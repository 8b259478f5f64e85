/*
 * Turns a screen of cells into the bytes that bring the terminal up to date. render() compares it
 * with the kept copy in shown_, clears first when that copy is not valid, has render_row() plan
 * each changed row and emit() write the plan, and settles the cursor last. Costs are counted in
 * bytes, starting from cursor_ and pen_, so these and shown_ have to match what the appended bytes
 * do, from row to row and frame to frame. The output must therefore reach the terminal complete
 * and in order, or invalidate() must be called.
 */
#include "platform/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace platform::terminal {

namespace {

constexpr int rows = video::rows;
constexpr int cols = video::cols;
// Marks a state the planner has not reached; far enough below the int limit that adding a few
// costs cannot overflow.
constexpr int infinity = std::numeric_limits<int>::max() / 4;

constexpr std::string_view sync_begin = "\x1b[?2026h";
constexpr std::string_view sync_end = "\x1b[?2026l";
constexpr std::string_view cursor_show = "\x1b[?25h";
constexpr std::string_view cursor_hide = "\x1b[?25l";
constexpr std::string_view clear_screen = "\x1b[2J";
constexpr std::string_view erase_to_end_of_line = "\x1b[K";

bool is_blank(const Cell& c) { return c.ch == ' ' && c.flags == 0; }

// Runs the real writer on a counter, so price and output cannot drift apart. It prices REP as
// well, whose final byte 'b' is as long as 'X': n = 1 costs 3 bytes, n = 9 costs 4, n = 10 costs
// 5.
int count_cost(int n) {  // "ESC [ n X" with the count left out when 1
  ByteCounter c;
  detail::csi_count(c, n, 'X');
  return c.n;
}

}  // namespace

Renderer::Renderer(TerminalProfile profile) : profile_(profile) {
  for (auto& c : shown_.cells) c = Cell{0, 0, cell_flags::unknown};
}

// Leaves shown_ as it is: with valid_ off, render() counts each row as changed and clear()
// rewrites the cells before a row is compared again.
void Renderer::invalidate() {
  valid_ = false;
  cursor_.known = false;
  pen_ = unknown_pen;
  cursor_shown_known_ = false;
}

void Renderer::render(const Screen& next, std::string& out) {
  std::array<bool, rows> row_changed{};
  int changed_rows = 0;
  for (int r = 0; r < rows; ++r) {
    const auto* a = &shown_.cells[static_cast<std::size_t>(r * cols)];
    const auto* b = &next.cells[static_cast<std::size_t>(r * cols)];
    row_changed[static_cast<std::size_t>(r)] = !valid_ || !std::equal(a, a + cols, b);
    changed_rows += row_changed[static_cast<std::size_t>(r)] ? 1 : 0;
  }
  // Counted before clear(), so a full repaint is bracketed too when synchronized output is on.
  const bool bracket = synchronized_ && changed_rows >= 2;
  if (bracket) out.append(sync_begin);
  // Must come before the rows: clear() resets shown_, and render_row() compares with it again, so
  // a row the erase already completed costs nothing.
  if (!valid_) clear(next, out);
  for (int r = 0; r < rows; ++r)
    if (row_changed[static_cast<std::size_t>(r)]) render_row(r, next, out);

  ByteWriter w{out};
  // A hidden cursor is not moved to its place in the screen; cursor_ keeps the position where
  // drawing left it, and the next move is priced from there.
  if (next.cursor_visible) {
    write_move(cursor_, next.cursor.row, next.cursor.col, w);
    cursor_ = {next.cursor.row, next.cursor.col, true};
    if (!cursor_shown_known_ || !cursor_shown_) out.append(cursor_show);
  } else if (!cursor_shown_known_ || cursor_shown_) {
    out.append(cursor_hide);
  }
  cursor_shown_ = next.cursor_visible;
  cursor_shown_known_ = true;
  if (bracket) out.append(sync_end);
  shown_.cursor = next.cursor;
  shown_.cursor_visible = next.cursor_visible;
}

void Renderer::clear(const Screen& next, std::string& out) {
  ByteWriter w{out};
  cursor_ = {};
  write_move(cursor_, 0, 0, w);
  cursor_ = {0, 0, true};
  valid_ = true;
  if (profile_.back_colour_erase) {
    // Erase in the attribute that most blank cells have; they need no further output.
    std::array<int, 256> count{};
    for (const auto& c : next.cells)
      if (is_blank(c)) ++count[c.attr];
    // On a tie the lowest attribute wins. With 1500 blanks in attribute 7 and 200 in 23, the
    // screen is erased in 7 and only the other 500 of the 2000 cells are left to paint.
    const auto best = static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    if (count[best] > 0) {
      // The rendition has to be set before the erase, which fills the screen with the current
      // background.
      const Pen p = make_pen(static_cast<std::uint8_t>(best), false, profile_.colours);
      write_sgr(pen_, p, profile_.colours, w);
      pen_ = p;
      out.append(clear_screen);
      for (auto& c : shown_.cells) c = Cell{' ', static_cast<std::uint8_t>(best), 0};
      return;
    }
  }
  // Without erasing in colour the cleared cells have the terminal's own colours: every
  // cell is painted.
  out.append(clear_screen);
  for (auto& c : shown_.cells) c = Cell{0, 0, cell_flags::unknown};
}

int Renderer::sgr_cost(int from, int to) {
  const auto n = pens_.size();
  int& cached = sgr_cache_[static_cast<std::size_t>(from) * n + static_cast<std::size_t>(to)];
  // -1 means not priced yet; a cost of 0 is a valid entry.
  if (cached < 0) {
    ByteCounter c;
    write_sgr(pens_[static_cast<std::size_t>(from)], pens_[static_cast<std::size_t>(to)], profile_.colours, c);
    cached = c.n;
  }
  return cached;
}

// Plans one row as a shortest path over (column, rendition): at each column the cursor
// either prints the cell (changed or not), repeats it over a run of equal cells (REP),
// erases a run of blanks (ECH, EL), or jumps over unchanged cells to the next changed
// one. Column 80 stands for "after the last cell" (the cursor itself stays on column 80
// as autowrap is off).
void Renderer::render_row(int row, const Screen& next, std::string& out) {
  const Cell* n = &next.cells[static_cast<std::size_t>(row * cols)];
  Cell* s = &shown_.cells[static_cast<std::size_t>(row * cols)];

  std::array<bool, cols> changed{};
  int first = -1;
  for (int c = 0; c < cols; ++c) {
    changed[static_cast<std::size_t>(c)] = n[c] != s[c];
    if (changed[static_cast<std::size_t>(c)] && first < 0) first = c;
  }
  if (first < 0) return;

  std::array<int, cols> next_changed{};  // first changed column after c (cols: none)
  std::array<int, cols> last_changed{};  // last changed column at or before c (-1: none)
  std::array<int, cols> run_end{};       // end of the run of cells equal to cell c
  int nc = cols;
  for (int c = cols - 1; c >= 0; --c) {
    // Stored before nc is updated, so the entry lies strictly after c, while last_changed below
    // includes c. With changes at 3 and 7 only, next_changed[3] is 7, next_changed[7] is 80 and
    // last_changed[5] is 3.
    next_changed[static_cast<std::size_t>(c)] = nc;
    if (changed[static_cast<std::size_t>(c)]) nc = c;
    run_end[static_cast<std::size_t>(c)] =
        (c + 1 < cols && n[c + 1] == n[c]) ? run_end[static_cast<std::size_t>(c + 1)] : c + 1;
  }
  int lc = -1;
  for (int c = 0; c < cols; ++c) {
    if (changed[static_cast<std::size_t>(c)]) lc = c;
    last_changed[static_cast<std::size_t>(c)] = lc;
  }

  // The renditions in play: the terminal's current one first, then those of the cells.
  pens_.clear();
  // Index 0 has to be the current rendition, since each path enters the row with pen 0.
  pens_.push_back(pen_);
  std::array<int, cols> pen_of{};
  for (int c = 0; c < cols; ++c) {
    const Pen p = make_pen(n[c].attr, (n[c].flags & cell_flags::underline) != 0, profile_.colours);
    auto it = std::find(pens_.begin(), pens_.end(), p);
    if (it == pens_.end()) it = pens_.insert(pens_.end(), p);
    pen_of[static_cast<std::size_t>(c)] = static_cast<int>(it - pens_.begin());
  }
  const auto pn = static_cast<int>(pens_.size());
  cost_.assign(static_cast<std::size_t>((cols + 1) * pn), infinity);
  back_.assign(static_cast<std::size_t>((cols + 1) * pn), Back{});
  // Pen indices are given out afresh for each row, so the prices of the previous row do not carry
  // over.
  sgr_cache_.assign(static_cast<std::size_t>(pn * pn), -1);
  auto at = [pn](int c, int p) { return static_cast<std::size_t>(c * pn + p); };
  auto relax = [&](int c, int p, int v, Back b) {
    // Only a strictly cheaper way replaces the old one; on a tie the first found stays.
    if (v < cost_[at(c, p)]) {
      cost_[at(c, p)] = v;
      back_[at(c, p)] = b;
    }
  };
  Done best{infinity, 0, {}};
  auto done = [&](int v, int p, Back b) {
    if (v < best.cost) best = {v, p, b};
  };

  // Where to start: at the first change, or earlier where reaching it is cheaper (column
  // 1 after CR LF, the column below the cursor after LF).
  auto enter = [&](int col) { relax(col, 0, move_cost(cursor_, row, col), Back{-1, -1, 0, Op::enter}); };
  enter(first);
  if (first > 0) enter(0);
  // LF keeps the column, so starting below the cursor can be cheap. Column 0 is already covered,
  // and a column past the first change would miss that change.
  if (cursor_.known && cursor_.col > 0 && cursor_.col < first) enter(cursor_.col);

  const bool can_repeat = profile_.repeat_char;
  const bool can_erase_line = profile_.back_colour_erase;
  // ECH needs both abilities: the command itself, and that erased cells take the background of the
  // current rendition.
  const bool can_erase = profile_.back_colour_erase && profile_.erase_chars;
  // Each step leads to a higher column, so the costs at c are final when the loop gets there and
  // one pass from left to right is enough.
  for (int c = 0; c < cols; ++c) {
    const auto cu = static_cast<std::size_t>(c);
    const Cell& cell = n[c];
    const int q = pen_of[cu];
    const int glyph = glyphs[cell.ch].size;
    // If cells 10 to 19 are equal and only 10 to 14 changed, e1 is 20 and e2 is 15. When nothing
    // from c on has changed in the run, e2 is not above c and is passed over below.
    const int e1 = run_end[cu];
    // The run can also end right after its last changed cell.
    const int e2 = last_changed[static_cast<std::size_t>(e1 - 1)] + 1;
    const bool blank = is_blank(cell);
    for (int p = 0; p < pn; ++p) {
      const int base = cost_[at(c, p)];
      if (base >= infinity) continue;
      if (!changed[cu]) {
        const int nx = next_changed[cu];
        // No change is left in the row, so the path may stop here at no further cost.
        if (nx == cols) {
          done(base, p, Back{static_cast<std::int16_t>(c), static_cast<std::int16_t>(p), 0, Op::jump_end});
        } else {
          relax(nx, p, base + move_cost({row, c, true}, row, nx),
                Back{static_cast<std::int16_t>(c), static_cast<std::int16_t>(p), 0, Op::jump});
        }
      }
      const int sgr = sgr_cost(p, q);
      const Back from{static_cast<std::int16_t>(c), static_cast<std::int16_t>(p), 0, Op::print};
      relax(c + 1, q, base + sgr + glyph, from);
      // The glyph is printed once and repeated for the rest: ten equal cells with a one-byte glyph
      // cost 1 + 4 bytes instead of 10, before any change of rendition.
      if (can_repeat && e1 - c >= 2) {
        Back rep = from;
        rep.op = Op::repeat;
        relax(e1, q, base + sgr + glyph + count_cost(e1 - c - 1), rep);
        if (e2 - c >= 2 && e2 < e1) relax(e2, q, base + sgr + glyph + count_cost(e2 - c - 1), rep);
      }
      if (blank) {
        // EL clears up to the edge, so the run of blanks has to reach the last column.
        if (can_erase_line && e1 == cols) {
          Back el = from;
          el.op = Op::erase_line;
          done(base + sgr + static_cast<int>(erase_to_end_of_line.size()), q, el);
        }
        if (can_erase) {
          for (const int e : {e1, e2}) {
            if (e <= c) continue;
            // ECH leaves the cursor at c, so the move to the next changed cell is priced from c
            // and not from the end of the erased run.
            const int v = base + sgr + count_cost(e - c);
            const int nx = e < cols ? (changed[static_cast<std::size_t>(e)] ? e : next_changed[static_cast<std::size_t>(e)])
                                    : cols;
            Back ech{static_cast<std::int16_t>(c), static_cast<std::int16_t>(p), static_cast<std::int16_t>(e),
                     nx == cols ? Op::erase_end : Op::erase};
            if (nx == cols) {
              done(v, q, ech);
            } else {
              relax(nx, q, v + move_cost({row, c, true}, row, nx), ech);
            }
          }
        }
      }
    }
  }
  for (int p = 0; p < pn; ++p)
    if (cost_[at(cols, p)] < infinity) done(cost_[at(cols, p)], p, Back{cols, static_cast<std::int16_t>(p), 0, Op::end});

  // Walk the plan back to its start, then write it forwards.
  struct Step {
    Back back;
    int to_col;
    int to_pen;
  };
  std::array<Step, 4 * cols + 4> steps{};
  std::size_t count = 0;
  // Steps are collected last first. The final one has no target column, and emit() does not use it
  // for the operations that end a row.
  steps[count++] = {best.back, -1, best.pen};
  int c = best.back.from_col, p = best.back.from_pen;
  while (c >= 0 && count < steps.size()) {
    const Back b = back_[at(c, p)];
    steps[count++] = {b, c, p};
    if (b.op == Op::enter) break;
    c = b.from_col;
    p = b.from_pen;
  }
  for (std::size_t i = count; i-- > 0;) emit(steps[i].back, steps[i].to_col, steps[i].to_pen, row, next, out);
  // The plan has covered each changed cell, so the whole row can be taken over as shown.
  std::copy(n, n + cols, s);
}

// Writes one planned step and records its effect in cursor_ and pen_. It has to produce the
// sequences that render_row() priced, or the chosen path is no longer the cheapest.
void Renderer::emit(const Back& b, int to_col, int to_pen, int row, const Screen& next, std::string& out) {
  ByteWriter w{out};
  const Cell* n = &next.cells[static_cast<std::size_t>(row * cols)];
  auto set_pen = [&] {
    const Pen p = pens_[static_cast<std::size_t>(to_pen)];
    write_sgr(pen_, p, profile_.colours, w);
    pen_ = p;
  };
  auto move_to = [&](int col) {
    write_move(cursor_, row, col, w);
    cursor_ = {row, col, true};
  };
  const int from = b.from_col;
  switch (b.op) {
    case Op::none:
    case Op::jump_end:
    case Op::end: break;
    case Op::enter:
    case Op::jump: move_to(to_col); break;
    case Op::print:
      set_pen();
      w.put(glyphs[n[from].ch].view());
      // After the last cell the cursor stays on column 79, as autowrap is off.
      cursor_.col = std::min(from + 1, cols - 1);
      break;
    case Op::repeat:
      set_pen();
      w.put(glyphs[n[from].ch].view());
      // The glyph just printed counts as the first cell: from 5 to 15 it is repeated 9 times.
      detail::csi_count(w, to_col - from - 1, 'b');
      cursor_.col = std::min(to_col, cols - 1);
      break;
    case Op::erase:
    case Op::erase_end:
      set_pen();
      detail::csi_count(w, b.arg - from, 'X');
      // cursor_ still holds the start of the run here, which is right as ECH does not move the
      // cursor; erase_end needs no move because nothing follows in the row.
      if (b.op == Op::erase) move_to(to_col);
      break;
    case Op::erase_line:
      set_pen();
      w.put(erase_to_end_of_line);
      break;
  }
}

}  // namespace platform::terminal
