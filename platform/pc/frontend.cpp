/*
 * Builds the result that ends a run on a signal, and lets time pass through repeated waits against
 * one fixed deadline.
 */
#include "platform/pc/frontend.h"

#include <csignal>
#include <string>

namespace platform::pc {

WaitResult WaitResult::signalled(int sig) {
  const char* name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "?";
  return end(128 + sig, std::string("Programm beendet durch Signal ") + name + ".");
}

WaitResult FrontEnd::pause(InputQueue& queue, std::int64_t cs) {
  const std::int64_t deadline = now_cs() + cs;
  for (;;) {
    // Input ends a wait early, so the remainder is recomputed from the deadline each round.
    const std::int64_t rest = deadline - now_cs();
    if (rest <= 0) return WaitResult::timed_out();
    WaitResult r = wait(queue, rest);
    if (r.kind == WaitResult::Kind::end_run) return r;
  }
}

}  // namespace platform::pc
