#pragma once
// Drawing masks and their records: windows, boxes with 3D edges and shadows, texts,
// fields with their values, numbers, check boxes, radio buttons and key buttons.
#include <cstdint>
#include <span>

#include "forms/engine/mask.h"
#include "forms/engine/screen.h"
#include "forms/engine/shapes.h"
#include "forms/engine/walk.h"

namespace forms::detail {

// The screen cell of a mask's top-left corner (1-based).
struct Origin {
  int row = 1;
  int col = 1;
};

[[nodiscard]] constexpr int screen_row(Origin o, int record_row) { return o.row + record_row - 1; }
[[nodiscard]] constexpr int screen_col(Origin o, int record_col) { return o.col + record_col - 1; }

// 3D edges: foregrounds derived from the background b, which they keep.
[[nodiscard]] constexpr std::uint8_t light_foreground(std::uint8_t background) {
  if (background == 8) return 7;
  if (background <= 6) return static_cast<std::uint8_t>(background + 8);
  return 15;
}
[[nodiscard]] constexpr std::uint8_t dark_foreground(std::uint8_t background) {
  if (background == 7) return 8;
  if (background >= 9) return static_cast<std::uint8_t>(background - 8);
  return 0;
}
[[nodiscard]] constexpr std::uint8_t light_attribute(std::uint8_t attr) {
  return static_cast<std::uint8_t>((attr & 0xF0) | light_foreground(attr >> 4));
}
[[nodiscard]] constexpr std::uint8_t dark_attribute(std::uint8_t attr) {
  return static_cast<std::uint8_t>((attr & 0xF0) | dark_foreground(attr >> 4));
}

inline constexpr std::uint8_t shadow_attribute = 0x08;
inline constexpr std::uint8_t shadow_attribute_alt = 0x80;
inline constexpr std::uint8_t lower_half_block = 0xDC;  // ▄
inline constexpr std::uint8_t full_block = 0xDB;        // █
inline constexpr std::uint8_t upper_half_block = 0xDF;  // ▀
inline constexpr std::uint8_t button_double_frame = 1;  // button state byte value

struct Box {
  int row = 1;
  int col = 1;
  int height = 0;
  int width = 0;
  mask::Frame frame = mask::blank_frame;
  std::uint8_t flags = 0;  // mask::box_flags
};

class Painter {
 public:
  Painter(Screen& screen, const Shapes& shapes) : screen_(screen), shapes_(shapes) {}

  // A box in `attr` (frame, fill, 3D edges, shadow).
  void box(const Box& b, std::uint8_t attr);
  // The window of a mask: a filled box of its full size in the header attribute.
  void window(const Header& h, Origin o);

  // One record at the origin in `attr`: text, entry, numeric, decimal, choice item,
  // button (raised) or box. Colour and end records draw nothing.
  void record(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr);
  void button(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr, bool pressed);
  // A numeric or decimal field; `editing` drops the leading blanks for bit 7.
  void number(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr, bool editing);
  void choice(ConstMask mask, const mask::Record& r, Origin o, std::uint8_t attr);

  // Draws the records from `offset` to the end, following colour records in `attr`.
  // Returns the step that ended the walk (end or bad record).
  Step records(ConstMask mask, std::size_t offset, Origin o, std::uint8_t& attr);

  [[nodiscard]] Screen& screen() { return screen_; }
  [[nodiscard]] const Shapes& shapes() const { return shapes_; }

 private:
  void shadow(const Box& b);
  void half_block_shadow(const Box& b);

  Screen& screen_;
  const Shapes& shapes_;
};

// The number cells of a numeric or decimal field as drawn (up to 80).
void number_cells(ConstMask mask, const mask::Record& r, bool editing, CellLine& line, std::uint8_t attr);

}  // namespace forms::detail
