// Terminal output of ORDALIS, side by side in one run on the same work: a session of the
// real program (ordalis_session.h) under TERM = xterm-256color, tmux-256color and linux.
//
//   ours      the frames the program shows, recorded on the headless machine, through our
//             renderer with the profile that TERM gets in real use: from an unknown
//             terminal, the terminal's answers to the probes (REP, synchronized output)
//             taken after the first frame, as the front end takes them;
//   ncurses   the same frames through an ordinary ncurses program (curses_terminal.h);
//   minimum   the same frames through the yardstick model (minimum.h), with the erasing
//             TERM's description gives and REP where the terminal repeats;
//   program   the real program in a pseudo-terminal, key in to bytes out (program_run.h).
//
// The terminal on the far side is a terminal emulator (libvterm) of the xterm family that
// repeats every character and answers what it is asked. Counters, per key of the phase (for "start":
// the start itself):
//   ours_B ncurses_B min_B       bytes written
//   ours_x_min ncurses_x_min     bytes against the minimum
//   ours_out_us ncurses_out_us   CPU time of the output alone: our renderer and its write(),
//                                ncurses' refresh and its write (median of the replays)
//   program_us                   CPU time of the whole program process, the least of the runs
//                                (the machine's other load only ever adds to it); also the
//                                benchmark's time
//   program_B                    bytes the real program wrote (a cross-check of ours_B)
//   before_us before_B           the same for an older build of the program, named by the
//                                environment variable ORDALIS_BENCH_BEFORE (for before/after)
//   setup_B                      (start only) ours: the terminal's modes and the probes
//   floor_us                     (typing only) the CPU per key of a program that does nothing
//                                but wait for a key, read it and write 19 bytes (floor_program.cpp)
//   program_kI before_kI         (xterm-256color, typing, fields and bar) thousands of
//   floor_kI                     instructions the whole program executes per key in user
//                                space, counted by valgrind; unlike CPU time they do not
//                                depend on the machine's load or on how deeply the processor
//                                slept before the key (left out where valgrind is missing)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/terminal/curses_terminal.h"
#include "bench/terminal/minimum.h"
#include "bench/terminal/ordalis_session.h"
#include "bench/terminal/program_run.h"
#include "platform/frontends/terminal/decoder.h"
#include "platform/frontends/terminal/renderer.h"
#include "platform/frontends/terminal/repeat_probe.h"
#include "platform/frontends/terminal/tty.h"
#include "platform/runtime/programs.h"
#include "platform/testing/vterm_screen.h"

namespace bench::terminal {
namespace {

using platform::frontends::terminal::Renderer;
using platform::frontends::terminal::RepeatProbe;
using platform::frontends::terminal::TerminalProfile;

constexpr int output_replays = 21;
constexpr int program_runs = 9;

double least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct PhaseFigures {
  int keys = 0;
  std::optional<double> program_instructions, before_instructions;  // per key
  double ours_bytes = 0, ncurses_bytes = 0, min_bytes = 0, program_bytes = 0, before_bytes = 0;
  std::vector<double> ours_ns, ncurses_ns, program_ns, before_ns;  // per key, one value a replay / run
};

struct Figures {
  std::map<std::string_view, PhaseFigures> phases;
  double setup_bytes = 0;
  std::string mismatch;                      // the real program did not show the recorded screens
  std::vector<double> floor_ns;              // the floor program, per key, one value a run
  std::optional<double> floor_instructions;  // per key
};

// Our renderer as the front end drives it, writing into a pipe.
class OurTerminal {
 public:
  explicit OurTerminal(const TerminalProfile& profile) : renderer_(profile) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    ::fcntl(p[0], F_SETFL, O_NONBLOCK);
    ::fcntl(p[1], F_SETPIPE_SZ, 1 << 20);
    read_ = p[0];
    write_ = p[1];
    const bool keyboard = profile.colours != platform::frontends::terminal::ColourMode::ansi16_bold;
    setup_.append(platform::frontends::terminal::modes::enter_screen)
        .append(platform::frontends::terminal::modes::enter_input);
    if (keyboard)
      setup_.append(platform::frontends::terminal::modes::enter_keyboard)
          .append(platform::frontends::terminal::modes::probe_sync);
    if (profile.repeat != platform::frontends::terminal::Repeat::none) {
      renderer_.set_repeat(platform::frontends::terminal::Repeat::none);
      setup_.append(RepeatProbe::query);
    }
  }
  ~OurTerminal() {
    ::close(read_);
    ::close(write_);
  }
  OurTerminal(const OurTerminal&) = delete;
  OurTerminal& operator=(const OurTerminal&) = delete;

