#pragma once
// Process signals for the terminal front end. The handlers do only async-signal-safe
// work: SIGINT, SIGTERM and SIGHUP set a flag; SIGWINCH and SIGCONT set theirs; each
// writes one byte into a self-pipe that the front end's poll() watches. SIGTSTP restores
// the terminal and stops; SIGSEGV, SIGBUS, SIGFPE, SIGABRT and SIGQUIT restore it in an
// emergency and die by the signal. A second terminating signal while the first is still
// pending also restores and dies, so a program that never waits can still be stopped.
//
// Signal dispositions belong to the process, so this state is process-wide; one
// SignalWatch exists at a time.
#include <termios.h>

#include <string_view>

namespace platform::frontends::terminal {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The read end of the self-pipe (readable when a signal came).
  [[nodiscard]] int fd() const;

  struct Pending {
    int terminate = 0;  // SIGINT, SIGTERM or SIGHUP, or 0
    bool resized = false;
    bool continued = false;
  };
  // The signals since the last call (drains the pipe).
  [[nodiscard]] Pending take();
};

// What the emergency path writes and restores: armed while the terminal is set up.
void arm_emergency_restore(int fd, const termios& original, std::string_view leave_sequence);
void disarm_emergency_restore();

}  // namespace platform::frontends::terminal
