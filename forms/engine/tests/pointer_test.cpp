// The graphic mouse pointer: where it is drawn, how the arrow is laid over the glyphs it
// covers, which characters carry it, and the pointer on a screen.
#include "forms/engine/pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/engine/pictures.h"
#include "forms/engine/shapes.h"
#include "platform/pc/video.h"

namespace forms::testing {
namespace {

using detail::FourGlyphs;
using Glyph = platform::pc::CharacterGenerator::Glyph;

// The glyph of a code in the adapter's ROM font.
Glyph rom(std::uint8_t code) {
  static const platform::pc::CharacterGenerator font;
  return font.read_glyph(code);
}
namespace arrow = detail::arrow;
namespace q = detail::quarter;

// The arrow pixel by pixel, as an oracle independent of the rotated 16-bit lines: pixel
// column c of a 16-pixel line is inside the arrow when c - offset lies in 0..7.
FourGlyphs arrow_by_pixels(const FourGlyphs& g, int scan_offset, int pixel_offset) {
  FourGlyphs out = g;
  for (int i = 0; i < static_cast<int>(arrow::lines); ++i) {
    const int line = scan_offset + i;
    if (line >= 32) break;
    auto& left = out[line < 16 ? q::top_left : q::bottom_left][line % 16];
    auto& right = out[line < 16 ? q::top_right : q::bottom_right][line % 16];
    for (int c = 0; c < 16; ++c) {
      const int a = c - pixel_offset;
      if (a < 0 || a > 7) continue;
      const auto bit = static_cast<std::uint8_t>(0x80 >> (c % 8));
      auto& byte = c < 8 ? left : right;
      const bool keep = ((arrow::and_mask[i] << a) & 0x80) != 0;
      const bool paint = ((arrow::or_mask[i] << a) & 0x80) != 0;
      if (!keep) byte = static_cast<std::uint8_t>(byte & ~bit);
      if (paint) byte = static_cast<std::uint8_t>(byte | bit);
    }
  }
  return out;
}

TEST(PointerArrow, IsLaidOverTheFourGlyphsAtItsOffsets) {
  FourGlyphs blank{}, full{}, letters{};
  for (auto& g : full) g.fill(0xFF);
  for (std::size_t k = 0; k < 4; ++k) letters[k] = rom(static_cast<std::uint8_t>('A' + k));
  for (const auto* covered : {&blank, &full, &letters})
    for (int scan = 0; scan < 16; ++scan)
      for (int pixel = 0; pixel < 8; ++pixel)
        ASSERT_EQ(detail::draw_arrow(*covered, scan, pixel), arrow_by_pixels(*covered, scan, pixel))
            << "scan offset " << scan << ", pixel offset " << pixel;
  // At offset 0 the arrow is the OR mask on a blank cell and stays in the left column.
  const auto drawn = detail::draw_arrow(blank, 0, 0);
  for (std::size_t i = 0; i < arrow::lines; ++i) EXPECT_EQ(drawn[q::top_left][i], arrow::or_mask[i]) << i;
  EXPECT_EQ(drawn[q::top_right], Glyph{});
  EXPECT_EQ(drawn[q::bottom_left], Glyph{});
}

TEST(PointerCodes, DependOnTheCoveredCharactersTheOffsetAndTheColumn) {
  using namespace detail::pointer;
  struct Case {
    std::array<std::uint8_t, 4> covered;  // top-left, top-right, bottom-left, bottom-right
    int pixel_offset;
    int col;
    std::array<std::uint8_t, 4> code;
    bool right;
  };
  const Case cases[] = {
      {{'A', 'B', 'C', 'D'}, 0, 10, {plain_top, plain_top, plain_bottom, plain_bottom}, false},
      {{'A', 'B', 'C', 'D'}, 2, 10, {plain_top, plain_top, plain_bottom, plain_bottom}, false},
      {{'A', 'B', 'C', 'D'}, 3, 10, {left_top, plain_top, left_bottom, plain_bottom}, true},
      {{0xC9, 0xCD, 0xBA, ' '}, 0, 10, {left_top, right_top, plain_bottom, plain_bottom}, false},
      {{0xC9, 0xCD, 0xBA, 0xC4}, 5, 10, {left_top, right_top, left_bottom, right_bottom}, true},
      {{0xC9, 0xCD, 0xBA, 0xC4}, 5, 80, {left_top, right_top, left_bottom, right_bottom}, false},
  };
  for (const auto& c : cases) {
    const auto p = detail::pointer_codes(c.covered, c.pixel_offset, c.col);
    EXPECT_EQ(p.code, c.code) << "offset " << c.pixel_offset << " over " << int(c.covered[0]);
    EXPECT_EQ(p.right, c.right) << "offset " << c.pixel_offset << " column " << c.col;
  }
}

TEST(PointerMotion, StaysWithinTheDriversCellAndTheScreen) {
  detail::PointerMotion m;
  m.reset(80, 40);  // driver line 40: scan lines 80 and 81
  EXPECT_EQ(m.scan_line(), 80);
  EXPECT_EQ(m.pixel_col(), 80);
  m.update(3, 0, 80, 40);
  EXPECT_EQ(detail::pointer_cell(m.scan_line(), m.pixel_col()), (detail::PointerCell{6, 11, 0, 3}));
  m.update(20, 0, 80, 40);  // never beyond the driver's cell
  EXPECT_EQ(m.pixel_col(), 87);
  m.update(-30, 0, 80, 40);
  EXPECT_EQ(m.pixel_col(), 80);
  m.update(0, 0, 88, 40);  // the driver moved on: the pointer follows
  EXPECT_EQ(m.pixel_col(), 88);

  m.reset(0, 0);
  EXPECT_EQ(m.scan_line(), 4);
  EXPECT_EQ(m.pixel_col(), 2);
  m.reset(639, 199);
  EXPECT_EQ(m.scan_line(), 396);
  EXPECT_EQ(m.pixel_col(), 634);
}

TEST(PointerMotion, TheSpeedFactorFollowsTheDriverWithinOneToEight) {
  detail::PointerMotion m;
  m.reset(0, 40);
  ASSERT_EQ(m.speed(), 2);
  m.update(0, 1, 0, 40);  // two fine units down, inside driver line 40 (160..163)
  EXPECT_EQ(m.fine(), 162);
  EXPECT_EQ(m.speed(), 2);
  m.update(0, 1, 0, 40);  // runs ahead of the driver: held back and slowed
  EXPECT_EQ(m.fine(), 163);
  EXPECT_EQ(m.speed(), 1);
  m.update(0, 1, 0, 40);
  EXPECT_EQ(m.speed(), 1);  // never below 1
  int y = 42;
  for (const int expected : {2, 4, 8, 8}) {
    m.update(0, 1, 0, y);  // the driver runs ahead: pushed along and sped up
    EXPECT_EQ(m.fine(), y * 4) << y;
    EXPECT_EQ(m.speed(), expected) << y;
    y += 2;
  }
}

// The pointer over a screen with a box corner: the characters it shows, the glyphs it
// loads, and everything given back when it is lifted.
class PointerOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    shapes.start(false, true);
    ASSERT_TRUE(shapes.graphic_pointer());
    auto page = video.page(0);
    const std::uint8_t corner[] = {0xC9, 0xCD, 0xCD, 0xBB};  // ╔══╗ at row 5, column 3
    for (int i = 0; i < 4; ++i) page[((4 * 80) + 2 + i) * 2] = corner[i];
    page[((5 * 80) + 2) * 2] = 0xBA;  // ║ below it
    page[((4 * 80) + 2) * 2 + 1] = 0x1E;
  }
  // The pointer's tip at pixel offset `offset` inside the cell at row 5, column 3.
  void point(int offset) {
    pointer.reset(16, 32);
    pointer.follow(offset, 0, 16, 32);
    pointer.show();
  }
  [[nodiscard]] std::uint8_t at(int row, int col) const { return video.char_at(0, row, col); }

