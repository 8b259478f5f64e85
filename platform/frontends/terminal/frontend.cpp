#include "platform/frontends/terminal/frontend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace platform::frontends::terminal {

namespace {

constexpr std::size_t read_size = 4096;
constexpr std::string_view bell = "\a";

}  // namespace

std::int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

TerminalFrontEnd::TerminalFrontEnd(int fd, bool own_fd, TerminalProfile profile)
    : tty_(fd, own_fd, profile.colours != ColourMode::ansi16_bold),
      renderer_(profile),
      decoder_(DecoderOptions{tty_.backspace_sends_bs(), 20, 500}) {
  tty_.enter_raw();
  if (profile.repeat != Repeat::none) {
    renderer_.set_repeat(Repeat::none);  // until the terminal has shown what it repeats
    repeat_probe_due_ = true;
  }
}

TerminalFrontEnd::~TerminalFrontEnd() { close(); }

void TerminalFrontEnd::close() {
  if (closed_) return;
  closed_ = true;
  tty_.leave();
}

std::int64_t TerminalFrontEnd::now_cs() const { return monotonic_ms() / 10; }

void TerminalFrontEnd::take_screen() {
  if (screen_taken_ || closed_) return;
  screen_taken_ = true;
  tty_.enter();
  check_size();
}

void TerminalFrontEnd::console_output(std::string_view cp437) {
  if (screen_taken_ || closed_) return;  // from now on the emulated screen shows it
  std::string text;
  for (const char c : cp437) {
    if (c == '\r' || c == '\n') {
      text.push_back(c);  // output processing is off: the console writes CR LF itself
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      text.append(glyphs[static_cast<unsigned char>(c)].view());
    }
  }
  if (!text.empty()) tty_.write_all(text);
}

void TerminalFrontEnd::present(const Frame& frame) {
  if (closed_) return;
  take_screen();
  WaitResult ignored;
  handle_signals(ignored);  // a stop and resume since the last wait re-enters first
  // Only the rows that changed since the last frame are converted and rendered: those whose
  // cells differ, and those the pointer leaves or enters.
  RowSet rows;
  if (!have_frame_ || frame.blink != last_blink_ || frame.monochrome != last_monochrome_) {
    rows.set();
  } else {
    rows = pc::video::changed_rows(frame.cells, last_cells_);
  }
  const bool pointer_shown = frame.pointer_visible && frame.pointer_row >= 1 && frame.pointer_row <= pc::video::rows;
  const int pointer_row = pointer_shown ? frame.pointer_row : 0;
  const int pointer_col = pointer_shown ? frame.pointer_col : 0;
  if (pointer_row != last_pointer_row_ || pointer_col != last_pointer_col_) {
    if (last_pointer_row_ > 0) rows.set(static_cast<std::size_t>(last_pointer_row_ - 1));
    if (pointer_row > 0) rows.set(static_cast<std::size_t>(pointer_row - 1));
  }
  rows_from_frame(frame, rows, screen_);
  constexpr std::size_t row_bytes = pc::video::cols * 2;
  for (std::size_t r = 0; r < pc::video::rows; ++r)
    if (rows[r])
      std::copy_n(frame.cells.begin() + static_cast<std::ptrdiff_t>(r * row_bytes), row_bytes,
                  last_cells_.begin() + static_cast<std::ptrdiff_t>(r * row_bytes));
  last_blink_ = frame.blink;
  last_monochrome_ = frame.monochrome;
  last_pointer_row_ = pointer_row;
  last_pointer_col_ = pointer_col;
  dirty_ |= rows;
  have_frame_ = true;
  draw();
}

void TerminalFrontEnd::draw() {
  if (too_small_ || !have_frame_) return;
  out_.clear();
  renderer_.render(screen_, out_, dirty_);
  dirty_.reset();
  if (!out_.empty()) tty_.write_all(out_);
}

void TerminalFrontEnd::check_size() {
  const TerminalSize s = tty_.size();
  const bool small = s.rows > 0 && s.cols > 0 && (s.rows < pc::video::rows || s.cols < pc::video::cols);
  renderer_.invalidate();  // after any change of size the terminal may have moved things
  if (small) {
    too_small_ = true;
    show_too_small(s);
    return;
  }
  too_small_ = false;
  // The probe needs its rows: a report from row 1 would read as a key. Unknown size: no
  // probe, no repeating.
  if (repeat_probe_due_ && s.rows >= RepeatProbe::rows_needed && s.cols >= RepeatProbe::cols_needed) {
    repeat_probe_due_ = false;
    tty_.write_all(RepeatProbe::query);
  }
  draw();
}

