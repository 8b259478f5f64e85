#pragma once
// Reading a VGA picture back as text: each 9 x 16 cell is matched against the glyphs of
// a character generator in its two colours. Tests use it to see what a picture (a PNG
// frame, a screenshot of the window) shows, as they read the headless screen.
//
//   const auto text = vga::picture_text(picture, rom_font);   // 25 lines of UTF-8
//   EXPECT_NE(text.find("Anschrift"), std::string::npos);
//
// A cell that no glyph explains (the cursor, a redefined picture, three colours) reads
// as '?'. Cells of one colour read as blanks.
#include <string>

#include "platform/pc/vga/frame_renderer.h"

namespace platform::pc::vga {

struct CellText {
  std::uint8_t code = '?';
  bool matched = false;
  std::uint8_t fg = 0;
  std::uint8_t bg = 0;
};

[[nodiscard]] CellText cell_text(const Picture& picture, const CharacterGenerator& font, int row, int col);
// 25 lines of 80 characters in UTF-8, '\n' after each, trailing blanks removed.
[[nodiscard]] std::string picture_text(const Picture& picture, const CharacterGenerator& font);

}  // namespace platform::pc::vga
