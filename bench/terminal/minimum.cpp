/*
 * Computes the fewest bytes that turn one screen into the next by a shortest-path search. Small
 * cost functions price cursor moves and colour changes; Planner carries the cheapest cost for each
 * pair of cursor column and rendition through the changed rows, left to right, and adds the final
 * cursor placement. MinimumModel runs that search from its remembered state, again with an initial
 * screen clear in up to three blank colours, and keeps the cheapest end state for the following
 * call. Frames therefore have to be passed in display order.
 */
#include "bench/terminal/minimum.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "platform/frontends/terminal/sequences.h"

namespace bench::terminal {

namespace {

using platform::frontends::terminal::Cell;
using platform::frontends::terminal::ColourMode;
using platform::frontends::terminal::Pen;
using platform::frontends::terminal::Repeat;
using platform::frontends::terminal::Screen;
using platform::frontends::terminal::TerminalProfile;

constexpr int rows = platform::pc::video::rows;
constexpr int cols = platform::pc::video::cols;
// A quarter of the maximum marks unreachable states and leaves headroom, so that adding byte costs
// to it cannot overflow.
constexpr std::int64_t infinity = std::numeric_limits<std::int64_t>::max() / 4;
constexpr Pen unknown = platform::frontends::terminal::unknown_pen;

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }
// CSI n F, with n left out when it is 1.
int csi(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

int cup(int r, int c) {  // CSI r ; c H with the defaults left out
  if (r == 0 && c == 0) return 3;
  if (c == 0) return 3 + digits(r + 1);
  return 4 + (r == 0 ? 0 : digits(r + 1)) + digits(c + 1);
}

// Prices one step down as a single byte and one step up as two (ESC M), so from row 3 to 5 two
// line feeds cost 2 where CUD costs 4.
int vertical(int r0, int r1) {
  const int d = r1 - r0;
  if (d == 0) return 0;
  int best = csi(r1 + 1);                         // VPA
  if (d > 0) return std::min({best, d, csi(d)});  // LF, CUD
  return std::min({best, 2 * -d, csi(-d)});       // RI, CUU
}

int horizontal(int c0, int c1) {
  const int d = c1 - c0;
  if (d == 0) return 0;
  int best = csi(c1 + 1);                    // CHA
  if (c1 == 0) best = 1;                     // CR
  if (d > 0) return std::min(best, csi(d));  // CUF
  return std::min({best, -d, csi(-d)});      // BS, CUB
}

// The cheapest move between two known cells.
int move_cost(int r0, int c0, int r1, int c1) {
  if (r0 == r1 && c0 == c1) return 0;
  int best = std::min(cup(r1, c1), vertical(r0, r1) + horizontal(c0, c1));
  // Both set the column to 0 as they change rows: from row 9, column 30, to row 13, column 0, CNL
  // takes 4 bytes, while CUP or a vertical step plus CR takes 5.
  if (c1 == 0 && r1 != r0) best = std::min(best, csi(std::abs(r1 - r0)));  // CNL, CPL
  return best;
}

struct Rendition {
  int fg = 0, bg = 0;  // ANSI indexes
  bool bold = false, underline = false;
};

Rendition rendition(Pen p, ColourMode mode) {
  Rendition r;
  r.underline = (p & platform::frontends::terminal::pen_underline) != 0;
  const int fg = p & 0x0F, bg = (p >> 4) & 0x0F;
  if (mode == ColourMode::ansi16_bold) {
    r.fg = platform::frontends::terminal::ansi_index(fg & 7);
    r.bold = (fg & 8) != 0;
    r.bg = platform::frontends::terminal::ansi_index(bg & 7);
  } else {
    r.fg = platform::frontends::terminal::ansi_index(fg);
    r.bg = platform::frontends::terminal::ansi_index(bg);
  }
  return r;
}

int colour_param(int index, bool background, ColourMode mode) {
  if (mode == ColourMode::truecolour) {
    // The loop ends because each index passed in came from ansi_index itself, applied to a colour
    // from 0 to 15.
    int pc = 0;  // back from the ANSI index to the PC colour of the palette
    while (platform::frontends::terminal::ansi_index(pc) != index) ++pc;
    const auto& rgb = platform::frontends::terminal::vga_palette[static_cast<std::size_t>(pc)];
    // The 5 is for 38;2; and the 2 for the separators between the components: 170, 0, 0 makes 5 +
    // 3 + 1 + 1 + 2 = 12.
    return 5 + digits(rgb.r) + digits(rgb.g) + digits(rgb.b) + 2;  // 38;2;r;g;b
  }
  return index < 8 ? 2 : (background ? 3 : 2);  // 3x / 4x, 9x / 10x
}

// The shortest SGR from one rendition to the next.
int sgr_cost(Pen from, Pen to, ColourMode mode) {
  if (from == to) return 0;
  const Rendition b = rendition(to, mode);
  // Three bytes frame the parameters and a semicolon joins neighbours: 0;34;40 has 5 digits in 3
  // parameters, so 3 + 5 + 2 = 10.
  auto sequence = [](int length, int params) { return 3 + length + params - 1; };  // ESC [ ... m
  // From a reset: 0, both colours, and what is on.
  int length = 1 + colour_param(b.fg, false, mode) + colour_param(b.bg, true, mode);
  int params = 3;
  if (b.bold) length += 1, ++params;
  if (b.underline) length += 1, ++params;
  int best = sequence(length, params);
  if (from == unknown) return best;
  const Rendition a = rendition(from, mode);
  length = 0;
  params = 0;
  if (a.fg != b.fg) length += colour_param(b.fg, false, mode), ++params;
  if (a.bg != b.bg) length += colour_param(b.bg, true, mode), ++params;
  if (a.bold != b.bold) length += b.bold ? 1 : 2, ++params;
  if (a.underline != b.underline) length += b.underline ? 1 : 2, ++params;
  return std::min(best, sequence(length, params));
}

bool is_blank(const Cell& c) { return c.ch == ' ' && c.flags == 0; }

// One frame's search over (row, column, rendition).
class Planner {
 public:
  Planner(const TerminalProfile& profile, const Screen& shown, const Screen& next)
      : profile_(profile), shown_(shown), next_(next) {}

  struct Start {
    bool cursor_known = false;
    int row = 0, col = 0;
    Pen pen = unknown;
    bool cursor_shown = false;
    bool cursor_shown_known = false;
  };
  struct Result {
    std::int64_t cost = infinity;
    int row = 0, col = 0;
    Pen pen = unknown;
  };

  Result plan(const Start& start) {
    collect_pens(start.pen);
    const auto pn = pens_.size();
    // The cursor after the rows done so far: (column, rendition) -> cost, on `at_row`.
    std::vector<std::int64_t> at(cols * pn, infinity);
    int at_row = start.row;
    // An unknown cursor still needs one starting state; column 0 stands in for it, and
    // from_unknown makes the first move an absolute CUP.
    bool from_unknown = !start.cursor_known;
    at[static_cast<std::size_t>(start.col) * pn + index_of(start.pen)] = 0;
    for (int r = 0; r < rows; ++r) {
      // A row without changes leaves at and at_row alone, so the next move is priced across it
      // from the last row written.
      if (!row_changes(r)) continue;
      std::vector<std::int64_t> ends(cols * pn, infinity);
      plan_row(r, at, at_row, from_unknown, ends);
      at.swap(ends);
      at_row = r;
      from_unknown = false;
    }
    // The cursor to its cell, shown or hidden.
    Result best;
    const bool visible = next_.cursor_visible;
    const int shown_cost = (!start.cursor_shown_known || start.cursor_shown != visible) ? 6 : 0;
    for (int x = 0; x < cols; ++x)
      for (std::size_t p = 0; p < pn; ++p) {
        const std::int64_t base = at[static_cast<std::size_t>(x) * pn + p];
        if (base >= infinity) continue;
        std::int64_t place = 0;
        if (visible) {
          const int tr = next_.cursor.row, tc = next_.cursor.col;
          place = from_unknown ? cup(tr, tc) : move_cost(at_row, x, tr, tc);
          // Printing the cells again may beat a move: three one-byte characters in the current
          // rendition cost 3, CUF by 3 costs 4.
          if (!from_unknown && tr == at_row && tc > x) place = std::min(place, reprint_cost(tr, x, tc, pens_[p]));
        }
        const std::int64_t total = base + place + shown_cost;
        if (total < best.cost) {
          best = {total, visible ? next_.cursor.row : at_row, visible ? next_.cursor.col : x, pens_[p]};
        }
      }
    return best;
  }

 private:
  bool differs(int r, int c) const {
    const Cell& s = shown_.at(r, c);
    return (s.flags & platform::frontends::terminal::cell_flags::unknown) != 0 || !(s == next_.at(r, c));
  }
  bool row_changes(int r) const {
    for (int c = 0; c < cols; ++c)
      if (differs(r, c)) return true;
    return false;
  }
  Pen pen_of(const Cell& c) const {
    return platform::frontends::terminal::make_pen(
        c.attr, (c.flags & platform::frontends::terminal::cell_flags::underline) != 0, profile_.colours);
  }
  // The start pen comes first, then each further pen of the next screen once; sgr_ holds the price
  // from pen a to pen b at a * pn + b, so that the search need not work it out per cell.
  void collect_pens(Pen start) {
    pens_ = {start};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const Pen p = pen_of(next_.at(r, c));
        if (std::find(pens_.begin(), pens_.end(), p) == pens_.end()) pens_.push_back(p);
      }
    const auto pn = pens_.size();
    sgr_.assign(pn * pn, 0);
    for (std::size_t a = 0; a < pn; ++a)
      for (std::size_t b = 0; b < pn; ++b) sgr_[a * pn + b] = sgr_cost(pens_[a], pens_[b], profile_.colours);
  }
  // The pen must have been collected: an absent one yields pens_.size(), which is past the table.
  std::size_t index_of(Pen p) const {
    return static_cast<std::size_t>(std::find(pens_.begin(), pens_.end(), p) - pens_.begin());
  }
  std::int64_t reprint_cost(int r, int from, int to, Pen pen) const {
    std::int64_t bytes = 0;
    for (int c = from; c < to; ++c) {
      const Cell& cell = next_.at(r, c);
      if (pen_of(cell) != pen) return infinity;
      bytes += platform::frontends::terminal::glyphs[cell.ch].size;
    }
    return bytes;
  }
  bool may_repeat(std::uint8_t ch) const {
    return profile_.repeat == Repeat::all ||
           (profile_.repeat == Repeat::ascii && platform::frontends::terminal::glyphs[ch].size == 1);
  }

  // From the cursor states after the previous row to those after row r.
  void plan_row(int r, const std::vector<std::int64_t>& before, int before_row, bool from_unknown,
                std::vector<std::int64_t>& ends) {
    const auto pn = pens_.size();
    std::array<bool, cols> changed{};
    int first = -1, last = -1;
    for (int c = 0; c < cols; ++c) {
      changed[static_cast<std::size_t>(c)] = differs(r, c);
      if (changed[static_cast<std::size_t>(c)]) {
        if (first < 0) first = c;
        last = c;
      }
    }
    std::array<int, cols + 1> next_changed{};  // first changed column at or after c (cols: none)
    std::array<int, cols> run_end{};           // end of the run of cells equal to cell c
    next_changed[cols] = cols;
    // Runs from the right because both arrays build on the entry at c + 1. With changes at 3 and
    // 7, next_changed is 7 for columns 4 to 7 and cols after that.
    for (int c = cols - 1; c >= 0; --c) {
      next_changed[static_cast<std::size_t>(c)] = changed[static_cast<std::size_t>(c)] ? c : next_changed[c + 1];
      run_end[static_cast<std::size_t>(c)] =
          c + 1 < cols && next_.at(r, c + 1) == next_.at(r, c) ? run_end[static_cast<std::size_t>(c + 1)] : c + 1;
    }
    // cost[c][p]: the cells before c are done, the cursor is on column c (79 for 80).
    std::vector<std::int64_t> cost((cols + 1) * pn, infinity);
    auto at = [pn](int c, std::size_t p) { return static_cast<std::size_t>(c) * pn + p; };
    auto relax = [&](int c, std::size_t p, std::int64_t v) { cost[at(c, p)] = std::min(cost[at(c, p)], v); };
    // Column 80 means the last cell was printed; the cursor then stays on 79, so both states share
    // an entry and the cheaper one wins.
    auto end_at = [&](int x, std::size_t p, std::int64_t v) {
      ends[at(std::min(x, cols - 1), p)] = std::min(ends[at(std::min(x, cols - 1), p)], v);
    };
    // The row may be entered left of its first change. Coming from column 40 of the row above with
    // the first change at column 2, LF, CR and two reprinted one-byte cells cost 4, against 5 for
    // LF and CHA.
    for (int e = 0; e <= first; ++e)
      for (int x = 0; x < cols; ++x)
        for (std::size_t p = 0; p < pn; ++p) {
          const std::int64_t base = before[at(x, p)];
          if (base >= infinity) continue;
          relax(e, p, base + (from_unknown ? cup(r, e) : move_cost(before_row, x, r, e)));
        }
    // Each step leads to a higher column or ends the row, so when c is reached its costs are final
    // and one pass suffices.
    for (int c = 0; c <= last; ++c) {
      const Cell& cell = next_.at(r, c);
      const std::size_t q = index_of(pen_of(cell));
      const int glyph = platform::frontends::terminal::glyphs[cell.ch].size;
      const int run = run_end[static_cast<std::size_t>(c)];
      const bool erasable = is_blank(cell) && profile_.back_colour_erase;
      for (std::size_t p = 0; p < pn; ++p) {
        const std::int64_t base = cost[at(c, p)];
        if (base >= infinity) continue;
        if (!changed[static_cast<std::size_t>(c)]) {
          const int j = next_changed[static_cast<std::size_t>(c)];
          relax(j, p, base + move_cost(r, c, r, j));
        }
        const std::int64_t pen_set = base + sgr_[p * pn + q];
        relax(c + 1, q, pen_set + glyph);
        // One printed cell plus REP: ten equal one-byte cells cost 1 + 4 = 5 instead of 10, with e
        // - c - 1 = 9 repeats.
        if (may_repeat(cell.ch))
          for (int e = c + 2; e <= run; ++e) relax(e, q, pen_set + glyph + csi(e - c - 1));
        // ECH does not move the cursor, so the path must either jump from c to the next changed
        // cell or, if none is left, end the row at c.
        if (erasable && profile_.erase_chars)
          for (int e = c + 1; e <= run; ++e) {
            const int j = next_changed[static_cast<std::size_t>(e)];
            if (j > last) {
              end_at(c, q, pen_set + csi(e - c));
            } else {
              relax(j, q, pen_set + csi(e - c) + move_cost(r, c, r, j));
            }
          }
        // EL clears through the last column for 3 bytes, so the blanks have to be equal from c to
        // the row's end.
        if (erasable && run == cols) end_at(c, q, pen_set + 3);
      }
    }
    for (int c = last + 1; c <= cols; ++c)
      for (std::size_t p = 0; p < pn; ++p)
        if (cost[at(c, p)] < infinity) end_at(c, p, cost[at(c, p)]);
  }

  const TerminalProfile& profile_;
  const Screen& shown_;
  const Screen& next_;
  std::vector<Pen> pens_;
  std::vector<int> sgr_;
};

}  // namespace