  platform::pc::CharacterGenerator font;
  platform::pc::VideoAdapter video{platform::pc::AdapterKind::vga, &font};
  detail::Shapes shapes{video};
  detail::GraphicPointer pointer{video, shapes};
};

TEST_F(PointerOnScreen, AtOffsetZeroOnlyTheLeftCellsChange) {
  point(0);
  ASSERT_TRUE(pointer.shown());
  EXPECT_EQ(at(5, 3), detail::pointer::left_top);      // ╔ lies in C0h-DFh
  EXPECT_EQ(at(6, 3), detail::pointer::plain_bottom);  // ║ (BAh) does not
  EXPECT_EQ(at(5, 4), 0xCD);
  EXPECT_EQ(at(6, 4), ' ');
  EXPECT_EQ(video.attr_at(0, 5, 3), 0x1E);  // the cell keeps its attribute
  const FourGlyphs covered{rom(0xC9), rom(0xCD), rom(0xBA), rom(' ')};
  const auto drawn = detail::draw_arrow(covered, 0, 0);
  EXPECT_EQ(font.read_glyph(detail::pointer::left_top), drawn[q::top_left]);
  EXPECT_EQ(font.read_glyph(detail::pointer::plain_bottom), drawn[q::bottom_left]);
}

TEST_F(PointerOnScreen, FromOffsetThreeTheRightCellsShowItToo) {
  for (const int offset : {3, 5}) {
    point(offset);
    EXPECT_EQ(at(5, 3), detail::pointer::left_top) << offset;
    EXPECT_EQ(at(6, 3), detail::pointer::left_bottom) << offset;
    EXPECT_EQ(at(5, 4), detail::pointer::right_top) << offset;     // ═ lies in C0h-DFh
    EXPECT_EQ(at(6, 4), detail::pointer::plain_bottom) << offset;  // a blank does not
    pointer.lift();
  }
}

