/*
 * Runs the keyboard, mouse and console over one input queue that the front end fills. Keys and
 * mouse events stand in it in order of arrival and readers look only at its front: a keyboard read
 * applies the mouse events before its key, a mouse read takes an event only when that is next.
 * Waiting shows the screen first and then blocks in the front end, whose answer can end the run by
 * throwing RunEnded. Console output goes into video memory and to the front end as well.
 */
#include "platform/machine.h"

#include <unistd.h>

#include <csignal>
#include <utility>

namespace platform {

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
  // Video memory counts rows and columns from 0, so a cursor parked at or beyond the limits is
  // reported as invisible.
  f.cursor_visible = !video_.cursor_shape().hidden() && f.cursor.row < video::rows && f.cursor.col < video::cols;
  f.cursor_shape = video_.cursor_shape();
  f.blink = video_.blink();
  f.monochrome = video_.mode() == video::mode_mono_text;
  f.mouse_installed = mouse_.installed();
  f.pointer_visible = mouse_.pointer_visible();
  const auto s = mouse_.state();
  // Driver pixels become cells counted from 1: the reset position x = 320, y = 96 gives column 41,
  // row 13.
  f.pointer_row = s.y / 8 + 1;
  f.pointer_col = s.x / 8 + 1;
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
  // The deadline is fixed once, so a wake-up that brings no input shortens the rest instead of
  // starting the time-out again.
  if (timeout_cs) deadline = clock_.monotonic_cs() + *timeout_cs;
  for (;;) {
    settle_input();
    if (!input_.empty()) {
      // A mouse event in front that nobody reads would block every key behind it: after a
      // few waits without a mouse read, the driver takes it by itself.
      if (std::holds_alternative<MouseEvent>(input_.front()) && ++stalled_waits_ >= 3) {
        // The count runs on across calls until MouseDriver::read() clears it. Two waits return
        // true with a mouse event in front; the third applies the event and looks at what stands
        // behind it.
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
      rest = *deadline - clock_.monotonic_cs();
      // With a time-out of 0 and no input this returns before the screen is presented.
      if (*rest <= 0) return false;
    }
    present();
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
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

// --- keyboard BIOS ---

std::optional<std::uint16_t> KeyboardBios::check() {
  // With the driver installed, a mouse event in front gives nullopt here even when a key stands
  // behind it.
  machine_.settle_input();
  auto& in = machine_.input_;
  if (in.empty() || !std::holds_alternative<KeyStroke>(in.front())) return std::nullopt;
  const auto& k = std::get<KeyStroke>(in.front());
  return static_cast<std::uint16_t>(k.scan << 8 | k.ch);
}

std::uint16_t KeyboardBios::read() {
  auto& in = machine_.input_;
  for (;;) {
    machine_.settle_input();
    if (!in.empty()) {
      if (const auto* k = std::get_if<KeyStroke>(&in.front())) {
        // The key is copied because pop() removes the element that k points to.
        const KeyStroke key = *k;
        in.pop();
        take(key);
        return static_cast<std::uint16_t>(key.scan << 8 | key.ch);
      }
      // A mouse event before the key: the driver takes it on the way.
      const auto m = std::get<MouseEvent>(in.front());
      in.pop();
      machine_.mouse_.apply(m);
      continue;
    }
    machine_.wait_for_input(std::nullopt);
  }
}

void KeyboardBios::discard() {
  while (check()) read();
}

void KeyboardBios::take(const KeyStroke& k) {
  // The bits of held keys are replaced by those stored with the keystroke; the remaining bits, the
  // Insert lock among them, carry over.
  flags_ = static_cast<std::uint8_t>((flags_ & ~shift::held_keys) | (k.held & shift::held_keys));
  if (k.extended() && k.scan == keys::ins.scan) flags_ ^= shift::insert_lock;
}

// --- mouse driver ---

std::uint16_t MouseDriver::reset() {
  if (!machine_.front_end().has_mouse()) {
    installed_ = false;
    return 0;
  }
  installed_ = true;
  // One show_pointer() brings the counter to 0 and the pointer into view. It never rises above 0,
  // but each hide_pointer() lowers it, so two hides need two shows.
  show_count_ = -1;
  state_ = State{0, 320, 96};
  mickeys_x_ = mickeys_y_ = 0;
  sensitivity_ = {};
  return 0xFFFF;
}

void MouseDriver::show_pointer() {
  if (show_count_ < 0) ++show_count_;
}

void MouseDriver::hide_pointer() { --show_count_; }

MouseDriver::State MouseDriver::read() {
  machine_.settle_input();
  auto& in = machine_.input_;
  if (installed_ && !in.empty()) {
    if (const auto* m = std::get_if<MouseEvent>(&in.front())) {
      const MouseEvent e = *m;
      in.pop();
      apply(e);
    }
  }
  // Cleared even when no event was taken: a program that reads the mouse does not leave events
  // stalled.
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
  // A sum of 40000 is reported as 32767, and the excess is lost because both counters start again
  // from 0.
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
  // One mickey per pixel across and two per pixel down: from x = 320, y = 96 to row 14, column 42
  // (x = 328, y = 104) adds 8 and 16.
  mickeys_x_ += x - state_.x;
  mickeys_y_ += (y - state_.y) * 2;
  state_ = State{buttons, x, y};
}

// --- console ---

void Console::write(std::string_view cp437) {
  for (char c : cp437) put(static_cast<std::uint8_t>(c));
  machine_.front_end().console_output(cp437);
}

void Console::write_line(std::string_view cp437) {
  write(cp437);
  write("\r\n");
}

std::uint8_t Console::read_char() { return static_cast<std::uint8_t>(machine_.keyboard().read() & 0xFF); }

void Console::put(std::uint8_t c) {
  transcript_.push_back(static_cast<char>(c));
  auto& v = machine_.video();
  const std::uint8_t page = v.active_page();
  CursorPos pos = v.cursor(page);
  switch (c) {
    case '\r': pos.col = 0; break;
    case '\n': ++pos.row; break;
    case 0x08:
      if (pos.col > 0) --pos.col;
      break;
    case 0x07: machine_.beep(); break;
    default: {
      auto cells = v.page(page);
      const std::size_t cell = static_cast<std::size_t>(pos.row) * video::cols + pos.col;
      // Only the character byte is written, so the cell keeps its attribute. With 80 columns, row
      // 1, column 5 is cell 85 and its character is byte 170.
      if (cell < static_cast<std::size_t>(video::rows * video::cols)) cells[cell * 2] = c;
      if (++pos.col >= video::cols) {
        pos.col = 0;
        ++pos.row;
      }
    }
  }
  if (pos.row >= video::rows) {
    auto cells = v.page(page);
    constexpr std::size_t row_bytes = video::cols * 2;
    // A line feed or a wrap in the last row scrolls the page up by one row. Copying forward is
    // valid for this overlap because the target lies before the source.
    std::copy(cells.begin() + row_bytes, cells.end(), cells.begin());
    for (std::size_t i = cells.size() - row_bytes; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = video::default_attribute;
    }
    pos.row = video::rows - 1;
  }
  v.set_cursor(page, pos);
}

// --- front end default ---

WaitResult WaitResult::signalled(int sig) {
  const char* name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "?";
  // The exit code follows the shell convention, so SIGTERM (15) gives 143.
  return end(128 + sig, std::string("Programm beendet durch Signal ") + name + ".");
}

WaitResult FrontEnd::pause(InputQueue& queue, std::int64_t cs) {
  const std::int64_t deadline = now_cs() + cs;
  for (;;) {
    const std::int64_t rest = deadline - now_cs();
    if (rest <= 0) return WaitResult::timed_out();
    WaitResult r = wait(queue, rest);
    // Any other result, input included, does not end the pause; the loop waits for the rest of the
    // time.
    if (r.kind == WaitResult::Kind::end_run) return r;
  }
}

}  // namespace platform
