// The beep through SDL's audio: into the disk driver's file, or silent without a device.
#include "platform/frontends/window/beeper.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/testing/test_files.h"

namespace platform::frontends::window {
namespace {

// Ticks the beeper until it has no deadline left. The 300 rounds of 10 ms cap the wait at roughly
// 3 seconds, so a device that stays open fails the test instead of hanging it.
void run_until_closed(Beeper& b) {
  for (int i = 0; i < 300 && b.deadline_ms(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b.tick(static_cast<std::int64_t>(SDL_GetTicks64()));
  }
}

TEST(WindowBeep, SoundsASquareWaveAndClosesTheDeviceAfterwards) {
  testing::TempDir dir;
  const std::string file = (dir / "beep.raw").string();
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    // Scoped so that the beeper is destroyed before the file is read back.
    Beeper b;
    b.beep(static_cast<std::int64_t>(SDL_GetTicks64()));
    ASSERT_TRUE(b.sounded()) << SDL_GetError();
    ASSERT_TRUE(b.deadline_ms());
    run_until_closed(b);
    EXPECT_FALSE(b.deadline_ms()) << "the device stays open";
  }
  const std::string raw = testing::read_file(file);
  std::size_t high = 0, low = 0;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    // Samples are taken as signed 16-bit, low byte first. The casts to unsigned keep a low byte of
    // 80h or more from sign-extending over the high one.
    const auto s =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) | static_cast<std::uint8_t>(raw[i + 1]) << 8);
    // Values within 1000 of zero, such as silence around the tone, count as neither high nor low.
    if (s > 1000) ++high;
    if (s < -1000) ++low;
  }
  // 150 ms at 22050 samples a second, half of them high.
  EXPECT_NEAR(static_cast<double>(high + low), 3307.0, 40.0);
  EXPECT_NEAR(static_cast<double>(high), static_cast<double>(low), 40.0);
  ::unsetenv("SDL_DISKAUDIOFILE");
}

TEST(WindowBeep, IsSilentWithoutAnAudioDevice) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Beeper b;
  // With no device opened there must be no deadline either, since nothing is left to close.
  b.beep(0);
  EXPECT_FALSE(b.sounded());
  EXPECT_FALSE(b.deadline_ms());
  b.beep(10);  // and stays silent, without trying again
  EXPECT_FALSE(b.sounded());
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace platform::frontends::window