MinimumModel::MinimumModel(const TerminalProfile& profile) : profile_(profile) {
  for (auto& c : shown_.cells) c = Cell{0, 0, platform::frontends::terminal::cell_flags::unknown};
}

std::int64_t MinimumModel::frame(const Screen& next) {
  Planner::Start start{known_, cursor_row_, cursor_col_, known_ ? pen_ : unknown, cursor_shown_, known_};
  Planner::Result best = Planner(profile_, shown_, next).plan(start);
  // Or first the whole screen erased in the rendition of some blank cells (ED), which pays
  // where most of the screen changes: tried with the three most common blank attributes.
  if (profile_.back_colour_erase) {
    std::array<int, 256> blanks{};
    for (const auto& c : next.cells)
      if (is_blank(c)) ++blanks[c.attr];
    for (int k = 0; k < 3; ++k) {
      const auto most = static_cast<std::size_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
      if (blanks[most] == 0) break;
      // Zeroing the count makes the next round find the runner-up; a count of 0 at the top means
      // no blank colours are left.
      blanks[most] = 0;
      const auto attr = static_cast<std::uint8_t>(most);
      Screen cleared;
      for (auto& c : cleared.cells) c = Cell{' ', attr, 0};
      const Pen p = platform::frontends::terminal::make_pen(attr, false, profile_.colours);
      // ED leaves the cursor where it was, so just the pen differs from the plain start.
      Planner::Start after = start;
      after.pen = p;
      const Planner::Result r = Planner(profile_, cleared, next).plan(after);
      const std::int64_t total = sgr_cost(start.pen, p, profile_.colours) + 4 + r.cost;  // + CSI 2 J
      if (total < best.cost) best = {total, r.row, r.col, r.pen};
    }
  }
  shown_ = next;
  known_ = true;
  // The cheapest plan's cursor and pen become the next start, so each frame is minimal by itself
  // and not the sum over several.
  cursor_row_ = best.row;
  cursor_col_ = best.col;
  pen_ = best.pen;
  cursor_shown_ = next.cursor_visible;
  return best.cost;
}

}  // namespace bench::terminal
