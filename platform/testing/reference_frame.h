#pragma once
// Reviewed reference frames: VGA pictures kept as PNG files in the source tree, which a
// test compares with the picture it renders now.
//
//   EXPECT_TRUE(platform::testing::matches_reference(picture, "forms/engine/tests/frames/box.png"));
//
// A frame that differs is written into $TMPDIR/ordalis-frames-<pid>/ and
// the message says where, and how many pixels differ, so that it can be looked at. With
// ORDALIS_UPDATE_FRAMES=1 the test writes the new picture over the reference instead; a
// reference frame is committed only after it has been looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/vga/frame_renderer.h"
#include "platform/pc/vga/png.h"

namespace platform::testing {

using pc::Machine;

// The picture of the machine's screen now, as the adapter shows it with the cursor and
// blinking text on.
template <class Machine>
[[nodiscard]] std::unique_ptr<pc::vga::Picture> picture_of(const Machine& machine) {
  auto pic = std::make_unique<pc::vga::Picture>();
  pc::vga::render_frame(machine.frame(), *machine.video().character_generator(), pc::vga::BlinkPhase{}, *pic);
  return pic;
}

[[nodiscard]] inline ::testing::AssertionResult matches_reference(const pc::vga::Picture& picture,
                                                                  std::string_view relative) {
  const char* source = std::getenv("ORDALIS_SOURCE_DIR");
  if (source == nullptr) return ::testing::AssertionFailure() << "ORDALIS_SOURCE_DIR is not set";
  const std::filesystem::path reference = std::filesystem::path(source) / relative;
  std::string error;
  if (const char* update = std::getenv("ORDALIS_UPDATE_FRAMES"); update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    if (!pc::vga::write_png(picture, reference, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "written " << reference;
  }
  const auto expected = pc::vga::read_png(reference, error);
  int differing = 0, first_x = -1, first_y = -1;
  if (expected) {
    for (int y = 0; y < pc::vga::frame_height; ++y) {
      for (int x = 0; x < pc::vga::frame_width; ++x) {
        if (picture.at(x, y) == expected->at(x, y)) continue;
        if (differing++ == 0) first_x = x, first_y = y;
      }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  const auto out =
      std::filesystem::temp_directory_path() / ("ordalis-frames-" + std::to_string(::getpid())) / reference.filename();
  std::filesystem::create_directories(out.parent_path());
  std::string write_error;
  const bool written = pc::vga::write_png(picture, out, write_error);
  auto failure = ::testing::AssertionFailure();
  if (!expected) {
    failure << "no reference frame " << reference << ": " << error;
  } else {
    failure << differing << " pixels differ from " << reference << ", the first at x " << first_x << ", y " << first_y
            << " (cell row " << first_y / pc::vga::cell_height + 1 << ", column " << first_x / pc::vga::cell_width + 1
            << ")";
  }
  if (written) failure << "; this frame is " << out;
  return failure;
}

}  // namespace platform::testing
