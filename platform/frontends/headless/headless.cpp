/*
 * Runs the machine from a script on a virtual clock and reads its screen back. The scripting calls
 * of Headless only append items to the front end's queue; wait and pause take them from the front
 * once the program runs, so a script has to be written before the code that consumes it. Both move
 * the shared clock instead of sleeping. The reading calls look at the machine's active page as it
 * is now, while present keeps the last frame shown.
 */
#include "platform/frontends/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/runtime/cp437.h"

namespace platform::frontends::headless {

using pc::MouseAction;
using pc::MouseEvent;

HeadlessFrontEnd::HeadlessFrontEnd(VirtualClock& clock, bool mouse, AdapterKind adapter)
    : clock_(clock), mouse_(mouse), adapter_(adapter) {
  if (adapter_ != AdapterKind::none) font_.emplace();
}

void HeadlessFrontEnd::present(const Frame& frame) {
  ++presents_;
  std::copy(frame.cells.begin(), frame.cells.end(), last_.begin());
  // The assignment also overwrites info_.cells, so it is set back to the copy in last_ afterwards;
  // on_present then sees the remembered frame.
  info_ = frame;
  info_.cells = last_;
  if (on_present) on_present(info_, clock_.monotonic_cs());
}

WaitResult HeadlessFrontEnd::wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) {
  while (!script_.empty()) {
    ScriptItem& item = script_.front();
    if (auto* adv = std::get_if<Advance>(&item)) {
      // A time-out shorter than the scripted time uses up part of it: with 500 scripted and a
      // time-out of 200, the clock moves by 200 and 300 stay for the next wait. If both are equal,
      // the item is used up and the next one follows at once.
      if (timeout_cs && *timeout_cs < adv->cs) {
        clock_.advance(*timeout_cs);
        adv->cs -= *timeout_cs;
        return WaitResult::timed_out();
      }
      clock_.advance(adv->cs);
      script_.pop_front();
      continue;
    }
    // One event is handed over per call, so the program can react to it before the next one
    // arrives.
    queue.push(std::get<InputEvent>(item));
    script_.pop_front();
    return WaitResult::got_input();
  }
  // idle_cs_ adds up over all waits. With the default budget of 6000 and time-outs of 50, 120 of
  // them pass and the next wait ends the run. A wait without a time-out ends it immediately.
  if (timeout_cs && idle_cs_ + *timeout_cs <= idle_budget_cs) {
    idle_cs_ += *timeout_cs;
    clock_.advance(*timeout_cs);
    return WaitResult::timed_out();
  }
  return WaitResult::end(script_exhausted_exit_code, "headless script used up");
}

WaitResult HeadlessFrontEnd::pause(InputQueue&, std::int64_t cs) {
  // Time spent pausing counts towards a scripted advance.
  std::int64_t rest = cs;
  // Stops at the first event, which stays in the script for a later wait. A pause of 50 against a
  // scripted 30 removes that item and takes the other 20 from the next one if it is an Advance
  // too.
  while (rest > 0 && !script_.empty()) {
    auto* adv = std::get_if<Advance>(&script_.front());
    if (!adv) break;
    const std::int64_t step = std::min(rest, adv->cs);
    adv->cs -= step;
    rest -= step;
    if (adv->cs == 0) script_.pop_front();
  }
  // Moves by the whole pause, not by what the script covered, since the loop above only shortens
  // scripted time and leaves the clock alone.
  clock_.advance(cs);
  return WaitResult::timed_out();
}

// Members are built in the order of their declaration, so the clock, the front end and the
// built-in printer exist before the machine that is given them, and the machine is destroyed
// first.
Headless::Headless(Options options)
    : clock_(options.start),
      front_(clock_, options.mouse, options.adapter),
      machine_(front_, clock_, options.printer != nullptr ? *options.printer : printer_, std::move(options.environment),
               std::move(options.module_dir)) {}

Headless& Headless::key(KeyStroke k) {
  front_.script(InputEvent{k});
  return *this;
}

Headless& Headless::keys(std::initializer_list<KeyStroke> ks) {
  for (const auto& k : ks) key(k);
  return *this;
}

Headless& Headless::type(std::string_view utf8) {
  for (const auto& k : platform::pc::keys::typing(utf8)) key(k);
  return *this;
}

Headless& Headless::press(int row, int col, int button) {
  // Adds to the buttons already held: 1 then 3 gives 0x01 | 0x04 = 0x05. Numbers other than 2 and
  // 3 count as button 1. The mask is fixed when the script is written, not when it runs.
  buttons_ = static_cast<std::uint8_t>(buttons_ | (button == 2 ? 0x02 : button == 3 ? 0x04 : 0x01));
  front_.script(InputEvent{MouseEvent{MouseAction::press, buttons_, row, col}});
  return *this;
}

