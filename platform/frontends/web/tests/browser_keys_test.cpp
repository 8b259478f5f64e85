// The browser's key events as the PC keystrokes the window makes of the same keys.
#include "platform/frontends/web/browser_keys.h"

#include <gtest/gtest.h>

#include "platform/pc/key_map.h"

namespace platform::frontends::web {
namespace {

namespace m = modifier_bit;
using keys_t = std::vector<KeyStroke>;

TEST(BrowserKeys, KeysBecomeThePcKeystrokes) {
  struct Case {
    BrowserKey key;
    keys_t want;
  };
  const KeyStroke ch_a_umlaut = pc::keys::character(0x84);
  const Case cases[] = {
      // The function keys, with Shift, Ctrl and Alt (ALT-F1..F3 open the help's lists).
      {{0, "F1", "F1"}, {pc::keys::f(1)}},
      {{0, "F12", "F12"}, {pc::keys::f(12)}},
      {{m::shift, "F4", "F4"}, {pc::keys::shift_f(4)}},
      {{m::ctrl, "F10", "F10"}, {pc::keys::ctrl_f(10)}},
      {{m::alt, "F2", "F2"}, {pc::keys::alt_f(2)}},
      {{m::alt, "F3", "F3"}, {pc::keys::alt_f(3)}},
      {{0, "F13", "F13"}, {}},
      // Cursor and editing keys, grey or on the keypad without NumLock (the browser names
      // them the same).
      {{0, "ArrowUp", "ArrowUp"}, {pc::keys::up}},
      {{0, "ArrowUp", "Numpad8"}, {pc::keys::up}},
      {{0, "PageDown", "Numpad3"}, {pc::keys::page_down}},
      {{0, "PageUp", "PageUp"}, {pc::keys::page_up}},
      {{0, "Insert", "Insert"}, {pc::keys::ins}},
      {{m::shift, "Insert", "Numpad0"}, {pc::keys::shift_ins}},
      {{0, "Delete", "NumpadDecimal"}, {pc::keys::del}},
      {{m::ctrl, "ArrowLeft", "ArrowLeft"}, {pc::keys::ctrl_left}},
      {{m::ctrl, "Home", "Home"}, {pc::keys::ctrl_home}},
      // The keypad with NumLock types digits; its Enter is Enter.
      {{m::num_lock, "8", "Numpad8"}, {pc::keys::character('8')}},
      {{m::num_lock, "Enter", "NumpadEnter"}, {pc::keys::enter}},
      {{m::num_lock, ",", "NumpadDecimal"}, {pc::keys::character(',')}},
      // ESC, Tab, Enter, Backspace.
      {{0, "Escape", "Escape"}, {pc::keys::esc}},
      {{0, "Tab", "Tab"}, {pc::keys::tab}},
      {{m::shift, "Tab", "Tab"}, {pc::keys::shift_tab}},
      {{0, "Enter", "Enter"}, {pc::keys::enter}},
      {{0, "Backspace", "Backspace"}, {pc::keys::backspace}},
      {{m::ctrl, "Backspace", "Backspace"}, {pc::keys::ctrl_backspace}},
      // Characters of the German layout, with Shift, AltGr, and what a dead key composed.
      {{0, "ä", "Quote"}, {ch_a_umlaut}},
      {{m::shift, "Ü", "BracketLeft"}, {pc::keys::character(0x9A)}},
      {{0, "ß", "Minus"}, {pc::keys::character(0xE1)}},
      {{m::ctrl | m::alt | m::altgr, "@", "KeyQ"}, {pc::keys::character('@')}},
      {{m::altgr, "\\", "Minus"}, {pc::keys::character('\\')}},
      {{0, "Dead", "Equal"}, {}},
      {{0, "é", "KeyE"}, {pc::keys::character(0x82)}},
      {{m::shift, "A", "KeyA"}, {pc::keys::character('A')}},
      {{0, " ", "Space"}, {pc::keys::character(' ')}},
      {{0, "€", "KeyE"}, {}},  // no code in code page 437
      {{0, "Shift", "ShiftLeft"}, {}},
      {{0, "Unidentified", ""}, {}},
      // Ctrl and Alt with letters and digits: from the layout's letter (the German Z is
      // where the US Y is), else from the physical key.
      {{m::alt, "x", "KeyX"}, {pc::keys::alt('x')}},
      {{m::alt, "z", "KeyY"}, {pc::keys::alt('z')}},
      {{m::ctrl, "y", "KeyZ"}, {pc::keys::ctrl('y')}},
      {{m::ctrl | m::shift, "C", "KeyC"}, {pc::keys::ctrl('c')}},
      {{m::alt, "≈", "KeyX"}, {pc::keys::alt('x')}},  // a layout that puts a symbol on Alt
      {{m::ctrl, "-", "Slash"}, {*pc::control_key(0x1F, true)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(browser_keys(c.key), c.want) << c.key.key << " " << c.key.code << " mods " << int{c.key.modifiers};
  }
}

}  // namespace
}  // namespace platform::frontends::web