  [[nodiscard]] std::size_t setup_bytes() const { return setup_.size(); }

  Update show(const platform::frontends::terminal::Screen& s) {
    const std::int64_t t0 = cpu_now_ns();
    out_.clear();
    renderer_.render(s, out_);
    if (!out_.empty() && ::write(write_, out_.data(), out_.size()) != static_cast<ssize_t>(out_.size()))
      throw std::runtime_error("write");
    const std::int64_t t1 = cpu_now_ns();
    return {drain(read_), t1 - t0};
  }
  // The terminal's answers to the set-up, as they arrive while the program waits after
  // its first frame.
  void answers_arrive() {
    platform::testing::VtermScreen terminal;
    terminal.feed(setup_);
    platform::frontends::terminal::InputDecoder decoder;
    std::vector<platform::frontends::terminal::TerminalEvent> events;
    decoder.feed(terminal.take_answers(), 0, events);
    for (const auto& e : events)
      if (const auto* r = std::get_if<platform::frontends::terminal::TerminalReply>(&e))
        apply_reply(*r, probe_, renderer_);
  }
  [[nodiscard]] platform::frontends::terminal::Repeat repeat() const { return renderer_.profile().repeat; }

 private:
  Renderer renderer_;
  RepeatProbe probe_;
  std::string setup_;
  std::string out_;
  int read_ = -1;
  int write_ = -1;
};

// One replay of the recorded session through `t`; per phase the CPU time per key, and
// the bytes per key when `bytes` is given.
template <class Terminal, class AfterStart>
void replay(Terminal& t, const std::vector<RecordedKey>& keys, Figures& f, double PhaseFigures::*bytes,
            std::vector<double> PhaseFigures::*cpu, AfterStart after_start) {
  std::map<std::string_view, std::int64_t> ns;
  std::map<std::string_view, std::size_t> written;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (const auto& frame : keys[i].frames) {
      const Update u = t.show(frame);
      ns[keys[i].phase] += u.cpu_ns;
      written[keys[i].phase] += u.bytes;
    }
    if (i == 0) after_start();
  }
  for (auto& [id, phase] : f.phases) {
    phase.*bytes = static_cast<double>(written[id]) / phase.keys;
    (phase.*cpu).push_back(static_cast<double>(ns[id]) / phase.keys);
  }
}

// One run of the real program through the session: per phase the CPU time and the
// bytes per key. After every key the terminal must show the frame recorded for it, or the
// figures would not be of the same work.
void run_program(const std::filesystem::path& binary, const std::string& term, const std::vector<RecordedKey>& keys,
                 Figures& f, std::vector<double> PhaseFigures::*cpu, double PhaseFigures::*bytes) {
  const TerminalProfile profile = platform::frontends::terminal::terminal_profile(term, "");
  auto expect = [&](std::size_t at) {
    return Expect{keys[at].frames.empty() ? nullptr : &keys[at].frames.back(), profile};
  };
  std::map<std::string_view, std::int64_t> ns;
  std::map<std::string_view, std::size_t> written;
  try {
    ProgramRun program(binary, term, expect(0));
    ns["start"] = program.cpu_ns();
    written["start"] = program.bytes_out();
    std::size_t at = 1;  // keys[0] is the start
    for (const auto& phase : ordalis_session())
      for (const auto& k : phase.keys) {
        const std::int64_t before = program.cpu_ns();
        const std::size_t out = program.bytes_out();
        program.key(k.bytes, expect(at++));
        ns[phase.id] += program.cpu_ns() - before;
        written[phase.id] += program.bytes_out() - out;
      }
  } catch (const std::exception& e) {
    if (f.mismatch.empty()) f.mismatch = binary.string() + ": " + e.what();
    return;
  }
  for (auto& [id, phase] : f.phases) {
    (phase.*cpu).push_back(static_cast<double>(ns[id]) / phase.keys);
    phase.*bytes = static_cast<double>(written[id]) / phase.keys;
  }
}

