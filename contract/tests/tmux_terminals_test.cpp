// ORDALIS in a real tmux under each TERM a user may have set: at every step of a short
// session the pane shows exactly what the headless machine shows after the same keys,
// read back two ways: capture-pane (the characters and the cursor, cell for cell) and a
// tmux client attached in a pseudo-terminal whose output a terminal emulator shows
// (colours included; capture-pane leaves out the colour of erased cells). tmux repeats an
// ASCII character but not a box-drawing one after REP, so a TERM of the xterm family
// inside tmux is where boxes would collapse.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "contract/tests/fixture.h"
#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/screen.h"
#include "platform/testing/vterm_screen.h"

namespace contract::testing {
namespace {

using platform::frontends::terminal::Screen;

struct Output {
  int status = -1;
  std::string text;
};

// Runs a program (no shell) and collects its standard output.
Output run(const std::vector<std::string>& argv) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Output o;
  std::array<char, 4096> buf{};
  for (ssize_t n; (n = ::read(out[0], buf.data(), buf.size())) > 0;)
    o.text.append(buf.data(), static_cast<std::size_t>(n));
  ::close(out[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

bool tmux_installed() { return run({"sh", "-c", "command -v tmux"}).status == 0; }

// A tmux server of its own (a socket name no other run uses) with one 80 x 25 pane that
// runs ORDALIS under `term`, and a client attached to it; stopped again at the end.
class Tmux {
 public:
  Tmux(const std::string& term, const std::filesystem::path& dir)
      : socket_("ordalis-terms-" + std::to_string(::getpid()) + "-" + term) {
    const char* bin = std::getenv("ORDALIS_BIN_DIR");
    const std::string ordalis = std::string(bin ? bin : ".") + "/ordalis";
    started_ = tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "o", "-c", dir.string(), "env", "-u",
                     "COLORTERM", "TERM=" + term, ordalis})
                       .status == 0 &&
               tmux({"set", "-g", "status", "off"}).status == 0;
    if (started_) attach();
  }
  ~Tmux() {
    if (client_ > 0) {
      ::kill(client_, SIGKILL);
      ::waitpid(client_, nullptr, 0);
      ::close(master_);
    }
    tmux({"kill-server"});
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  [[nodiscard]] bool started() const { return started_ && client_ > 0; }
  void keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"send-keys", "-t", "o"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
  }
  void text(const std::string& utf8) { tmux({"send-keys", "-t", "o", "-l", utf8}); }

  // The pane's characters and cursor as capture-pane and display report them, played
  // into a terminal emulator.
  void captured(platform::testing::VtermScreen& vt) {
    const std::string lines = tmux({"capture-pane", "-p", "-N", "-t", "o"}).text;
    std::string bytes = "\x1b[?7l";
    int row = 1;
    for (std::size_t at = 0; at < lines.size() && row <= 25; ++row) {
      const std::size_t end = std::min(lines.find('\n', at), lines.size());
      bytes += "\x1b[" + std::to_string(row) + "H" + lines.substr(at, end - at);
      at = end + 1;
    }
    int x = 0, y = 0, visible = 0;
    std::sscanf(tmux({"display", "-p", "-t", "o", "#{cursor_x} #{cursor_y} #{cursor_flag}"}).text.c_str(), "%d %d %d",
                &x, &y, &visible);
    bytes +=
        "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H" + (visible ? "\x1b[?25h" : "\x1b[?25l");
    vt.feed(bytes);
  }
  // What the attached client shows, with everything it has written so far.
  platform::testing::VtermScreen& client_screen() {
    std::array<char, 8192> buf{};
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::read(master_, buf.data(), buf.size());
      if (n <= 0) break;
      client_view_.feed(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    return client_view_;
  }

 private:
  Output tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    return run(args);
  }
  void attach() {
    winsize ws{25, 80, 0, 0};
    client_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (client_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::execlp("tmux", "tmux", "-L", socket_.c_str(), "-f", "/dev/null", "attach", "-t", "o",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  std::string socket_;
  bool started_ = false;
  pid_t client_ = -1;
  int master_ = -1;
  platform::testing::VtermScreen client_view_;
};

// One step of the session: keys for tmux and the same keys for the headless machine.
struct Step {
  const char* what;
  std::function<void(Tmux&)> in_tmux;
  std::function<void(platform::frontends::headless::Headless&)> headless;
};

const std::vector<Step>& session() {
  static const std::vector<Step> steps = {
      {"title", [](Tmux&) {}, [](auto&) {}},
      {"address screen", [](Tmux& t) { t.keys({"Tab"}); }, [](auto& h) { h.key(keys::tab); }},
      {"a name typed", [](Tmux& t) { t.text("Herr Müller"); }, [](auto& h) { h.type("Herr Müller"); }},
      {"position editor", [](Tmux& t) { t.keys({"Tab"}); }, [](auto& h) { h.key(keys::tab); }},
      {"a position",
       [](Tmux& t) {
         t.text("Schrank Eiche");
         t.keys({"Tab"});
       },
       [](auto& h) { h.type("Schrank Eiche").key(keys::tab); }},
      {"contract data", [](Tmux& t) { t.keys({"Tab"}); }, [](auto& h) { h.key(keys::tab); }},
      {"contract text", [](Tmux& t) { t.keys({"F10"}); }, [](auto& h) { h.key(keys::f(10)); }},
      {"calculator", [](Tmux& t) { t.keys({"F6"}); }, [](auto& h) { h.key(keys::f(6)); }},
  };
  return steps;
}

// What the headless machine shows after the first `count` steps, on the same date.
Screen headless_screen(std::size_t count, platform::pc::LocalTime today) {
  OrdalisRun r(options_at(today));
  for (std::size_t i = 0; i < count; ++i) session()[i].headless(r.h);
  r.run();
  return platform::frontends::terminal::screen_from_frame(r.h.front_end().last_frame_info());
}

class OrdalisInTmux : public ::testing::TestWithParam<const char*> {};

TEST_P(OrdalisInTmux, EveryScreenEqualsTheHeadlessOne) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
  const std::string term = GetParam();
  const auto profile = platform::frontends::terminal::terminal_profile(term, "");
  platform::testing::TempDir dir;
  const platform::pc::LocalTime today = platform::pc::SystemClock().local_time();
  Tmux t(term, dir.path());
  ASSERT_TRUE(t.started()) << "tmux did not start";
  for (std::size_t i = 0; i < session().size(); ++i) {
    const Step& step = session()[i];
    const Screen expected = headless_screen(i + 1, today);
    step.in_tmux(t);
    std::string captured, client;
    for (int tries = 0; tries < 500; ++tries) {  // up to 10 s for the screen to come
      platform::testing::VtermScreen vt;
      t.captured(vt);
      captured = vt.text_differences(expected);
      client = t.client_screen().visible_differences(expected, profile);
      if (captured.empty() && client.empty()) break;
      ::usleep(20'000);
    }
    ASSERT_EQ(captured, "") << "capture-pane, TERM=" << term << ", " << step.what;
    ASSERT_EQ(client, "") << "tmux client, TERM=" << term << ", " << step.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, OrdalisInTmux,
                         ::testing::Values("xterm-256color", "xterm", "tmux-256color", "screen-256color", "linux",
                                           "vt100"),
                         [](const auto& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace contract::testing
