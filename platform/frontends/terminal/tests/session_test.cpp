// The terminal front end end to end: real programs in a pseudo-terminal, read back
// through a terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/frontends/terminal/frontend.h"
#include "platform/frontends/terminal/tty.h"
#include "platform/testing/test_files.h"
#include "platform/testing/vterm_screen.h"

namespace platform::frontends::terminal {
namespace {

using testing::VtermScreen;

std::string ordalis_binary() {
  const char* dir = std::getenv("ORDALIS_BIN_DIR");
  return std::string(dir ? dir : ".") + "/ordalis";
}

// A program in a pseudo-terminal of its own. As a job, it runs in its own process group
// under a session leader that stays, as under a shell, so that it can be stopped.
class PtyChild {
 public:
  // `prepare` runs in the child before the program starts (not for a job).
  explicit PtyChild(const std::string& path, bool as_job = false, int rows = 25, int cols = 80,
                    const std::function<void()>& prepare = {}) {
    int pid_pipe[2];
    EXPECT_EQ(::pipe(pid_pipe), 0);
    winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    leader_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (leader_ == 0) {
      ::close(pid_pipe[0]);
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      if (!as_job) {
        if (prepare) prepare();
        const pid_t self = ::getpid();
        (void)!::write(pid_pipe[1], &self, sizeof self);
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      const pid_t job = ::fork();
      if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      (void)!::write(pid_pipe[1], &job, sizeof job);
      int st = 0;
      while (::waitpid(job, &st, 0) < 0) {
      }
      ::_exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    }
    ::close(pid_pipe[1]);
    EXPECT_EQ(::read(pid_pipe[0], &pid_, sizeof pid_), static_cast<ssize_t>(sizeof pid_));
    ::close(pid_pipe[0]);
  }
  ~PtyChild() {
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      ::kill(leader_, SIGKILL);
      ::waitpid(leader_, nullptr, 0);
    }
    ::close(master_);
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] int master() const { return master_; }
  [[nodiscard]] const std::string& output() const { return output_; }
  VtermScreen& screen() { return screen_; }

