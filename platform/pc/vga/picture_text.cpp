/*
 * Recovers text from a rendered picture by comparing pixels. A map from glyph bitmap to character
 * code is built from the font first; match() then splits a cell into two colours, turns it into a
 * bitmap and looks that up. The font must hold the glyphs the picture was drawn with, because the
 * lookup needs all 8 x 16 bits to agree.
 */
#include "platform/pc/vga/picture_text.h"

#include <map>
#include <optional>
#include <utility>

#include "platform/runtime/cp437.h"

namespace platform::pc::vga {

namespace {

using Glyph = CharacterGenerator::Glyph;

// The first code for every distinct glyph, the blank for blank cells; letters, digits and
// punctuation win over pictures that look the same.
std::map<Glyph, std::uint8_t> glyph_codes(const CharacterGenerator& font) {
  std::map<Glyph, std::uint8_t> codes;
  codes.emplace(font.read_glyph(' '), ' ');
  for (int code = 0x20; code < 0x7F; ++code) codes.emplace(font.read_glyph(static_cast<std::uint8_t>(code)), code);
  for (int code = 0; code < 256; ++code) codes.emplace(font.read_glyph(static_cast<std::uint8_t>(code)), code);
  return codes;
}

CellText match(const Picture& picture, const std::map<Glyph, std::uint8_t>& codes, int row, int col) {
  // Rows and columns count from 1: row 2, column 3 starts at x = 18, y = 16.
  const int x0 = (col - 1) * cell_width;
  const int y0 = (row - 1) * cell_height;
  std::uint8_t a = picture.at(x0, y0);
  std::optional<std::uint8_t> b;
  for (int y = 0; y < cell_height; ++y)
    for (int x = 0; x < cell_width; ++x) {
      const std::uint8_t p = picture.at(x0 + x, y0 + y);
      if (p == a) continue;
      if (b && p != *b) return {};
      b = p;
    }
  if (!b) return {' ', true, a, a};
  // The corner pixel's colour is tried as the background first; the swapped reading is reached
  // only when that one fails.
  for (const auto& [fg, bg] : {std::pair{*b, a}, std::pair{a, *b}}) {
    Glyph g{};
    for (int y = 0; y < cell_height; ++y)
      for (int x = 0; x < 8; ++x)
        if (picture.at(x0 + x, y0 + y) == fg) g[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    const auto it = codes.find(g);
    if (it == codes.end()) continue;
    bool ninth_ok = true;
    for (int y = 0; y < cell_height && ninth_ok; ++y) {
      // The lookup covers 8 columns, so the ninth is checked here: C4h with a row of FFh needs it
      // in the foreground, 'A' needs it in the background.
      const bool set = repeats_ninth_column(it->second) && (g[static_cast<std::size_t>(y)] & 1);
      ninth_ok = (picture.at(x0 + 8, y0 + y) == fg) == set;
    }
    if (ninth_ok) return {it->second, true, fg, bg};
  }
  return {};
}

}  // namespace

CellText cell_text(const Picture& picture, const CharacterGenerator& font, int row, int col) {
  // Builds the whole map for a single cell; picture_text builds it once for its 2000.
  return match(picture, glyph_codes(font), row, col);
}

std::string picture_text(const Picture& picture, const CharacterGenerator& font) {
  const auto codes = glyph_codes(font);
  std::string out;
  for (int row = 1; row <= video::rows; ++row) {
    std::string line;
    for (int col = 1; col <= video::cols; ++col)
      runtime::cp437::append_utf8(line, runtime::cp437::to_unicode(match(picture, codes, row, col).code));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace platform::pc::vga
