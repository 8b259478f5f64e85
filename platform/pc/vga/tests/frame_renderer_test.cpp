// The VGA picture of the text screen: cells of 9 x 16 from the character generator, the
// ninth column, colours and blinking, the hardware cursor, the driver's pointer, PNG.
#include "platform/pc/vga/frame_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/frontends/headless/headless.h"
#include "platform/pc/vga/font_access.h"
#include "platform/pc/vga/picture_text.h"
#include "platform/pc/vga/png.h"
#include "platform/testing/test_files.h"

namespace platform::pc::vga {
namespace {

using frontends::headless::Headless;
using frontends::headless::Options;

// A VGA machine showing a few cells, and its picture.
struct Fixture {
  Headless h{Options{.adapter = AdapterKind::vga}};
  std::unique_ptr<Picture> pic = std::make_unique<Picture>();

  VideoAdapter& video() { return h.machine().video(); }
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    video().set_cursor(0, {static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(col - 1)});
    video().write_char_attr(0, ch, attr);
  }
  const Picture& render(BlinkPhase phase = {}) {
    render_frame(h.machine().frame(), *video().character_generator(), phase, *pic);
    return *pic;
  }
  // The 9 pixels of one scan line of a cell as '#' (foreground `fg`) and '.'.
  std::string line(int row, int col, int scan, std::uint8_t fg) const {
    std::string s;
    for (int x = 0; x < cell_width; ++x)
      s += pic->at((col - 1) * cell_width + x, (row - 1) * cell_height + scan) == fg ? '#' : '.';
    return s;
  }
};

TEST(FrameRenderer, CellsAreTheGlyphsWithTheNinthColumnOfLineGraphics) {
  Fixture f;
  f.video().set_cursor_shape({0x20, 0});  // no cursor in the way
  struct Case {
    std::uint8_t code;
    int scan;
    std::string pixels;
  };
  const Case cases[] = {
      {'A', 5, "##...##.."},   // a letter: the ninth column blank
      {0xC4, 7, "#########"},  // ─ runs on into the ninth column
      {0xDB, 0, "#########"},  // █
      {0xDD, 0, "####....."},  // ▌: its eighth column is off, so is the ninth
      {0xB3, 3, "...##...."},  // │ lies outside C0h-DFh
      {0xB0, 0, "...#...#."},  // ░, a code just below the range, keeps a blank ninth column
      {0xE5, 0, "........."},
  };
  int col = 1;
  for (const auto& c : cases) f.put(2, col++, c.code, 0x1F);
  f.render();
  col = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(f.line(2, col, c.scan, 0x0F), c.pixels) << "code " << std::hex << int{c.code};
    ++col;
  }
  EXPECT_EQ(f.pic->at(8, 16 + 5), 0x01);  // the background is blue
}

TEST(FrameRenderer, ARedefinedGlyphShowsAtOnce) {
  Fixture f;
  f.put(1, 1, 0xCF, 0x70);
  write_glyph(f.video(), 0xCF, CharacterGenerator::Glyph{0xFF, 0x81});
  f.render();
  EXPECT_EQ(f.line(1, 1, 0, 0x00), "#########");  // 0xCF is a line-graphics code
  EXPECT_EQ(f.line(1, 1, 1, 0x00), "#......##");
  EXPECT_EQ(f.line(1, 1, 2, 0x00), ".........");
}

TEST(FrameRenderer, ColoursAndBlinkingFollowTheBlinkSwitch) {
  Fixture f;
  f.video().set_cursor_shape({0x20, 0});
  f.put(1, 1, 0xDB, 0xCE);  // yellow block on bright red (or blinking on red)
  f.video().set_blink(false);
  f.render({true, false});
  EXPECT_EQ(f.pic->at(0, 0), 0x0E);
  EXPECT_EQ(f.pic->at(8, 0), 0x0E);
  f.put(1, 2, ' ', 0xCE);
  f.render({true, false});
  EXPECT_EQ(f.pic->at(cell_width, 0), 0x0C);  // the bright background

  f.video().set_blink(true);
  f.render({true, true});
  EXPECT_EQ(f.pic->at(0, 0), 0x0E);
  EXPECT_EQ(f.pic->at(cell_width, 0), 0x04);  // bit 7 blinks instead
  f.render({true, false});
  EXPECT_EQ(f.pic->at(0, 0), 0x04);  // the text is off in that phase
}

TEST(FrameRenderer, BlinkPhasesAtTheVgaRate) {
  // Cursor every 8 of 70 retraces a second (114 ms), text every 16 (229 ms).
  EXPECT_EQ(blink_phase(0), (BlinkPhase{true, true}));
  EXPECT_EQ(blink_phase(113), (BlinkPhase{true, true}));
  EXPECT_EQ(blink_phase(115), (BlinkPhase{false, true}));
  EXPECT_EQ(blink_phase(229), (BlinkPhase{true, false}));
  EXPECT_EQ(blink_phase(458), (BlinkPhase{true, true}));
  for (std::int64_t t : {0, 50, 114, 115, 1000, 123456}) {
    const std::int64_t next = next_blink_change_ms(t);
    EXPECT_GT(next, t);
    EXPECT_LE(next - t, 115);
    EXPECT_EQ(blink_phase(next - 1).cursor_on, blink_phase(t).cursor_on) << t;
    EXPECT_NE(blink_phase(next).cursor_on, blink_phase(t).cursor_on) << t;
  }
}

