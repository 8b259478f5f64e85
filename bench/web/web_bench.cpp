// The browser front end beside the terminal, on the terminal benchmark's session of
// ORDALIS (bench/terminal/ordalis_session.h), key for key:
//   web_B     bytes of the messages to the page per key (the run's screen updates and,
//             where the program changed glyphs, the font), recorded on the headless
//             machine's VGA variant as a browser run has it
//   ws_B      the same with the WebSocket's frame headers, what goes over the network
//   term_B    what our terminal renderer writes for the same keys (xterm-256color)
//   changes   screen changes (frames shown) per key; web_B_per_change per change
// and in a real browser (Debian's headless chromium; skipped without it):
//   key_to_canvas_ms (median, p95)   from the keydown in the page to the canvas drawn anew
//   server_idle_cpu_ms               the server's CPU over 5 s with two tabs open and idle
//   runs_idle_cpu_ms                 the two runs' CPU over the same 5 s
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "bench/terminal/ordalis_session.h"
#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/frontends/terminal/profile.h"
#include "platform/frontends/terminal/renderer.h"
#include "platform/frontends/terminal/screen.h"
#include "platform/frontends/web/protocol.h"
#include "platform/frontends/web/screen_update.h"
#include "platform/runtime/programs.h"

namespace bench::web {
namespace {

namespace pw = platform::frontends::web;

struct KeyBytes {
  double web = 0, ws = 0, term = 0, changes = 0;
};

std::size_t ws_header(std::size_t payload) { return payload < 126 ? 2 : payload < 65536 ? 4 : 10; }

// The headless front end under the machine, with what the page and the terminal would be
// sent for each frame counted under the key it answers.
class Counter final : public platform::pc::FrontEnd {
 public:
  Counter(platform::pc::VirtualClock& clock, bool vga, std::vector<KeyBytes>& keys)
      : inner_(clock, true, vga ? platform::pc::AdapterKind::vga : platform::pc::AdapterKind::none),
        clock_(clock),
        vga_(vga),
        keys_(keys),
        renderer_(platform::frontends::terminal::terminal_profile("xterm-256color", "", "")) {}

  void present(const platform::pc::Frame& frame) override {
    inner_.present(frame);
    if (at_ >= keys_.size()) return;
    KeyBytes& k = keys_[at_];
    if (vga_) {
      const auto* font = inner_.character_generator();
      if (font->changes() != font_changes_) {
        const pw::Glyphs now = pw::glyphs_of(*font);
        add(k, (first_ ? pw::encode_font(now) : pw::encode_glyph_changes(now, glyphs_)).size());
        glyphs_ = now;
        font_changes_ = font->changes();
      }
      const pw::ScreenState state = pw::screen_state(frame);
      const std::string m = pw::encode_update(frame.cells, state, shown_, state_, first_);
      if (!m.empty()) add(k, m.size());
      std::copy(frame.cells.begin(), frame.cells.end(), shown_.begin());
      state_ = state;
      first_ = false;
      ++k.changes;
    } else {
      out_.clear();
      renderer_.render(platform::frontends::terminal::screen_from_frame(frame), out_);
      k.term += static_cast<double>(out_.size());
    }
  }
  platform::pc::WaitResult wait(platform::pc::InputQueue& queue, std::optional<std::int64_t> timeout_cs) override {
    platform::pc::WaitResult r = inner_.wait(queue, timeout_cs);
    if (r.kind == platform::pc::WaitResult::Kind::input) ++at_;
    return r;
  }
  platform::pc::WaitResult pause(platform::pc::InputQueue& queue, std::int64_t cs) override {
    return inner_.pause(queue, cs);
  }
  [[nodiscard]] platform::pc::AdapterKind adapter_kind() const override { return inner_.adapter_kind(); }
  [[nodiscard]] platform::pc::CharacterGenerator* character_generator() override {
    return inner_.character_generator();
  }
  void script(const platform::pc::KeyStroke& k) { inner_.script(platform::pc::InputEvent{k}); }

 protected:
  [[nodiscard]] std::int64_t now_cs() const override { return clock_.monotonic_cs(); }

 private:
  static void add(KeyBytes& k, std::size_t payload) {
    k.web += static_cast<double>(payload);
    k.ws += static_cast<double>(payload + ws_header(payload));
  }

