// The picture in the window and the mouse on the PC, and the beep's wave.
#include "platform/frontends/window/layout.h"

#include <gtest/gtest.h>

#include "platform/frontends/window/beeper.h"

namespace platform::frontends::window {

using pc::MouseDetail;
namespace {

TEST(WindowLayout, WholeNumberScaleCentredWithBars) {
  struct Case {
    int w, h;
    Viewport want;
  };
  const Case cases[] = {
      {720, 400, {1, 0, 0}},      {1440, 800, {2, 0, 0}},   {1920, 1080, {2, 240, 140}},
      {1000, 900, {1, 140, 250}}, {2200, 800, {2, 380, 0}}, {700, 390, {1, -10, -5}},
  };
  for (const auto& c : cases) {
    const Viewport v = viewport(c.w, c.h);
    EXPECT_EQ(v.scale, c.want.scale) << c.w << "x" << c.h;
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
  }
  const Viewport v = viewport(1920, 1080);
  EXPECT_EQ(picture_point(v, 240, 140).x, 0);
  EXPECT_EQ(picture_point(v, 241 + 2 * 100, 141 + 2 * 50).x, 100);
  EXPECT_EQ(picture_point(v, 241 + 2 * 100, 141 + 2 * 50).y, 50);
  EXPECT_EQ(picture_point(v, 5, 5).x, 0);  // on the bars: the nearest edge of the picture
  EXPECT_EQ(picture_point(v, 1919, 1079).x, 719);
  EXPECT_EQ(picture_point(v, 1919, 1079).y, 399);
}

TEST(WindowMouse, DriverCoordinatesAndMickeys) {
  MouseTracker t;
  // Picture pixel (100, 50): cell 4, 12; driver x = 100 * 640 / 720 = 88, y = 25.
  auto e = t.event(MouseAction::move, 0, {100, 50}, 9, 16, 1);
  EXPECT_EQ(e.row, 4);
  EXPECT_EQ(e.col, 12);
  ASSERT_TRUE(e.detail);
  EXPECT_EQ(*e.detail, (MouseDetail{88, 25, 8, 16}));  // a cell across and down
  // Slow motion adds up: at scale 2 a pixel of the window is half a picture pixel.
  int mickeys = 0;
  for (int i = 0; i < 18; ++i) mickeys += t.event(MouseAction::move, 0, {0, 0}, 1, 0, 2).detail->mickeys_x;
  EXPECT_EQ(mickeys, 8);
  e = t.event(MouseAction::press, 1, {719, 399}, 0, -3, 1);
  EXPECT_EQ(e.action, MouseAction::press);
  EXPECT_EQ(e.buttons, 1);
  EXPECT_EQ(e.row, 25);
  EXPECT_EQ(e.col, 80);
  EXPECT_EQ(*e.detail, (MouseDetail{639, 199, 0, -3}));
}

TEST(WindowBeep, ASquareWaveOfTheSpeakersTone) {
  const auto wave = square_wave(8000, 1000, 10, 100);
  ASSERT_EQ(wave.size(), 80u);
  // 1000 Hz at 8000 samples a second: four high, four low.
  for (std::size_t i = 0; i < wave.size(); ++i) EXPECT_EQ(wave[i], (i % 8) < 4 ? 100 : -100) << i;
  EXPECT_EQ(square_wave(22050, beep_hz, beep_ms, 1).size(), 3307u);
}

}  // namespace
}  // namespace platform::frontends::window
