/*
 * Links the screen, the beeper and the input queue of one run to its channel. present() compares a
 * frame with the copy of what was sent last and sends the difference; wait() drains the channel
 * through take() until input is queued, the time is up or an end is pending. Signals arrive
 * through one process-wide atomic that the handler sets and pending_end() reads. A failed send
 * only sets gone_, which the next wait() reports as a hang-up.
 */
#include "platform/frontends/web/run_front_end.h"

#include <poll.h>

#include <array>
#include <atomic>
#include <csignal>
#include <ctime>

#include "platform/frontends/web/browser_keys.h"
#include "platform/frontends/web/channel.h"
#include "platform/runtime/interruption.h"

namespace platform::frontends::web {

namespace {

// The terminating signal that came (0: none). Signal dispositions belong to the process:
// the handler can only note the number where the front end finds it.
std::atomic<int> terminating_signal{0};
constexpr std::array handled_signals = {SIGINT, SIGTERM, SIGHUP};

// The number is stored before the request goes out, so that whoever the request wakes already
// finds it.
void on_signal(int sig) {
  terminating_signal.store(sig);
  runtime::interruption::request();
}

// The monotonic clock keeps a change of the system time from stretching or cutting a time-out.
std::int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

RunFrontEnd::RunFrontEnd(int fd) : fd_(fd) {
  // A number left by an earlier front end is cleared, and the interruption armed, before the
  // handlers go in; a signal that comes right afterwards is therefore not wiped out.
  terminating_signal.store(0);
  runtime::interruption::arm();
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : handled_signals) ::sigaction(sig, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

// The handlers go back to the default before the interruption is disarmed, so on_signal() is no
// longer installed by then. SIGPIPE stays ignored.
RunFrontEnd::~RunFrontEnd() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (const int sig : handled_signals) ::sigaction(sig, &sa, nullptr);
  runtime::interruption::disarm();
}

std::int64_t RunFrontEnd::now_cs() const { return monotonic_ms() / 10; }

void RunFrontEnd::send(const std::string& message) {
  // The encoders return an empty string for "nothing changed", so callers need no test of their
  // own.
  if (gone_ || message.empty()) return;
  if (!send_message(fd_, message)) {
    gone_ = true;
    return;
  }
  bytes_sent_ += message.size();
}

void RunFrontEnd::present(const Frame& frame) {
  // The counter starts with all bits set, so the first frame differs even from a font with no
  // changes. The glyphs go before the cells, so that the page has the new shapes when it draws
  // them.
  if (font_.changes() != sent_font_changes_) {
    const Glyphs now = glyphs_of(font_);
    send(shown_anything_ ? encode_glyph_changes(now, sent_glyphs_) : encode_font(now));
    sent_glyphs_ = now;
    sent_font_changes_ = font_.changes();
  }
  const ScreenState state = screen_state(frame);
  send(encode_update(frame.cells, state, shown_, shown_state_, !shown_anything_));
  // Only now may the copy change: encode_update() has just compared the frame with its old
  // contents.
  std::copy(frame.cells.begin(), frame.cells.end(), shown_.begin());
  shown_state_ = state;
  shown_anything_ = true;
}

void RunFrontEnd::beep() { send(encode_beep()); }

void RunFrontEnd::take(std::span<const std::uint8_t> message, InputQueue& queue) {
  const auto decoded = decode_from_page(message);
  if (!decoded) return;
  if (const auto* key = std::get_if<BrowserKey>(&*decoded)) {
    for (const auto& k : browser_keys(*key)) queue.push(k);
    return;
  }
  const auto& p = std::get<BrowserPointer>(*decoded);
  queue.push(tracker_.event(p.action, p.buttons, {p.x, p.y}, p.dx, p.dy, p.scale));
}

std::optional<WaitResult> RunFrontEnd::pending_end() {
  // A signal takes precedence over a closed channel, so its real number is reported.
  if (const int sig = terminating_signal.load()) return WaitResult::signalled(sig);
  if (gone_) return WaitResult::signalled(SIGHUP);
  return std::nullopt;
}

WaitResult RunFrontEnd::wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) {
  // Input is measured against the queue as it was on entry; keys that were already waiting do not
  // end the wait.
  const std::size_t before = queue.size();
  const std::int64_t start = monotonic_ms();
  for (;;) {
    if (const auto end = pending_end()) return *end;
    // Everything that is there already, then wait for more.
    for (;;) {
      const Received r = receive_message(fd_, max_from_page_bytes);
      if (r.closed) {
        gone_ = true;
        return WaitResult::signalled(SIGHUP);  // the page is gone, as a terminal that hung up
      }
      // An oversized message is skipped, and the draining goes on with the next one.
      if (r.oversized) continue;
      if (!r.message) break;
      take(std::span(reinterpret_cast<const std::uint8_t*>(r.message->data()), r.message->size()), queue);
    }
    if (queue.size() > before) return WaitResult::got_input();
    int wait_ms = -1;
    if (timeout_cs) {
      // A time-out of 5 is 50 ms; 20 ms after the start 30 are left. Time counts from entry, so
      // messages that yield no input do not extend it, and a negative time-out drains the channel
      // once and returns.
      const std::int64_t left = std::max<std::int64_t>(*timeout_cs, 0) * 10 - (monotonic_ms() - start);
      if (left <= 0) return WaitResult::timed_out();
      // The cap keeps the value inside poll()'s int; a longer wait just takes another turn of the
      // loop.
      wait_ms = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
    }
    // A wake-up needs no look at the results, since the loop starts again with pending_end() and
    // the channel. With a negative wake descriptor only the channel is polled.
    std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {runtime::interruption::wake_fd(), POLLIN, 0}}};
    ::poll(fds.data(), fds[1].fd >= 0 ? 2 : 1, wait_ms);
  }
}

}  // namespace platform::frontends::web
