#pragma once
// The graphic mouse pointer: an arrow that moves pixel by pixel over the text screen,
// drawn into the glyphs of the character cells it covers.
//
// The driver reports 640 x 200 coordinates (8 x 8 per cell), which give whole cells
// across and pairs of scan lines down. The pointer refines both from the driver's
// motion counters: a fine vertical position of 4 units per driver line (800 in all, 2 per
// scan line, 32 per text row) moved by the vertical counter times a speed factor, and a
// pixel column moved by the horizontal counter, each kept within the driver's own
// position so that the pointer never leaves the cell the driver reports.
//
// Drawing takes the glyphs of the pointer's cell, the cell right of it and the two below
// (a picture of 16 x 32 pixels), lays the arrow over it at the pointer's offsets, and
// loads the results into the pointer characters, which the four cells then show with
// their own attributes.
#include <array>
#include <cstdint>

#include "forms/engine/font_service.h"
#include "forms/engine/screen.h"

namespace forms::detail {

class Shapes;

namespace pointer {
inline constexpr int first_scan_line = 4, last_scan_line = 396;
inline constexpr int first_pixel_col = 2, last_pixel_col = 634;
inline constexpr int fine_per_driver_line = 4;
inline constexpr int slowest = 1, fastest = 8;
inline constexpr int start_speed = 2;  // 16 mickeys per text row move 32 fine units

// The characters that carry the pointer: left column top and bottom, right column top
// and bottom (all within C0h-DFh, whose ninth pixel column repeats the eighth), and a
// pair outside that range for cells whose own character has a blank ninth column.
inline constexpr std::uint8_t left_top = 0xD2, left_bottom = 0xD3, right_top = 0xD4, right_bottom = 0xD5;
inline constexpr std::uint8_t plain_top = 0xF1, plain_bottom = 0xF2;
inline constexpr std::array<std::uint8_t, 6> codes{left_top,     left_bottom, right_top,
                                                   right_bottom, plain_top,   plain_bottom};
// From this pixel offset on the arrow reaches into the cell to the right.
inline constexpr int right_cell_offset = 3;

[[nodiscard]] constexpr bool line_graphic(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }
}  // namespace pointer

// Where the pointer is, from the driver's counters and position.
class PointerMotion {
 public:
  // After the driver's reset, at its position.
  void reset(int x, int y);
  // One poll: the motion counters since the last poll, and the position now. When the
  // fine position runs into the limits of the driver line, the speed factor is doubled
  // (the limit pushes it along the counter: the pointer lags) or halved (the limit holds
  // it back against the counter: it runs ahead), within 1 to 8.
  void update(int mickeys_x, int mickeys_y, int x, int y);

  [[nodiscard]] int scan_line() const;  // 4..396
  [[nodiscard]] int pixel_col() const;  // 2..634
  [[nodiscard]] int speed() const { return speed_; }
  [[nodiscard]] int fine() const { return fine_; }

 private:
  int fine_ = 0;  // 0..799
  int pixel_ = 0;
  int speed_ = pointer::start_speed;
};

// The cell the pointer's tip lies in and the offsets inside it.
struct PointerCell {
  int row = 1;           // 1..25
  int col = 1;           // 1..80
  int scan_offset = 0;   // 0..15
  int pixel_offset = 0;  // 0..7
  friend bool operator==(const PointerCell&, const PointerCell&) = default;
};
[[nodiscard]] PointerCell pointer_cell(int scan_line, int pixel_col);

// The four covered glyphs, in the order top-left, top-right, bottom-left, bottom-right.
using FourGlyphs = std::array<Glyph, 4>;
namespace quarter {
inline constexpr std::size_t top_left = 0, top_right = 1, bottom_left = 2, bottom_right = 3;
}

// The arrow laid over the covered glyphs with its tip at the offsets.
[[nodiscard]] FourGlyphs draw_arrow(const FourGlyphs& covered, int scan_offset, int pixel_offset);

// Which pointer character each of the four cells shows, from the characters they
// cover; `right` says whether the right cells are written at all.
struct PointerCodes {
  std::array<std::uint8_t, 4> code{};  // by quarter
  bool right = false;
};
[[nodiscard]] PointerCodes pointer_codes(const std::array<std::uint8_t, 4>& covered, int pixel_offset, int col);

// The pointer on the screen: drawn into the drawing page when the engine waits for
// input, lifted (the covered cells get their characters back) before anything is drawn
// or read there.
class GraphicPointer final : public Overlay {
 public:
  GraphicPointer(platform::pc::VideoAdapter& video, const Shapes& shapes) : video_(video), shapes_(shapes) {}

  void reset(int x, int y) {
    lift();
    motion_.reset(x, y);
  }
  void follow(int mickeys_x, int mickeys_y, int x, int y) { motion_.update(mickeys_x, mickeys_y, x, y); }
  // Draws the pointer where it is, unless it is shown there already. Nothing when the
  // graphic pointer is not in use.
  void show();
  void lift() override;

  [[nodiscard]] bool shown() const { return shown_; }
  [[nodiscard]] const PointerMotion& motion() const { return motion_; }

 private:
  struct Covered {
    int cell = 0;           // 0: not on the screen or not written
    std::uint8_t ch = ' ';  // its own character
    std::uint8_t code = 0;  // the pointer character it shows
  };

  platform::pc::VideoAdapter& video_;
  const Shapes& shapes_;
  PointerMotion motion_;
  bool shown_ = false;
  int drawn_scan_ = -1;
  int drawn_pixel_ = -1;
  std::array<Covered, 4> covered_{};
};

}  // namespace forms::detail
