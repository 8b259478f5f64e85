/*
 * Keeps a pointer position finer than the driver's and shows it as an arrow by redefining the
 * glyphs of a few characters. PointerMotion turns counters into a scan line and pixel column,
 * pointer_cell() splits these into a cell and offsets, draw_arrow() makes the new glyphs and
 * pointer_codes() picks the characters to carry them. GraphicPointer::show() runs this chain and
 * remembers what it replaced, and lift() puts it back. The screen must be lifted before its
 * characters are read or drawn over.
 */
#include "forms/engine/pointer.h"

#include <algorithm>
#include <bit>

#include "forms/engine/pictures.h"
#include "forms/engine/shapes.h"

namespace forms::detail {

namespace {
constexpr int scan_lines_per_row = 16;
constexpr int pixels_per_col = 8;
constexpr int driver_cell = 8;  // driver units per cell across
constexpr std::size_t picture_lines = 32;

// Rotates rather than shifts, so the bits leaving on the right come back on the left. With a low
// byte of FFh those are ones, and an AND mask then keeps the pixels left of the arrow: 3FFFh at
// offset 3 becomes E7FFh.
constexpr std::uint16_t arrow_line(std::uint8_t high, std::uint8_t low, int pixel_offset) {
  return std::rotr(static_cast<std::uint16_t>(high << 8 | low), pixel_offset);
}
}  // namespace

void PointerMotion::reset(int x, int y) {
  fine_ = y * pointer::fine_per_driver_line;
  pixel_ = x;
  speed_ = pointer::start_speed;
}

void PointerMotion::update(int mickeys_x, int mickeys_y, int x, int y) {
  pixel_ = std::clamp(pixel_ + mickeys_x, x, x + driver_cell - 1);
  const int moved = fine_ + mickeys_y * speed_;
  const int low = y * pointer::fine_per_driver_line;
  const int kept = std::clamp(moved, low, low + pointer::fine_per_driver_line - 1);
  if (kept != moved && mickeys_y != 0) {
    const bool along = (kept > moved) == (mickeys_y > 0);
    speed_ = along ? std::min(speed_ * 2, pointer::fastest) : std::max(speed_ / 2, pointer::slowest);
  }
  fine_ = kept;
}

int PointerMotion::scan_line() const {
  // Two fine units make a scan line. Only the result is limited; the stored position still follows
  // the driver to the edge.
  return std::clamp(fine_ / 2, pointer::first_scan_line, pointer::last_scan_line);
}

int PointerMotion::pixel_col() const { return std::clamp(pixel_, pointer::first_pixel_col, pointer::last_pixel_col); }

PointerCell pointer_cell(int scan_line, int pixel_col) {
  return {scan_line / scan_lines_per_row + 1, (pixel_col + pixels_per_col) / pixels_per_col,
          scan_line % scan_lines_per_row, (pixel_col + pixels_per_col) % pixels_per_col};
}

FourGlyphs draw_arrow(const FourGlyphs& covered, int scan_offset, int pixel_offset) {
  using namespace quarter;
  std::array<std::uint16_t, picture_lines> picture{};
  for (std::size_t l = 0; l < font::glyph_bytes; ++l) {
    // The left glyph goes into the high byte and the right one into the low byte, so the arrow can
    // cross the cell border in a single operation.
    picture[l] = static_cast<std::uint16_t>(covered[top_left][l] << 8 | covered[top_right][l]);
    picture[l + font::glyph_bytes] =
        static_cast<std::uint16_t>(covered[bottom_left][l] << 8 | covered[bottom_right][l]);
  }
  for (std::size_t i = 0; i < arrow::lines; ++i) {
    const std::size_t line = static_cast<std::size_t>(scan_offset) + i;
    // Cuts the arrow off at the bottom of the lower cells.
    if (line >= picture_lines) break;
    picture[line] = static_cast<std::uint16_t>((picture[line] & arrow_line(arrow::and_mask[i], 0xFF, pixel_offset)) |
                                               arrow_line(arrow::or_mask[i], 0x00, pixel_offset));
  }
  FourGlyphs out{};
  for (std::size_t l = 0; l < font::glyph_bytes; ++l) {
    out[top_left][l] = static_cast<std::uint8_t>(picture[l] >> 8);
    out[top_right][l] = static_cast<std::uint8_t>(picture[l] & 0xFF);
    out[bottom_left][l] = static_cast<std::uint8_t>(picture[l + font::glyph_bytes] >> 8);
    out[bottom_right][l] = static_cast<std::uint8_t>(picture[l + font::glyph_bytes] & 0xFF);
  }
  return out;
}

PointerCodes pointer_codes(const std::array<std::uint8_t, 4>& covered, int pixel_offset, int col) {
  using namespace quarter;
  using pointer::line_graphic;
  const bool reaches_right = pixel_offset >= pointer::right_cell_offset;
  PointerCodes p;
  // When the arrow crosses into the right cell, the left one needs a character whose ninth column
  // repeats the eighth, or a gap would split the arrow. This also keeps the plain pair from being
  // needed on both sides at once, since the right cells are written only in that case.
  p.code[top_left] = line_graphic(covered[top_left]) || reaches_right ? pointer::left_top : pointer::plain_top;
  p.code[bottom_left] =
      line_graphic(covered[bottom_left]) || reaches_right ? pointer::left_bottom : pointer::plain_bottom;
  p.code[top_right] = line_graphic(covered[top_right]) ? pointer::right_top : pointer::plain_top;
  p.code[bottom_right] = line_graphic(covered[bottom_right]) ? pointer::right_bottom : pointer::plain_bottom;
  p.right = reaches_right && col < screen_cols;
  return p;
}

void GraphicPointer::show() {
  if (!shapes_.graphic_pointer()) return;
  const int scan = motion_.scan_line();
  const int pixel = motion_.pixel_col();
  if (shown_ && scan == drawn_scan_ && pixel == drawn_pixel_) return;
  // Must come before the cells are read, or the old pointer characters would be taken for the
  // screen's own and the old arrow drawn into the new picture.
  lift();
  using namespace quarter;
  const PointerCell at = pointer_cell(scan, pixel);
  const bool below = at.row < screen_rows;
  const bool right = at.col < screen_cols;
  std::array<int, 4> cells{};
  cells[top_left] = cell_of(at.row, at.col);
  // Cell numbers start at 1, which leaves 0 to mark a quarter beyond the screen edge.
  cells[top_right] = right ? cells[top_left] + 1 : 0;
  cells[bottom_left] = below ? cell_of(at.row + 1, at.col) : 0;
  cells[bottom_right] = below && right ? cells[bottom_left] + 1 : 0;

  auto page = video_.page(draw_page);
  auto byte = [](int cell) { return static_cast<std::size_t>(cell - 1) * 2; };
  std::array<std::uint8_t, 4> chars{' ', ' ', ' ', ' '};
  FourGlyphs glyphs{};
  // All four glyphs are read before any is written, because a covered cell may itself use one of
  // the pointer's character codes.
  for (std::size_t q = 0; q < cells.size(); ++q) {
    if (cells[q] == 0) continue;
    chars[q] = page[byte(cells[q])];
    glyphs[q] = font::read_glyph(video_, chars[q]);
  }
  const FourGlyphs drawn = draw_arrow(glyphs, at.scan_offset, at.pixel_offset);
  const PointerCodes codes = pointer_codes(chars, at.pixel_offset, at.col);
  for (std::size_t q = 0; q < cells.size(); ++q) {
    covered_[q] = {};
    const bool written = q == top_left || q == bottom_left || codes.right;
    if (cells[q] == 0 || !written) continue;
    font::write_glyph(video_, codes.code[q], drawn[q]);
    // Only the character byte of the pair changes, so the cell keeps its colours.
    page[byte(cells[q])] = codes.code[q];
    covered_[q] = {cells[q], chars[q], codes.code[q]};
  }
  shown_ = true;
  drawn_scan_ = scan;
  drawn_pixel_ = pixel;
}

void GraphicPointer::lift() {
  if (!shown_) return;
  shown_ = false;
  auto page = video_.page(draw_page);
  for (auto& c : covered_) {
    // A cell written since (it no longer shows the pointer) keeps what it has now.
    const auto at = static_cast<std::size_t>(c.cell - 1) * 2;
    // The test for 0 has to come first: for an unused entry the index computed above is far
    // outside the page.
    if (c.cell != 0 && page[at] == c.code) page[at] = c.ch;
    c = {};
  }
}

}  // namespace forms::detail
