#pragma once
// The video adapter as the programs see it through the video BIOS and video memory:
// text modes 3 (colour, segment B800h) and 7 (monochrome, B000h), eight 4096-byte display
// pages with one of them visible, a cursor per page, the blink / bright-background switch
// and, on adapters that have one, a programmable character generator.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace platform::pc {

namespace video {
inline constexpr int rows = 25;
inline constexpr int cols = 80;
inline constexpr std::size_t screen_bytes = rows * cols * 2;  // 4000: (character, attribute) pairs
inline constexpr std::size_t page_bytes = 4096;
inline constexpr int page_count = 8;
inline constexpr std::size_t memory_bytes = page_bytes * page_count;  // 32 KiB
inline constexpr std::uint16_t colour_segment = 0xB800;
inline constexpr std::uint16_t mono_segment = 0xB000;
inline constexpr std::uint8_t mode_colour_text = 3;  // 80 x 25, 16 colours
inline constexpr std::uint8_t mode_bw_text = 2;      // 80 x 25, grey scale
inline constexpr std::uint8_t mode_mono_text = 7;    // 80 x 25, monochrome adapter
inline constexpr std::uint8_t default_attribute = 0x07;

// The 16 colours of the text modes as the VGA's colour table shows them (colour number:
// bit 0 blue, 1 green, 2 red, 3 bright).
struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// clang-format off
inline constexpr std::array<Rgb, 16> palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on
static_assert(palette.size() == 16);

// The rows in which two screens of (character, attribute) pairs differ (bit r: row r), so
// that a front end redraws only what changed since the last frame.
[[nodiscard]] std::bitset<rows> changed_rows(std::span<const std::uint8_t, screen_bytes> a,
                                             std::span<const std::uint8_t, screen_bytes> b);
}  // namespace video

// What the adapter can do beyond plain text (video BIOS 1Ah/00h and 12h/10h).
enum class AdapterKind : std::uint8_t { none = 0, ega = 1, vga = 2 };

// Cursor position of one display page, 0-based as the BIOS keeps it.
struct CursorPos {
  std::uint8_t row = 0;
  std::uint8_t col = 0;
  friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

// Cursor shape: start and end scan line; bit 5 of the start line hides the cursor.
struct CursorShape {
  std::uint8_t start = 6;
  std::uint8_t end = 7;
  static constexpr std::uint8_t hidden_bit = 0x20;
  [[nodiscard]] constexpr bool hidden() const { return (start & hidden_bit) != 0; }
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// The character generator of a VGA: 8 KiB of plane 2 of the video memory, 256 codes of
// 32 bytes each, of which the first 16 (one per scan line from the top, bit 7 the leftmost
// pixel) make the glyph of an 8 x 16 text cell. Loaded with the ROM font at power-on and
// by every mode set. Only front ends that draw the glyphs themselves (the window, the
// headless VGA variant) have one; the terminal has none.
class CharacterGenerator {
 public:
  static constexpr std::size_t bytes_per_code = 32;
  static constexpr std::size_t glyph_lines = 16;
  static constexpr std::size_t memory_bytes = 256 * bytes_per_code;  // 8 KiB
  using Glyph = std::array<std::uint8_t, glyph_lines>;

  CharacterGenerator() { load_rom_font(); }

  [[nodiscard]] Glyph read_glyph(std::uint8_t code) const;
  void write_glyph(std::uint8_t code, const Glyph& glyph);
  // One byte of plane 2 as the processor reaches it while the plane is mapped; offsets
  // beyond the 8 KiB read as 0 and take no writes.
  [[nodiscard]] std::uint8_t read_byte(std::size_t offset) const;
  void write_byte(std::size_t offset, std::uint8_t value);
  // Video BIOS 11h/14h and every mode set: the ROM's 8 x 16 font into all 256 codes.
  void load_rom_font();

  // Counts the changes of any glyph, so that a front end knows when to draw again.
  [[nodiscard]] std::uint64_t changes() const { return changes_; }

