#include "platform/frontends/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace platform::frontends::terminal {

namespace {

constexpr int rows = pc::video::rows;
constexpr int infinity = std::numeric_limits<int>::max() / 4;

constexpr std::string_view sync_begin = "\x1b[?2026h";
constexpr std::string_view sync_end = "\x1b[?2026l";
constexpr std::string_view cursor_show = "\x1b[?25h";
constexpr std::string_view cursor_hide = "\x1b[?25l";
constexpr std::string_view clear_screen = "\x1b[2J";
constexpr std::string_view erase_to_end_of_line = "\x1b[K";

bool is_blank(const Cell& c) { return c.ch == ' ' && c.flags == 0; }

int count_cost(int n) {  // "ESC [ n X" with the count left out when 1
  ByteCounter c;
  detail::csi_count(c, n, 'X');
  return c.n;
}

}  // namespace

Renderer::Renderer(TerminalProfile profile) : profile_(profile) {
  for (auto& c : shown_.cells) c = Cell{0, 0, cell_flags::unknown};
}

void Renderer::invalidate() {
  valid_ = false;
  cursor_.known = false;
  pen_ = unknown_pen;
  cursor_shown_known_ = false;
}

void Renderer::render(const Screen& next, std::string& out, const RowSet& candidates) {
  std::array<bool, rows> row_changed{};
  int changed_rows = 0;
  for (int r = 0; r < rows; ++r) {
    if (valid_ && !candidates[static_cast<std::size_t>(r)]) continue;
    const auto* a = &shown_.cells[static_cast<std::size_t>(r * cols)];
    const auto* b = &next.cells[static_cast<std::size_t>(r * cols)];
    row_changed[static_cast<std::size_t>(r)] = !valid_ || std::memcmp(a, b, sizeof(Cell) * cols) != 0;
    changed_rows += row_changed[static_cast<std::size_t>(r)] ? 1 : 0;
  }
  const bool bracket = synchronized_ && changed_rows >= 2;
  if (bracket) out.append(sync_begin);
  if (!valid_) clear(next, out);
  for (int r = 0; r < rows; ++r)
    if (row_changed[static_cast<std::size_t>(r)]) render_row(r, next, out);

  if (next.cursor_visible) {
    place_cursor(next.cursor.row, next.cursor.col, out);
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

// Moves the cursor to the cell it is shown on. A few cells to the right are cheaper to
// print again than to move over when they are already in the current rendition (the
// cursor after a typed blank).
void Renderer::place_cursor(int row, int col, std::string& out) {
  constexpr int reprint_limit = 4;
  if (cursor_.known && cursor_.row == row && col > cursor_.col && col - cursor_.col <= reprint_limit) {
    int bytes = 0;
    bool same_pen = true;
    for (int c = cursor_.col; c < col && same_pen; ++c) {
      const Cell& cell = shown_.at(row, c);
      same_pen = (cell.flags & cell_flags::unknown) == 0 &&
                 make_pen(cell.attr, (cell.flags & cell_flags::underline) != 0, profile_.colours) == pen_;
      bytes += glyphs[cell.ch].size;
    }
    if (same_pen && bytes < move_cost(cursor_, row, col)) {
      for (int c = cursor_.col; c < col; ++c) out.append(glyphs[shown_.at(row, c).ch].view());
      cursor_.col = col;
      return;
    }
  }
  ByteWriter w{out};
  write_move(cursor_, row, col, w);
  cursor_ = {row, col, true};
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
    const auto best = static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    if (count[best] > 0) {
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

int Renderer::pen_change_cost(Pen from, Pen to) {
  if (from == to) return 0;
  // A small cache over rows and frames: the same few changes come up again and again.
  const std::uint32_t key = static_cast<std::uint32_t>(from) << 16 | to;
  auto& slot = pen_costs_[(key * 2654435761u) >> (32 - pen_cost_bits)];
  if (slot.key != key) {
    ByteCounter c;
    write_sgr(from, to, profile_.colours, c);
    slot = {key, c.n};
  }
  return slot.cost;
}

// Writes one row: what changed in it, where its output may start, the renditions in play,
// the cheapest plan, and that plan's bytes.
void Renderer::render_row(int row, const Screen& next, std::string& out) {
  RowCells rc;
  rc.next = &next.cells[static_cast<std::size_t>(row * cols)];
  Cell* shown = &shown_.cells[static_cast<std::size_t>(row * cols)];
  find_changes(shown, rc);
  if (rc.first < 0) return;

  const std::array<int, 3> entries = entry_columns(row, rc.first);
  int lo = rc.first;
  for (const int e : entries)
    if (e >= 0) lo = std::min(lo, e);
  index_changes(shown, rc, lo);
  std::array<int, cols> pen_of{};
  collect_pens(rc, lo, pen_of);
  const Done best = plan_row(rc, row, lo, entries, pen_of);
  write_plan(best, row, rc.next, out);
  std::copy(rc.next, rc.next + cols, shown);
}

// The first and the last changed cell of the row (none: first stays -1), found by
// comparing eight bytes at a time.
void Renderer::find_changes(const Cell* shown, RowCells& rc) {
  constexpr std::size_t n = sizeof(Cell) * cols;
  const auto* a = reinterpret_cast<const std::uint8_t*>(rc.next);
  const auto* b = reinterpret_cast<const std::uint8_t*>(shown);
  auto word = [](const std::uint8_t* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  std::size_t first = 0;
  while (first + 8 <= n && word(a + first) == word(b + first)) first += 8;
  while (first < n && a[first] == b[first]) ++first;
  if (first == n) return;
  std::size_t end = n;
  while (end >= 8 && word(a + end - 8) == word(b + end - 8)) end -= 8;
  while (a[end - 1] == b[end - 1]) --end;
  rc.first = static_cast<int>(first / sizeof(Cell));
  rc.last = static_cast<int>((end - 1) / sizeof(Cell));
}

// Each cell's key and whether it changed, where the next and the last change lie, and how
// far each run of equal cells reaches, for the columns the planner starts from (`lo` to
// the last change; beyond it see next_changed_at and last_changed_at) and the run that
// goes on after the last change.
void Renderer::index_changes(const Cell* shown, RowCells& rc, int lo) {
  auto key = [](const Cell& c) { return static_cast<std::uint32_t>(c.ch | c.attr << 8 | c.flags << 16); };
  for (int c = lo; c <= rc.last; ++c) {
    const auto cu = static_cast<std::size_t>(c);
    rc.keys[cu] = key(rc.next[c]);
    rc.changed[cu] = rc.keys[cu] != key(shown[c]);
  }
  const auto last = static_cast<std::size_t>(rc.last);
  std::size_t end = last + 1;
  while (end < cols && key(rc.next[end]) == rc.keys[last]) ++end;
  rc.run_end[last] = static_cast<int>(end);
  int nc = cols;
  for (int c = rc.last; c >= lo; --c) {
    const auto cu = static_cast<std::size_t>(c);
    rc.next_changed[cu] = nc;
    if (rc.changed[cu]) nc = c;
    if (c < rc.last) rc.run_end[cu] = rc.keys[cu + 1] == rc.keys[cu] ? rc.run_end[cu + 1] : c + 1;
  }
  int lc = -1;
  for (int c = lo; c <= rc.last; ++c) {
    if (rc.changed[static_cast<std::size_t>(c)]) lc = c;
    rc.last_changed[static_cast<std::size_t>(c)] = lc;
  }
}

// Where the row's output may start: at the first change, or earlier where reaching it is
// cheaper: column 1 after CR LF, the cursor's own column (on this row or below it after
// LF). Printing over unchanged cells costs at least a byte each and a move at most 8, so
// only a start close to the first change can pay. -1: no such start.
std::array<int, 3> Renderer::entry_columns(int row, int first) const {
  constexpr int worth_reprinting = 8;
  std::array<int, 3> entries{first, -1, -1};
  const bool near = cursor_.known && (cursor_.row == row || cursor_.row == row - 1);
  if (first > 0 && first <= worth_reprinting) entries[1] = 0;
  if (near && cursor_.col > 0 && cursor_.col < first && first - cursor_.col <= worth_reprinting)
    entries[2] = cursor_.col;
  return entries;
}

// The renditions in play: the terminal's current one first, then those of the cells from
// `lo` to the last change (cells after it are never printed). `pen_of` gets each cell's
// index into pens_.
void Renderer::collect_pens(const RowCells& rc, int lo, std::array<int, cols>& pen_of) {
  pens_.clear();
  pens_.push_back(pen_);
  Pen last_pen = unknown_pen;
  int last_index = 0;
  for (int c = lo; c <= rc.last; ++c) {
    const Cell& cell = rc.next[c];
    const Pen p = make_pen(cell.attr, (cell.flags & cell_flags::underline) != 0, profile_.colours);
    if (p != last_pen || c == lo) {
      auto it = std::find(pens_.begin(), pens_.end(), p);
      if (it == pens_.end()) it = pens_.insert(pens_.end(), p);
      last_pen = p;
      last_index = static_cast<int>(it - pens_.begin());
    }
    pen_of[static_cast<std::size_t>(c)] = last_index;
  }
}

struct Renderer::ColumnMoves {
  int pen = 0;    // the cell's rendition (index into pens_)
  int glyph = 0;  // bytes of its character
  bool unchanged = false;
  int jump_to = cols;  // the next changed column, for an unchanged cell
  int jump_cost = 0;
  // ECH over [c, erase_end[k]) then on to the next change at or after it (cols: none):
  // k = 0 over the whole run of equal cells, k = 1 up to the run's last change.
  std::array<int, 2> erase_end{};
  std::array<int, 2> erase_next{cols, cols};
  std::array<int, 2> erase_cost{infinity, infinity};
  int run_end = 0;          // REP over the whole run
  int run_changed_end = 0;  // REP up to the run's last change
  int repeat_run = infinity;
  int repeat_changed = infinity;
  bool erase_to_end = false;  // EL: the run of blanks reaches the end of the row
};

// What each way on from column `c` costs and where it leads.
Renderer::ColumnMoves Renderer::moves_at(const RowCells& rc, const std::array<int, cols>& pen_of, int lo, int c) const {
  const auto cu = static_cast<std::size_t>(c);
  const Cell& cell = rc.next[c];
  ColumnMoves m;
  m.pen = pen_of[cu];
  m.glyph = glyphs[cell.ch].size;
  m.run_end = rc.run_end[cu];
  m.run_changed_end = rc.last_changed_at(m.run_end - 1) + 1;
  m.unchanged = !rc.changed[cu];
  if (m.unchanged) {
    m.jump_to = rc.next_changed[cu];  // <= last: c is before the last change
    m.jump_cost = row_move_cost(c, m.jump_to);
  }
  // Inside a run after a changed cell of it, a repeat or erase is never cheaper than one
  // that starts earlier in the run.
  const bool mid_run = c > lo && rc.changed[cu - 1] && rc.keys[cu - 1] == rc.keys[cu];
  const bool blank = !mid_run && is_blank(cell);
  if (blank && profile_.back_colour_erase && profile_.erase_chars) {
    m.erase_end = {m.run_end, m.run_changed_end};
    for (std::size_t k = 0; k < 2; ++k) {
      const int e = m.erase_end[k];
      if (e <= c || (k == 1 && e == m.run_end)) continue;
      m.erase_next[k] = e < cols ? (rc.changed_at(e) ? e : rc.next_changed_at(e)) : cols;
      m.erase_cost[k] = count_cost(e - c) + (m.erase_next[k] < cols ? row_move_cost(c, m.erase_next[k]) : 0);
    }
  }
  const bool may_repeat = profile_.repeat == Repeat::all || (profile_.repeat == Repeat::ascii && m.glyph == 1);
  if (may_repeat && !mid_run) {
    if (m.run_end - c >= 2) m.repeat_run = m.glyph + count_cost(m.run_end - c - 1);
    if (m.run_changed_end - c >= 2 && m.run_changed_end < m.run_end)
      m.repeat_changed = m.glyph + count_cost(m.run_changed_end - c - 1);
  }
  m.erase_to_end = blank && profile_.back_colour_erase && m.run_end == cols;
  return m;
}

// Plans the row as a shortest path over (column, rendition) from the entry columns: at
// each column the cursor either prints the cell (changed or not), repeats it over a run of
// equal cells (REP), erases a run of blanks (ECH, EL), or jumps over unchanged cells to
// the next changed one. Column 80 stands for "after the last cell" (the cursor itself
// stays on column 80 as autowrap is off). Past the last changed cell nothing is left to
// do. cost_ and back_ keep the way there.
Renderer::Done Renderer::plan_row(const RowCells& rc, int row, int lo, const std::array<int, 3>& entries,
                                  const std::array<int, cols>& pen_of) {
  const auto pn = static_cast<int>(pens_.size());
  const auto states = static_cast<std::size_t>((cols + 1) * pn);
  if (cost_.size() < states) {
    cost_.resize(states);
    back_.resize(states);
  }
  std::fill(cost_.begin() + lo * pn, cost_.begin() + static_cast<std::ptrdiff_t>(states), infinity);
  sgr_cache_.assign(static_cast<std::size_t>(pn * pn), -1);
  auto sgr_cost = [&](int from, int to) {
    int& cached = sgr_cache_[static_cast<std::size_t>(from * pn + to)];
    if (cached < 0)
      cached = pen_change_cost(pens_[static_cast<std::size_t>(from)], pens_[static_cast<std::size_t>(to)]);
    return cached;
  };
  auto at = [pn](int c, int p) { return static_cast<std::size_t>(c * pn + p); };
  int* const cost = cost_.data();
  Back* const back = back_.data();
  int reach = lo;  // the furthest column any way leads to
  auto relax = [&](int c, int p, int v, Back b) {
    if (v < cost[at(c, p)]) {
      cost[at(c, p)] = v;
      back[at(c, p)] = b;
      reach = std::max(reach, c);
    }
  };
  Done best{infinity, 0, {}};
  auto done = [&](int v, int p, Back b) {
    if (v < best.cost) best = {v, p, b};
  };

  for (const int e : entries)
    if (e >= 0) relax(e, 0, move_cost(cursor_, row, e), Back{-1, -1, 0, Op::enter});

  for (int c = lo; c <= rc.last; ++c) {
    const auto cu = static_cast<std::size_t>(c);
    const bool mid_run = c > lo && rc.changed[cu - 1] && rc.keys[cu - 1] == rc.keys[cu];
    if (rc.changed[cu] && (mid_run || (rc.run_end[cu] == c + 1 && !is_blank(rc.next[c])))) {
      // A changed cell after an equal changed one, or unlike the next one and no blank:
      // printing it is the only way on (moves_at would find no repeat, erase or jump).
      const int q = pen_of[cu];
      const int glyph = glyphs[rc.next[c].ch].size;
      const auto c16 = static_cast<std::int16_t>(c);
      for (int p = 0; p < pn; ++p) {
        const int base = cost[at(c, p)];
        if (base < infinity)
          relax(c + 1, q, base + sgr_cost(p, q) + glyph, Back{c16, static_cast<std::int16_t>(p), 0, Op::print});
      }
      continue;
    }
    const ColumnMoves m = moves_at(rc, pen_of, lo, c);
    const int q = m.pen;
    for (int p = 0; p < pn; ++p) {
      const int base = cost[at(c, p)];
      if (base >= infinity) continue;
      const auto c16 = static_cast<std::int16_t>(c);
      const auto p16 = static_cast<std::int16_t>(p);
      if (m.unchanged) relax(m.jump_to, p, base + m.jump_cost, Back{c16, p16, 0, Op::jump});
      const int from_here = base + sgr_cost(p, q);
      relax(c + 1, q, from_here + m.glyph, Back{c16, p16, 0, Op::print});
      if (m.repeat_run < infinity) relax(m.run_end, q, from_here + m.repeat_run, Back{c16, p16, 0, Op::repeat});
      if (m.repeat_changed < infinity)
        relax(m.run_changed_end, q, from_here + m.repeat_changed, Back{c16, p16, 0, Op::repeat});
      if (m.erase_to_end)
        done(from_here + static_cast<int>(erase_to_end_of_line.size()), q, Back{c16, p16, 0, Op::erase_line});
      for (std::size_t k = 0; k < 2; ++k) {
        if (m.erase_cost[k] >= infinity) continue;
        const Back ech{c16, p16, static_cast<std::int16_t>(m.erase_end[k]),
                       m.erase_next[k] == cols ? Op::erase_end : Op::erase};
        if (m.erase_next[k] == cols) {
          done(from_here + m.erase_cost[k], q, ech);
        } else {
          relax(m.erase_next[k], q, from_here + m.erase_cost[k], ech);
        }
      }
    }
  }
  // Everything after the last change is done already.
  for (int c = rc.last + 1; c <= reach; ++c)
    for (int p = 0; p < pn; ++p)
      if (cost[at(c, p)] < infinity)
        done(cost[at(c, p)], p,
             Back{static_cast<std::int16_t>(c), static_cast<std::int16_t>(p), 0, c == cols ? Op::end : Op::jump_end});
  return best;
}

// Walks the plan back from its end to its start, then writes it forwards.
void Renderer::write_plan(const Done& best, int row, const Cell* next, std::string& out) {
  const auto pn = static_cast<int>(pens_.size());
  auto at = [pn](int c, int p) { return static_cast<std::size_t>(c * pn + p); };
  steps_.resize(2 * cols + 4);
  auto& steps = steps_;
  std::size_t count = 0;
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
}

void Renderer::emit(const Back& b, int to_col, int to_pen, int row, const Cell* n, std::string& out) {
  ByteWriter w{out};
  auto set_pen = [&] {
    const Pen p = pens_[static_cast<std::size_t>(to_pen)];
    if (p == pen_) return;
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
      out.append(glyphs[n[from].ch].bytes.data(), glyphs[n[from].ch].size);
      cursor_.col = std::min(from + 1, cols - 1);
      break;
    case Op::repeat:
      set_pen();
      w.put(glyphs[n[from].ch].view());
      detail::csi_count(w, to_col - from - 1, 'b');
      cursor_.col = std::min(to_col, cols - 1);
      break;
    case Op::erase:
    case Op::erase_end:
      set_pen();
      detail::csi_count(w, b.arg - from, 'X');
      if (b.op == Op::erase) move_to(to_col);
      break;
    case Op::erase_line:
      set_pen();
      w.put(erase_to_end_of_line);
      break;
  }
}

}  // namespace platform::frontends::terminal
