#pragma once
// SIGINT, SIGTERM and SIGHUP for the window: blocked in every thread of the process and
// taken by one thread of their own with sigwait(), which hands each to `on_signal` (the
// window posts it as an event, so that the waiting front end wakes up). No handler runs
// in signal context.
//
// Construct it before any other thread starts (before SDL_Init), so that every thread
// inherits the blocked signals.
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace platform::frontends::window {

class SignalThread {
 public:
  SignalThread();
  SignalThread(const SignalThread&) = delete;
  SignalThread& operator=(const SignalThread&) = delete;
  ~SignalThread();

  // Starts taking signals; `on_signal` is called on the signal thread.
  void start(std::function<void(int)> on_signal);

 private:
  sigset_t set_{};
  sigset_t old_{};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform::frontends::window
