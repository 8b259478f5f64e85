#pragma once
// The PC keystroke for a key a front end named: cursor and editing keys, function keys,
// characters and control characters, each with the modifiers the front end reported. The
// one key vocabulary of the terminal and the window.
#include <cstdint>
#include <optional>

#include "platform/pc/input.h"

namespace platform::pc {

// The modifiers held with a key: the bits as xterm encodes them in its parameter
// (parameter - 1).
namespace modifier {
inline constexpr unsigned shift = 0x01;
inline constexpr unsigned alt = 0x02;
inline constexpr unsigned ctrl = 0x04;
inline constexpr unsigned meta = 0x08;  // treated as Alt
}  // namespace modifier

enum class NavKey : std::uint8_t { up, down, left, right, home, end, page_up, page_down, ins, del };

[[nodiscard]] KeyStroke navigation_key(NavKey key, unsigned mods);
// F1..F12.
[[nodiscard]] KeyStroke function_key(int n, unsigned mods);
[[nodiscard]] KeyStroke tab_key(unsigned mods);
[[nodiscard]] KeyStroke enter_key(unsigned mods);
[[nodiscard]] KeyStroke backspace_key(unsigned mods);
[[nodiscard]] KeyStroke escape_key(unsigned mods);

// A C0 control byte or DEL typed alone. 0x1B is not handled here.
[[nodiscard]] std::optional<KeyStroke> control_key(std::uint8_t byte, bool backspace_sends_bs);
// A key named by its Unicode code point with modifiers (kitty's CSI u, xterm's
// modifyOtherKeys): letters with Ctrl or Alt, digits with Alt, characters of CP437.
[[nodiscard]] std::optional<KeyStroke> code_point_key(char32_t cp, unsigned mods, bool backspace_sends_bs);
// A typed character (UTF-8 decoded): its CP437 code, or nothing for characters that have
// none or whose code would be taken as a control key (0x01-0x1F, 0x7F).
[[nodiscard]] std::optional<KeyStroke> text_key(char32_t cp);

}  // namespace platform::pc
