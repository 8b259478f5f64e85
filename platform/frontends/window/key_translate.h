#pragma once
// The window's keys as PC keystrokes, through the key map it shares with the terminal
// (platform/pc/key_map.h): cursor and editing keys, F1-F12, ESC, Tab, Enter and Backspace
// with Shift, Ctrl and Alt, Ctrl and Alt with letters and digits. Characters come from the
// window system's text input instead (the German layout's umlauts and ß, AltGr characters,
// dead keys), as their CP437 codes.
//
// The left Alt key is Alt; the right one is AltGr and only ever makes characters. No I/O
// here: SDL's key codes and modifier bits in, keystrokes out.
#include <SDL2/SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/input.h"

namespace platform::frontends::window {

using pc::KeyStroke;

struct KeyResult {
  std::optional<KeyStroke> key;  // the keystroke, if the key makes one by itself
  bool takes_text = false;       // the key's text input (if any) belongs to it and is dropped
};

// A key pressed (or repeated) with the modifiers of the moment.
[[nodiscard]] KeyResult key_down(SDL_Keycode sym, Uint16 mod);

// The keystrokes of a text input (UTF-8); characters without a CP437 code are dropped.
[[nodiscard]] std::vector<KeyStroke> text_keys(std::string_view utf8);

}  // namespace platform::frontends::window