void TerminalFrontEnd::show_too_small(const TerminalSize& size) {
  std::string msg = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  int row = 1;
  for (const auto& line : too_small_lines(size.rows, size.cols)) {
    msg += "\x1b[" + std::to_string(row++) + "H";
    msg += line;
  }
  tty_.write_all(msg);
}

void TerminalFrontEnd::resume() {
  if (!screen_taken_) {
    tty_.enter_raw();
    return;
  }
  tty_.enter();
  check_size();
}

bool TerminalFrontEnd::handle_signals(WaitResult& end) {
  const SignalWatch::Pending p = signals_.take();
  if (p.continued) resume();
  if (p.resized && !p.continued) check_size();
  if (p.terminate != 0) {
    end = WaitResult::signalled(p.terminate);
    return true;
  }
  return false;
}

// Hands the decoded input to the machine; while the window is too small, keys are held
// back with a beep (the program must not act unseen), except ALT-X, which ends the run.
void TerminalFrontEnd::deliver(InputQueue& queue) {
  bool held_back = false;
  for (const auto& e : events_) {
    if (const auto* k = std::get_if<KeyStroke>(&e)) {
      if (!too_small_) {
        queue.push(*k);
      } else if (k->ch == pc::keys::alt('x').ch && k->scan == pc::keys::alt('x').scan) {
        ended_while_too_small_ = true;
      } else {
        held_back = true;
      }
    } else if (const auto* m = std::get_if<MouseEvent>(&e)) {
      if (!too_small_) queue.push(*m);
    } else if (const auto* r = std::get_if<TerminalReply>(&e)) {
      apply_reply(*r, repeat_probe_, renderer_);
    }
  }
  events_.clear();
  if (held_back) beep();
}

WaitResult TerminalFrontEnd::wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) {
  if (closed_) return WaitResult::end(terminal_lost_exit_code, "Terminal geschlossen.");
  take_screen();
  const std::size_t before = queue.size();
  std::optional<std::int64_t> deadline;
  if (timeout_cs) deadline = monotonic_ms() + std::max<std::int64_t>(*timeout_cs, 0) * 10;
  std::array<char, read_size> buf;  // filled by read() before use
  for (;;) {
    WaitResult end;
    if (handle_signals(end)) return end;
    if (ended_while_too_small_)
      return WaitResult::end(ended_while_too_small_exit_code, std::string(ended_while_too_small_message));
    std::int64_t now = monotonic_ms();
    if (const auto d = decoder_.deadline_ms(); d && now >= *d) {
      decoder_.expire(now, events_);
      deliver(queue);
    }
    if (queue.size() > before) return WaitResult::got_input();
    // While the window is too small, the program's time stands still too.
    if (!too_small_ && deadline && now >= *deadline) return WaitResult::timed_out();

    std::optional<std::int64_t> wake = too_small_ ? std::nullopt : deadline;
    if (const auto d = decoder_.deadline_ms()) wake = wake ? std::min(*wake, *d) : *d;
    const int timeout_ms = wake ? static_cast<int>(std::clamp<std::int64_t>(*wake - now, 0, 1 << 30)) : -1;
    std::array<pollfd, 2> fds{{{tty_.fd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}}};
    const int r = ::poll(fds.data(), signals_.fd() >= 0 ? 2 : 1, timeout_ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::end(terminal_lost_exit_code, "Fehler beim Warten auf das Terminal.");
    }
    if (r == 0) continue;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      const ssize_t n = ::read(tty_.fd(), buf.data(), buf.size());
      if (n > 0) {
        decoder_.feed(std::string_view(buf.data(), static_cast<std::size_t>(n)), monotonic_ms(), events_);
        deliver(queue);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        closed_ = true;  // nothing to restore on a terminal that is gone
        return WaitResult::end(terminal_lost_exit_code, "Die Verbindung zum Terminal ist abgebrochen.");
      }
    }
  }
}

std::optional<WaitResult> TerminalFrontEnd::pending_end() {
  WaitResult end;
  if (handle_signals(end)) return end;
  return std::nullopt;
}

void TerminalFrontEnd::beep() {
  if (!closed_) tty_.write_all(bell);
}

}  // namespace platform::frontends::terminal
