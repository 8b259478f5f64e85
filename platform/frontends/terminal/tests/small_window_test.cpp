/*
 * Checks that too_small_lines gives a message that fits the given window: first exact lines for
 * chosen sizes, then a sweep over every size from 1 x 1 to 25 x 80. Widths are counted in
 * characters, not bytes, since × and ö take two bytes each in UTF-8.
 */
#include "platform/frontends/terminal/small_window.h"

#include <gtest/gtest.h>

#include "platform/runtime/cp437.h"

namespace platform::frontends::terminal {
namespace {

int cells(std::string_view utf8) {
  int n = 0;
  while (!utf8.empty()) {
    const auto d = runtime::cp437::decode_utf8(utf8);
    // A byte that does not decode is skipped and counted as one cell, so bad input cannot stall
    // the loop.
    utf8.remove_prefix(d ? d->used : 1);
    ++n;
  }
  return n;
}

TEST(SmallWindow, MessageIsWrappedOrShortenedToTheWindow) {
  using Lines = std::vector<std::string>;
  // The whole message is 31 cells wide: 1 x 31 still holds it, 1 x 30 gets the shorter text.
  struct Case {
    int rows, cols;
    Lines lines;
  } cases[] = {
      {24, 80, {"Fenster zu klein: 80 × 25 nötig"}},
      {1, 31, {"Fenster zu klein: 80 × 25 nötig"}},
      {3, 10, {"Fenster zu", "klein: 80", "× 25 nötig"}},
      {2, 10, {"Fenster zu", "klein"}},
      {1, 30, {"Fenster zu klein"}},
      {1, 8, {"zu klein"}},
      {2, 4, {"!"}},  // "zu" "klei" "n" would need a third row
      {1, 1, {"!"}},
      {14, 1, {"F", "e", "n", "s", "t", "e", "r", "z", "u", "k", "l", "e", "i", "n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(too_small_lines(c.rows, c.cols), c.lines) << c.rows << " x " << c.cols;
}

TEST(SmallWindow, EveryWindowFromOneCellUpGetsLinesThatFit) {
  for (int rows = 1; rows <= 25; ++rows)
    for (int cols = 1; cols <= 80; ++cols) {
      const auto lines = too_small_lines(rows, cols);
      ASSERT_FALSE(lines.empty()) << rows << " x " << cols;
      ASSERT_LE(static_cast<int>(lines.size()), rows) << rows << " x " << cols;
      for (const auto& l : lines) ASSERT_LE(cells(l), cols) << rows << " x " << cols << ": " << l;
    }
}

}  // namespace
}  // namespace platform::frontends::terminal
