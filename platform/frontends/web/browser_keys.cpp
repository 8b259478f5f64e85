#include "platform/frontends/web/browser_keys.h"

#include <string_view>
#include <utility>

#include "platform/pc/key_map.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::web {

namespace {

namespace km = platform::pc;

struct Named {
  std::string_view key;
  km::NavKey nav;
};
constexpr Named navigation[] = {
    {"ArrowUp", km::NavKey::up},       {"ArrowDown", km::NavKey::down},     {"ArrowLeft", km::NavKey::left},
    {"ArrowRight", km::NavKey::right}, {"Home", km::NavKey::home},          {"End", km::NavKey::end},
    {"PageUp", km::NavKey::page_up},   {"PageDown", km::NavKey::page_down}, {"Insert", km::NavKey::ins},
    {"Delete", km::NavKey::del},
};
static_assert(std::size(navigation) == 10);

// The key map's modifiers; with AltGr the Ctrl and Alt that come along with it are not
// the user's.
unsigned modifiers(std::uint8_t bits) {
  const bool altgr = (bits & modifier_bit::altgr) != 0;
  unsigned m = 0;
  if (bits & modifier_bit::shift) m |= km::modifier::shift;
  if (!altgr && (bits & modifier_bit::ctrl)) m |= km::modifier::ctrl;
  if (!altgr && (bits & modifier_bit::alt)) m |= km::modifier::alt;
  return m;
}

// "F1".."F12": the number; 0 otherwise.
int function_number(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 12 ? n : 0;
}

// The one code point of `key`, if it is a single character.
std::optional<char32_t> single_character(std::string_view key) {
  const auto d = runtime::cp437::decode_utf8(key);
  if (!d || d->used != key.size()) return std::nullopt;
  return d->cp;
}

// The base character of a physical key, for Ctrl and Alt where the layout gives none that
// the PC knows: "KeyQ" -> 'q', "Digit5" -> '5', "Minus" -> '-'.
std::optional<char32_t> physical_character(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char32_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<char32_t>(code[5]);
  constexpr std::pair<std::string_view, char32_t> others[] = {
      {"Minus", '-'}, {"Backslash", '\\'}, {"BracketRight", ']'}, {"Space", ' '}};
  for (const auto& [name, c] : others)
    if (code == name) return c;
  return std::nullopt;
}

// Ctrl with the keys that make the control codes beyond the letters on a PC keyboard:
// Ctrl+2 (NUL), Ctrl+\ (1Ch), Ctrl+] (1Dh), Ctrl+6 (1Eh) and Ctrl+- (1Fh).
std::optional<std::uint8_t> control_byte(char32_t c) {
  switch (c) {
    case '2': return 0x00;
    case '\\': return 0x1C;
    case ']': return 0x1D;
    case '6': return 0x1E;
    case '-': return 0x1F;
    default: return std::nullopt;
  }
}

constexpr char32_t lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

std::optional<KeyStroke> with_ctrl_or_alt(const BrowserKey& key, unsigned m) {
  // The layout's character when it is one of the PC's keys; else the physical key's.
  std::optional<char32_t> c = single_character(key.key);
  if (!c || *c >= 0x80 || *c <= 0x20) c = physical_character(key.code);
  if (!c) return std::nullopt;
  if ((m & km::modifier::ctrl) && !(m & km::modifier::alt))
    if (const auto byte = control_byte(*c)) return km::control_key(*byte, true);
  return km::code_point_key(lower(*c), m, true);
}

}  // namespace

std::vector<KeyStroke> browser_keys(const BrowserKey& key) {
  const unsigned m = modifiers(key.modifiers);
  for (const auto& n : navigation)
    if (key.key == n.key) return {km::navigation_key(n.nav, m)};
  if (const int f = function_number(key.key)) return {km::function_key(f, m)};
  if (key.key == "Escape") return {km::escape_key(m)};
  if (key.key == "Tab") return {km::tab_key(m)};
  if (key.key == "Enter") return {km::enter_key(m)};
  if (key.key == "Backspace") return {km::backspace_key(m)};
  if (m & (km::modifier::ctrl | km::modifier::alt)) {
    if (const auto k = with_ctrl_or_alt(key, m)) return {*k};
    return {};
  }
  // A character: what the layout (with Shift, AltGr or a dead key before) made of the key.
  std::vector<KeyStroke> out;
  const auto c = single_character(key.key);
  if (!c) return out;  // a name: "Dead", "Shift", "Unidentified", ...
  if (const auto k = km::text_key(*c)) out.push_back(*k);
  return out;
}

}  // namespace platform::frontends::web