Headless& Headless::release(int row, int col) {
  // Lifts all buttons at once, whichever were pressed.
  buttons_ = 0;
  front_.script(InputEvent{MouseEvent{MouseAction::release, 0, row, col}});
  return *this;
}

Headless& Headless::move(int row, int col) {
  front_.script(InputEvent{MouseEvent{MouseAction::move, buttons_, row, col}});
  return *this;
}

Headless& Headless::click(int row, int col, int button) { return press(row, col, button).release(row, col); }

Headless& Headless::after(std::int64_t cs) {
  front_.script(Advance{cs});
  return *this;
}

std::string Headless::row(int r) const { return text(r, 1, pc::video::cols); }

std::string Headless::text(int r, int c, int n) const {
  std::string out;
  const auto& v = machine_.video();
  for (int i = 0; i < n; ++i) {
    const int col = c + i;
    // Carries on in the next row past column 80: text(5, 79, 4) reads columns 79 and 80 of row 5,
    // then 1 and 2 of row 6. Below the last row it stops, so the result can be shorter than n
    // cells.
    const int rr = r + (col - 1) / pc::video::cols;
    const int cc = (col - 1) % pc::video::cols + 1;
    if (rr > pc::video::rows) break;
    runtime::cp437::append_utf8(out, runtime::cp437::to_unicode(v.char_at(v.active_page(), rr, cc)));
  }
  return out;
}

std::string screen_text(std::span<const std::uint8_t, pc::video::screen_bytes> cells) {
  std::string out;
  for (int r = 0; r < pc::video::rows; ++r) {
    // Each row gets a string of its own, so that trimming blanks cannot reach back into the rows
    // before it.
    std::string line;
    for (int c = 0; c < pc::video::cols; ++c)
      runtime::cp437::append_utf8(
          line, runtime::cp437::to_unicode(cells[static_cast<std::size_t>(r * pc::video::cols + c) * 2]));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    if (r + 1 < pc::video::rows) out += '\n';
  }
  return out;
}

std::string first_difference(std::span<const std::uint8_t, pc::video::screen_bytes> a,
                             std::span<const std::uint8_t, pc::video::screen_bytes> b) {
  // Steps by cell, two bytes each. A difference at byte 488 is cell 244, reported as row 4 col 5.
  for (std::size_t i = 0; i < a.size(); i += 2) {
    if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
      const std::size_t cell = i / 2;
      return "row " + std::to_string(cell / pc::video::cols + 1) + " col " + std::to_string(cell % pc::video::cols + 1);
    }
  }
  return {};
}

std::array<std::uint8_t, pc::video::screen_bytes> Headless::visible() const {
  std::array<std::uint8_t, pc::video::screen_bytes> cells{};
  const auto page = machine_.video().page(machine_.video().active_page());
  std::copy_n(page.begin(), cells.size(), cells.begin());
  return cells;
}

std::string Headless::screen() const { return screen_text(machine_.video().page(machine_.video().active_page())); }

std::uint8_t Headless::ch(int r, int c) const { return machine_.video().char_at(machine_.video().active_page(), r, c); }

std::uint8_t Headless::attr(int r, int c) const {
  return machine_.video().attr_at(machine_.video().active_page(), r, c);
}

std::string Headless::attrs(int r, int c, int n) const {
  std::string out;
  char buf[4];
  for (int i = 0; i < n; ++i) {
    // Unlike text, this does not carry columns over into the next row.
    std::snprintf(buf, sizeof buf, "%02x", attr(r, c + i));
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

std::string Headless::attr_runs(int r) const {
  std::string out;
  int start = 1;
  char buf[24];
  // Goes one column past the row to close the last run; the column test comes first, so no
  // attribute is read there. Ten cells of 7f and the rest 30 give "1-10:7f 11-80:30".
  for (int c = 2; c <= pc::video::cols + 1; ++c) {
    if (c <= pc::video::cols && attr(r, c) == attr(r, start)) continue;
    std::snprintf(buf, sizeof buf, "%s%d-%d:%02x", out.empty() ? "" : " ", start, c - 1, attr(r, start));
    out += buf;
    start = c;
  }
  return out;
}

std::string Headless::page_row(std::uint8_t page, int r) const {
  std::string out;
  for (int c = 1; c <= pc::video::cols; ++c)
    runtime::cp437::append_utf8(out, runtime::cp437::to_unicode(machine_.video().char_at(page, r, c)));
  return out;
}

}  // namespace platform::frontends::headless
