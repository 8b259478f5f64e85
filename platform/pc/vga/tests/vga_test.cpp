// The VGA character generator: the ROM font against the console font file, one glyph at
// a time through the sequencer and graphics controller, and the adapter test's answers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <vector>

#include "platform/frontends/headless/headless.h"
#include "platform/pc/vga/font_access.h"

namespace platform::pc::vga {
namespace {

using Glyph = CharacterGenerator::Glyph;

// The 256 glyphs of the PSF 1 font file the build generated the ROM font from.
std::vector<std::uint8_t> font_file_glyphs() {
  gzFile f = gzopen(ORDALIS_VGA_FONT, "rb");
  if (!f) return {};
  std::vector<std::uint8_t> data(4 + 256 * 16);
  const int n = gzread(f, data.data(), static_cast<unsigned>(data.size()));
  gzclose(f);
  if (n != static_cast<int>(data.size()) || data[0] != 0x36 || data[1] != 0x04 || data[3] != 16) return {};
  return {data.begin() + 4, data.end()};
}

TEST(CharacterGenerator, StartsWithTheConsoleFontBitForBit) {
  const auto file = font_file_glyphs();
  ASSERT_FALSE(file.empty()) << "cannot read " << ORDALIS_VGA_FONT;
  frontends::headless::Headless h{frontends::headless::Options{.adapter = AdapterKind::vga}};
  auto& v = h.machine().video();
  // A picture, a heart, a capital, the umlaut, a frame line, the block, sharp s, the
  // small square and the last code.
  for (int code : {0x01, 0x03, 0x41, 0x84, 0xC4, 0xDB, 0xE1, 0xFE, 0xFF}) {
    const Glyph g = vga::read_glyph(v, static_cast<std::uint8_t>(code));
    const Glyph want = [&] {
      Glyph w{};
      std::copy_n(file.begin() + code * 16, 16, w.begin());
      return w;
    }();
    EXPECT_EQ(g, want) << "code " << std::hex << code;
  }
  // The second half of every 32-byte slot is not part of the glyph and stays clear.
  const auto* gen = v.character_generator();
  ASSERT_NE(gen, nullptr);
  for (std::size_t offset = 16; offset < 32; ++offset) EXPECT_EQ(gen->read_byte(0x41 * 32 + offset), 0);
}

TEST(CharacterGenerator, GlyphsGoThroughPlaneTwoWhileTheTextPagesStay) {
  frontends::headless::Headless h{frontends::headless::Options{.adapter = AdapterKind::vga}};
  auto& v = h.machine().video();
  const auto text_before = std::vector<std::uint8_t>(v.memory().begin(), v.memory().end());
  const auto changes = v.character_generator()->changes();
  const Glyph tick{0x00, 0x00, 0xFF, 0x01, 0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x80, 0x00, 0xFF, 0x00, 0x00};
  vga::write_glyph(v, 0xD7, tick);

  EXPECT_EQ(vga::read_glyph(v, 0xD7), tick);
  EXPECT_EQ(v.character_generator()->read_glyph(0xD7), tick);  // what a front end draws from
  EXPECT_GT(v.character_generator()->changes(), changes);
  EXPECT_TRUE(std::equal(text_before.begin(), text_before.end(), v.memory().begin()));

  // The text-mode values are back, so the next processor write lands in the page.
  EXPECT_EQ(v.sequencer_register(sequencer::memory_mode), 0x03);
  EXPECT_EQ(v.sequencer_register(sequencer::map_mask), 0x03);
  EXPECT_EQ(v.graphics_register(graphics::read_map_select), 0x00);
  EXPECT_EQ(v.graphics_register(graphics::mode), 0x10);
  EXPECT_EQ(v.graphics_register(graphics::miscellaneous), 0x0E);
  const Glyph blank = vga::read_glyph(v, 0x00);
  v.write_memory(0, 'A');
  EXPECT_EQ(v.char_at(0, 1, 1), 'A');
  EXPECT_EQ(vga::read_glyph(v, 0x00), blank);
}

TEST(CharacterGenerator, PlaneTwoNeedsTheWholeSequence) {
  frontends::headless::Headless h{frontends::headless::Options{.adapter = AdapterKind::vga}};
  auto& v = h.machine().video();
  const Glyph rom = vga::read_glyph(v, 'X');
  // The map mask alone, with odd/even addressing still on, does not reach the font.
  v.out16(vga_port::sequencer_index, sequencer::map_mask | 0x04 << 8);
  v.write_memory('X' * 32, 0xAA);
  EXPECT_EQ(v.character_generator()->read_glyph('X'), rom);
  // With sequential planes it does; byte port writes work like the 16-bit ones.
  v.out(vga_port::sequencer_index, sequencer::memory_mode);
  v.out(vga_port::sequencer_data, 0x07);
  EXPECT_EQ(v.in(vga_port::sequencer_data), 0x07);
  v.write_memory('X' * 32, 0xAA);
  EXPECT_EQ(v.character_generator()->read_glyph('X')[0], 0xAA);
  // Reads come from plane 2 only with odd/even reads off and read map 2.
  EXPECT_NE(v.read_memory('X' * 32), 0xAA);
  v.out16(vga_port::graphics_index, graphics::mode | 0x00 << 8);
  v.out16(vga_port::graphics_index, graphics::read_map_select | 0x02 << 8);
  EXPECT_EQ(v.read_memory('X' * 32), 0xAA);
}

TEST(CharacterGenerator, AModeSetOrTheRomFontCallReloadsTheFont) {
  frontends::headless::Headless h{frontends::headless::Options{.adapter = AdapterKind::vga}};
  auto& v = h.machine().video();
  const Glyph rom = vga::read_glyph(v, 0xCF);
  vga::write_glyph(v, 0xCF, Glyph{});
  v.load_rom_font(0);
  EXPECT_EQ(vga::read_glyph(v, 0xCF), rom);
  vga::write_glyph(v, 0xCF, Glyph{});
  v.set_mode(video::mode_colour_text);
  EXPECT_EQ(vga::read_glyph(v, 0xCF), rom);
}

TEST(CharacterGenerator, WithoutAnAdapterNothingIsThere) {
  frontends::headless::Headless h;
  auto& v = h.machine().video();
  EXPECT_EQ(v.adapter(), AdapterKind::none);
  EXPECT_EQ(v.character_generator(), nullptr);
  v.set_cursor(0, {0, 0});
  v.write_char_attr(0, 'Q', 0x1F);
  vga::write_glyph(v, 0, Glyph{0xFF});
  EXPECT_EQ(v.char_at(0, 1, 1), 'Q');
  EXPECT_EQ(vga::read_glyph(v, 'Q'), Glyph{});
  v.out16(vga_port::sequencer_index, sequencer::memory_mode | 0x07 << 8);
  EXPECT_EQ(v.in(vga_port::sequencer_data), 0xFF);
}

TEST(VideoBios, AdapterTestAnswers) {
  struct Case {
    AdapterKind kind;
    BiosRegisters combination;  // after 1Ah/00h with AL = 00h
    BiosRegisters information;  // after 12h with BL = 10h
  };
  const BiosRegisters untouched{.al = 0x00, .bh = 0x55, .bl = 0x10, .ch = 0x66, .cl = 0x77};
  const Case cases[] = {
      {AdapterKind::none, untouched, untouched},
      {AdapterKind::ega, untouched, {.al = 0x00, .bh = 0x00, .bl = 0x03, .ch = 0x00, .cl = 0x09}},
      {AdapterKind::vga,
       {.al = 0x1A, .bh = 0x00, .bl = 0x08, .ch = 0x66, .cl = 0x77},
       {.al = 0x00, .bh = 0x00, .bl = 0x03, .ch = 0x00, .cl = 0x09}},
  };
  for (const auto& c : cases) {
    CharacterGenerator font;
    VideoAdapter v{c.kind, c.kind == AdapterKind::none ? nullptr : &font};
    EXPECT_EQ(v.display_combination(untouched), c.combination) << static_cast<int>(c.kind);
    EXPECT_EQ(v.ega_information(untouched), c.information) << static_cast<int>(c.kind);
    v.select_character_blocks(0x00);
    EXPECT_EQ(v.sequencer_register(sequencer::character_map_select), c.kind == AdapterKind::none ? 0xFF : 0x00);
  }
}

}  // namespace
}  // namespace platform::pc::vga
