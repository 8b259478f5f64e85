/*
 * Turns a named key, control byte or Unicode code point, plus modifier bits, into the character,
 * scan code and held flags that a PC program reads. The named-key functions look at Alt first, so
 * it outranks other modifiers held with it. code_point_key() passes control codes on to those
 * functions or to control_key(), handles letters and Alt with the digit row itself, and leaves
 * characters without Alt or Ctrl to text_key(). An empty result means that the input has no
 * keystroke here.
 */
#include "platform/pc/key_map.h"

#include <array>

#include "platform/runtime/cp437.h"

namespace platform::pc {

namespace {

// BIOS codes of the cursor and editing keys: plain (grey keys, 0xE0), with Ctrl, with Alt.
struct NavCodes {
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
  std::uint8_t alt_scan;
};
// Indexed by NavKey, so the rows must stand in the enum's order; the assertion below checks only
// their number.
constexpr std::array<NavCodes, 10> nav_codes = {{
    {0x48, 0x8D, 0x98},  // up
    {0x50, 0x91, 0xA0},  // down
    {0x4B, 0x73, 0x9B},  // left
    {0x4D, 0x74, 0x9D},  // right
    {0x47, 0x77, 0x97},  // home
    {0x4F, 0x75, 0x9F},  // end
    {0x49, 0x84, 0x99},  // page up
    {0x51, 0x76, 0xA1},  // page down
    {0x52, 0x92, 0xA2},  // ins
    {0x53, 0x93, 0xA3},  // del
}};
static_assert(nav_codes.size() == static_cast<std::size_t>(NavKey::del) + 1);

constexpr std::uint8_t grey = 0xE0;

// Scan codes with Alt for the digit row 1..9, 0, '-' and '='.
constexpr std::uint8_t alt_digit_scan(char c) {
  // The codes run on from '1': '3' gives 0x78 + 2 = 0x7A and '9' gives 0x80, with '0' following at
  // 0x81. A result of 0 means no code.
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  if (c == '0') return 0x81;
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return 0;
}

// The modifier bits do not tell the two Shift keys apart, so either one is reported as the left.
constexpr std::uint8_t held_shift(unsigned mods) { return (mods & modifier::shift) ? shift::left_shift : 0; }

constexpr bool is_letter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }

// Scan codes of Ctrl with the punctuation that yields the other control codes.
struct ControlCodes {
  std::uint8_t byte;
  std::uint8_t scan;
};
constexpr std::array<ControlCodes, 4> other_controls = {{
    {0x1C, 0x2B},  // Ctrl+Backslash
    {0x1D, 0x1B},  // Ctrl+]
    {0x1E, 0x07},  // Ctrl+^ (Ctrl+6)
    {0x1F, 0x0C},  // Ctrl+_ (Ctrl+-)
}};
static_assert(other_controls.size() == 4);

}  // namespace

KeyStroke navigation_key(NavKey key, unsigned mods) {
  const NavCodes c = nav_codes[static_cast<std::size_t>(key)];
  if (mods & modifier::alt) return {0, c.alt_scan, shift::alt};
  // Ctrl picks the scan code and Shift only adds its flag: Ctrl+Shift+Left gives 0xE0, scan 0x73
  // and held 0x04 | 0x02 = 0x06.
  if (mods & modifier::ctrl) return {grey, c.ctrl_scan, static_cast<std::uint8_t>(shift::ctrl | held_shift(mods))};
  return {grey, c.scan, held_shift(mods)};
}

KeyStroke function_key(int n, unsigned mods) {
  if (mods & modifier::alt) return keys::alt_f(n);
  // Shift changes only the held flags here: Ctrl+Shift+F1 keeps scan 0x5D + 1 = 0x5E.
  if (mods & modifier::ctrl) return keys::ctrl_f(n).with(held_shift(mods));
  if (mods & modifier::shift) return keys::shift_f(n);
  return keys::f(n);
}

KeyStroke tab_key(unsigned mods) {
  if (mods & modifier::alt) return {0, 0xA5, shift::alt};
  if (mods & modifier::ctrl) return {0, 0x94, shift::ctrl};
  if (mods & modifier::shift) return keys::shift_tab;
  return keys::tab;
}

