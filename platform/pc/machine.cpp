/*
 * Connects the emulated devices to one front end through a shared input queue. A wait looks at the
 * queue first, then shows the frame and blocks in the front end, which adds events for the
 * keyboard and mouse to take. Ends reported by a wait, a pause or the pending check pass through
 * handle(), which throws RunEnded, so those calls may not return.
 */
#include "platform/pc/machine.h"

#include <unistd.h>

#include <utility>

namespace platform::pc {

Machine::Machine(FrontEnd& front_end, Clock& clock, PrinterPort& printer, std::vector<std::string> environment,
                 std::filesystem::path module_dir)
    : front_end_(front_end),
      clock_(clock),
      printer_(printer),
      environment_(std::move(environment)),
      video_(front_end.adapter_kind(), front_end.character_generator()),
      keyboard_(*this),
      mouse_(*this),
      console_(*this),
      modules_(std::move(module_dir)) {}

void Machine::beep() { front_end_.beep(); }

void Machine::present() { front_end_.present(frame()); }

Frame Machine::frame() const {
  const std::uint8_t page = video_.active_page();
  Frame f{video_.page(page)};
  f.cursor = video_.cursor(page);
  f.cursor_visible = !video_.cursor_shape().hidden() && f.cursor.row < video::rows && f.cursor.col < video::cols;
  f.cursor_shape = video_.cursor_shape();
  f.blink = video_.blink();
  f.monochrome = video_.mode() == video::mode_mono_text;
  f.mouse_installed = mouse_.installed();
  f.pointer_visible = mouse_.pointer_visible();
  const auto [row, col] = mouse_.state().cell();
  f.pointer_row = row;
  f.pointer_col = col;
  return f;
}

void Machine::settle_input() {
  while (!input_.empty() && std::holds_alternative<MouseEvent>(input_.front()) && !mouse_.installed()) input_.pop();
}

void Machine::handle(const WaitResult& r) {
  if (r.kind == WaitResult::Kind::end_run) end_run(r.exit_code, r.message);
}

bool Machine::wait_for_input(std::optional<std::int64_t> timeout_cs) {
  std::optional<std::int64_t> deadline;
  // Fixed once, so that further rounds do not prolong the timeout.
  if (timeout_cs) deadline = clock_.monotonic_cs() + *timeout_cs;
  for (;;) {
    settle_input();
    if (!input_.empty()) {
      // A mouse event in front that nobody reads would block every key behind it: after a
      // few waits without a mouse read, the driver takes it by itself.
      if (std::holds_alternative<MouseEvent>(input_.front()) && ++stalled_waits_ >= 3) {
        // Counting from 0, two calls return true with the event left in front; the third hands it
        // to the driver and looks again.
        const auto m = std::get<MouseEvent>(input_.front());
        input_.pop();
        mouse_.apply(m);
        stalled_waits_ = 0;
        continue;
      }
      return true;
    }
    std::optional<std::int64_t> rest;
    if (deadline) {
      // The queue was examined first, so waiting input gives true even with a timeout of 0.
      rest = *deadline - clock_.monotonic_cs();
      if (*rest <= 0) return false;
    }
    present();
    // Apart from end_run the result is not used: the next round judges by queue and clock.
    handle(front_end_.wait(input_, rest));
  }
}

void Machine::pause(std::int64_t cs) {
  if (cs <= 0) return;
  present();
  handle(front_end_.pause(input_, cs));
  settle_input();
}

void Machine::end_run(int exit_code, std::string message) { throw RunEnded{exit_code, std::move(message)}; }

void Machine::end_if_pending() {
  if (auto end = front_end_.pending_end()) handle(*end);
}

std::vector<std::string> process_environment() {
  std::vector<std::string> env;
  // The list ends with a null pointer, and environ itself can be null, for instance after
  // clearenv().
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

}  // namespace platform::pc