 private:
  std::array<std::uint8_t, memory_bytes> plane2_{};
  std::uint64_t changes_ = 0;
};

// The register ports of the EGA/VGA sequencer and graphics controller: an index is
// written to the first port, then the register's value to the next (or both at once as a
// 16-bit OUT of index | value << 8 to the first).
namespace vga_port {
inline constexpr std::uint16_t sequencer_index = 0x3C4;
inline constexpr std::uint16_t sequencer_data = 0x3C5;
inline constexpr std::uint16_t graphics_index = 0x3CE;
inline constexpr std::uint16_t graphics_data = 0x3CF;
}  // namespace vga_port

// Sequencer registers, with the values of the colour text modes.
namespace sequencer {
inline constexpr std::uint8_t map_mask = 0x02;              // planes a processor write reaches; text: 03h (0 and 1)
inline constexpr std::uint8_t character_map_select = 0x03;  // font blocks of both character sets; text: 00h
inline constexpr std::uint8_t memory_mode = 0x04;           // text: 03h; bit 2 set = sequential planes (odd/even off)
inline constexpr std::uint8_t odd_even_off = 0x04;
inline constexpr std::uint8_t text_map_mask = 0x03;
inline constexpr std::uint8_t text_memory_mode = 0x03;
}  // namespace sequencer

// Graphics controller registers, with the values of the colour text modes.
namespace graphics {
inline constexpr std::uint8_t read_map_select = 0x04;  // plane a processor read comes from; text: 00h
inline constexpr std::uint8_t mode = 0x05;             // text: 10h; bit 4 set = odd/even reads
inline constexpr std::uint8_t miscellaneous = 0x06;    // text: 0Eh (B800h, odd/even chained)
inline constexpr std::uint8_t odd_even_reads = 0x10;
inline constexpr std::uint8_t text_mode = 0x10;
inline constexpr std::uint8_t text_miscellaneous = 0x0E;
}  // namespace graphics

// Register values in and out of the video BIOS calls of the adapter test.
struct BiosRegisters {
  std::uint8_t al = 0;
  std::uint8_t bh = 0;
  std::uint8_t bl = 0;
  std::uint8_t ch = 0;
  std::uint8_t cl = 0;
  friend bool operator==(const BiosRegisters&, const BiosRegisters&) = default;
};

namespace bios_answer {
inline constexpr std::uint8_t function_supported = 0x1A;  // AL after 1Ah/00h on a VGA
inline constexpr std::uint8_t vga_colour_display = 0x08;  // BL after 1Ah/00h: VGA with analog colour display
inline constexpr std::uint8_t ega_information = 0x10;     // BL given to 12h; unchanged without an EGA BIOS
inline constexpr std::uint8_t colour_mode = 0x00;         // BH after 12h/10h
inline constexpr std::uint8_t memory_256k = 0x03;         // BL after 12h/10h
inline constexpr std::uint8_t enhanced_display = 0x09;    // CL after 12h/10h: switch settings
}  // namespace bios_answer

class VideoAdapter {
 public:
  // `generator` may be null (no programmable character shapes); it must outlive the adapter.
  explicit VideoAdapter(AdapterKind kind = AdapterKind::none, CharacterGenerator* generator = nullptr);

