// Terminal output, ours against ncurses: bytes and CPU time per screen update for the
// form screen scenarios, for TERM=xterm-256color and tmux-256color. Counters:
//   bytes   bytes written per update (mean)
//   cpu_us  CPU time per update (median), the renderer plus its write() / ncurses' refresh
//   x_min   bytes against the shortest output for the same changes
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/terminal/curses_terminal.h"
#include "bench/terminal/form_screen.h"
#include "platform/terminal/renderer.h"

namespace bench::terminal {
namespace {

class OurTerminal {
 public:
  explicit OurTerminal(const std::string& term) : renderer_(platform::terminal::terminal_profile(term, "")) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    ::fcntl(p[0], F_SETFL, O_NONBLOCK);
    ::fcntl(p[1], F_SETPIPE_SZ, 1 << 20);
    read_ = p[0];
    write_ = p[1];
  }
  ~OurTerminal() {
    ::close(read_);
    ::close(write_);
  }
  OurTerminal(const OurTerminal&) = delete;
  OurTerminal& operator=(const OurTerminal&) = delete;

  Update show(const Screen& s) {
    const std::int64_t t0 = cpu_now_ns();
    out_.clear();
    renderer_.render(s, out_);
    if (!out_.empty() && ::write(write_, out_.data(), out_.size()) != static_cast<ssize_t>(out_.size()))
      throw std::runtime_error("write");
    const std::int64_t t1 = cpu_now_ns();
    return {drain(read_), t1 - t0};
  }

 private:
  platform::terminal::Renderer renderer_;
  std::string out_;
  int read_ = -1;
  int write_ = -1;
};

template <class Terminal>
void run(benchmark::State& state, const Scenario& sc, const std::string& term) {
  std::vector<std::int64_t> samples;
  std::size_t bytes = 0;
  for (auto _ : state) {
    Terminal t(term);
    if (!sc.from_cleared) t.show(sc.before);
    std::int64_t ns = 0;
    for (const auto& u : sc.updates) {
      const Update r = t.show(u);
      bytes += r.bytes;
      samples.push_back(r.cpu_ns);
      ns += r.cpu_ns;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
  }
  if (samples.empty()) return;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
  const double per_update = static_cast<double>(bytes) / static_cast<double>(samples.size());
  const double minimum = term.rfind("tmux", 0) == 0    ? sc.minimum_tmux
                         : term.rfind("linux", 0) == 0 ? sc.minimum_linux
                                                       : sc.minimum_xterm;
  state.counters["bytes"] = per_update;
  state.counters["cpu_us"] = static_cast<double>(samples[samples.size() / 2]) / 1000.0;
  if (minimum > 0) state.counters["x_min"] = per_update / minimum;
}

const bool registered = [] {
  for (const auto& sc : scenarios()) {
    for (const std::string term : {"xterm-256color", "tmux-256color"}) {
      const std::string name = "terminal/" + std::string(sc.name) + "/" + term;
      benchmark::RegisterBenchmark((name + "/ours").c_str(),
                                   [sc, term](benchmark::State& s) { run<OurTerminal>(s, sc, term); })
          ->UseManualTime()
          ->Iterations(101)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/ncurses").c_str(),
                                   [sc, term](benchmark::State& s) { run<CursesTerminal>(s, sc, term); })
          ->UseManualTime()
          ->Iterations(101)
          ->Unit(benchmark::kMicrosecond);
    }
    // The Linux console has 8 colours in its terminal description, which ncurses keeps
    // to: ours alone there.
    if (sc.minimum_linux > 0) {
      benchmark::RegisterBenchmark(("terminal/" + std::string(sc.name) + "/linux/ours").c_str(),
                                   [sc](benchmark::State& s) { run<OurTerminal>(s, sc, "linux"); })
          ->UseManualTime()
          ->Iterations(101)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace bench::terminal
