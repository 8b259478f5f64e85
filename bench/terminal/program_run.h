#pragma once
// The real program (build/bin/ordalis) in a pseudo-terminal of 80 x 25 with a terminal
// emulator of the xterm family on the other side, as a user runs it: keys go in as the
// terminal sends them, one at a time once the program has answered the one before, the
// terminal's answers to the program's queries go back, every byte the program writes is
// counted, and the program's CPU time (the whole process: decoding, the engine, the
// screens, the renderer, the system calls) is read from its CPU clock.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/screen.h"
#include "platform/testing/vterm_screen.h"

namespace bench::terminal {

// What the terminal must show once the program has answered a key (null: anything),
// compared as the eye sees it under `profile`.
struct Expect {
  const platform::frontends::terminal::Screen* screen = nullptr;
  platform::frontends::terminal::TerminalProfile profile{};
};

class ProgramRun {
 public:
  // Starts `binary` in a fresh temporary directory under TERM=`term` and waits until it
  // shows its first screen and waits for input. A `wrapper` (a full path and its
  // arguments, such as valgrind's) runs the program under it; it is given more time.
  ProgramRun(const std::filesystem::path& binary, const std::string& term, Expect first = Expect{},
             const std::vector<std::string>& wrapper = {});
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Sends one key and waits until the terminal shows what is expected (or, with nothing
  // expected, the program has written something) and the program waits for input again.
  // Throws when that does not come.
  void key(std::string_view bytes, Expect expect = Expect{});

  [[nodiscard]] std::int64_t cpu_ns() const;
  [[nodiscard]] std::size_t bytes_out() const { return bytes_out_; }
  [[nodiscard]] bool running() const { return pid_ > 0; }
  // The program's working directory, removed with this object.
  [[nodiscard]] const std::filesystem::path& directory() const { return dir_; }

  // Ends the program with SIGTERM, as a user's `kill` would, and waits until it is gone.
  void finish();

 private:
  // Reads what the program wrote (answering it) for up to `timeout_ms`; true when
  // something came.
  bool pump(int timeout_ms);
  void settle(const Expect& expect);
  [[nodiscard]] bool waiting_for_input() const;

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open here to see whether the program has read all keys
  clockid_t clock_{};
  int give_up_ms_ = 10'000;  // a program that never shows what it should
  std::size_t bytes_out_ = 0;
  std::size_t bytes_before_ = 0;  // at the last key
  platform::testing::VtermScreen terminal_;
};

}  // namespace bench::terminal
