/*
 * Finds out through the video BIOS which adapter is present and copies single glyphs to and from
 * its character generator. The glyph copying itself is done by the VGA font access; the escbf
 * functions wrap detect, read_glyph and write_glyph for callers that want an int result.
 */
#include "forms/engine/font_service.h"

#include <algorithm>

#include "platform/pc/vga/font_access.h"

namespace forms::font {

namespace {
constexpr std::uint8_t block_zero = 0;
}

platform::pc::AdapterKind detect(platform::pc::VideoAdapter& video) {
  namespace answer = platform::pc::bios_answer;
  platform::pc::AdapterKind kind = platform::pc::AdapterKind::none;
  // VGA has to be asked for first: a VGA BIOS answers the EGA query as well and would pass for an
  // EGA.
  if (video.display_combination({}).al == answer::function_supported) {
    kind = platform::pc::AdapterKind::vga;
  } else {
    // An EGA BIOS changes BL; without one it comes back as it went in.
    platform::pc::BiosRegisters in;
    in.bl = answer::ega_information;
    if (video.ega_information(in).bl != answer::ega_information) kind = platform::pc::AdapterKind::ega;
  }
  // Skipped when neither adapter answered, as there are no character blocks to select then.
  if (kind != platform::pc::AdapterKind::none) video.select_character_blocks(block_zero);
  return kind;
}

Glyph read_glyph(platform::pc::VideoAdapter& video, std::uint8_t code) {
  return platform::pc::vga::read_glyph(video, code);
}

void write_glyph(platform::pc::VideoAdapter& video, std::uint8_t code, const Glyph& glyph) {
  platform::pc::vga::write_glyph(video, code, glyph);
}

int escbfini(platform::pc::VideoAdapter& video, std::uint8_t& adapter) {
  adapter = static_cast<std::uint8_t>(detect(video));
  return adapter;
}

int escbfget(platform::pc::VideoAdapter& video, std::uint8_t code, std::span<std::uint8_t, glyph_bytes> glyph) {
  const Glyph g = read_glyph(video, code);
  std::copy(g.begin(), g.end(), glyph.begin());
  return 0;
}

int escbfset(platform::pc::VideoAdapter& video, std::uint8_t code, std::span<const std::uint8_t, glyph_bytes> glyph) {
  Glyph g{};
  std::copy(glyph.begin(), glyph.end(), g.begin());
  write_glyph(video, code, g);
  return 0;
}

}  // namespace forms::font
