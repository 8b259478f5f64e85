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
#include <vector>

namespace platform {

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

// The character generator of an EGA or VGA adapter: 256 glyphs of 16 scan lines, bit 7
// the leftmost pixel, read and written one at a time. Only a front end that draws the
// glyphs itself (the window) provides one; the terminal and headless front ends do not.
class CharacterGenerator {
 public:
  using Glyph = std::array<std::uint8_t, 16>;
  virtual ~CharacterGenerator() = default;
  [[nodiscard]] virtual Glyph read_glyph(std::uint8_t code) const = 0;
  virtual void write_glyph(std::uint8_t code, const Glyph& glyph) = 0;
};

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

  // The BIOS data area byte 0040:0049 itself. Programs poke it (the mouse reset looks at
  // it); unlike set_mode this changes nothing else.
  void poke_mode_byte(std::uint8_t value) { mode_byte_ = value; }

  // --- video memory ---
  // Segment of the text-mode video memory: B800h in modes 2 and 3, B000h in mode 7,
  // none in any other mode (no direct access).
  [[nodiscard]] std::optional<std::uint16_t> segment() const;
  // The 32 KiB at that segment (page n at offset n * 4096).
  [[nodiscard]] std::span<std::uint8_t, video::memory_bytes> memory() { return memory_; }
  [[nodiscard]] std::span<const std::uint8_t, video::memory_bytes> memory() const { return memory_; }
  // The 4000 screen bytes of a page.
  [[nodiscard]] std::span<std::uint8_t, video::screen_bytes> page(std::uint8_t page);
  [[nodiscard]] std::span<const std::uint8_t, video::screen_bytes> page(std::uint8_t page) const;
  // One cell of a page, 1-based row and column.
  [[nodiscard]] std::uint8_t char_at(std::uint8_t page, int row, int col) const;
  [[nodiscard]] std::uint8_t attr_at(std::uint8_t page, int row, int col) const;

 private:
  AdapterKind kind_;
  CharacterGenerator* generator_;
  std::uint8_t mode_byte_ = video::mode_colour_text;
  std::uint8_t active_page_ = 0;
  bool blink_ = true;
  CursorShape shape_{};
  std::array<CursorPos, video::page_count> cursors_{};
  std::array<std::uint8_t, video::memory_bytes> memory_{};
};

}  // namespace platform
