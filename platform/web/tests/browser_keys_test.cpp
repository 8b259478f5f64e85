// The browser's key events as the PC keystrokes the window makes of the same keys.
#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include "platform/terminal/key_map.h"

namespace platform::web {
namespace {

namespace m = modifier_bit;
using keys_t = std::vector<KeyStroke>;

TEST(BrowserKeys, KeysBecomeThePcKeystrokes) {
  struct Case {
    BrowserKey key;
    keys_t want;
  };
  const KeyStroke ch_a_umlaut = keys::character(0x84);
  const Case cases[] = {
      // The function keys, with Shift, Ctrl and Alt (ALT-F1..F3 open the help's lists).
      {{0, "F1", "F1"}, {keys::f(1)}},
      {{0, "F12", "F12"}, {keys::f(12)}},
      {{m::shift, "F4", "F4"}, {keys::shift_f(4)}},
      {{m::ctrl, "F10", "F10"}, {keys::ctrl_f(10)}},
      {{m::alt, "F2", "F2"}, {keys::alt_f(2)}},
      {{m::alt, "F3", "F3"}, {keys::alt_f(3)}},
      {{0, "F13", "F13"}, {}},
      // Cursor and editing keys, grey or on the keypad without NumLock (the browser names
      // them the same).
      {{0, "ArrowUp", "ArrowUp"}, {keys::up}},
      {{0, "ArrowUp", "Numpad8"}, {keys::up}},
      {{0, "PageDown", "Numpad3"}, {keys::page_down}},
      {{0, "PageUp", "PageUp"}, {keys::page_up}},
      {{0, "Insert", "Insert"}, {keys::ins}},
      {{m::shift, "Insert", "Numpad0"}, {keys::shift_ins}},
      {{0, "Delete", "NumpadDecimal"}, {keys::del}},
      {{m::ctrl, "ArrowLeft", "ArrowLeft"}, {keys::ctrl_left}},
      {{m::ctrl, "Home", "Home"}, {keys::ctrl_home}},
      // The keypad with NumLock types digits; its Enter is Enter.
      {{m::num_lock, "8", "Numpad8"}, {keys::character('8')}},
      {{m::num_lock, "Enter", "NumpadEnter"}, {keys::enter}},
      {{m::num_lock, ",", "NumpadDecimal"}, {keys::character(',')}},
      // ESC, Tab, Enter, Backspace.
      {{0, "Escape", "Escape"}, {keys::esc}},
      {{0, "Tab", "Tab"}, {keys::tab}},
      {{m::shift, "Tab", "Tab"}, {keys::shift_tab}},
      {{0, "Enter", "Enter"}, {keys::enter}},
      {{0, "Backspace", "Backspace"}, {keys::backspace}},
      {{m::ctrl, "Backspace", "Backspace"}, {keys::ctrl_backspace}},
      // Characters of the German layout, with Shift, AltGr, and what a dead key composed.
      {{0, "ä", "Quote"}, {ch_a_umlaut}},
      {{m::shift, "Ü", "BracketLeft"}, {keys::character(0x9A)}},
      {{0, "ß", "Minus"}, {keys::character(0xE1)}},
      {{m::ctrl | m::alt | m::altgr, "@", "KeyQ"}, {keys::character('@')}},
      {{m::altgr, "\\", "Minus"}, {keys::character('\\')}},
      {{0, "Dead", "Equal"}, {}},
      {{0, "é", "KeyE"}, {keys::character(0x82)}},
      {{m::shift, "A", "KeyA"}, {keys::character('A')}},
      {{0, " ", "Space"}, {keys::character(' ')}},
      {{0, "€", "KeyE"}, {}},  // no code in code page 437
      {{0, "Shift", "ShiftLeft"}, {}},
      {{0, "Unidentified", ""}, {}},
      // Ctrl and Alt with letters and digits: from the layout's letter (the German Z is
      // where the US Y is), else from the physical key.
      {{m::alt, "x", "KeyX"}, {keys::alt('x')}},
      {{m::alt, "z", "KeyY"}, {keys::alt('z')}},
      {{m::ctrl, "y", "KeyZ"}, {keys::ctrl('y')}},
      {{m::ctrl | m::shift, "C", "KeyC"}, {keys::ctrl('c')}},
      {{m::alt, "≈", "KeyX"}, {keys::alt('x')}},  // a layout that puts a symbol on Alt
      {{m::ctrl, "-", "Slash"}, {*terminal::control_key(0x1F, true)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(browser_keys(c.key), c.want) << c.key.key << " " << c.key.code << " mods " << int{c.key.modifiers};
  }
}

}  // namespace
}  // namespace platform::web
