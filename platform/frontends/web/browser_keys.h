#pragma once
// The browser's key events as PC keystrokes, the same the window makes of the same keys
// (platform/frontends/window/key_translate.h), in the one key vocabulary of the terminal front end
// (platform/pc/key_map.h). The page sends each keydown as the KeyboardEvent's `key`
// and `code` with the modifiers; no I/O here.
//
//   for (const auto& k : browser_keys({modifier_bit::ctrl, "ArrowLeft", "ArrowLeft"})) queue.push(k);
//
// Named keys (the cursor and editing keys, F1-F12, ESC, Tab, Enter, Backspace) come with
// Shift, Ctrl and Alt; the keypad gives the cursor keys while NumLock is off (the browser
// then names them so itself) and its digits while it is on. A `key` that is a character
// is typed as its CP437 code: the German layout's umlauts and ß, what AltGr makes, and the
// character a dead key composed with the next. Ctrl and Alt with a letter or digit make
// the control and Alt keys, found from the character the layout gives or else from the
// physical key. "Dead", "Unidentified" and the modifier keys themselves make nothing.
#include <vector>

#include "platform/frontends/web/protocol.h"
#include "platform/pc/input.h"

namespace platform::frontends::web {

using pc::KeyStroke;

[[nodiscard]] std::vector<KeyStroke> browser_keys(const BrowserKey& key);

}  // namespace platform::frontends::web
