#pragma once
// Where the 720 x 400 picture lies in the window, and where the mouse is on the PC: the
// largest whole-number scale that fits, centred with black bars (letterboxed), and window
// points turned into picture pixels, cells, driver coordinates and mickeys. No I/O.
#include <cstdint>

#include "platform/pc/input.h"

namespace platform::frontends::window {

using pc::MouseAction;
using pc::MouseEvent;

struct Viewport {
  int scale = 1;
  int x = 0;  // top left corner of the picture in the window's pixels
  int y = 0;
};
[[nodiscard]] Viewport viewport(int width, int height);

// A point of the picture, 0..719 and 0..399.
struct PicturePoint {
  int x = 0;
  int y = 0;
};
// A window point (in pixels of the drawable) on the picture, kept inside it.
[[nodiscard]] PicturePoint picture_point(const Viewport& v, int x, int y);

// The mouse as the PC sees it. The driver counts 8 units a cell across and 8 down
// (640 x 200) and mickeys of 8 a cell across and 16 down; the device's motion is carried
// over in picture pixels, with the remainders kept for the next event, so that slow
// movements still add up.
class MouseTracker {
 public:
  [[nodiscard]] MouseEvent event(MouseAction action, std::uint8_t buttons, PicturePoint at, int dx_pixels,
                                 int dy_pixels, int scale);

 private:
  int rest_x_ = 0;  // picture pixels x scale x 8, not yet a mickey across
  int rest_y_ = 0;  // picture pixels x scale, not yet a mickey down
};

}  // namespace platform::frontends::window