TEST_F(PointerOnScreen, LiftingGivesEveryCellItsCharacterBack) {
  const auto before = video.page(0);
  const std::vector<std::uint8_t> image(before.begin(), before.end());
  for (const int offset : {0, 3, 5}) {
    point(offset);
    pointer.lift();
    EXPECT_FALSE(pointer.shown());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), video.page(0).begin())) << offset;
  }
  // A cell written while the pointer showed keeps what was written.
  point(0);
  video.page(0)[((4 * 80) + 2) * 2] = 'x';
  pointer.lift();
  EXPECT_EQ(at(5, 3), 'x');
  EXPECT_EQ(at(6, 3), 0xBA);
}

TEST_F(PointerOnScreen, InTheLastRowOnlyThatRowIsWritten) {
  pointer.reset(639, 199);  // row 25, column 80: scan offset 12, pixel offset 2 at the limits
  pointer.show();
  EXPECT_EQ(at(25, 80), detail::pointer::plain_top);
  const auto page = video.page(0);
  for (const std::uint8_t code : detail::pointer::codes) {
    if (code == detail::pointer::plain_top) continue;
    EXPECT_EQ(std::count(page.begin(), page.end(), code), 0) << int(code);
  }
}

TEST_F(PointerOnScreen, IsRedrawnOnlyWhenItMoved) {
  point(0);
  const auto changes = font.changes();
  pointer.show();
  EXPECT_EQ(font.changes(), changes);
  pointer.follow(0, 0, 24, 32);  // one cell right
  pointer.show();
  EXPECT_GT(font.changes(), changes);
  EXPECT_EQ(at(5, 3), 0xC9);
  EXPECT_EQ(at(5, 4), detail::pointer::left_top);
}

}  // namespace
}  // namespace forms::testing
