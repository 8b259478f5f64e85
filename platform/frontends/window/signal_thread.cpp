#include "platform/frontends/window/signal_thread.h"

namespace platform::frontends::window {

namespace {
// Wakes the signal thread at the end; never sent by anyone else to this process's
// threads while the window runs.
constexpr int stop_signal = SIGUSR2;
}  // namespace

SignalThread::SignalThread() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGINT);
  sigaddset(&set_, SIGTERM);
  sigaddset(&set_, SIGHUP);
  sigaddset(&set_, stop_signal);
  pthread_sigmask(SIG_BLOCK, &set_, &old_);
}

void SignalThread::start(std::function<void(int)> on_signal) {
  thread_ = std::thread([this, on_signal = std::move(on_signal)] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set_, &sig) != 0) return;
      if (stopping_.load()) return;
      if (sig != stop_signal) on_signal(sig);
    }
  });
}

SignalThread::~SignalThread() {
  if (thread_.joinable()) {
    stopping_.store(true);
    pthread_kill(thread_.native_handle(), stop_signal);
    thread_.join();
  }
  // Signals that came while the window closed are not lost: with the old mask back they
  // take their ordinary effect.
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace platform::frontends::window