  platform::frontends::headless::HeadlessFrontEnd inner_;
  platform::pc::VirtualClock& clock_;
  bool vga_;
  std::vector<KeyBytes>& keys_;
  std::size_t at_ = 0;
  std::uint64_t font_changes_ = ~std::uint64_t{0};
  pw::Glyphs glyphs_{};
  std::array<std::uint8_t, platform::pc::video::screen_bytes> shown_{};
  pw::ScreenState state_{};
  bool first_ = true;
  platform::frontends::terminal::Renderer renderer_;
  std::string out_;
};

// The session, key by key (the start first), on the VGA variant (web) or without (terminal).
std::vector<KeyBytes> count_session(bool vga) {
  std::size_t count = 1;
  for (const auto& phase : bench::terminal::ordalis_session()) count += phase.keys.size();
  std::vector<KeyBytes> keys(count);
  platform::pc::VirtualClock clock(platform::pc::LocalTime{2026, 12, 20, 10, 0, 0, 0});
  Counter front(clock, vga, keys);
  for (const auto& phase : bench::terminal::ordalis_session())
    for (const auto& k : phase.keys) front.script(k.stroke);
  platform::printing::MemoryPrinter printer;
  char dir_template[] = "/tmp/ordalis-bench-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(dir_template);
  {
    platform::pc::Machine machine(front, clock, printer, {});
    forms::Rarevoz engine(machine);
    contract::register_called_programs(machine, engine);
    try {
      contract::run_ordalis(machine, &engine, {dir / "VERTRAG.DAT"});
    } catch (const platform::pc::RunEnded&) {
      // the script is used up at the last wait
    }
  }
  std::filesystem::remove_all(dir);
  return keys;
}

void WebBytes(benchmark::State& state, std::string_view phase_id) {
  static const std::vector<KeyBytes> web = count_session(true);
  static const std::vector<KeyBytes> term = count_session(false);
  for (auto _ : state) benchmark::DoNotOptimize(web.data());
  KeyBytes sum;
  int keys = 0;
  std::size_t at = 0;
  for (const auto& phase : bench::terminal::ordalis_session()) {
    const std::size_t n = phase.keys.empty() ? 1 : phase.keys.size();
    if (phase.id == phase_id) {
      for (std::size_t i = at; i < at + n; ++i) {
        sum.web += web[i].web;
        sum.ws += web[i].ws;
        sum.changes += web[i].changes;
        sum.term += term[i].term;
      }
      keys += static_cast<int>(n);
    }
    at += n;
  }
  if (keys == 0) return;
  state.counters["web_B"] = sum.web / keys;
  state.counters["ws_B"] = sum.ws / keys;
  state.counters["term_B"] = sum.term / keys;
  state.counters["changes"] = sum.changes / keys;
  if (sum.changes > 0) state.counters["web_B_per_change"] = sum.web / sum.changes;
}

// The browser's figures from browser_bench.py ("name value" lines on its standard output).
void WebBrowser(benchmark::State& state) {
  const std::string ordalis =
      (platform::runtime::executable_directory().value_or(std::filesystem::path{}) / "ordalis").string();
  std::map<std::string, double> figures;
  std::string reason;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) break;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{"/usr/bin/python3", ORDALIS_WEB_BROWSER_BENCH, ordalis, ORDALIS_WEB_TEST_DIR};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (rc == 0) ::waitpid(pid, &status, 0);
    std::istringstream lines(text);
    for (std::string name; lines >> name;) {
      if (name == "skipped") {
        std::getline(lines, reason);
        break;
      }
      double v = 0;
      lines >> v;
      figures[name] = v;
    }
    if (rc != 0 || !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && reason.empty()))
      reason = "the browser run failed";
  }
  if (!reason.empty()) {
    state.SkipWithError(("browser: " + reason).c_str());
    return;
  }
  for (const auto& [name, value] : figures) state.counters[name] = value;
}

BENCHMARK_CAPTURE(WebBytes, start, "start")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebBytes, address, "address")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebBytes, typing, "typing")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebBytes, fields, "fields")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebBytes, calculator_open, "calculator_open")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebBytes, editor_open, "editor_open")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebBytes, bar, "bar")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WebBrowser)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench::web
