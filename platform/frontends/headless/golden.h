#pragma once
// Golden screens: a screen's cells kept as a text file in the repository and compared
// with what a test draws. The file shows the 25 rows three times, each row between bars:
// the characters as their glyphs, then one hex digit per cell for the foreground colour
// and one for the background (with the blink bit, so 0..f). A changed colour shows in a
// review as the changed digits.
//
//   const auto check = golden::check("contract/tests/golden/address.screen", "the address screen", cells);
//   EXPECT_TRUE(check.ok) << check.report;   // both screens side by side where they differ
//
// Files lie below the source tree (ORDALIS_SOURCE_DIR, which every test gets). With
// ORDALIS_UPDATE_GOLDEN=1 in the environment, check writes the file instead and passes:
// `make golden` regenerates them all.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/video.h"

namespace platform::frontends::headless::golden {

using Cells = std::span<const std::uint8_t, pc::video::screen_bytes>;

// The file's text for the cells, headed by `title`.
[[nodiscard]] std::string format(std::string_view title, Cells cells);

// nullopt when the two texts are equal; otherwise each grid in which they differ with the
// expected rows beside the actual ones, the differing rows marked.
[[nodiscard]] std::optional<std::string> differences(std::string_view expected, std::string_view actual);

struct Check {
  bool ok = false;
  std::string report;  // why not: the differences, or the file that is missing
};
[[nodiscard]] Check check(std::string_view relative_path, std::string_view title, Cells cells);

}  // namespace platform::frontends::headless::golden
