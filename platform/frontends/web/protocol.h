#pragma once
// The messages between a run in the browser and its page, one binary WebSocket message
// each (and one packet each on the channel between the run and the server). The first
// byte names the message; numbers are little-endian.
//
// To the page:
//   font      01, then 256 x 16 bytes: every glyph of the character generator, a byte a
//             scan line from the top, bit 7 the leftmost pixel. Sent at the start and
//             whenever a glyph changed.
//   update    02, flags (bit 0: a state follows), [state], then runs of changed cells:
//             first cell (u16, 0..1999), count (u16), count x (character, attribute).
//   beep      03.
//   download  04 size (u32), the file's name (UTF-8); then `size` bytes in one or more
//             05 messages. The page saves or opens the file as the browser does.
//   ended     06, the German text the page shows: the run is over.
//   glyphs    07, then (code, 16 bytes) for each glyph that changed since the font or
//             the glyphs sent before: the check boxes' pictures and the graphic pointer
//             change a few glyphs at a time.
//
//   state     cursor row, column (0-based), first and last scan line of the cursor
//             (first > last: none), pointer row and column (1-based), bits: 0 cursor
//             visible, 1 attribute bit 7 blinks, 2 monochrome, 3 pointer visible, 4 the
//             mouse driver is in use (the page hides the browser's pointer).
//
// From the page:
//   key       10, modifiers (modifier_bit), the length and the UTF-8 bytes of the
//             KeyboardEvent's `key`, the length and the ASCII bytes of its `code`.
//   pointer   11, action (0 press, 1 release, 2 move), buttons (bit 0 left, 1 right,
//             2 middle, held after the event), x and y in picture pixels (u16), the motion
//             since the last pointer message in device pixels (i16, i16), the scale (u8).
//
// Everything from the page goes through decode_from_page(), which takes any bytes and
// gives nullopt for what it cannot read whole.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/pc/frontend.h"
#include "platform/pc/input.h"
#include "platform/pc/video.h"

namespace platform::frontends::web {

using pc::CharacterGenerator;
using pc::MouseAction;

enum class ToPage : std::uint8_t {
  font = 0x01,
  update = 0x02,
  beep = 0x03,
  download = 0x04,
  download_part = 0x05,
  ended = 0x06,
  glyphs = 0x07
};
enum class FromPage : std::uint8_t { key = 0x10, pointer = 0x11 };

// The largest message either way: a page's message is a key or a pointer event; the run's
// largest is a whole screen of cells or a part of a download.
inline constexpr std::size_t max_from_page_bytes = 64;
inline constexpr std::size_t max_to_page_bytes = 64 * 1024;
inline constexpr std::size_t download_part_bytes = 48 * 1024;
inline constexpr std::size_t max_key_text_bytes = 24;  // of `key` and of `code` each
inline constexpr std::size_t font_message_bytes = 1 + 256 * CharacterGenerator::glyph_lines;
inline constexpr std::size_t state_bytes = 7;

namespace modifier_bit {
inline constexpr std::uint8_t shift = 0x01;
inline constexpr std::uint8_t ctrl = 0x02;
inline constexpr std::uint8_t alt = 0x04;
inline constexpr std::uint8_t altgr = 0x08;     // getModifierState("AltGraph")
inline constexpr std::uint8_t num_lock = 0x10;  // getModifierState("NumLock")
inline constexpr std::uint8_t meta = 0x20;
}  // namespace modifier_bit

namespace state_bit {
inline constexpr std::uint8_t cursor_visible = 0x01;
inline constexpr std::uint8_t blink = 0x02;
inline constexpr std::uint8_t monochrome = 0x04;
inline constexpr std::uint8_t pointer_visible = 0x08;
inline constexpr std::uint8_t mouse_installed = 0x10;
}  // namespace state_bit

// A KeyboardEvent as the page saw it (keydown or its repeats).
struct BrowserKey {
  std::uint8_t modifiers = 0;
  std::string key;   // "a", "ä", "F1", "ArrowUp", "Dead", ...
  std::string code;  // "KeyA", "Numpad8", ...
  friend bool operator==(const BrowserKey&, const BrowserKey&) = default;
};

struct BrowserPointer {
  MouseAction action = MouseAction::move;
  std::uint8_t buttons = 0;
  int x = 0;  // 0..719
  int y = 0;  // 0..399
  int dx = 0;
  int dy = 0;
  int scale = 1;  // 1..16
  friend bool operator==(const BrowserPointer&, const BrowserPointer&) = default;
};

using FromPageMessage = std::variant<BrowserKey, BrowserPointer>;

// One message from the page, or nullopt when it is not one whole valid message (unknown
// type, wrong length, a field out of its range, text that is not UTF-8).
[[nodiscard]] std::optional<FromPageMessage> decode_from_page(std::span<const std::uint8_t> bytes);

// The page's side, for tests and the benchmark: what the script sends.
[[nodiscard]] std::string encode_key(const BrowserKey& key);
[[nodiscard]] std::string encode_pointer(const BrowserPointer& pointer);

// --- to the page ---
// The glyphs of all 256 codes, 16 bytes each, as the page keeps them.
using Glyphs = std::array<std::uint8_t, 256 * CharacterGenerator::glyph_lines>;
[[nodiscard]] Glyphs glyphs_of(const CharacterGenerator& font);
[[nodiscard]] std::string encode_font(const Glyphs& glyphs);
[[nodiscard]] inline std::string encode_font(const CharacterGenerator& font) { return encode_font(glyphs_of(font)); }
// What takes the page from the glyphs `shown` to `now`: the glyphs that differ, or the
// whole font where that is shorter; empty when none differs.
[[nodiscard]] std::string encode_glyph_changes(const Glyphs& now, const Glyphs& shown);
[[nodiscard]] std::string encode_beep();
[[nodiscard]] std::string encode_ended(std::string_view utf8);
// The download of a file: its first message and the parts that follow.
[[nodiscard]] std::string encode_download_start(std::string_view name, std::size_t size);
[[nodiscard]] std::string encode_download_part(std::string_view bytes);

}  // namespace platform::frontends::web
