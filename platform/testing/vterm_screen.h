#pragma once
// A terminal emulator (libvterm) of 80 x 25 cells that the tests feed with the renderer's
// bytes, to read back what a real terminal would show, and that answers queries as a
// terminal of the xterm family does (it repeats every character after REP).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/screen.h"

struct VTerm;
struct VTermScreen;

namespace platform::testing {

using frontends::terminal::Screen;
using frontends::terminal::TerminalProfile;

class VtermScreen {
 public:
  VtermScreen(int rows = 25, int cols = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // What the terminal has answered to queries in what it was fed (cursor position
  // reports, mode reports) since the last call.
  [[nodiscard]] std::string take_answers();

  struct Shown {
    char32_t ch = ' ';
    int fg = -1;  // ANSI index 0..15, or 0xRRGGBB + 0x1000000 for true colour
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
  };
  [[nodiscard]] Shown cell(int row, int col) const;
  // A row's characters as UTF-8, trailing blanks removed.
  [[nodiscard]] std::string row_text(int row) const;
  [[nodiscard]] int cursor_row() const;
  [[nodiscard]] int cursor_col() const;
  [[nodiscard]] bool cursor_visible() const { return cursor_visible_; }
  [[nodiscard]] bool alt_screen() const { return alt_screen_; }

  // Compares everything the terminal shows with `expected` as `profile` renders it; the
  // first difference, or an empty string.
  [[nodiscard]] std::string differences(const Screen& expected, const TerminalProfile& profile) const;
  // The same for what the eye sees: the foreground of a blank cell does not count (a
  // terminal that erases may keep only the background there, as tmux does).
  [[nodiscard]] std::string visible_differences(const Screen& expected, const TerminalProfile& profile) const;
  // The characters and the cursor alone.
  [[nodiscard]] std::string text_differences(const Screen& expected) const;

 private:
  static int on_settermprop(int prop, void* val, void* user);
  enum class Compare : unsigned char { everything, visible, text };
  [[nodiscard]] std::string compare(const Screen& expected, const TerminalProfile& profile, Compare what) const;
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  std::string answers_;
};

}  // namespace platform::testing
