#include "platform/frontends/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/runtime/interruption.h"

namespace platform::frontends::terminal {

namespace {

// Everything a signal handler touches. Signal dispositions are process-wide, so this is
// too; it is written only with all signals blocked.
struct Emergency {
  int fd = -1;
  termios original{};
  std::array<char, 256> leave{};
  std::size_t leave_size = 0;
};
Emergency emergency;
std::atomic<int> armed{0};
std::atomic<int> terminate_signal{0};
std::atomic<int> resized{0};
std::atomic<int> continued{0};
std::atomic<int> notified{0};  // a byte may wait in the pipe
std::atomic<int> pipe_write{-1};
int pipe_read = -1;
static_assert(std::atomic<int>::is_always_lock_free);

constexpr std::array<int, 3> terminate_signals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGQUIT};
constexpr std::array<int, 4> other_signals = {SIGWINCH, SIGCONT, SIGTSTP, SIGPIPE};
constexpr std::size_t signal_count = terminate_signals.size() + crash_signals.size() + other_signals.size();
std::array<struct sigaction, signal_count> saved{};

// The crash handlers run on a stack of their own, so that a stack overflow still gets the
// terminal restored.
alignas(16) std::array<char, 64 * 1024> crash_stack{};
stack_t saved_stack{};
bool stack_installed = false;

void emergency_restore() {
  if (armed.exchange(0) == 0) return;
  const ssize_t written = ::write(emergency.fd, emergency.leave.data(), emergency.leave_size);
  (void)written;
  ::tcsetattr(emergency.fd, TCSANOW, &emergency.original);
}

void notify() {
  const int fd = pipe_write.load();
  if (fd < 0) return;
  notified.store(1);
  const char byte = 0;
  const ssize_t written = ::write(fd, &byte, 1);  // a full pipe already says enough
  (void)written;
}

void die_by(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered as soon as this handler returns (or at once when unblocked)
}

void on_terminate(int sig) {
  const int saved_errno = errno;
  if (terminate_signal.exchange(sig) != 0) {
    // The first one was never seen: the program does not wait any more.
    emergency_restore();
    die_by(sig);
  }
  runtime::interruption::request();  // a long write elsewhere gives up
  notify();
  errno = saved_errno;
}

void on_crash(int sig) {
  emergency_restore();
  die_by(sig);
}

void on_stop(int) {
  const int saved_errno = errno;
  emergency_restore();
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &mine, nullptr);
  continued.store(1);
  notify();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  resized.store(1);
  notify();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  continued.store(1);
  notify();
  errno = saved_errno;
}

void install(std::size_t slot, int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, &saved[slot]);
}

// Blocks every signal while the handlers' state is changed.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t old_{};
};

}  // namespace

SignalWatch::SignalWatch() {
  int p[2] = {-1, -1};
  if (::pipe2(p, O_NONBLOCK | O_CLOEXEC) != 0) p[0] = p[1] = -1;
  AllSignalsBlocked blocked;
  pipe_read = p[0];
  pipe_write.store(p[1]);
  terminate_signal.store(0);
  resized.store(0);
  continued.store(0);
  notified.store(0);
  runtime::interruption::arm();
  std::size_t slot = 0;
  for (int sig : terminate_signals) install(slot++, sig, on_terminate, SA_RESTART);
  stack_t st{};
  st.ss_sp = crash_stack.data();
  st.ss_size = crash_stack.size();
  stack_installed = ::sigaltstack(&st, &saved_stack) == 0;
  for (int sig : crash_signals) install(slot++, sig, on_crash, SA_NODEFER | (stack_installed ? SA_ONSTACK : 0));
  install(slot++, SIGWINCH, on_resize, SA_RESTART);
  install(slot++, SIGCONT, on_continue, SA_RESTART);
  install(slot++, SIGTSTP, on_stop, SA_RESTART);
  install(slot++, SIGPIPE, SIG_IGN, 0);
}

SignalWatch::~SignalWatch() {
  AllSignalsBlocked blocked;
  std::size_t slot = 0;
  for (int sig : terminate_signals) ::sigaction(sig, &saved[slot++], nullptr);
  for (int sig : crash_signals) ::sigaction(sig, &saved[slot++], nullptr);
  for (int sig : other_signals) ::sigaction(sig, &saved[slot++], nullptr);
  if (stack_installed) ::sigaltstack(&saved_stack, nullptr);
  stack_installed = false;
  const int w = pipe_write.exchange(-1);
  if (w >= 0) ::close(w);
  if (pipe_read >= 0) ::close(pipe_read);
  pipe_read = -1;
  runtime::interruption::disarm();
}

int SignalWatch::fd() const { return pipe_read; }

SignalWatch::Pending SignalWatch::take() {
  // The handlers run on this thread, each to its end: a byte is in the pipe only after
  // `notified` was set, so the pipe is read only when there is something in it.
  if (pipe_read >= 0 && notified.exchange(0) != 0) {
    std::array<char, 64> buf;
    while (::read(pipe_read, buf.data(), buf.size()) > 0) {
    }
  }
  Pending p;
  p.terminate = terminate_signal.load();  // stays set: the run is ending
  p.resized = resized.exchange(0) != 0;
  p.continued = continued.exchange(0) != 0;
  return p;
}

void arm_emergency_restore(int fd, const termios& original, std::string_view leave_sequence) {
  AllSignalsBlocked blocked;
  emergency.fd = fd;
  emergency.original = original;
  emergency.leave_size = std::min(leave_sequence.size(), emergency.leave.size());
  std::memcpy(emergency.leave.data(), leave_sequence.data(), emergency.leave_size);
  armed.store(1);
}

void disarm_emergency_restore() {
  AllSignalsBlocked blocked;
  armed.store(0);
}

}  // namespace platform::frontends::terminal
