#pragma once
// The adapter's ROM font: 256 glyphs of 8 x 16 pixels in code page 437 order, 16 bytes
// each, one per scan line from the top, bit 7 the leftmost pixel. Generated at build time
// from the console font named by the CMake setting ORDALIS_VGA_FONT.
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::pc::vga {

inline constexpr std::size_t rom_font_bytes = 256 * 16;
extern const std::array<std::uint8_t, rom_font_bytes> rom_font_8x16;

}  // namespace platform::pc::vga
