/*
 * Copies one glyph between the caller and plane 2 of the video memory. Both functions map the
 * plane, move the bytes through the text segment and put the text-mode registers back. Between
 * mapping and restoring, the segment does not show the text pages, so no text output may happen
 * there.
 */
#include "platform/pc/vga/font_access.h"

namespace platform::pc::vga {

namespace {

// Register values while plane 2 is mapped at the text segment.
constexpr std::uint8_t sequential_memory_mode = 0x07;  // odd/even off, extended memory
constexpr std::uint8_t plane2_map_mask = 0x04;
constexpr std::uint8_t plane2_read_map = 0x02;
constexpr std::uint8_t plain_graphics_mode = 0x00;   // write mode 0, read mode 0, no odd/even
constexpr std::uint8_t plane2_miscellaneous = 0x0C;  // B800h window, not chained

void set_sequencer(VideoAdapter& v, std::uint8_t index, std::uint8_t value) {
  // One 16-bit write sets index and data register together: the index goes in the low byte, the
  // value in the high byte, so value 0x04 contributes 0x0400.
  v.out16(vga_port::sequencer_index, static_cast<std::uint16_t>(index | value << 8));
}
void set_graphics(VideoAdapter& v, std::uint8_t index, std::uint8_t value) {
  v.out16(vga_port::graphics_index, static_cast<std::uint16_t>(index | value << 8));
}

enum class Access : std::uint8_t { read, write };

void map_plane2(VideoAdapter& v, Access access) {
  set_sequencer(v, sequencer::memory_mode, sequential_memory_mode);
  // Reads pick their plane by number (2), writes by bit mask (0x04), so each access sets the one
  // register it depends on.
  if (access == Access::read)
    set_graphics(v, graphics::read_map_select, plane2_read_map);
  else
    set_sequencer(v, sequencer::map_mask, plane2_map_mask);
  set_graphics(v, graphics::mode, plain_graphics_mode);
  set_graphics(v, graphics::miscellaneous, plane2_miscellaneous);
}

// Writes fixed text-mode values, not saved ones, and covers the registers of both access kinds, so
// it serves after a read as well as after a write.
void restore_text(VideoAdapter& v) {
  set_graphics(v, graphics::miscellaneous, graphics::text_miscellaneous);
  set_graphics(v, graphics::mode, graphics::text_mode);
  set_sequencer(v, sequencer::map_mask, sequencer::text_map_mask);
  set_graphics(v, graphics::read_map_select, 0x00);
  set_sequencer(v, sequencer::memory_mode, sequencer::text_memory_mode);
}

}  // namespace

CharacterGenerator::Glyph read_glyph(VideoAdapter& video, std::uint8_t code) {
  CharacterGenerator::Glyph g{};
  if (video.adapter() == AdapterKind::none) return g;
  map_plane2(video, Access::read);
  // Code 0xCF starts at 207 * 32 = 6624, and its 16 glyph bytes end at 6639.
  for (std::size_t i = 0; i < g.size(); ++i) g[i] = video.read_memory(code * CharacterGenerator::bytes_per_code + i);
  restore_text(video);
  return g;
}

void write_glyph(VideoAdapter& video, std::uint8_t code, const CharacterGenerator::Glyph& glyph) {
  if (video.adapter() == AdapterKind::none) return;
  map_plane2(video, Access::write);
  for (std::size_t i = 0; i < glyph.size(); ++i)
    video.write_memory(code * CharacterGenerator::bytes_per_code + i, glyph[i]);
  restore_text(video);
}

}  // namespace platform::pc::vga
