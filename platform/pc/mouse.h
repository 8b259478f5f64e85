#pragma once
// The mouse driver (interrupt 33h) over the machine's input. Coordinates are those of
// the 640 x 200 driver screen: a text cell is 8 x 8, cell (row, col) starts at
// x = (col - 1) * 8, y = (row - 1) * 8 (MouseDriver::State::cell() goes the other way).
#include <cstdint>

#include "platform/pc/input.h"

namespace platform::pc {

class Machine;

// A text cell, 1-based.
struct MouseCell {
  int row = 1;
  int col = 1;
  friend bool operator==(const MouseCell&, const MouseCell&) = default;
};

class MouseDriver {
 public:
  explicit MouseDriver(Machine& machine) : machine_(machine) {}

  // Function 00h: resets the driver. 0xFFFF when a mouse is present; from then on mouse
  // events are taken from the input. 0 when there is no mouse.
  std::uint16_t reset();
  [[nodiscard]] bool installed() const { return installed_; }

  // Functions 01h and 02h: the driver's own pointer, visible while the counter is 0.
  void show_pointer();
  void hide_pointer();
  [[nodiscard]] bool pointer_visible() const { return installed_ && show_count_ >= 0; }

  // Function 03h: buttons (bit 0 left, bit 1 right, bit 2 middle) and position. Takes
  // the next mouse event when one is at the front of the input.
  struct State {
    std::uint16_t buttons = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    // The text cell the position lies in.
    [[nodiscard]] constexpr MouseCell cell() const { return {y / 8 + 1, x / 8 + 1}; }
  };
  State read();
  [[nodiscard]] State state() const { return state_; }  // without taking an event

  // Function 04h: moves the pointer.
  void set_position(std::uint16_t x, std::uint16_t y);

  // Function 0Bh: motion in mickeys since the last call (8 per cell across, 16 down).
  struct Motion {
    std::int16_t dx = 0;
    std::int16_t dy = 0;
  };
  Motion motion();

  // Functions 1Ah / 1Bh: sensitivity (horizontal, vertical, double-speed threshold).
  void set_sensitivity(std::uint16_t h, std::uint16_t v, std::uint16_t threshold);
  struct Sensitivity {
    std::uint16_t h = 50;
    std::uint16_t v = 50;
    std::uint16_t threshold = 50;
  };
  [[nodiscard]] Sensitivity sensitivity() const { return sensitivity_; }

 private:
  friend class Machine;
  friend class KeyboardBios;
  void apply(const MouseEvent& e);

  Machine& machine_;
  bool installed_ = false;
  int show_count_ = -1;
  State state_{};
  std::int32_t mickeys_x_ = 0;
  std::int32_t mickeys_y_ = 0;
  Sensitivity sensitivity_{};
};

}  // namespace platform::pc
