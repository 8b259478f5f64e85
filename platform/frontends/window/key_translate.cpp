#include "platform/frontends/window/key_translate.h"

#include "platform/pc/key_map.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::window {

namespace {

namespace km = platform::pc;

// SDL's modifiers in the key map's bits: the right Alt (AltGr) is left out, and with it
// the Ctrl that some systems send along with AltGr.
unsigned modifiers(Uint16 mod) {
  const bool altgr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  unsigned m = 0;
  if (mod & KMOD_SHIFT) m |= km::modifier::shift;
  if (!altgr && (mod & KMOD_CTRL)) m |= km::modifier::ctrl;
  if (mod & KMOD_LALT) m |= km::modifier::alt;
  return m;
}

std::optional<km::NavKey> navigation(SDL_Keycode sym, Uint16 mod) {
  switch (sym) {
    case SDLK_UP: return km::NavKey::up;
    case SDLK_DOWN: return km::NavKey::down;
    case SDLK_LEFT: return km::NavKey::left;
    case SDLK_RIGHT: return km::NavKey::right;
    case SDLK_HOME: return km::NavKey::home;
    case SDLK_END: return km::NavKey::end;
    case SDLK_PAGEUP: return km::NavKey::page_up;
    case SDLK_PAGEDOWN: return km::NavKey::page_down;
    case SDLK_INSERT: return km::NavKey::ins;
    case SDLK_DELETE: return km::NavKey::del;
    default: break;
  }
  if (mod & KMOD_NUM) return std::nullopt;  // the keypad types digits
  switch (sym) {
    case SDLK_KP_8: return km::NavKey::up;
    case SDLK_KP_2: return km::NavKey::down;
    case SDLK_KP_4: return km::NavKey::left;
    case SDLK_KP_6: return km::NavKey::right;
    case SDLK_KP_7: return km::NavKey::home;
    case SDLK_KP_1: return km::NavKey::end;
    case SDLK_KP_9: return km::NavKey::page_up;
    case SDLK_KP_3: return km::NavKey::page_down;
    case SDLK_KP_0: return km::NavKey::ins;
    case SDLK_KP_PERIOD: return km::NavKey::del;
    default: return std::nullopt;
  }
}

// Ctrl with the keys that make the control codes beyond the letters on a PC keyboard:
// Ctrl+2 (NUL), Ctrl+\ (1Ch), Ctrl+] (1Dh), Ctrl+6 (1Eh) and Ctrl+- (1Fh).
std::optional<std::uint8_t> control_byte(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_2: return 0x00;
    case SDLK_BACKSLASH: return 0x1C;
    case SDLK_RIGHTBRACKET: return 0x1D;
    case SDLK_6: return 0x1E;
    case SDLK_MINUS: return 0x1F;
    default: return std::nullopt;
  }
}

}  // namespace

KeyResult key_down(SDL_Keycode sym, Uint16 mod) {
  const unsigned m = modifiers(mod);
  if (const auto nav = navigation(sym, mod)) return {km::navigation_key(*nav, m), true};
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return {km::function_key(static_cast<int>(sym - SDLK_F1) + 1, m), true};
  switch (sym) {
    case SDLK_ESCAPE: return {km::escape_key(m), true};
    case SDLK_TAB: return {km::tab_key(m), true};
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {km::enter_key(m), true};
    case SDLK_BACKSPACE: return {km::backspace_key(m), true};
    default: break;
  }
  if ((m & km::modifier::ctrl) && !(m & km::modifier::alt))
    if (const auto byte = control_byte(sym)) return {km::control_key(*byte, true), true};
  // Ctrl or Alt with a character key: the key map decides (letters, digits, Ctrl+Space);
  // the window system's text for it never counts.
  if ((m & (km::modifier::ctrl | km::modifier::alt)) && sym > 0 && sym < 0x80)
    return {km::code_point_key(static_cast<char32_t>(sym), m, true), true};
  return {std::nullopt, false};
}

std::vector<KeyStroke> text_keys(std::string_view utf8) {
  std::vector<KeyStroke> out;
  while (!utf8.empty()) {
    const auto d = runtime::cp437::decode_utf8(utf8);
    if (!d) {
      utf8.remove_prefix(1);
      continue;
    }
    if (const auto k = km::text_key(d->cp)) out.push_back(*k);
    utf8.remove_prefix(d->used);
  }
  return out;
}

}  // namespace platform::frontends::window