// The floor program (floor_program.cpp) given the keys of the typing phase.
double run_floor(const std::filesystem::path& binary, const std::string& term) {
  ProgramRun program(binary, term);
  const std::int64_t before = program.cpu_ns();
  int keys = 0;
  for (const auto& phase : ordalis_session())
    if (phase.id == "typing")
      for (const auto& k : phase.keys) {
        program.key(k.bytes);
        ++keys;
      }
  return static_cast<double>(program.cpu_ns() - before) / keys;
}

// Instructions, counted by valgrind's cachegrind (no cache simulation): for each cut, a
// run of the session's keys up to the cut, ended there with SIGTERM. The difference of
// two cuts is the work of the keys between them; the start and the end of the program
// are in both and cancel out. Empty without valgrind.
std::optional<std::filesystem::path> valgrind() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((std::filesystem::path(dir) / "valgrind").c_str(), X_OK) == 0)
      return std::filesystem::path(dir) / "valgrind";
  return std::nullopt;
}

// The session's keys after the start, in order.
std::vector<Key> session_keys() {
  std::vector<Key> all;
  for (const auto& phase : ordalis_session()) all.insert(all.end(), phase.keys.begin(), phase.keys.end());
  return all;
}

// The instructions of a run of `binary` that gets the first `cut` keys of `keys`; with
// `recorded` (the session's frames, the start first), after every key the terminal must
// show the frame recorded for it.
double instructions_until(const std::filesystem::path& tool, const std::filesystem::path& binary,
                          const std::string& term, const std::vector<Key>& keys, std::size_t cut,
                          const std::vector<RecordedKey>* recorded) {
  const TerminalProfile profile = platform::frontends::terminal::terminal_profile(term, "");
  auto expect = [&](std::size_t at) {
    return recorded == nullptr || (*recorded)[at].frames.empty() ? Expect{}
                                                                 : Expect{&(*recorded)[at].frames.back(), profile};
  };
  const std::vector<std::string> wrapper{tool.string(),
                                         "--tool=cachegrind",
                                         "--cache-sim=no",
                                         "--cachegrind-out-file=instructions.out",
                                         "--log-file=valgrind.log",
                                         "-q"};
  ProgramRun program(binary, term, expect(0), wrapper);
  for (std::size_t i = 0; i < cut; ++i) program.key(keys[i].bytes, expect(i + 1));
  program.finish();
  std::ifstream out(program.directory() / "instructions.out");
  for (std::string line; std::getline(out, line);)
    if (line.starts_with("summary:")) return std::stod(line.substr(8));
  throw std::runtime_error(binary.string() + ": valgrind wrote no instruction count");
}

