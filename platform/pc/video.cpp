/*
 * Models the text side of a PC display adapter: pages of character and attribute bytes, a cursor
 * per page, the registers behind the ports, and the font in plane 2. Cells can be reached in two
 * ways. The BIOS-style calls go straight to a page and ignore the registers, while read_memory and
 * write_memory act as the processor's view, where the registers decide whether an access lands in
 * the text pages or in the font. The generator is passed in as a pointer and may be null. Without
 * an adapter the ports are dead, yet the text pages still work.
 */
#include "platform/pc/video.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/vga/rom_font.h"

namespace platform::pc {

namespace {
void clear_memory(std::span<std::uint8_t> mem) {
  // Memory holds character and attribute in pairs, so clearing means blanks in the default colour,
  // not zero bytes.
  for (std::size_t i = 0; i + 1 < mem.size(); i += 2) {
    mem[i] = ' ';
    mem[i + 1] = video::default_attribute;
  }
}
// A page number that is too high is clamped to the last page, which keeps every index into
// cursors_ and memory_ in range.
std::size_t page_index(std::uint8_t page) { return std::min<std::size_t>(page, video::page_count - 1); }
}  // namespace

std::bitset<video::rows> video::changed_rows(std::span<const std::uint8_t, screen_bytes> a,
                                             std::span<const std::uint8_t, screen_bytes> b) {
  // A row is 160 bytes, attributes included, so a change of colour alone marks it: a difference at
  // byte 330 sets bit 2.
  constexpr std::size_t row_bytes = cols * 2;
  std::bitset<rows> changed;
  for (std::size_t r = 0; r < rows; ++r)
    changed[r] = std::memcmp(a.data() + r * row_bytes, b.data() + r * row_bytes, row_bytes) != 0;
  return changed;
}

// --- character generator ---

CharacterGenerator::Glyph CharacterGenerator::read_glyph(std::uint8_t code) const {
  Glyph g{};
  // Only the first 16 bytes of a code's 32-byte slot belong to the glyph.
  std::copy_n(plane2_.begin() + static_cast<std::ptrdiff_t>(code * bytes_per_code), glyph_lines, g.begin());
  return g;
}

void CharacterGenerator::write_glyph(std::uint8_t code, const Glyph& glyph) {
  for (std::size_t i = 0; i < glyph_lines; ++i) write_byte(code * bytes_per_code + i, glyph[i]);
}

std::uint8_t CharacterGenerator::read_byte(std::size_t offset) const {
  return offset < plane2_.size() ? plane2_[offset] : 0;
}

void CharacterGenerator::write_byte(std::size_t offset, std::uint8_t value) {
  // Writing the value already there leaves changes_ alone, so the counter moves only when the font
  // really differs.
  if (offset >= plane2_.size() || plane2_[offset] == value) return;
  plane2_[offset] = value;
  ++changes_;
}

void CharacterGenerator::load_rom_font() {
  for (std::size_t code = 0; code < 256; ++code)
    for (std::size_t line = 0; line < bytes_per_code; ++line)
      write_byte(code * bytes_per_code + line, line < glyph_lines ? vga::rom_font_8x16[code * glyph_lines + line] : 0);
}

// --- video adapter ---

VideoAdapter::VideoAdapter(AdapterKind kind, CharacterGenerator* generator) : kind_(kind), generator_(generator) {
  // The generator is left as it is; the ROM font gets in through set_mode or load_rom_font.
  clear_memory(memory_);
  reset_registers();
}

void VideoAdapter::reset_registers() {
  sequencer_.fill(0);
  graphics_.fill(0);
  // These values bring processor accesses back to the text pages after a program has switched to
  // sequential planes for the font.
  sequencer_[sequencer::map_mask] = sequencer::text_map_mask;
  sequencer_[sequencer::memory_mode] = sequencer::text_memory_mode;
  graphics_[graphics::mode] = graphics::text_mode;
  graphics_[graphics::miscellaneous] = graphics::text_miscellaneous;
}

void VideoAdapter::set_mode(std::uint8_t mode) {
  // Any mode byte is accepted; for one that is not a text mode known here, segment() gives
  // nullopt.
  mode_byte_ = mode;
  active_page_ = 0;
  cursors_.fill({});
  shape_ = {};
  clear_memory(memory_);
  reset_registers();
  // Glyphs a program has redefined are lost with a mode set.
  if (generator_) generator_->load_rom_font();
}

BiosRegisters VideoAdapter::display_combination(BiosRegisters in) const {
  // Unchanged registers are the answer of an adapter without this function: the caller sees AL
  // lacking the supported code.
  if (kind_ != AdapterKind::vga) return in;
  in.al = bios_answer::function_supported;
  in.bl = bios_answer::vga_colour_display;
  in.bh = 0;
  return in;
}

BiosRegisters VideoAdapter::ega_information(BiosRegisters in) const {
  // BL carries the subfunction in and the memory size out, so a BL that comes back unchanged means
  // no EGA or VGA.
  if (kind_ == AdapterKind::none || in.bl != bios_answer::ega_information) return in;
  in.bh = bios_answer::colour_mode;
  in.bl = bios_answer::memory_256k;
  in.ch = 0;
  in.cl = bios_answer::enhanced_display;
  return in;
}

void VideoAdapter::select_character_blocks(std::uint8_t bl) {
  if (kind_ != AdapterKind::none) sequencer_[sequencer::character_map_select] = bl;
}

void VideoAdapter::load_rom_font(std::uint8_t bl) {
  if (generator_ && bl == 0) generator_->load_rom_font();
}

void VideoAdapter::out(std::uint16_t port, std::uint8_t value) {
  if (kind_ == AdapterKind::none) return;
  switch (port) {
    case vga_port::sequencer_index: sequencer_index_ = value; break;
    case vga_port::sequencer_data:
      // An index past the register array is kept, but data written to it is dropped and reading it
      // gives FFh.
      if (sequencer_index_ < sequencer_.size()) sequencer_[sequencer_index_] = value;
      break;
    case vga_port::graphics_index: graphics_index_ = value; break;
    case vga_port::graphics_data:
      if (graphics_index_ < graphics_.size()) graphics_[graphics_index_] = value;
      break;
    default: break;
  }
}

void VideoAdapter::out16(std::uint16_t port, std::uint16_t value) {
  // The low byte goes first because it selects the register the high byte is written to: 0402h
  // selects index 2, then stores 04h there.
  out(port, static_cast<std::uint8_t>(value & 0xFF));
  out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t VideoAdapter::in(std::uint16_t port) const {
  if (kind_ == AdapterKind::none) return 0xFF;
  switch (port) {
    case vga_port::sequencer_index: return sequencer_index_;
    case vga_port::sequencer_data: return sequencer_register(sequencer_index_);
    case vga_port::graphics_index: return graphics_index_;
    case vga_port::graphics_data: return graphics_register(graphics_index_);
    default: return 0xFF;
  }
}

std::uint8_t VideoAdapter::sequencer_register(std::uint8_t index) const {
  return kind_ != AdapterKind::none && index < sequencer_.size() ? sequencer_[index] : 0xFF;
}

std::uint8_t VideoAdapter::graphics_register(std::uint8_t index) const {
  return kind_ != AdapterKind::none && index < graphics_.size() ? graphics_[index] : 0xFF;
}

// With odd/even addressing the processor's even bytes are plane 0 (characters) and the odd
// ones plane 1 (attributes): the text pages as memory_ keeps them. With sequential planes
// a byte of plane 0 or 1 at `offset` is the one odd/even addressing puts at the even
// address with the plane as its low bit.
std::uint8_t VideoAdapter::read_memory(std::size_t offset) const {
  if (offset >= memory_.size()) return 0xFF;
  // Reads follow the graphics controller's mode and writes the sequencer's memory mode, so a
  // program must switch both to read and write the font.
  if (kind_ == AdapterKind::none || (graphics_[graphics::mode] & graphics::odd_even_reads)) return memory_[offset];
  switch (graphics_[graphics::read_map_select] & 0x03) {
    // At offset 5, plane 0 gives memory_[4] and plane 1 gives memory_[5].
    case 0: return memory_[offset & ~std::size_t{1}];
    case 1: return memory_[offset | 1];
    case 2: return generator_ ? generator_->read_byte(offset) : 0xFF;
    default: return 0xFF;  // plane 3 is not used in text modes
  }
}

void VideoAdapter::write_memory(std::size_t offset, std::uint8_t value) {
  if (offset >= memory_.size()) return;
  const std::uint8_t planes = kind_ == AdapterKind::none ? sequencer::text_map_mask : sequencer_[sequencer::map_mask];
  if (kind_ == AdapterKind::none || !(sequencer_[sequencer::memory_mode] & sequencer::odd_even_off)) {
    // The map mask still applies here: with 02h, a write to offset 6 is dropped and one to offset
    // 7 stored.
    if (planes & (offset & 1 ? 0x02 : 0x01)) memory_[offset] = value;
    return;
  }
  if (planes & 0x01) memory_[offset & ~std::size_t{1}] = value;
  if (planes & 0x02) memory_[offset | 1] = value;
  if ((planes & 0x04) && generator_) generator_->write_byte(offset, value);
}

void VideoAdapter::set_active_page(std::uint8_t page) {
  // An invalid page is ignored here, not clamped as in the cursor and cell calls.
  if (page < video::page_count) active_page_ = page;
}

// The position is stored unchecked; the calls that use it guard against cells off the screen.
void VideoAdapter::set_cursor(std::uint8_t page, CursorPos pos) { cursors_[page_index(page)] = pos; }

CursorPos VideoAdapter::cursor(std::uint8_t page) const { return cursors_[page_index(page)]; }

void VideoAdapter::write_char_attr(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, int count) {
  const CursorPos c = cursor(page);
  auto cells = this->page(page);
  std::size_t cell = static_cast<std::size_t>(c.row) * video::cols + c.col;
  // The run flows into the next row, stops at the end of the screen and does not move the cursor:
  // from row 24, column 78 (counted from 0), a count of 5 writes cells 1998 and 1999 only.
  for (int i = 0; i < count && cell < video::rows * video::cols; ++i, ++cell) {
    cells[cell * 2] = ch;
    cells[cell * 2 + 1] = attr;
  }
}

std::pair<std::uint8_t, std::uint8_t> VideoAdapter::read_char_attr(std::uint8_t page) const {
  const CursorPos c = cursor(page);
  const std::size_t cell =
      std::min<std::size_t>(static_cast<std::size_t>(c.row) * video::cols + c.col, video::rows * video::cols - 1);
  auto cells = this->page(page);
  return {cells[cell * 2], cells[cell * 2 + 1]};
}

std::optional<std::uint16_t> VideoAdapter::segment() const {
  switch (mode_byte_) {
    case video::mode_bw_text:
    case video::mode_colour_text: return video::colour_segment;
    case video::mode_mono_text: return video::mono_segment;
    default: return std::nullopt;
  }
}

std::span<std::uint8_t, video::screen_bytes> VideoAdapter::page(std::uint8_t page) {
  // The span points into memory_, so writing through it changes the page directly, whatever the
  // map mask says.
  return std::span<std::uint8_t, video::screen_bytes>(memory_.data() + page_index(page) * video::page_bytes,
                                                      video::screen_bytes);
}

std::span<const std::uint8_t, video::screen_bytes> VideoAdapter::page(std::uint8_t page) const {
  return std::span<const std::uint8_t, video::screen_bytes>(memory_.data() + page_index(page) * video::page_bytes,
                                                            video::screen_bytes);
}

std::uint8_t VideoAdapter::char_at(std::uint8_t page, int row, int col) const {
  const auto cells = this->page(page);
  // Row and column count from 1, unlike cursor positions, and are clamped: row 0 reads as row 1,
  // column 81 as column 80.
  const auto cell = static_cast<std::size_t>(std::clamp(row, 1, video::rows) - 1) * video::cols +
                    static_cast<std::size_t>(std::clamp(col, 1, video::cols) - 1);
  return cells[cell * 2];
}

std::uint8_t VideoAdapter::attr_at(std::uint8_t page, int row, int col) const {
  const auto cells = this->page(page);
  const auto cell = static_cast<std::size_t>(std::clamp(row, 1, video::rows) - 1) * video::cols +
                    static_cast<std::size_t>(std::clamp(col, 1, video::cols) - 1);
  // The attribute is the odd byte of the pair.
  return cells[cell * 2 + 1];
}

}  // namespace platform::pc
