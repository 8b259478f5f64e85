#pragma once
// The character-shape service of the engine module: the adapter test and reading and
// writing one glyph of the adapter's character generator. The engine uses it for its
// pictures, text cursor and mouse pointer; the animated text programs call it directly
// under its entry names "__escbfini", "__escbfget" and "__escbfset" (here without the
// leading underscores, which C++ keeps for the implementation).
//
//   std::uint8_t adapter = 0;
//   forms::font::escbfini(video, adapter);         // 2 VGA, 1 EGA, 0 neither
//   forms::Glyph g{};
//   forms::font::escbfget(video, 'A', g);
//   forms::font::escbfset(video, 0x01, g);          // code 1 now shows an "A"
//
// Without an EGA or VGA (the terminal) the adapter test answers 0; reading gives a blank
// glyph and writing does nothing.
#include <array>
#include <cstdint>
#include <span>

#include "platform/pc/video.h"

namespace forms {

using Glyph = platform::pc::CharacterGenerator::Glyph;

namespace font {

inline constexpr std::size_t glyph_bytes = 16;  // scan lines used of the 32 per code
static_assert(std::tuple_size_v<Glyph> == glyph_bytes);

// Answers of the adapter test (the adapter byte of escbfini).
inline constexpr std::uint8_t adapter_none = 0;
inline constexpr std::uint8_t adapter_ega = 1;
inline constexpr std::uint8_t adapter_vga = 2;

// The adapter test: VGA when the display-combination query (video BIOS 1Ah/00h) is
// answered, EGA when the EGA-information query (12h/10h) is; for both, character block 0
// is selected for both character sets (11h/03h).
[[nodiscard]] platform::pc::AdapterKind detect(platform::pc::VideoAdapter& video);

// One glyph, read or written through plane 2 of the video memory (the sequencer and
// graphics controller map it at the text segment for the copy).
[[nodiscard]] Glyph read_glyph(platform::pc::VideoAdapter& video, std::uint8_t code);
void write_glyph(platform::pc::VideoAdapter& video, std::uint8_t code, const Glyph& glyph);

// The service as the animated text programs call it; each returns its result (the
// adapter byte for escbfini, 0 for the others).
int escbfini(platform::pc::VideoAdapter& video, std::uint8_t& adapter);
int escbfget(platform::pc::VideoAdapter& video, std::uint8_t code, std::span<std::uint8_t, glyph_bytes> glyph);
int escbfset(platform::pc::VideoAdapter& video, std::uint8_t code, std::span<const std::uint8_t, glyph_bytes> glyph);

}  // namespace font
}  // namespace forms
