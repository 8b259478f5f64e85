/*
 * Feeds PC text frames to ncurses and measures what each refresh costs in bytes and CPU time. The
 * constructor gives ncurses a screen whose output goes into a pipe; show then writes the differing
 * cells into the window, times the refresh and empties the pipe to count its bytes. Writer and
 * reader are the same thread, so the output of a refresh has to fit into the pipe. Frames must
 * come in display order, because each is compared with the one before.
 */
#include "bench/terminal/curses_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

// Has to come before curses.h, which otherwise may leave out the wide-character calls used in
// show.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/frontends/terminal/sequences.h"
#include "platform/runtime/cp437.h"

namespace bench::terminal {

// An empty non-blocking pipe makes read return -1, which ends the loop; on a blocking descriptor
// it would wait until the writers close.
std::size_t drain(int fd) {
  std::size_t total = 0;
  std::array<char, 65536> buf{};
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) return total;
    total += static_cast<std::size_t>(n);
  }
}

std::int64_t cpu_now_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct CursesTerminal::Impl {
  int pipe_read = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  bool eight_colours = false;
  std::bitset<256> pairs;  // colour pairs set up so far
  platform::frontends::terminal::Screen shown;
  bool first = true;

  // The pair and the attributes that show a PC attribute.
  std::pair<short, attr_t> pair_for(std::uint8_t attr) {
    int fg = attr & 0x0F, bg = attr >> 4;
    attr_t extra = A_NORMAL;
    if (eight_colours) {
      if (fg & 8) extra = A_BOLD;
      fg &= 7;
      bg &= 7;
    }
    // Pair 0 is the terminal's default in ncurses, hence the + 1. Attribute 0x1F gives pair 32, or
    // with eight colours foreground 7, background 1, bold and pair 16.
    const auto pair = static_cast<short>((eight_colours ? (bg << 3 | fg) : attr) + 1);
    if (!pairs[static_cast<std::size_t>(pair - 1)]) {
      init_pair(pair, static_cast<short>(platform::frontends::terminal::ansi_index(fg)),
                static_cast<short>(platform::frontends::terminal::ansi_index(bg)));
      pairs[static_cast<std::size_t>(pair - 1)] = true;
    }
    return {pair, extra};
  }
};

CursesTerminal::CursesTerminal(const std::string& term) : impl_(std::make_unique<Impl>()) {
  std::setlocale(LC_ALL, "C.UTF-8");
  ::setenv("LINES", "25", 1);
  ::setenv("COLUMNS", "80", 1);
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  ::fcntl(p[0], F_SETFL, O_NONBLOCK);
  ::fcntl(p[1], F_SETPIPE_SZ, 1 << 20);
  impl_->pipe_read = p[0];
  impl_->out = ::fdopen(p[1], "w");
  impl_->in = std::fopen("/dev/null", "r");
  impl_->screen = newterm(term.c_str(), impl_->out, impl_->in);
  if (!impl_->screen) throw std::runtime_error("newterm " + term);
  set_term(impl_->screen);
  start_color();
  impl_->eight_colours = COLORS < 16;
  std::fflush(impl_->out);
  drain(impl_->pipe_read);  // newterm's set-up
  for (auto& c : impl_->shown.cells) c.flags = platform::frontends::terminal::cell_flags::unknown;
}

CursesTerminal::~CursesTerminal() {
  // endwin still writes to the terminal stream and fclose flushes it, so the pipe's read end has
  // to stay open until both are done.
  set_term(impl_->screen);
  endwin();
  delscreen(impl_->screen);
  std::fclose(impl_->out);
  std::fclose(impl_->in);
  drain(impl_->pipe_read);
  ::close(impl_->pipe_read);
}

Update CursesTerminal::show(const platform::frontends::terminal::Screen& s) {
  set_term(impl_->screen);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const auto& cell = s.at(r, c);
      if (cell == impl_->shown.at(r, c)) continue;
      std::array<wchar_t, 2> w{static_cast<wchar_t>(platform::runtime::cp437::to_unicode(cell.ch)), 0};
      const auto [pair, extra] = impl_->pair_for(cell.attr);
      cchar_t cc{};
      setcchar(&cc, w.data(),
               extra | ((cell.flags & platform::frontends::terminal::cell_flags::underline) ? A_UNDERLINE : 0), pair,
               nullptr);
      mvwadd_wchnstr(stdscr, r, c, &cc, 1);
    }
  if (s.cursor_visible) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, s.cursor.row, s.cursor.col);
  } else {
    leaveok(stdscr, TRUE);
  }
  // Compared before shown is overwritten; first forces the call once, as the cursor state on the
  // terminal is not known then.
  const bool cursor_change = impl_->first || s.cursor_visible != impl_->shown.cursor_visible;
  impl_->shown = s;
  impl_->first = false;
  const std::int64_t t0 = cpu_now_ns();
  if (cursor_change) curs_set(s.cursor_visible ? 1 : 0);
  wrefresh(stdscr);
  std::fflush(impl_->out);
  const std::int64_t t1 = cpu_now_ns();
  return {drain(impl_->pipe_read), t1 - t0};
}

}  // namespace bench::terminal
