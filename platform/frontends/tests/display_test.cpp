// The choice of the terminal or the window.
#include "platform/frontends/display.h"

#include <gtest/gtest.h>

namespace platform::frontends {
namespace {

// An empty setting means the terminal. Names must match in exact case, so "WINDOW" is refused just
// like the unknown "Fenster".
TEST(Display, TheTerminalUnlessTheWindowIsAskedFor) {
  struct Case {
    std::string_view setting;
    std::optional<Display> want;
  };
  const Case cases[] = {
      {"", Display::terminal},       {"terminal", Display::terminal}, {"window", Display::window},
      {"browser", Display::browser}, {"Fenster", std::nullopt},       {"WINDOW", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(choose_display(c.setting, error), c.want) << c.setting;
    // An error text must come exactly when no display was chosen.
    EXPECT_EQ(error.empty(), c.want.has_value()) << error;
  }
}

}  // namespace
}  // namespace platform::frontends
