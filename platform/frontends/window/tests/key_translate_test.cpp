// The window's keys as the PC's keystrokes: the same codes the terminal front end gives.
#include "platform/frontends/window/key_translate.h"

#include <gtest/gtest.h>

namespace platform::frontends::window {
namespace {

TEST(WindowKeys, KeysWithModifiersBecomeTheirBiosCodes) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    KeyStroke want;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, KMOD_NONE, pc::keys::esc},
      {SDLK_TAB, KMOD_NONE, pc::keys::tab},
      {SDLK_TAB, KMOD_LSHIFT, pc::keys::shift_tab},
      {SDLK_RETURN, KMOD_NONE, pc::keys::enter},
      {SDLK_KP_ENTER, KMOD_NUM, pc::keys::enter},
      {SDLK_BACKSPACE, KMOD_NONE, pc::keys::backspace},
      {SDLK_BACKSPACE, KMOD_LCTRL, pc::keys::ctrl_backspace},
      {SDLK_HOME, KMOD_NONE, pc::keys::home},
      {SDLK_HOME, KMOD_RCTRL, pc::keys::ctrl_home},
      {SDLK_PAGEDOWN, KMOD_LCTRL, pc::keys::ctrl_page_down},
      {SDLK_INSERT, KMOD_LSHIFT, pc::keys::shift_ins},
      {SDLK_DELETE, KMOD_NONE, pc::keys::del},
      {SDLK_LEFT, KMOD_LCTRL, pc::keys::ctrl_left},
      {SDLK_KP_8, KMOD_NONE, pc::keys::up},  // keypad without Num Lock
      {SDLK_KP_PERIOD, KMOD_NONE, pc::keys::del},
      {SDLK_F1, KMOD_NONE, pc::keys::f(1)},
      {SDLK_F6, KMOD_NONE, pc::keys::f(6)},
      {SDLK_F12, KMOD_NONE, pc::keys::f(12)},
      {SDLK_F4, KMOD_LALT, pc::keys::alt_f(4)},
      {SDLK_F10, KMOD_LSHIFT, pc::keys::shift_f(10)},
      {SDLK_F2, KMOD_LCTRL, pc::keys::ctrl_f(2)},
      {SDLK_x, KMOD_LALT, pc::keys::alt('x')},
      {SDLK_x, KMOD_LALT | KMOD_LSHIFT, pc::keys::alt('x')},
      {SDLK_c, KMOD_LCTRL, pc::keys::ctrl('c')},
      {SDLK_5, KMOD_LALT, KeyStroke{0, 0x7C, pc::shift::alt}},
      {SDLK_SPACE, KMOD_LCTRL, KeyStroke{' ', 0x39, pc::shift::ctrl}},
      {SDLK_BACKSLASH, KMOD_LCTRL, KeyStroke{0x1C, 0x2B, pc::shift::ctrl}},
      {SDLK_2, KMOD_LCTRL, KeyStroke{0x00, 0x03, pc::shift::ctrl}},
  };
  for (const auto& c : cases) {
    const auto r = key_down(c.sym, c.mod);
    ASSERT_TRUE(r.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(*r.key, c.want) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_TRUE(r.takes_text);
  }
}

TEST(WindowKeys, CharactersComeFromTextInput) {
  // Plain and shifted character keys, the keypad with Num Lock, and AltGr (also as the
  // Ctrl+Alt some systems send for it) leave the character to the text input.
  struct Key {
    SDL_Keycode sym;
    int mod;
  };
  for (const auto& [sym, mod] :
       {Key{SDLK_a, KMOD_NONE}, Key{SDLK_a, KMOD_LSHIFT}, Key{SDLK_KP_8, KMOD_NUM}, Key{SDLK_q, KMOD_RALT},
        Key{SDLK_e, KMOD_RALT | KMOD_LCTRL}, Key{SDLK_SPACE, KMOD_NONE}}) {
    const auto r = key_down(sym, static_cast<Uint16>(mod));
    EXPECT_FALSE(r.key) << SDL_GetKeyName(sym);
    EXPECT_FALSE(r.takes_text) << SDL_GetKeyName(sym);
  }
  // Alt with a key that has no PC code still swallows its text.
  EXPECT_TRUE(key_down(SDLK_PERIOD, KMOD_LALT).takes_text);

  const auto typed = text_keys("Müller ß @€ä\xff");
  const std::vector<KeyStroke> want{pc::keys::character('M'), pc::keys::character(0x81), pc::keys::character('l'),
                                    pc::keys::character('l'), pc::keys::character('e'),  pc::keys::character('r'),
                                    pc::keys::character(' '), pc::keys::character(0xE1), pc::keys::character(' '),
                                    pc::keys::character('@'), pc::keys::character(0x84)};
  EXPECT_EQ(typed, want);  // € has no CP437 code, the stray byte is no character
}

}  // namespace
}  // namespace platform::frontends::window