TEST(FrameRenderer, TheHardwareCursorCoversItsScanLines) {
  struct Case {
    CursorShape shape;
    int first, last;
  };
  const Case cases[] = {
      {{6, 7}, 12, 15},                         // the BIOS's 8-line underline, stretched
      {{0, 7}, 0, 15},                          // the full block
      {{0x0D, 0x0E}, 13, 14},                   // already in 16 lines
      {{0x0E, 0x1F}, 14, 15}, {{7, 2}, 14, 5},  // start below the end: none
  };
  for (const auto& c : cases) {
    const auto lines = cursor_lines(c.shape);
    EXPECT_EQ(lines.first, c.first) << int{c.shape.start} << "-" << int{c.shape.end};
    EXPECT_EQ(lines.last, c.last) << int{c.shape.start} << "-" << int{c.shape.end};
  }
  Fixture f;
  f.put(3, 4, ' ', 0x1E);
  f.video().set_cursor(0, {2, 3});
  f.video().set_cursor_shape({0x0D, 0x0E});
  f.render({true, true});
  EXPECT_EQ(f.line(3, 4, 12, 0x0E), ".........");
  EXPECT_EQ(f.line(3, 4, 13, 0x0E), "#########");  // in the cell's foreground colour
  EXPECT_EQ(f.line(3, 4, 14, 0x0E), "#########");
  EXPECT_EQ(f.line(3, 4, 15, 0x0E), ".........");
  f.render({false, true});
  EXPECT_EQ(f.line(3, 4, 13, 0x0E), ".........");
  EXPECT_TRUE(frame_blinks(f.h.machine().frame()));
  f.video().set_cursor_shape({0x2D, 0x0E});  // hidden
  f.render({true, true});
  EXPECT_EQ(f.line(3, 4, 13, 0x0E), ".........");
  EXPECT_FALSE(frame_blinks(f.h.machine().frame()));
}

TEST(FrameRenderer, TheDriversPointerInvertsItsCell) {
  Fixture f;
  auto& mouse = f.h.machine().mouse();
  ASSERT_EQ(mouse.reset(), 0xFFFF);
  mouse.set_position(8 * 9, 8 * 4);  // cell 5, 10
  mouse.show_pointer();
  f.put(5, 10, ' ', 0x1F);
  f.render();
  EXPECT_EQ(f.pic->at(9 * cell_width, 4 * cell_height), 0x06);  // 1Fh ^ 77h = 68h: brown background
  EXPECT_EQ(f.pic->at(8 * cell_width, 4 * cell_height), 0x00);  // the cell beside it keeps its colours
}

TEST(PictureText, ReadsThePictureBackAsTheScreen) {
  Fixture f;
  f.video().set_cursor_shape({0x20, 0});
  auto& con = f.h.machine().console();
  con.write_line("Müller Büromaschinen ╔═╗ 1.234,56 DM █▌");
  f.put(3, 1, 'x', 0x4E);
  f.put(3, 2, 0x01, 0x7F);
  f.render();
  EXPECT_EQ(picture_text(*f.pic, *f.video().character_generator()), f.h.screen() + "\n");
  const auto cell = cell_text(*f.pic, *f.video().character_generator(), 3, 1);
  EXPECT_EQ(cell.code, 'x');
  EXPECT_EQ(cell.fg, 0x0E);
  EXPECT_EQ(cell.bg, 0x04);
  write_glyph(f.video(), 'x', CharacterGenerator::Glyph{0x12, 0x34});
  f.render();
  EXPECT_EQ(cell_text(*f.pic, CharacterGenerator{}, 3, 1).code, '?');  // no ROM glyph looks like it
}

TEST(FramePng, WritesSmallIndexedFilesThatReadBackTheSame) {
  Fixture f;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) f.put(r, c, static_cast<std::uint8_t>(r * 80 + c), static_cast<std::uint8_t>(c));
  f.render();
  testing::TempDir dir;
  std::string error;
  ASSERT_TRUE(write_png(*f.pic, dir / "frame.png", error)) << error;
  EXPECT_LT(std::filesystem::file_size(dir / "frame.png"), 40'000u);
  const auto back = read_png(dir / "frame.png", error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(*back == *f.pic);
  const std::string file = testing::read_file(dir / "frame.png");
  EXPECT_EQ(encode_png(*f.pic), std::vector<std::uint8_t>(file.begin(), file.end()));

  for (const std::string& bad : {std::string(), std::string("\x89PNG\r\n\x1a\n garbage")}) {
    testing::write_file(dir / "bad.png", bad);
    EXPECT_FALSE(read_png(dir / "bad.png", error));
    EXPECT_NE(error.find("Bild"), std::string::npos) << error;
  }
  EXPECT_FALSE(write_png(*f.pic, dir / "missing" / "frame.png", error));
}

}  // namespace
}  // namespace platform::pc::vga