// Per key of the phases `ids` (each a run of consecutive keys of the session), for
// `binary`; the cuts run side by side.
std::map<std::string_view, double> instructions_per_key(const std::filesystem::path& tool,
                                                        const std::filesystem::path& binary, const std::string& term,
                                                        const std::vector<RecordedKey>& recorded,
                                                        std::initializer_list<std::string_view> ids) {
  const std::vector<Key> all = session_keys();
  std::map<std::string_view, std::pair<std::size_t, std::size_t>> span;  // [first, last) in all
  std::size_t at = 0;
  for (const auto& phase : ordalis_session()) {
    if (std::find(ids.begin(), ids.end(), phase.id) != ids.end()) span[phase.id] = {at, at + phase.keys.size()};
    at += phase.keys.size();
  }
  std::map<std::size_t, std::future<double>> at_cut;
  for (const auto& [id, s] : span)
    for (const std::size_t cut : {s.first, s.second})
      if (!at_cut.contains(cut))
        at_cut[cut] = std::async(std::launch::async,
                                 [&, cut] { return instructions_until(tool, binary, term, all, cut, &recorded); });
  std::map<std::size_t, double> counted;
  for (auto& [cut, f] : at_cut) counted[cut] = f.get();
  std::map<std::string_view, double> out;
  for (const auto& [id, s] : span)
    out[id] = (counted[s.second] - counted[s.first]) / static_cast<double>(s.second - s.first);
  return out;
}

// The floor program's instructions per typed character.
double floor_instructions_per_key(const std::filesystem::path& tool, const std::filesystem::path& binary,
                                  const std::string& term) {
  std::vector<Key> typing;
  for (const auto& phase : ordalis_session())
    if (phase.id == "typing") typing = phase.keys;
  auto one = std::async(std::launch::async, [&] { return instructions_until(tool, binary, term, typing, 1, nullptr); });
  const double all = instructions_until(tool, binary, term, typing, typing.size(), nullptr);
  return (all - one.get()) / static_cast<double>(typing.size() - 1);
}

void count_instructions(const std::string& term, const char* before, const std::vector<RecordedKey>& recorded,
                        Figures& f) {
  const auto tool = valgrind();
  if (!tool) {
    std::fprintf(stderr, "valgrind is not installed: no instruction counts\n");
    return;
  }
  const std::filesystem::path dir = platform::runtime::executable_directory().value_or(std::filesystem::path{});
  try {
    auto floor = std::async(std::launch::async,
                            [&] { return floor_instructions_per_key(*tool, dir / "ordalis-bench-floor", term); });
    std::optional<std::future<std::map<std::string_view, double>>> older;
    if (before && *before)
      older = std::async(std::launch::async, [&] {
        return instructions_per_key(*tool, before, term, recorded, {"typing", "fields", "bar"});
      });
    for (const auto& [id, n] :
         instructions_per_key(*tool, dir / "ordalis", term, recorded, {"typing", "fields", "bar"}))
      f.phases.at(id).program_instructions = n;
    if (older)
      for (const auto& [id, n] : older->get()) f.phases.at(id).before_instructions = n;
    f.floor_instructions = floor.get();
  } catch (const std::exception& e) {
    if (f.mismatch.empty()) f.mismatch = std::string("instruction count: ") + e.what();
  }
}

