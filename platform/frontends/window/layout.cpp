/*
 * Converts between the window's pixels and the PC's picture and mouse units. viewport places the
 * picture, picture_point undoes that placement for a window point, and MouseTracker::event builds
 * a mouse event from such a point plus the raw motion. The tracker's remainders are the only state
 * kept between calls.
 */
#include "platform/frontends/window/layout.h"

#include <algorithm>

#include "platform/pc/vga/frame_renderer.h"

namespace platform::frontends::window {

using pc::MouseDetail;

namespace {
using pc::vga::cell_height;
using pc::vga::cell_width;
using pc::vga::frame_height;
using pc::vga::frame_width;

std::int16_t clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
}  // namespace

Viewport viewport(int width, int height) {
  // The divisions round down. A window smaller than the picture still gets scale 1 and negative
  // offsets: 700 x 390 gives -10 and -5.
  const int scale = std::max(1, std::min(width / frame_width, height / frame_height));
  return {scale, (width - frame_width * scale) / 2, (height - frame_height * scale) / 2};
}

PicturePoint picture_point(const Viewport& v, int x, int y) {
  const int s = std::max(v.scale, 1);
  auto to_picture = [s](int p, int origin, int size) {
    const int d = p - origin;
    return std::clamp(d < 0 ? -1 : d / s, 0, size - 1);
  };
  return {to_picture(x, v.x, frame_width), to_picture(y, v.y, frame_height)};
}

MouseEvent MouseTracker::event(MouseAction action, std::uint8_t buttons, PicturePoint at, int dx_pixels, int dy_pixels,
                               int scale) {
  scale = std::max(scale, 1);
  // Across: 8 mickeys a cell of 9 pixels; down: 16 a cell of 16 lines, one a line.
  rest_x_ += dx_pixels * 8;
  rest_y_ += dy_pixels;
  // Division truncates toward zero and the remainders keep their sign, so motion either way adds
  // up. At scale 2 a mickey across takes 18: three one-pixel moves make 24, giving 1 and leaving
  // 6.
  const int mickeys_x = rest_x_ / (cell_width * scale);
  const int mickeys_y = rest_y_ / scale;
  rest_x_ -= mickeys_x * cell_width * scale;
  rest_y_ -= mickeys_y * scale;
  MouseEvent e{action, buttons, at.y / cell_height + 1, at.x / cell_width + 1};
  e.detail = MouseDetail{static_cast<std::uint16_t>(at.x * 640 / frame_width),
                         static_cast<std::uint16_t>(at.y * 200 / frame_height), clamp16(mickeys_x), clamp16(mickeys_y)};
  return e;
}

}  // namespace platform::frontends::window
