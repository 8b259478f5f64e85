/*
 * Turns queued mouse events into the position, button state and motion counts that a program
 * polls. read() takes at most one event per call and passes it to apply(), which replaces the
 * state and adds to the mickey counters; motion() hands those counters out and clears them. read()
 * leaves the queue alone until reset() has found a mouse.
 */
#include "platform/pc/mouse.h"

#include <variant>

#include "platform/pc/machine.h"

namespace platform::pc {

std::uint16_t MouseDriver::reset() {
  if (!machine_.front_end().has_mouse()) {
    installed_ = false;
    return 0;
  }
  installed_ = true;
  show_count_ = -1;
  state_ = State{0, 320, 96};
  mickeys_x_ = mickeys_y_ = 0;
  sensitivity_ = {};
  return 0xFFFF;
}

void MouseDriver::show_pointer() {
  // The counter stops at 0, so surplus shows are not saved up, while hides add up: after two hides
  // (-2) it takes two shows to see the pointer again.
  if (show_count_ < 0) ++show_count_;
}

void MouseDriver::hide_pointer() { --show_count_; }

MouseDriver::State MouseDriver::read() {
  machine_.settle_input();
  auto& in = machine_.input_;
  if (installed_ && !in.empty()) {
    // A key at the front stays where it is, which keeps keys and mouse events in the order they
    // arrived.
    if (const auto* m = std::get_if<MouseEvent>(&in.front())) {
      // Copied before pop(), which removes the element m points into.
      const MouseEvent e = *m;
      in.pop();
      apply(e);
    }
  }
  machine_.stalled_waits_ = 0;
  return state_;
}

void MouseDriver::set_position(std::uint16_t x, std::uint16_t y) {
  state_.x = static_cast<std::uint16_t>(x > 639 ? 639 : x);
  state_.y = static_cast<std::uint16_t>(y > 199 ? 199 : y);
}

MouseDriver::Motion MouseDriver::motion() {
  auto clamp16 = [](std::int32_t v) {
    return static_cast<std::int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
  };
  Motion m{clamp16(mickeys_x_), clamp16(mickeys_y_)};
  mickeys_x_ = mickeys_y_ = 0;
  return m;
}

void MouseDriver::set_sensitivity(std::uint16_t h, std::uint16_t v, std::uint16_t threshold) {
  sensitivity_ = {h, v, threshold};
}

void MouseDriver::apply(const MouseEvent& e) {
  const auto buttons = static_cast<std::uint16_t>(e.buttons & 0x07);
  if (e.detail) {
    const auto x = static_cast<std::uint16_t>(e.detail->x > 639 ? 639 : e.detail->x);
    const auto y = static_cast<std::uint16_t>(e.detail->y > 199 ? 199 : e.detail->y);
    mickeys_x_ += e.detail->mickeys_x;
    mickeys_y_ += e.detail->mickeys_y;
    state_ = State{buttons, x, y};
    return;
  }
  // Only the cell is known: the pointer stands at its top left corner and the motion is
  // what it takes to get there.
  const int row = e.row < 1 ? 1 : (e.row > video::rows ? video::rows : e.row);
  const int col = e.col < 1 ? 1 : (e.col > video::cols ? video::cols : e.col);
  const auto x = static_cast<std::uint16_t>((col - 1) * 8);
  const auto y = static_cast<std::uint16_t>((row - 1) * 8);
  // Measured against the old position, so this must come before state_ is replaced. From the reset
  // position 320, 96 to row 3, column 5 (32, 16) it adds -288 across and -160 down.
  mickeys_x_ += x - state_.x;
  mickeys_y_ += (y - state_.y) * 2;
  state_ = State{buttons, x, y};
}

}  // namespace platform::pc