Figures measure(const std::string& term) {
  Figures f;
  const platform::pc::LocalTime today = platform::pc::SystemClock().local_time();
  const std::vector<RecordedKey> keys = record_session(today);
  for (const auto& k : keys)
    if (k.measured) ++f.phases[k.phase].keys;
  std::erase_if(f.phases, [](const auto& p) { return p.second.keys == 0; });
  const TerminalProfile profile = platform::frontends::terminal::terminal_profile(term, "");

  platform::frontends::terminal::Repeat repeats = platform::frontends::terminal::Repeat::none;
  for (int i = 0; i < output_replays; ++i) {
    OurTerminal ours(profile);
    replay(ours, keys, f, &PhaseFigures::ours_bytes, &PhaseFigures::ours_ns, [&] { ours.answers_arrive(); });
    f.setup_bytes = static_cast<double>(ours.setup_bytes());
    repeats = ours.repeat();
    CursesTerminal peer(term);
    replay(peer, keys, f, &PhaseFigures::ncurses_bytes, &PhaseFigures::ncurses_ns, [] {});
  }

  TerminalProfile capabilities = profile;
  capabilities.repeat = repeats;  // what the terminal has shown it repeats
  MinimumModel minimum(capabilities);
  std::map<std::string_view, std::int64_t> fewest;
  for (const auto& k : keys)
    for (const auto& frame : k.frames) fewest[k.phase] += minimum.frame(frame);
  for (auto& [id, phase] : f.phases) phase.min_bytes = static_cast<double>(fewest[id]) / phase.keys;

  // The runs of this build, of an older one where one is named, and of the floor program
  // take turns, so that the load of the machine falls on all alike.
  const std::filesystem::path dir = platform::runtime::executable_directory().value_or(std::filesystem::path{});
  const char* before = std::getenv("ORDALIS_BENCH_BEFORE");
  for (int run = 0; run < program_runs; ++run) {
    run_program(dir / "ordalis", term, keys, f, &PhaseFigures::program_ns, &PhaseFigures::program_bytes);
    if (before && *before) run_program(before, term, keys, f, &PhaseFigures::before_ns, &PhaseFigures::before_bytes);
    f.floor_ns.push_back(run_floor(dir / "ordalis-bench-floor", term));
  }
  // Instructions do not depend on the terminal's speed; one TERM shows them.
  if (term == "xterm-256color") count_instructions(term, before, keys, f);
  return f;
}

const Figures& figures(const std::string& term) {
  static std::map<std::string, Figures> cache;
  auto it = cache.find(term);
  if (it == cache.end()) it = cache.emplace(term, measure(term)).first;
  return it->second;
}

void report(benchmark::State& state, const std::string& term, std::string_view phase_id) {
  const Figures& f = figures(term);
  if (!f.mismatch.empty()) {
    state.SkipWithError(f.mismatch.c_str());
    return;
  }
  const PhaseFigures& p = f.phases.at(phase_id);
  const double program_us = least(p.program_ns) / 1000.0;
  for (auto _ : state) state.SetIterationTime(program_us / 1e6);
  state.counters["ours_B"] = p.ours_bytes;
  state.counters["ncurses_B"] = p.ncurses_bytes;
  state.counters["min_B"] = p.min_bytes;
  state.counters["ours_x_min"] = p.ours_bytes / p.min_bytes;
  state.counters["ncurses_x_min"] = p.ncurses_bytes / p.min_bytes;
  state.counters["ours_out_us"] = median(p.ours_ns) / 1000.0;
  state.counters["ncurses_out_us"] = median(p.ncurses_ns) / 1000.0;
  state.counters["program_us"] = program_us;
  state.counters["program_B"] = p.program_bytes;
  if (!p.before_ns.empty()) {
    state.counters["before_us"] = least(p.before_ns) / 1000.0;
    state.counters["before_B"] = p.before_bytes;
  }
  if (phase_id == "start") state.counters["setup_B"] = f.setup_bytes;
  if (phase_id == "typing") state.counters["floor_us"] = least(f.floor_ns) / 1000.0;
  if (p.program_instructions) state.counters["program_kI"] = *p.program_instructions / 1000.0;
  if (p.before_instructions) state.counters["before_kI"] = *p.before_instructions / 1000.0;
  if (phase_id == "typing" && f.floor_instructions) state.counters["floor_kI"] = *f.floor_instructions / 1000.0;
}

const bool registered = [] {
  std::vector<std::string_view> ids;
  for (const auto& phase : ordalis_session())
    if (phase.measured && std::find(ids.begin(), ids.end(), phase.id) == ids.end()) ids.push_back(phase.id);
  for (const std::string term : {"xterm-256color", "tmux-256color", "linux"})
    for (const auto id : ids)
      benchmark::RegisterBenchmark(("terminal/" + std::string(id) + "/" + term).c_str(),
                                   [term, id](benchmark::State& s) { report(s, term, id); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
}  // namespace bench::terminal
