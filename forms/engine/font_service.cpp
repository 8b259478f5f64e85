#include "forms/engine/font_service.h"

#include <algorithm>

namespace forms::font {

platform::AdapterKind detect(platform::VideoAdapter& video) {
  if (video.character_generator() == nullptr) return platform::AdapterKind::none;
  return video.adapter();
}

Glyph read_glyph(const platform::VideoAdapter& video, std::uint8_t code) {
  const auto* generator = video.character_generator();
  return generator != nullptr ? generator->read_glyph(code) : Glyph{};
}

void write_glyph(platform::VideoAdapter& video, std::uint8_t code, const Glyph& glyph) {
  if (auto* generator = video.character_generator()) generator->write_glyph(code, glyph);
}

int escbfini(platform::VideoAdapter& video, std::uint8_t& adapter) {
  adapter = static_cast<std::uint8_t>(detect(video));
  return adapter;
}

int escbfget(const platform::VideoAdapter& video, std::uint8_t code, std::span<std::uint8_t, glyph_bytes> glyph) {
  const Glyph g = read_glyph(video, code);
  std::copy(g.begin(), g.end(), glyph.begin());
  return 0;
}

int escbfset(platform::VideoAdapter& video, std::uint8_t code, std::span<const std::uint8_t, glyph_bytes> glyph) {
  Glyph g{};
  std::copy(glyph.begin(), glyph.end(), g.begin());
  write_glyph(video, code, g);
  return 0;
}

}  // namespace forms::font
