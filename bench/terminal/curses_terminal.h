#pragma once
// ncurses as the peer: an ordinary ncurses program with a SCREEN of its own (newterm) for
// a given TERM that writes into a pipe, fed the same frames as our renderer; the bytes it
// writes are counted from its first refresh on (the clear of the unknown screen
// included; newterm's own set-up not, as ours is not either). Colours as such a program
// sets them up: a colour pair per attribute, and on a terminal of 8 colours the bright
// foregrounds as bold and the backgrounds as their 8 dark twins, as ours does there.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/frontends/terminal/screen.h"

namespace bench::terminal {

struct Update {
  std::size_t bytes = 0;
  std::int64_t cpu_ns = 0;  // CPU time of the refresh and its write
};

class CursesTerminal {
 public:
  explicit CursesTerminal(const std::string& term);
  ~CursesTerminal();
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Writes the cells that differ from what was shown before into ncurses' window, places
  // the cursor, then refreshes and flushes (what is timed).
  Update show(const platform::frontends::terminal::Screen& s);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads everything waiting in a pipe; returns the number of bytes.
std::size_t drain(int fd);
// CPU time of the process in nanoseconds.
std::int64_t cpu_now_ns();

}  // namespace bench::terminal
