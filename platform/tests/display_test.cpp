// The choice of the terminal or the window.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(Display, TheTerminalUnlessTheWindowIsAskedFor) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view setting;
    std::optional<Display> want;
  };
  // Each row gives the arguments, the setting and the expected result. The setting decides only
  // where no argument is given, and an unknown word in either place yields no display.
  const Case cases[] = {
      {{}, "", Display::terminal},
      {{}, "terminal", Display::terminal},
      {{}, "window", Display::window},
      {{"--window"}, "", Display::window},
      {{"--terminal"}, "window", Display::terminal},  // the command line wins
      {{"--window", "--terminal"}, "", Display::terminal},
      {{"--fenster"}, "", std::nullopt},
      {{}, "Fenster", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(choose_display(c.args, c.setting, error), c.want) << c.setting;
    // The error text must be empty exactly when a display was chosen, so a refusal has to explain
    // itself.
    EXPECT_EQ(error.empty(), c.want.has_value()) << error;
  }
}

}  // namespace
}  // namespace platform