  void send(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int rows, int cols) {
    winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Reads output until `done` holds for what came so far (or the time is up).
  bool read_until(const std::function<bool()>& done, int timeout_ms = 5000) {
    const auto end = monotonic_ms() + timeout_ms;
    while (!done()) {
      const auto left = end - monotonic_ms();
      if (left <= 0 || !read_once(static_cast<int>(left))) return done();
    }
    return true;
  }
  bool read_until_text(std::string_view needle, int timeout_ms = 5000) {
    return read_until([&] { return output_.find(needle) != std::string::npos; }, timeout_ms);
  }
  bool read_until_row(int row, std::string_view text, int timeout_ms = 5000) {
    return read_until([&] { return screen_.row_text(row) == text; }, timeout_ms);
  }
  [[nodiscard]] bool shows(std::string_view text) const {
    for (int row = 0; row < 25; ++row) {
      if (screen_.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool read_until_shown(std::string_view text, int timeout_ms = 5000) {
    return read_until([&] { return shows(text); }, timeout_ms);
  }
  // Reads whatever comes within `ms`.
  void read_for(int ms) {
    const auto end = monotonic_ms() + ms;
    for (auto left = ms; left > 0; left = static_cast<int>(end - monotonic_ms()))
      if (!read_once(left)) break;
  }
  // The exit status of the program (as the session leader reports it for a job).
  int wait_exit() {
    read_until([] { return false; }, 3000);  // the rest of the output, up to the end
    int st = 0;
    ::waitpid(leader_, &st, 0);
    reaped_ = true;
    return st;
  }

  [[nodiscard]] char state() const {  // R, S, T, ... from /proc
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto p = all.rfind(')');
    return p == std::string::npos || p + 2 >= all.size() ? '?' : all[p + 2];
  }
  [[nodiscard]] long cpu_ticks() const {  // utime + stime
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
  }
  [[nodiscard]] bool cooked() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return (t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_lflag & ISIG) && (t.c_iflag & IXON);
  }

 private:
  bool read_once(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[8192];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
  }

  int master_ = -1;
  pid_t leader_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  VtermScreen screen_;
};

std::string leave_sequence() {
  return std::string(modes::leave_keyboard) + std::string(modes::leave_input) + std::string(modes::leave_screen);
}

std::string probe_binary() { return TERMINAL_PROBE; }

TEST(Session, OrdalisWaitingForAKeyUsesNoCpu) {
  PtyChild p(ordalis_binary());
  ASSERT_TRUE(p.read_until_text("\x1b[2J"));
  p.read_for(300);  // the first frame is out; the program waits for a key
  const long before = p.cpu_ticks();
  p.read_for(2000);
  const double seconds = static_cast<double>(p.cpu_ticks() - before) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  EXPECT_LT(seconds / 2.0, 0.01) << "CPU seconds in 2 s of waiting: " << seconds;  // under 1 % of a core
  EXPECT_EQ(p.state(), 'S');
}

TEST(Session, SigtermEndsOrdalisAndRestoresTheTerminal) {
  PtyChild p(ordalis_binary());
  ASSERT_TRUE(p.read_until_text("\x1b[2J"));
  EXPECT_FALSE(p.cooked());
  const std::size_t mark = p.output().size();
  ::kill(p.pid(), SIGTERM);
  const int st = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 128 + SIGTERM);
  EXPECT_NE(p.output().find(leave_sequence(), mark), std::string::npos);
  EXPECT_NE(p.output().find("Signal SIGTERM", mark), std::string::npos);
  EXPECT_TRUE(p.cooked());
}

// ORDALIS in `dir` printing to `printer`: from the title over the address screen and the
// (empty) positions list to the contract data screen, then F4. Each key goes when its screen
// is shown, so none is dropped as type-ahead.
void print_empty_contract(PtyChild& p) {
  const struct {
    const char* shown;
    bool gone;  // the text has left the screen instead
    const char* key;
  } steps[] = {
      {"T H - O R D A L I S P L A N", false, "\t"},  // title
      {" Anschrift ", false, "\t"},                  // address screen
      {"Position bearbeiten", false, "\x1b"},        // the position editor over the list
      {"Position bearbeiten", true, "\t"},           // the list alone
      {" Vertrags - Info's ", false, "\x1bOS"},      // the contract data screen, F4
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(p.read_until([&] { return p.shows(step.shown) != step.gone; })) << step.shown << " " << step.gone;
    p.send(step.key);
  }
}

// On a printer that takes nothing the print window is on the screen while the page waits,
// and SIGTERM ends that wait at once, the terminal restored.
TEST(Session, ThePrintWindowShowsWhileAPrinterTakesNothingAndSigtermEndsTheWait) {
  testing::TempDir dir;
  const auto lp = dir / "lp";
  ASSERT_EQ(::mkfifo(lp.c_str(), 0600), 0);
  const int pipe_fd = ::open(lp.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // a reader that never reads
  ASSERT_GE(pipe_fd, 0);
  const std::string fill(4096, 'x');
  while (::write(pipe_fd, fill.data(), fill.size()) > 0) {
  }
  PtyChild p(ordalis_binary(), false, 25, 80, [&] {
    (void)!::chdir(dir.path().c_str());
    ::setenv("ORDALIS_PRINTER", lp.c_str(), 1);
  });
  print_empty_contract(p);
  EXPECT_TRUE(p.read_until_shown("D R U C K  -  M A N A G E R"));
  EXPECT_TRUE(p.shows("Ihre Berechnung wird soeben gedruckt."));
  const std::size_t mark = p.output().size();
  const auto sent = monotonic_ms();
  ::kill(p.pid(), SIGTERM);
  const int st = p.wait_exit();
  EXPECT_LT(monotonic_ms() - sent, 30'000);  // well before the device's minute is up
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 128 + SIGTERM);
  EXPECT_NE(p.output().find(leave_sequence(), mark), std::string::npos);
  EXPECT_NE(p.output().find("Signal SIGTERM", mark), std::string::npos);
  EXPECT_TRUE(p.cooked());
  ::close(pipe_fd);
}

// The program's own terminal as the printer gets the printer error window, not the page.
TEST(Session, TheOwnTerminalIsRefusedAsPrinter) {
  for (const char* printer : {"/dev/tty", "/dev/stdout"}) {
    testing::TempDir dir;
    PtyChild p(ordalis_binary(), false, 25, 80, [&] {
      (void)!::chdir(dir.path().c_str());
      ::setenv("ORDALIS_PRINTER", printer, 1);
    });
    print_empty_contract(p);
    EXPECT_TRUE(p.read_until_shown("D R U C K F E H L E R")) << printer;
    EXPECT_EQ(p.output().find("Kdnr.:"), std::string::npos) << printer;  // no line of the page
  }
}

TEST(Session, KeysAndMouseArriveAsPcInput) {
  PtyChild p(probe_binary());
  ASSERT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  struct Case {
    std::string_view bytes;
    int row;
    const char* shown;
  } cases[] = {
      {"\x1b[1;5D", 1, "K:73E0/04"},       // Ctrl+Left
      {"\xc3\xbc", 1, "K:0081/00"},        // ü
      {"\x1b[24;3~", 1, "K:8C00/08"},      // Alt+F12
      {"\x03", 1, "K:2E03/04"},            // Ctrl+C is a key, not a signal
      {"\x1b[<0;10;5M", 2, "M:05,10,1"},   // press
      {"\x1b[<32;12;6M", 2, "M:06,12,1"},  // drag
      {"\x1b[<0;12;6m", 2, "M:06,12,0"},   // release
  };
  for (const auto& c : cases) {
    p.send(c.bytes);
    EXPECT_TRUE(p.read_until_row(c.row, c.shown)) << c.shown << " shown: " << p.screen().row_text(c.row);
  }
  p.send("\x1b");  // a lone ESC after its short wait
  EXPECT_TRUE(p.read_until_row(1, "K:011B/00"));
  p.send("q");
  const int st = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 7);
  EXPECT_TRUE(p.cooked());
}

TEST(Session, EndMessagesComeAfterTheRestore) {
  struct Case {
    const char* key;
    int code;
    const char* message;
  } cases[] = {
      {"x", 5, "Ende mit Meldung \xc3\xa4"},
      {"c", 70, "Interner Fehler: kaputt"},
  };
  for (const auto& c : cases) {
    PtyChild p(probe_binary());
    ASSERT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
    p.send(c.key);
    const int st = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), c.code);
    const auto restored = p.output().find(leave_sequence());
    ASSERT_NE(restored, std::string::npos);
    EXPECT_NE(p.output().find(c.message, restored), std::string::npos) << c.message;
  }
}

TEST(Session, OrdalisBannerStaysOnTheNormalScreen) {
  PtyChild p(ordalis_binary());
  ASSERT_TRUE(p.read_until_text("\x1b[2J"));
  const std::string_view product = "T H - O R D A L I S P L A N   Version 1.4";
  const auto banner = p.output().find(product);
  ASSERT_NE(banner, std::string::npos);
  EXPECT_LT(banner, p.output().find("\x1b[?1049h"));  // written before the alternate screen
  ::kill(p.pid(), SIGTERM);
  p.wait_exit();
  EXPECT_FALSE(p.screen().alt_screen());
  EXPECT_EQ(p.screen().row_text(1), product);  // above what comes after the run
  EXPECT_EQ(p.screen().row_text(2), "Ein Produkt von TANNHOLM DATEN");
}

// "BLIND" typed into a window too small to show the address screen must not land in its
// first field: keys are held back with a beep until the window is large enough again.
TEST(Session, KeysTypedWhileTheWindowIsTooSmallChangeNothing) {
  PtyChild p(ordalis_binary());
  ASSERT_TRUE(p.read_until_text("Weiter mit der TAB-Taste"));
  p.send("\t");
  ASSERT_TRUE(p.read_until_text(" Anschrift "));
  p.read_for(100);
  const std::string anrede = p.screen().row_text(6);
  p.resize(20, 60);
  ASSERT_TRUE(p.read_until_row(0, "Fenster zu klein: 80 \u00d7 25 n\u00f6tig"));
  const std::size_t mark = p.output().size();
  p.send("BLIND");
  EXPECT_TRUE(p.read_until([&] { return p.output().find('\a', mark) != std::string::npos; }));
  p.resize(25, 80);
  ASSERT_TRUE(p.read_until_row(6, anrede));
  p.read_for(200);
  EXPECT_EQ(p.screen().row_text(6), anrede);
  EXPECT_EQ(p.output().find("BLIND", mark), std::string::npos);
  p.send("X");  // and keys count again
  EXPECT_TRUE(p.read_until([&] { return p.screen().row_text(6) != anrede; }));
}

TEST(Session, AltXEndsTheRunWhileTheWindowIsTooSmall) {
  PtyChild p(probe_binary());
  ASSERT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  p.resize(10, 20);
  ASSERT_TRUE(p.read_until_row(0, "Fenster zu klein: 80"));
  const std::size_t mark = p.output().size();
  p.send("\x1bx");
  const int st = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), ended_while_too_small_exit_code);
  const auto restored = p.output().find(leave_sequence(), mark);
  ASSERT_NE(restored, std::string::npos);
  EXPECT_NE(p.output().find(ended_while_too_small_message, restored), std::string::npos);
  EXPECT_TRUE(p.cooked());
}

