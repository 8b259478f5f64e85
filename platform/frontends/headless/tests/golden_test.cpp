/*
 * Checks that two formatted copies of one screen show no differences, and that changing a single
 * attribute byte is reported in the colour grids and not as a change of characters.
 */
#include "platform/frontends/headless/golden.h"

#include <gtest/gtest.h>

#include <array>

namespace platform::frontends::headless::golden {
namespace {

TEST(Golden, AChangedColourIsReportedInItsGridAndRow) {
  std::array<std::uint8_t, pc::video::screen_bytes> cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = 'x', cells[i + 1] = 0x1F;
  const std::string before = format("a screen", cells);
  EXPECT_EQ(differences(before, before), std::nullopt);

  // A cell is two bytes, character then attribute, so zero-based row 2 and column 4 give byte 329.
  cells[(2 * 80 + 4) * 2 + 1] = 0x4E;  // row 3, column 5: yellow on red
  const auto report = differences(before, format("a screen", cells));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->find("characters"), std::string::npos) << *report;
  // Expected on the left, actual on the right, the row marked.
  const std::string foreground_row = " 3 ! |" + std::string(80, 'f') + "|  |ffffe";
  const std::string background_row = " 3 ! |" + std::string(80, '1') + "|  |11114";
  EXPECT_NE(report->find(foreground_row), std::string::npos) << *report;
  EXPECT_NE(report->find(background_row), std::string::npos) << *report;
  // The unchanged row above is printed too, without the mark.
  EXPECT_NE(report->find(" 2   |ffff"), std::string::npos) << *report;
}

}  // namespace
}  // namespace platform::frontends::headless::golden