KeyStroke enter_key(unsigned mods) {
  if (mods & modifier::alt) return {0, 0x1C, shift::alt};
  if (mods & modifier::ctrl) return {0x0A, 0x1C, shift::ctrl};
  return keys::enter.with(held_shift(mods));
}

KeyStroke backspace_key(unsigned mods) {
  if (mods & modifier::alt) return {0, 0x0E, shift::alt};
  if (mods & modifier::ctrl) return keys::ctrl_backspace;
  return keys::backspace.with(held_shift(mods));
}

KeyStroke escape_key(unsigned mods) {
  if (mods & modifier::alt) return {0, 0x01, shift::alt};
  return keys::esc.with(held_shift(mods));
}

std::optional<KeyStroke> control_key(std::uint8_t byte, bool backspace_sends_bs) {
  switch (byte) {
    case 0x00: return KeyStroke{0, 0x03, shift::ctrl};  // Ctrl+@ (Ctrl+2)
    // The flag says which of 0x08 and 0x7F the plain Backspace key sends; the other byte then
    // stands for Ctrl+Backspace.
    case 0x08: return backspace_sends_bs ? keys::backspace : keys::ctrl_backspace;
    case 0x7F: return backspace_sends_bs ? keys::ctrl_backspace : keys::backspace;
    case 0x09: return keys::tab;
    case 0x0D: return keys::enter;
    default: break;
  }
  // 0x08, 0x09 and 0x0D have already returned as Backspace, Tab and Enter. The others lead back to
  // their letter: 0x03 gives 'C', hence character 0x03 with scan 0x2E.
  if (byte >= 0x01 && byte <= 0x1A) return keys::ctrl(static_cast<char>('A' + byte - 1));
  for (const auto& c : other_controls)
    if (c.byte == byte) return KeyStroke{c.byte, c.scan, shift::ctrl};
  return std::nullopt;
}

std::optional<KeyStroke> text_key(char32_t cp) {
  const auto code = runtime::cp437::from_unicode(cp);
  if (!code || *code < 0x20 || *code == 0x7F) return std::nullopt;
  return keys::character(*code);
}

std::optional<KeyStroke> code_point_key(char32_t cp, unsigned mods, bool backspace_sends_bs) {
  const bool alt = (mods & modifier::alt) != 0;
  const bool ctrl = (mods & modifier::ctrl) != 0;
  switch (cp) {
    case 0x1B: return escape_key(mods);
    case 0x0D: return enter_key(mods);
    case 0x09: return tab_key(mods);
    case 0x7F:
    case 0x08:
      // Without Alt and Ctrl the code itself has to tell the two Backspace forms apart; with
      // either held, the modifiers decide and the code no longer matters.
      if (!alt && !ctrl) return control_key(static_cast<std::uint8_t>(cp), backspace_sends_bs);
      return backspace_key(mods);
    default: break;
  }
  if (cp < 0x20) return control_key(static_cast<std::uint8_t>(cp), backspace_sends_bs);
  if (is_letter(cp)) {
    const auto letter = static_cast<char>(cp);
    if (alt && ctrl) return std::nullopt;
    if (alt) return keys::alt(letter);
    if (ctrl) return keys::ctrl(letter);
    const bool upper = (mods & modifier::shift) != 0;
    // Shift raises a small letter, while a capital stays one even without the Shift bit.
    const char c = upper && letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
    return keys::character(static_cast<std::uint8_t>(c));
  }
  if (alt || ctrl) {
    // The range test must precede the cast to char: U+0131 would otherwise shrink to 0x31 and pass
    // for the digit '1'.
    if (alt && !ctrl && cp < 0x80) {
      if (const std::uint8_t scan = alt_digit_scan(static_cast<char>(cp)); scan != 0)
        return KeyStroke{0, scan, shift::alt};
    }
    if (ctrl && !alt && cp == ' ') return KeyStroke{' ', 0x39, shift::ctrl};
    return std::nullopt;
  }
  return text_key(cp);
}

}  // namespace platform::pc