// Started in a tiny window: the message fits it, and the terminal is asked whether it
// repeats only once the window has the rows the question needs.
TEST(Session, TinyWindowAtStartFitsTheMessageAndProbesLater) {
  PtyChild p(probe_binary(), false, 3, 10);
  ASSERT_TRUE(p.read_until_row(2, "\u00d7 25 n\u00f6tig"));
  EXPECT_EQ(p.screen().row_text(0), "Fenster zu");
  EXPECT_EQ(p.screen().row_text(1), "klein: 80");
  EXPECT_EQ(p.output().find("\x1b[6n"), std::string::npos);
  p.resize(25, 80);
  EXPECT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  EXPECT_NE(p.output().find(RepeatProbe::query), std::string::npos);
  p.send("q");
  EXPECT_EQ(WEXITSTATUS(p.wait_exit()), 7);
}

TEST(Session, StopRestoresTheTerminalAndContinueRepaints) {
  PtyChild p(probe_binary(), true);
  ASSERT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  const std::size_t mark = p.output().size();
  ::kill(p.pid(), SIGTSTP);
  ASSERT_TRUE(p.read_until([&] { return p.output().find(leave_sequence(), mark) != std::string::npos; }));
  p.read_until([&] { return p.state() == 'T'; }, 2000);
  EXPECT_EQ(p.state(), 'T');
  EXPECT_TRUE(p.cooked());
  const std::size_t stopped = p.output().size();
  ::kill(p.pid(), SIGCONT);
  ASSERT_TRUE(p.read_until([&] { return p.output().find("\x1b[2J", stopped) != std::string::npos; }));
  EXPECT_NE(p.output().find(modes::enter_screen, stopped), std::string::npos);
  EXPECT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  EXPECT_FALSE(p.cooked());
  p.send("q");
  const int st = p.wait_exit();
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 7);
}

