// Waiting for input, and the key entry points.
#include "forms/engine/events.h"

#include <algorithm>

#include "forms/engine/state.h"

namespace forms {

namespace detail {

bool Event::shift() const { return (shift_flags & platform::pc::shift::any_shift) != 0; }

// E0h counts as an extended key only with a scan code beside it; E0h with scan 0 is taken as a
// typed character.
bool Event::plain_ins() const {
  const bool extended = ch == 0 || (ch == 0xE0 && scan != 0);
  return kind == Kind::key && extended && scan == ins_scan && !shift();
}

}  // namespace detail

namespace {
using detail::Event;
using detail::set_status;
namespace shift = platform::pc::shift;
}  // namespace

// The low byte of AX is the character, the high byte the scan code: 1E61h gives ch 61h ("a") and
// scan 1Eh. The function comes from d.keys, so a change made by fdsetkey shows from the next key
// read.
detail::Event Rarevoz::State::read_key() {
  auto& kb = machine.keyboard();
  const std::uint16_t ax = kb.read();
  Event e;
  e.kind = Event::Kind::key;
  e.ch = static_cast<std::uint8_t>(ax & 0xFF);
  e.scan = static_cast<std::uint8_t>(ax >> 8);
  e.shift_flags = kb.shift_flags();
  e.function = d.keys.lookup(e.ch, e.scan);
  // Shift+Ins pastes; only a plain Ins switches the insert mode.
  const bool ins = (e.ch == 0 || e.ch == 0xE0) && e.scan == detail::ins_scan;
  // Flipping the bit again cancels the switch that came with the key. The event keeps the flags as
  // they were read before this.
  if (ins && e.shift()) kb.set_shift_flags(e.shift_flags ^ shift::insert_lock);
  return e;
}

// Events come from comparing this reading with the last one in d.buttons and d.pointer. A second
// button pressed in the same cell while the first is held (1 to 3) gives none.
std::optional<detail::Event> Rarevoz::State::poll_mouse() {
  auto& mouse = machine.mouse();
  if (!shapes.graphic_pointer()) mouse.show_pointer();
  const auto m = mouse.read();
  if (shapes.graphic_pointer()) {
    const auto moved = mouse.motion();
    pointer.follow(moved.dx, moved.dy, m.x, m.y);
  }
  const auto [row, col] = m.cell();
  const fields::Position cell{row, col};
  const bool held = m.buttons != 0;
  std::string_view st;
  // A press or release wins over a move: if the cell changed too, only "11" or "15" is reported.
  if (held && d.buttons == 0) {
    st = status::mouse_pressed;
  } else if (!held && d.buttons != 0) {
    st = status::mouse_released;
  } else if (held && cell != d.pointer) {
    st = status::mouse_moved;
  }
  // Stored before the early return, so that moves without a button are remembered and a later drag
  // is compared with the latest cell.
  d.buttons = static_cast<std::uint8_t>(m.buttons);
  d.pointer = cell;
  if (st.empty()) return std::nullopt;
  Event e;
  e.kind = Event::Kind::mouse;
  e.status = st;
  e.cell = cell;
  e.buttons = static_cast<std::uint8_t>(m.buttons);
  return e;
}

void Rarevoz::State::check_shapes() {
  if (!d.options.direct() || !shapes.pictures() || shapes.intact()) return;
  machine.beep();
  pointer.lift();
  // If the reset fails, the run goes on without the mouse; this is settled before the shapes are
  // loaded again.
  if (d.options.mouse() && !reset_mouse()) {
    d.options.bytes[2] = '0';
    shapes.no_mouse();
  }
  shapes.reload();
}

// The keyboard is looked at before the time-out, so a waiting key is delivered even when the time
// is already up.
detail::Event Rarevoz::State::wait_event(int timeout_cs, detail::Blink* blink) {
  const auto& clock = machine.clock();
  const std::int64_t start = clock.monotonic_cs();
  for (;;) {
    check_shapes();
    if (machine.keyboard().check()) return read_key();
    std::optional<std::int64_t> rest;
    if (timeout_cs != detail::no_time_out) {
      const std::int64_t elapsed = clock.monotonic_cs() - start;
      // With a time-out of 30, the wait at 30 elapsed still has 1 hundredth to go; at 31 the
      // default Event, a time-out, is returned.
      if (elapsed > timeout_cs) return Event{};
      rest = timeout_cs - elapsed + 1;
    }
    if (d.options.mouse()) {
      if (auto e = poll_mouse()) return *e;
    }
    if (blink != nullptr) {
      const std::int64_t to_blink = blink->tick(clock.monotonic_cs());
      rest = rest ? std::min(*rest, to_blink) : to_blink;
    }
    pointer.show();
    // Nothing happened: block until input arrives or the time-out or blink is due.
    machine.wait_for_input(rest);
  }
}

void Rarevoz::fdsetkey(Status st, In<3> key, In<1> extended, In<3> function) {
  if (!state_->begin(st)) return;
  state_->d.keys.setkey(key, extended, function);
}

void Rarevoz::fdclearkey(Status st) {
  if (!state_->begin(st)) return;
  machine_.keyboard().discard();
}

void Rarevoz::fdgetkey(Status st, In<4> timeout, Field<1> value, Field<3> function, Field<3> exit_code,
                       Field<4> pointer) {
  auto& s = *state_;
  // Both codes are "000" whatever comes, also when the engine is not running.
  fields::write_number(function, 0);
  fields::write_number(exit_code, 0);
  if (!s.begin(st)) return;
  s.show_for_input();
  // "0000" waits without limit, while a blank field reads as 9999, about 100 seconds.
  const Event e = s.wait_event(fields::read_number(timeout));
  switch (e.kind) {
    case Event::Kind::time_out: set_status(st, status::time_out); return;
    case Event::Kind::mouse:
      set_status(st, e.status);
      fields::write_position(pointer, e.cell);
      return;
    case Event::Kind::key: break;
  }
  // fdgetkey never changes the insert mode: a plain Ins is switched back as well.
  if (e.plain_ins()) machine_.keyboard().set_shift_flags(machine_.keyboard().shift_flags() ^ shift::insert_lock);
  // Time-outs and mouse events return earlier and leave `value` as the caller passed it.
  value[0] = e.function == editing::Function::character ? static_cast<char>(e.ch) : ' ';
  if (editing::is_exit(e.function)) {
    fields::write_number(exit_code, editing::exit_code(e.function));
  } else {
    fields::write_number(function, editing::code(e.function));
  }
}

}  // namespace forms
