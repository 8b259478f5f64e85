#pragma once
// Code page 437: the character set of every text on screen, in files and on the printer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::runtime::cp437 {

// Unicode glyph of every code (table below), including the pictures of 0x00-0x1F and
// 0x7F, so that no code ever reaches a terminal as a control byte. 0x00 shows as a
// blank, 0xFF as a no-break space.
[[nodiscard]] constexpr char32_t to_unicode(std::uint8_t code) noexcept;
[[nodiscard]] std::optional<std::uint8_t> from_unicode(char32_t cp) noexcept;

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t cp);

// CP437 bytes to UTF-8 text (every byte through the table).
[[nodiscard]] std::string to_utf8(std::string_view cp437);

// UTF-8 text to CP437 bytes. Characters without a CP437 code become `replacement`;
// malformed UTF-8 bytes as well. 0x20 is preferred over 0x00 for a blank.
[[nodiscard]] std::string from_utf8(std::string_view utf8, char replacement = '?');

// Decodes one UTF-8 sequence at the front of `in`; returns the code point and the bytes
// used, or nullopt for a malformed or incomplete sequence (used bytes then = 1).
struct Decoded {
  char32_t cp;
  std::size_t used;
};
[[nodiscard]] constexpr std::optional<Decoded> decode_utf8(std::string_view in) noexcept;

// Texts written in the source as UTF-8 and held in code page 437, converted while
// compiling through the table below:
//
//   using namespace platform::runtime::cp437::literals;
//   constexpr std::string_view message = "Ungültige Eingabe!"_cp437;  // "Ung\x81ltige ..."
//   constexpr std::string_view same = platform::runtime::cp437::text<"Ungültige Eingabe!">;
//   constexpr char root = code(U'√');                                 // 0xFB
//
// A character without a code (or malformed UTF-8, or a control character) stops the
// build. A blank is 0x20.
[[nodiscard]] consteval char code(char32_t cp);

// Upper-casing as the programs do it: a-z and the umlauts ä ö ü (0x84 0x94 0x81) to
// Ä Ö Ü (0x8E 0x99 0x9A). Every other code is returned unchanged.
[[nodiscard]] constexpr std::uint8_t to_upper(std::uint8_t c) noexcept {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x84: return 0x8E;
    case 0x94: return 0x99;
    case 0x81: return 0x9A;
    default: return c;
  }
}
[[nodiscard]] constexpr char to_upper(char c) noexcept {
  return static_cast<char>(to_upper(static_cast<std::uint8_t>(c)));
}
void to_upper(std::string& s) noexcept;

}  // namespace platform::runtime::cp437

namespace platform::runtime::cp437 {
namespace detail {
// Kept in the header so that to_unicode can be constexpr.
// clang-format off
inline constexpr std::array<char32_t, 256> table = {
    // 0x00
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    // 0x30
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 0x40
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    // 0x50
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    // 0x60
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    // 0x70
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    // 0x90
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 0xF0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on
static_assert(table.size() == 256);
}  // namespace detail

constexpr char32_t to_unicode(std::uint8_t code) noexcept { return detail::table[code]; }

constexpr std::optional<Decoded> decode_utf8(std::string_view in) noexcept {
  if (in.empty()) return std::nullopt;
  const auto b0 = static_cast<std::uint8_t>(in[0]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (in.size() < len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<std::uint8_t>(in[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Reject overlong forms, surrogates and values beyond Unicode.
  constexpr std::array<char32_t, 5> min_for_len = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, len};
}

consteval char code(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
  // 0x00 also shows as a blank; the blank is 0x20, found above.
  for (std::size_t c = 1; c < detail::table.size(); ++c)
    if (detail::table[c] == cp) return static_cast<char>(c);
  throw "this character has no code in code page 437";
}

// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  std::array<char, N> bytes{};                 // with the closing NUL
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: made from a literal
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  [[nodiscard]] consteval std::string_view text() const { return {bytes.data(), N - 1}; }
};

namespace detail {
// Characters of the UTF-8 text.
consteval std::size_t length(std::string_view utf8) {
  std::size_t n = 0;
  while (!utf8.empty()) {
    const auto d = decode_utf8(utf8);
    if (!d) throw "malformed UTF-8 in a code page 437 text";
    utf8.remove_prefix(d->used);
    ++n;
  }
  return n;
}

template <Utf8Literal S>
consteval std::array<char, length(S.text())> encode() {
  std::array<char, length(S.text())> out{};
  std::string_view utf8 = S.text();
  for (char& c : out) {
    const auto d = decode_utf8(utf8);
    c = code(d->cp);
    utf8.remove_prefix(d->used);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr std::array<char, length(S.text())> encoded = encode<S>();
}  // namespace detail

// text<"Löschen">: the text in code page 437, as a view of bytes that live for the whole run.
template <Utf8Literal S>
inline constexpr std::string_view text{detail::encoded<S>.data(), detail::encoded<S>.size()};

inline namespace literals {
// "Löschen"_cp437: the same as text<"Löschen">.
template <Utf8Literal S>
consteval std::string_view operator""_cp437() {
  return text<S>;
}
}  // namespace literals

}  // namespace platform::runtime::cp437