TEST(Session, CrashRestoresTheTerminalAndDiesByTheSignal) {
  PtyChild p(probe_binary());
  ASSERT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  const std::size_t mark = p.output().size();
  ::kill(p.pid(), SIGBUS);
  const int st = p.wait_exit();
  ASSERT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(WTERMSIG(st), SIGBUS);
  EXPECT_NE(p.output().find(leave_sequence(), mark), std::string::npos);
  EXPECT_TRUE(p.cooked());
}

TEST(Session, StackOverflowStillRestoresTheTerminal) {
  PtyChild p(probe_binary());
  ASSERT_TRUE(p.read_until_row(0, "PROBE BEREIT"));
  const std::size_t mark = p.output().size();
  p.send("s");
  const int st = p.wait_exit();
  ASSERT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(WTERMSIG(st), SIGSEGV);
  EXPECT_NE(p.output().find(leave_sequence(), mark), std::string::npos);
  EXPECT_TRUE(p.cooked());
}

// The front end converts and renders only the rows that changed since the last frame;
// the terminal must still show every frame exactly: changed cells, a pointer that moves
// over unchanged cells, hides and comes back, the blink switch, monochrome mode.
TEST(FrontEnd, ShowsEveryFrameThoughItRendersOnlyWhatChanged) {
  int master = -1, slave = -1;
  winsize ws{25, 80, 0, 0};
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  VtermScreen vt;
  auto drain = [&] {
    char buf[8192];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      vt.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
  };
  {
    TerminalFrontEnd front(slave, true, terminal_profile("xterm-256color", ""));
    std::array<std::uint8_t, pc::video::screen_bytes> cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
      cells[i + 1] = static_cast<std::uint8_t>(0x17 + (i / 160) * 0x10);
    }
    Frame f{cells};
    f.pointer_visible = true;
    f.pointer_row = 5;
    f.pointer_col = 10;
    struct Step {
      const char* what;
      std::function<void()> change;
    } steps[] = {
        {"first frame", [] {}},
        {"a cell", [&] { cells[2 * (2 * 80 + 7)] = 'x'; }},
        {"the pointer moves", [&] { f.pointer_row = 6, f.pointer_col = 20; }},
        {"the pointer hides", [&] { f.pointer_visible = false; }},
        {"and comes back", [&] { f.pointer_visible = true; }},
        {"the same frame", [] {}},
        {"bright backgrounds", [&] { cells[1] = 0x9F, f.blink = false; }},
        {"monochrome", [&] { f.monochrome = true; }},
        {"colour again, the cursor moves",
         [&] {
           f.monochrome = false, f.cursor = {24, 79};
         }},
    };
    for (const auto& step : steps) {
      step.change();
      front.present(f);
      drain();
      ASSERT_EQ(vt.differences(screen_from_frame(f), front.renderer().profile()), "") << step.what;
    }
  }
  ::close(master);
}

TEST(Session, WithoutATerminalItSaysSoAndFails) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    const std::string path = probe_binary();
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(err[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 1);
  EXPECT_NE(text.find("Kein Terminal"), std::string::npos) << text;
}

}  // namespace
}  // namespace platform::frontends::terminal
