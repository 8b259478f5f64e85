/*
 * Turns mask records into cells on the Screen. records() walks the mask from an offset and hands
 * each record to record(), which picks the drawing by type; a colour record instead replaces the
 * caller's attribute and so governs the records after it. Windows, buttons and box records all end
 * in box(), which paints the frame and then at most one kind of shadow. Both shadows read cells
 * already on the screen, so whatever lies beneath a box must be drawn before it.
 */
#include "forms/engine/draw.h"

#include <algorithm>
#include <array>

#include "forms/engine/editing/number.h"

namespace forms::detail {

namespace {
using mask::RecordType;
namespace frame_index {
constexpr std::size_t top_left = 0, top_right = 1, bottom_left = 2, bottom_right = 3, top = 4, bottom = 5, left = 6,
                      right = 7;
}

// A view into the mask, not a copy: it is good only as long as the mask's bytes are.
std::span<const std::uint8_t> content_of(ConstMask mask, const mask::Record& r) {
  return mask.subspan(r.content_offset, r.content_length);
}
}  // namespace

void Painter::box(const Box& b, std::uint8_t attr) {
  // Sizes are capped at the full screen, whatever the position. A zero or negative size draws
  // nothing, not even a shadow.
  const int w = std::min(b.width, screen_cols);
  const int h = std::min(b.height, screen_rows);
  if (w <= 0 || h <= 0) return;
  const bool edges = (b.flags & mask::box_flags::edges_3d) != 0;
  const bool sunken = (b.flags & mask::box_flags::sunken) != 0;
  const bool filled = (b.flags & mask::box_flags::filled) != 0;
  // Light on the top and left, dark on the bottom and right; sunken exchanges them.
  const std::uint8_t lit = !edges ? attr : (sunken ? dark_attribute(attr) : light_attribute(attr));
  // Attribute 0x17 has background 1, so light_attribute gives 0x19 and dark_attribute 0x10. A
  // raised box then has 0x19 as lit and 0x10 as shaded.
  const std::uint8_t shaded = !edges ? attr : (sunken ? light_attribute(attr) : dark_attribute(attr));
  const auto& f = b.frame;
  const auto uw = static_cast<std::size_t>(w);

  // One row of the box: the first cell, the middle cells, the last cell (which wins
  // when the box is one column wide).
  auto edge_row = [&](int row, std::uint8_t first, std::uint8_t middle, std::uint8_t last, std::uint8_t first_attr,
                      std::uint8_t middle_attr, std::uint8_t last_attr) {
    CellLine line;
    for (std::size_t i = 0; i < uw; ++i) {
      if (i + 1 == uw) {
        line.push(last, last_attr);
      } else if (i == 0) {
        line.push(first, first_attr);
      } else {
        line.push(middle, middle_attr);
      }
    }
    screen_.write(cell_of(row, b.col), line);
  };
  // The top right corner already belongs to the shaded side, while the bottom left one still
  // belongs to the lit side.
  edge_row(b.row, f[frame_index::top_left], f[frame_index::top], f[frame_index::top_right], lit, lit, shaded);
  for (int row = b.row + 1; row < b.row + h - 1; ++row) {
    if (filled) {
      edge_row(row, f[frame_index::left], ' ', f[frame_index::right], lit, attr, shaded);
    } else {
      // Only the two side cells are put, so what stands inside an unfilled box stays. In a
      // one-column box the right cell wins, as in edge_row.
      screen_.put(cell_of(row, b.col), {f[frame_index::left], lit});
      screen_.put(cell_of(row, b.col + w - 1), {f[frame_index::right], shaded});
    }
  }
  // A one-row box keeps its top row; without this test the bottom row would overwrite it.
  if (h > 1) {
    edge_row(b.row + h - 1, f[frame_index::bottom_left], f[frame_index::bottom], f[frame_index::bottom_right], lit,
             shaded, shaded);
  }
  // The shadow must follow the capped size, not the one asked for. When both shadow flags are set,
  // shadow() runs and takes shadow_attribute_alt; shadow_alt alone gives half blocks.
  const Box drawn{b.row, b.col, h, w, b.frame, b.flags};
  if ((b.flags & mask::box_flags::shadow) != 0) {
    shadow(drawn);
  } else if ((b.flags & mask::box_flags::shadow_alt) != 0) {
    half_block_shadow(drawn);
  }
}

// Two columns right of the box and one row below, recoloured: the characters stay.
void Painter::shadow(const Box& b) {
  const std::uint8_t a = (b.flags & mask::box_flags::shadow_alt) != 0 ? shadow_attribute_alt : shadow_attribute;
  const int right = b.col + b.width;  // first column right of the box
  // The number of shadow columns that still fit: on 80 columns, a box ending in column 79 has
  // right = 80 and k = 1, and one ending in column 80 has k = 0.
  const int k = std::clamp(screen_cols - (right - 1), 0, 2);
  auto recolour = [&](int row, int col) {
    if (row < 1 || row > screen_rows || col < 1 || col > screen_cols) return;
    const int cell = cell_of(row, col);
    screen_.put(cell, {screen_.read(cell).ch, a});
  };
  for (int row = b.row + 1; row <= b.row + b.height - 1; ++row)
    for (int i = 0; i < k; ++i) recolour(row, right + i);
  // The row below starts two columns in, which makes the shadow look offset. A box at column 10, 5
  // wide, has right = 15 and, with k = 2, recolours columns 12 to 16.
  const int below = b.row + b.height;
  if (below <= screen_rows)
    for (int col = b.col + 2; col <= right + k - 1; ++col) recolour(below, col);
}

// Half blocks right of the box and below it, in black on the background they fall on.
void Painter::half_block_shadow(const Box& b) {
  const int right = b.col + b.width;
  const int k = right <= screen_cols ? 1 : 0;
  auto blacken = [&](int row, int col, std::uint8_t ch) {
    if (row < 1 || row > screen_rows || col < 1 || col > screen_cols) return;
    const int cell = cell_of(row, col);
    // Keeping the high four bits keeps the background and sets the foreground to 0: 0x1F becomes
    // 0x10.
    screen_.put(cell, {ch, static_cast<std::uint8_t>(screen_.read(cell).attr & 0xF0)});
  };
  // Beside the top row only the lower half turns black, so the shadow begins half a cell below the
  // box's top edge.
  if (k == 1)
    for (int row = b.row; row <= b.row + b.height - 1; ++row)
      blacken(row, right, row == b.row ? lower_half_block : full_block);
  const int below = b.row + b.height;
  if (below <= screen_rows)
    for (int col = b.col + 1; col <= right + k - 1; ++col) blacken(below, col, upper_half_block);
}

void Painter::window(const Header& h, Origin o) {
  // The fill is forced whatever the header's flags say, so a window covers what was inside its
  // area.
  box({o.row, o.col, h.height, h.width, h.frame, static_cast<std::uint8_t>(h.flags | mask::box_flags::filled)},
      h.attribute);
}

// The record's position is the corner of the frame, so the text goes one row down and one column
// right of it.
void Painter::button(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr, bool pressed) {
  const int row = screen_row(o, r.row);
  const int col = screen_col(o, r.col);
  std::uint8_t flags = mask::box_flags::filled | mask::box_flags::edges_3d;
  flags |= r.flags & (mask::box_flags::shadow | mask::box_flags::shadow_alt);
  if (pressed) flags |= mask::box_flags::sunken;
  // The whole flags byte is compared, not a single bit: every other value takes the single frame.
  const auto& frame = r.flags == button_double_frame ? mask::double_frame : mask::single_frame;
  box({row, col, 3, static_cast<int>(r.content_length) + 2, frame, flags}, attr);
  CellLine line;
  line.text(content_of(mask, r), attr);
  screen_.write(cell_of(row + 1, col + 1), line);
}

void number_cells(ConstMask mask, const mask::Record& r, bool editing, CellLine& line, std::uint8_t attr) {
  std::array<std::uint8_t, CellLine::capacity> cells{};
  const auto layout = editing::number_layout(r);
  // The count is capped at the buffer's size, as first(n) must not reach past the array.
  const std::size_t n = std::min(editing::render(layout, content_of(mask, r), editing, cells), cells.size());
  line.text(std::span(cells).first(n), attr);
}

void Painter::number(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr, bool editing) {
  CellLine line;
  number_cells(mask, r, editing, line, attr);
  screen_.write(cell_of(screen_row(o, r.row), screen_col(o, r.col)), line);
}

void Painter::choice(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr) {
  // Empty content must be ruled out before the first byte is read; it counts as off, as does any
  // byte but 'J'.
  const bool on = !content_of(mask, r).empty() && content_of(mask, r)[0] == 'J';
  CellLine line;
  line.text(shapes_.choice(r.kind, on), attr);
  screen_.write(cell_of(screen_row(o, r.row), screen_col(o, r.col)), line);
}

void Painter::record(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr) {
  switch (r.type) {
    case RecordType::text:
    case RecordType::entry: {
      CellLine line;
      line.text(content_of(mask, r), attr);
      screen_.write(cell_of(screen_row(o, r.row), screen_col(o, r.col)), line);
      break;
    }
    case RecordType::numeric:
    case RecordType::decimal: number(mask, r, o, attr, false); break;
    case RecordType::choice: choice(mask, r, o, attr); break;
    case RecordType::button: button(mask, r, o, attr, false); break;
    case RecordType::box:
      box({screen_row(o, r.row), screen_col(o, r.col), r.height, r.width, frame_at(mask, r.frame_offset), r.flags},
          attr);
      break;
    case RecordType::colour:
    case RecordType::end: break;
  }
}

// The attribute is passed by reference, so after the walk the caller holds the last colour set and
// can carry it into another call.
Step Painter::records(ConstMask mask, std::size_t offset, Origin o, std::uint8_t& attr) {
  return walk(mask, offset, [&](const mask::Record& r) {
    if (r.type == RecordType::colour) {
      attr = r.attribute;
    } else {
      record(mask, r, o, attr);
    }
    // False lets the walk go on to the next record.
    return false;
  });
}

}  // namespace forms::detail
