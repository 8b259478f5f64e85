#pragma once
// The screens of the terminal output benchmark: a typical form screen (frames, labels,
// entry fields, a list box, buttons, a status line) and the updates a user causes on it:
// the first paint, typing into a field, moving the highlighted row of the list, opening
// and closing a pop-up window.
#include <string_view>
#include <vector>

#include "platform/terminal/screen.h"

namespace bench::terminal {

using platform::terminal::Screen;

struct Scenario {
  std::string_view name;
  bool from_cleared = false;  // the first update paints a cleared terminal
  Screen before;              // shown before the measured updates (not counted)
  std::vector<Screen> updates;
  // Bytes per update of the shortest output for these changes, as the yardstick gives
  // them for its form screen (xterm-256color, tmux-256color, linux; 0: not given).
  double minimum_xterm = 0;
  double minimum_tmux = 0;
  double minimum_linux = 0;
};

[[nodiscard]] Screen form_screen();
[[nodiscard]] std::vector<Scenario> scenarios();

}  // namespace bench::terminal
