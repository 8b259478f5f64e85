/*
 * Turns bytes from the page into typed events and builds the byte strings that go back to it.
 * decode_from_page() checks the size, picks a decoder by the first byte and hands on its result; a
 * decoder gives either a fully checked event or nullopt, so a caller does not see half-read
 * fields. Each encoder starts a string with the type byte and appends its fields in wire order.
 * Nothing here keeps state between calls, and the small put and at helpers fix the byte order for
 * both directions.
 */
#include "platform/frontends/web/protocol.h"

#include <algorithm>

#include "platform/pc/vga/frame_renderer.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::web {

namespace {

// Type, action and buttons take 3 bytes, x, y, dx and dy 2 each and the scale 1: 3 + 8 + 1 = 12.
constexpr std::size_t pointer_message_bytes = 12;
constexpr int max_scale = 16;

void put_u16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}
// Bytes 34 12 (hex) give 0x1234. The span is not checked here, so the caller must know that at + 1
// lies inside it.
unsigned u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<unsigned>(b[at] | b[at + 1] << 8);
}
// Going through 16 bits first brings the sign back: FF FF becomes -1, not 65535.
int i16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16_at(b, at)));
}

// Takes one decoded character after another off the front, by the bytes the decoder says it used.
// Empty text passes, so a caller that needs text tests for that itself.
bool valid_utf8(std::string_view s) {
  while (!s.empty()) {
    const auto d = runtime::cp437::decode_utf8(s);
    if (!d) return false;
    s.remove_prefix(d->used);
  }
  return true;
}

// Space and DEL are refused too. A byte from 0x80 up fails one of the two comparisons, whether
// char is signed or not.
bool printable_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

std::optional<FromPageMessage> decode_key(std::span<const std::uint8_t> b) {
  // 10 modifiers key-length key... code-length code...
  if (b.size() < 4) return std::nullopt;
  BrowserKey k;
  k.modifiers = b[1];
  std::size_t at = 2;
  const std::size_t key_len = b[at++];
  // The + 1 keeps room for the length byte of the code, which is read next without a further
  // check. For "a" and "KeyA" the message has 9 bytes: the key ends at 3 + 1 = 4, the code starts
  // at 5, and 5 + 4 is exactly 9.
  if (key_len == 0 || key_len > max_key_text_bytes || at + key_len + 1 > b.size()) return std::nullopt;
  k.key.assign(reinterpret_cast<const char*>(b.data() + at), key_len);
  at += key_len;
  const std::size_t code_len = b[at++];
  // The code may be empty, unlike the key. Testing for equality also refuses a message with bytes
  // left over.
  if (code_len > max_key_text_bytes || at + code_len != b.size()) return std::nullopt;
  k.code.assign(reinterpret_cast<const char*>(b.data() + at), code_len);
  if (!valid_utf8(k.key) || !printable_ascii(k.code)) return std::nullopt;
  return k;
}

std::optional<FromPageMessage> decode_pointer(std::span<const std::uint8_t> b) {
  if (b.size() != pointer_message_bytes) return std::nullopt;
  BrowserPointer p;
  // Tested before the cast, so that only the three known actions become a MouseAction.
  if (b[1] > 2 || b[2] > 7) return std::nullopt;
  p.action = static_cast<MouseAction>(b[1]);
  p.buttons = b[2];
  p.x = static_cast<int>(u16_at(b, 3));
  p.y = static_cast<int>(u16_at(b, 5));
  p.dx = i16_at(b, 7);
  p.dy = i16_at(b, 9);
  p.scale = b[11];
  // x and y were read as unsigned, so the upper bound alone is enough for them.
  if (p.x >= pc::vga::frame_width || p.y >= pc::vga::frame_height || p.scale < 1 || p.scale > max_scale)
    return std::nullopt;
  return p;
}

}  // namespace

std::optional<FromPageMessage> decode_from_page(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > max_from_page_bytes) return std::nullopt;
  // The enum has a fixed underlying type, so casting an unknown byte is well defined; it matches
  // no case and ends in the nullopt below.
  switch (static_cast<FromPage>(bytes[0])) {
    case FromPage::key: return decode_key(bytes);
    case FromPage::pointer: return decode_pointer(bytes);
  }
  return std::nullopt;
}

std::string encode_key(const BrowserKey& key) {
  std::string out{static_cast<char>(FromPage::key), static_cast<char>(key.modifiers)};
  // Each length has one byte and is not checked here; the decoder takes at most max_key_text_bytes
  // for either text.
  out.push_back(static_cast<char>(key.key.size()));
  out += key.key;
  out.push_back(static_cast<char>(key.code.size()));
  out += key.code;
  return out;
}

std::string encode_pointer(const BrowserPointer& p) {
  std::string out{static_cast<char>(FromPage::pointer), static_cast<char>(p.action), static_cast<char>(p.buttons)};
  put_u16(out, static_cast<unsigned>(p.x));
  put_u16(out, static_cast<unsigned>(p.y));
  // The cast keeps the two's complement bits: -2 goes out as 0xFFFE, and i16_at() reads it back as
  // -2.
  put_u16(out, static_cast<std::uint16_t>(p.dx));
  put_u16(out, static_cast<std::uint16_t>(p.dy));
  out.push_back(static_cast<char>(p.scale));
  return out;
}

Glyphs glyphs_of(const CharacterGenerator& font) {
  Glyphs g{};
  for (std::size_t code = 0; code < 256; ++code) {
    const auto glyph = font.read_glyph(static_cast<std::uint8_t>(code));
    std::copy(glyph.begin(), glyph.end(), g.begin() + static_cast<std::ptrdiff_t>(code * glyph.size()));
  }
  return g;
}

std::string encode_font(const Glyphs& glyphs) {
  std::string out(1, static_cast<char>(ToPage::font));
  out.append(reinterpret_cast<const char*>(glyphs.data()), glyphs.size());
  return out;
}

// A changed glyph costs 17 bytes, its code and 16 lines. 240 of them make 1 + 240 * 17 = 4081
// bytes, still below the 4097 of a whole font; 241 make 4098, and the font goes instead.
std::string encode_glyph_changes(const Glyphs& now, const Glyphs& shown) {
  constexpr std::size_t lines = CharacterGenerator::glyph_lines;
  std::string out(1, static_cast<char>(ToPage::glyphs));
  for (std::size_t code = 0; code < 256; ++code) {
    const auto* a = now.data() + code * lines;
    if (std::equal(a, a + lines, shown.data() + code * lines)) continue;
    out.push_back(static_cast<char>(code));
    out.append(reinterpret_cast<const char*>(a), lines);
  }
  if (out.size() == 1) return {};
  return out.size() < font_message_bytes ? out : encode_font(now);
}

std::string encode_beep() { return {static_cast<char>(ToPage::beep)}; }

std::string encode_ended(std::string_view utf8) {
  std::string out{static_cast<char>(ToPage::ended)};
  // The type byte counts towards the limit, hence the - 1.
  out.append(utf8.substr(0, max_to_page_bytes - 1));
  return out;
}

std::string encode_download_start(std::string_view name, std::size_t size) {
  std::string out{static_cast<char>(ToPage::download)};
  put_u32(out, static_cast<std::uint32_t>(size));
  out.append(name.substr(0, 255));
  return out;
}

std::string encode_download_part(std::string_view bytes) {
  std::string out{static_cast<char>(ToPage::download_part)};
  // What exceeds one part is cut off without notice, so the caller has to split the file itself.
  out.append(bytes.substr(0, download_part_bytes));
  return out;
}

}  // namespace platform::frontends::web
