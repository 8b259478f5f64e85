#pragma once
// One glyph read or written the way a program does it on an EGA or VGA: plane 2 of the
// video memory mapped at the text segment through the sequencer and the graphics
// controller, the 16 bytes at code * 32 copied, and the text-mode values restored.
//
//   auto g = platform::pc::vga::read_glyph(machine.video(), 0xCF);
//   g[0] |= 0x80;
//   platform::pc::vga::write_glyph(machine.video(), 0xCF, g);
//
// Without an EGA or VGA (adapter() none) the ports are not there and the text segment is
// just the text pages: a read then gives a blank glyph and a write is left out.
#include <cstdint>

#include "platform/pc/video.h"

namespace platform::pc::vga {

[[nodiscard]] CharacterGenerator::Glyph read_glyph(VideoAdapter& video, std::uint8_t code);
void write_glyph(VideoAdapter& video, std::uint8_t code, const CharacterGenerator::Glyph& glyph);

}  // namespace platform::pc::vga