  // --- video BIOS, interrupt 10h ---
  // 00h: set mode; clears video memory, selects page 0, homes the cursors.
  void set_mode(std::uint8_t mode);
  // 0Fh: current mode (the BIOS data area byte at 0040:0049) and active page.
  [[nodiscard]] std::uint8_t mode() const { return mode_byte_; }
  [[nodiscard]] std::uint8_t active_page() const { return active_page_; }
  // 05h: select the visible page (0..7).
  void set_active_page(std::uint8_t page);
  // 02h / 03h: cursor position of a page.
  void set_cursor(std::uint8_t page, CursorPos pos);
  [[nodiscard]] CursorPos cursor(std::uint8_t page) const;
  // 01h / 03h: cursor shape (one shape for the adapter, as the BIOS keeps it).
  void set_cursor_shape(CursorShape shape) { shape_ = shape; }
  [[nodiscard]] CursorShape cursor_shape() const { return shape_; }
  // 09h: write `count` copies of (character, attribute) at the page's cursor, which stays.
  void write_char_attr(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, int count = 1);
  // 08h: read (character, attribute) at the page's cursor.
  [[nodiscard]] std::pair<std::uint8_t, std::uint8_t> read_char_attr(std::uint8_t page) const;
  // 10h/03h: BL = 1 blinking, BL = 0 bright backgrounds.
  void set_blink(bool blink) { blink_ = blink; }
  [[nodiscard]] bool blink() const { return blink_; }
  // 1Ah/00h and 12h/10h: what the adapter can do; the character generator if any.
  [[nodiscard]] AdapterKind adapter() const { return kind_; }
  [[nodiscard]] CharacterGenerator* character_generator() const { return generator_; }
  // 1Ah/00h, read display combination: on a VGA AL = 1Ah and BL the active display;
  // otherwise the registers come back as they went in.
  [[nodiscard]] BiosRegisters display_combination(BiosRegisters in) const;
  // 12h with BL = 10h, EGA information: on an EGA or VGA BH colour, BL memory size, CH
  // feature bits, CL switch settings; otherwise the registers come back unchanged.
  [[nodiscard]] BiosRegisters ega_information(BiosRegisters in) const;
  // 11h/03h: the font blocks of both character sets (sequencer register 03h). The
  // character generator holds block 0, which the screen always shows.
  void select_character_blocks(std::uint8_t bl);
  // 11h/14h: the ROM's 8 x 16 font into block `bl` (only block 0 exists).
  void load_rom_font(std::uint8_t bl);

  // --- the sequencer and graphics controller ports (EGA and VGA) ---
  void out(std::uint16_t port, std::uint8_t value);
  void out16(std::uint16_t port, std::uint16_t value);  // index in the low byte, value in the high
  [[nodiscard]] std::uint8_t in(std::uint16_t port) const;
  [[nodiscard]] std::uint8_t sequencer_register(std::uint8_t index) const;
  [[nodiscard]] std::uint8_t graphics_register(std::uint8_t index) const;

  // The BIOS data area byte 0040:0049 itself. Programs poke it (the mouse reset looks at
  // it); unlike set_mode this changes nothing else.
  void poke_mode_byte(std::uint8_t value) { mode_byte_ = value; }

  // --- video memory ---
  // Segment of the text-mode video memory: B800h in modes 2 and 3, B000h in mode 7,
  // none in any other mode (no direct access).
  [[nodiscard]] std::optional<std::uint16_t> segment() const;
  // One byte at `offset` of that segment as the processor reaches it through the
  // sequencer and graphics controller: the text pages in the text-mode settings, plane 2
  // (the character generator) once the sequencer maps it (memory mode with odd/even off,
  // map mask 04h for writes; graphics mode without odd/even, read map 02h for reads).
  [[nodiscard]] std::uint8_t read_memory(std::size_t offset) const;
  void write_memory(std::size_t offset, std::uint8_t value);
  // The 32 KiB of text pages at that segment as the text-mode settings show them
  // (page n at offset n * 4096), whatever the sequencer maps.
  [[nodiscard]] std::span<std::uint8_t, video::memory_bytes> memory() { return memory_; }
  [[nodiscard]] std::span<const std::uint8_t, video::memory_bytes> memory() const { return memory_; }
  // The 4000 screen bytes of a page.
  [[nodiscard]] std::span<std::uint8_t, video::screen_bytes> page(std::uint8_t page);
  [[nodiscard]] std::span<const std::uint8_t, video::screen_bytes> page(std::uint8_t page) const;
  // One cell of a page, 1-based row and column.
  [[nodiscard]] std::uint8_t char_at(std::uint8_t page, int row, int col) const;
  [[nodiscard]] std::uint8_t attr_at(std::uint8_t page, int row, int col) const;

 private:
  void reset_registers();

  AdapterKind kind_;
  CharacterGenerator* generator_;
  std::uint8_t mode_byte_ = video::mode_colour_text;
  std::uint8_t active_page_ = 0;
  bool blink_ = true;
  CursorShape shape_{};
  std::array<CursorPos, video::page_count> cursors_{};
  std::uint8_t sequencer_index_ = 0;
  std::uint8_t graphics_index_ = 0;
  std::array<std::uint8_t, 8> sequencer_{};
  std::array<std::uint8_t, 16> graphics_{};
  std::array<std::uint8_t, video::memory_bytes> memory_{};
};

}  // namespace platform::pc
