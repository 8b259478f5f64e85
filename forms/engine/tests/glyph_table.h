#pragma once
// A character generator for tests: 256 glyphs in memory, each code starting with a
// pattern of its own that no picture of the engine has, so that a test can tell every
// shape apart and see what was written.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/video.h"

namespace forms::testing {

using Glyph = platform::CharacterGenerator::Glyph;

class GlyphTable final : public platform::CharacterGenerator {
 public:
  GlyphTable() { reset(); }

  // The glyph a code has before anything is loaded: rows 1-14 carry the code itself
  // and its scan line, rows 0 and 15 stay blank as in a real font.
  [[nodiscard]] static Glyph standard(std::uint8_t code) {
    Glyph g{};
    for (std::size_t i = 1; i + 1 < g.size(); ++i) g[i] = static_cast<std::uint8_t>(code ^ (i << 4 | i));
    return g;
  }
  // Every code back to its standard glyph, as a program does that reloads the font.
  void reset() {
    for (std::size_t c = 0; c < glyphs_.size(); ++c) glyphs_[c] = standard(static_cast<std::uint8_t>(c));
  }

  [[nodiscard]] Glyph read_glyph(std::uint8_t code) const override { return glyphs_[code]; }
  void write_glyph(std::uint8_t code, const Glyph& glyph) override {
    glyphs_[code] = glyph;
    ++writes_;
    if (on_write) on_write(code, glyph);
  }
  // Called after every write, for tests that follow the writes one by one.
  std::function<void(std::uint8_t code, const Glyph& glyph)> on_write;

  [[nodiscard]] const std::array<Glyph, 256>& glyphs() const { return glyphs_; }
  [[nodiscard]] int writes() const { return writes_; }

 private:
  std::array<Glyph, 256> glyphs_{};
  int writes_ = 0;
};

}  // namespace forms::testing
