/*
 * Connects a text terminal to the program: frames go out as rendered bytes, and input bytes come
 * back as keys and mouse events. A frame is kept in screen_ and drawn from there, so it can be
 * repeated after a resize or resume. Waiting polls the terminal and the signal descriptor, feeds
 * the decoder, and hands its events to the queue or, for terminal replies, to the renderer.
 * Signals take effect only when handle_signals collects them, from present, wait or pending_end.
 * Once closed_ is set, nothing more is drawn and wait returns an end.
 */
#include "platform/terminal/frontend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace platform::terminal {

namespace {

constexpr std::size_t read_size = 4096;
constexpr std::string_view bell = "\a";

}  // namespace

// CLOCK_MONOTONIC does not jump when the system time is set, so deadlines stay valid. 2 s and
// 345678901 ns give 2345.
std::int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

TerminalFrontEnd::TerminalFrontEnd(int fd, bool own_fd, TerminalProfile profile)
    : tty_(fd, own_fd, profile.colours != ColourMode::ansi16_bold),
      renderer_(profile),
      decoder_(DecoderOptions{tty_.backspace_sends_bs(), 20, 500}) {
  tty_.enter();
  // Repeat stays off until the terminal's answer to the probe arrives in deliver.
  if (profile.repeat_char) {
    renderer_.set_repeat(false);
    tty_.write_all(modes::probe_repeat);
  }
  check_size();
}

TerminalFrontEnd::~TerminalFrontEnd() { close(); }

// May be called repeatedly; the destructor calls it again.
void TerminalFrontEnd::close() {
  if (closed_) return;
  closed_ = true;
  tty_.leave();
}

std::int64_t TerminalFrontEnd::now_cs() const { return monotonic_ms() / 10; }

void TerminalFrontEnd::present(const Frame& frame) {
  if (closed_) return;
  WaitResult ignored;
  handle_signals(ignored);  // a stop and resume since the last wait re-enters first
  screen_ = screen_from_frame(frame);
  have_frame_ = true;
  draw();
}

void TerminalFrontEnd::draw() {
  // screen_ is kept although nothing is drawn; check_size draws it once the window is large
  // enough.
  if (too_small_ || !have_frame_) return;
  out_.clear();
  renderer_.render(screen_, out_);
  if (!out_.empty()) tty_.write_all(out_);
}

void TerminalFrontEnd::check_size() {
  const TerminalSize s = tty_.size();
  // A size of zero counts as unknown, not as too small.
  const bool small = s.rows > 0 && s.cols > 0 && (s.rows < video::rows || s.cols < video::cols);
  renderer_.invalidate();  // after any change of size the terminal may have moved things
  if (small) {
    too_small_ = true;
    std::string msg = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
    msg.append(too_small_message);
    tty_.write_all(msg);
    return;
  }
  too_small_ = false;
  draw();
}

void TerminalFrontEnd::resume() {
  tty_.enter();
  check_size();
}

bool TerminalFrontEnd::handle_signals(WaitResult& end) {
  const SignalWatch::Pending p = signals_.take();
  if (p.continued) resume();
  // resume has already checked the size, so a resize taken together with a continue needs no
  // second check.
  if (p.resized && !p.continued) check_size();
  if (p.terminate != 0) {
    end = WaitResult::signalled(p.terminate);
    return true;
  }
  return false;
}

// Replies set up the renderer and do not enter the queue, so they do not end a wait.
void TerminalFrontEnd::deliver(InputQueue& queue) {
  for (const auto& e : events_) {
    if (const auto* k = std::get_if<KeyStroke>(&e)) {
      queue.push(*k);
    } else if (const auto* m = std::get_if<MouseEvent>(&e)) {
      queue.push(*m);
    } else if (const auto* r = std::get_if<TerminalReply>(&e)) {
      if (r->kind == TerminalReply::Kind::sync_output_supported) renderer_.set_synchronized(true);
      // The row tells the probe's answer from other cursor reports, the column whether the repeat
      // worked.
      if (r->kind == TerminalReply::Kind::cursor_position && r->row == modes::probe_repeat_row)
        renderer_.set_repeat(r->col == modes::probe_repeat_col_if_repeated);
    }
  }
  events_.clear();
}

// Without a timeout it waits indefinitely; a negative one counts as 0, and 25 means 250 ms. Only
// input added during this call ends it: with three events already queued, it returns once there
// are more than three.
WaitResult TerminalFrontEnd::wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) {
  if (closed_) return WaitResult::end(terminal_lost_exit_code, "Terminal geschlossen.");
  const std::size_t before = queue.size();
  std::optional<std::int64_t> deadline;
  if (timeout_cs) deadline = monotonic_ms() + std::max<std::int64_t>(*timeout_cs, 0) * 10;
  std::array<char, read_size> buf{};
  for (;;) {
    WaitResult end;
    if (handle_signals(end)) return end;
    std::int64_t now = monotonic_ms();
    // Runs before the timeout test, so input the decoder was still holding counts as input.
    if (const auto d = decoder_.deadline_ms(); d && now >= *d) {
      decoder_.expire(now, events_);
      deliver(queue);
    }
    if (queue.size() > before) return WaitResult::got_input();
    if (deadline && now >= *deadline) return WaitResult::timed_out();

    std::optional<std::int64_t> wake = deadline;
    if (const auto d = decoder_.deadline_ms()) wake = wake ? std::min(*wake, *d) : *d;
    // A deadline already past gives 0, the upper bound keeps the cast within int, and -1 blocks
    // without limit.
    const int timeout_ms = wake ? static_cast<int>(std::clamp<std::int64_t>(*wake - now, 0, 1 << 30)) : -1;
    std::array<pollfd, 2> fds{{{tty_.fd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}}};
    const int r = ::poll(fds.data(), signals_.fd() >= 0 ? 2 : 1, timeout_ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::end(terminal_lost_exit_code, "Fehler beim Warten auf das Terminal.");
    }
    if (r == 0) continue;
    // Hang-ups and errors go through read too, whose result decides whether the terminal is lost.
    // A ready signal descriptor needs no branch, as the loop starts by handling signals.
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

// Checks without waiting; a pending resume or resize is carried out on the way.
std::optional<WaitResult> TerminalFrontEnd::pending_end() {
  WaitResult end;
  if (handle_signals(end)) return end;
  return std::nullopt;
}

void TerminalFrontEnd::beep() {
  if (!closed_) tty_.write_all(bell);
}

}  // namespace platform::terminal
