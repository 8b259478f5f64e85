/*
 * Scripts a fixed ORDALIS session and records the screens the program shows after each key.
 * make_session lists the phases with their keys; record_session lays out one record per key,
 * queues the strokes in the headless front end and runs the program on a virtual clock. Recorder
 * sits between the two and files each frame under the record of the key last taken. The order of
 * the phases matters, since each starts from the screen the one before it left.
 */
#include "bench/terminal/ordalis_session.h"

#include <cstdlib>
#include <filesystem>

#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/runtime/cp437.h"

namespace bench::terminal {

namespace {

namespace keys = platform::pc::keys;

// Each key pairs the stroke scripted into the headless run with the bytes a terminal sends for it.
const Key tab{keys::tab, "\t"};
const Key enter{keys::enter, "\r"};
const Key esc{keys::esc, "\x1b"};
const Key up{keys::up, "\x1b[A"};
const Key down{keys::down, "\x1b[B"};
const Key ctrl_home{keys::ctrl_home, "\x1b[1;5H"};
const Key f6{keys::f(6), "\x1b[17~"};

// Walks the UTF-8 text in step with its strokes, so that a stroke gets the bytes of its character:
// the 22 bytes of the typing phase give 20 keys. A byte that does not decode counts as one.
std::vector<Key> typed(std::string_view utf8) {
  std::vector<Key> out;
  const auto strokes = keys::typing(utf8);
  std::size_t at = 0;
  for (const auto& k : strokes) {
    const auto d = platform::runtime::cp437::decode_utf8(utf8.substr(at));
    const std::size_t n = d ? d->used : 1;
    out.push_back({k, std::string(utf8.substr(at, n))});
    at += n;
  }
  return out;
}

std::vector<Key> repeated(const Key& k, int n) { return std::vector<Key>(static_cast<std::size_t>(n), k); }

// Position n typed into the open editor and taken with TAB: text "Pn", quantity 1, 10 DM.
std::vector<Key> position(int n) {
  std::vector<Key> out = typed("P" + std::to_string(n));
  out.push_back(enter);
  out.push_back(ctrl_home);
  for (const auto& k : typed("1")) out.push_back(k);
  out.push_back(enter);
  for (const auto& k : typed("10")) out.push_back(k);
  out.push_back(tab);
  return out;
}

std::vector<Phase> make_session() {
  std::vector<Phase> s;
  s.push_back({"start", "start to the title", true, {}});
  s.push_back({"address", "TAB to the address screen", true, {tab}});
  s.push_back({"typing", "typing 20 characters", true, typed("Müller Büromaschinen")});
  s.push_back({"fields", "moving between fields (↓)", true, repeated(down, 11)});
  for (int i = 0; i < 3; ++i) {
    s.push_back({"calculator_open", "F6: calculator open", true, {f6}});
    s.push_back({"calculator_close", "ESC: calculator closed", true, {esc}});
  }
  // The first TAB opens the editor at once; 15 positions, each but the first after Enter.
  Phase positions{"positions", "15 positions entered", false, {tab}};
  // Nine keys per position up to P9 and ten from P10 on make 141; with 14 Enters and the first TAB
  // the phase has 156.
  for (int n = 1; n <= 15; ++n) {
    if (n > 1) positions.keys.push_back(enter);
    for (const auto& k : position(n)) positions.keys.push_back(k);
  }
  s.push_back(positions);
  for (int i = 0; i < 3; ++i) {
    s.push_back({"editor_open", "Enter: position editor open", true, {enter}});
    s.push_back({"editor_close", "ESC: position editor closed", true, {esc}});
  }
  std::vector<Key> bar = repeated(up, 7);
  for (const auto& k : repeated(down, 3)) bar.push_back(k);
  s.push_back({"bar", "bar move on the 15-line list", true, bar});
  return s;
}

// The headless front end, with every frame it is shown kept under the key it answers.
class Recorder final : public platform::pc::FrontEnd {
 public:
  Recorder(platform::pc::VirtualClock& clock, std::vector<RecordedKey>& keys)
      : inner_(clock), clock_(clock), keys_(keys) {}

  void present(const platform::pc::Frame& frame) override {
    inner_.present(frame);
    if (at_ < keys_.size()) keys_[at_].frames.push_back(platform::frontends::terminal::screen_from_frame(frame));
  }
  platform::pc::WaitResult wait(platform::pc::InputQueue& queue, std::optional<std::int64_t> timeout_cs) override {
    platform::pc::WaitResult r = inner_.wait(queue, timeout_cs);
    // Advances before the program sees the key, so the frames it draws next belong to that key;
    // record 0 holds what is drawn before the first input.
    if (r.kind == platform::pc::WaitResult::Kind::input) ++at_;
    return r;
  }
  platform::pc::WaitResult pause(platform::pc::InputQueue& queue, std::int64_t cs) override {
    return inner_.pause(queue, cs);
  }
  void beep() override { inner_.beep(); }
  void script(const platform::pc::KeyStroke& k) { inner_.script(platform::pc::InputEvent{k}); }

 protected:
  [[nodiscard]] std::int64_t now_cs() const override { return clock_.monotonic_cs(); }

 private:
  platform::frontends::headless::HeadlessFrontEnd inner_;
  platform::pc::VirtualClock& clock_;
  std::vector<RecordedKey>& keys_;
  std::size_t at_ = 0;
};

}  // namespace

const std::vector<Phase>& ordalis_session() {
  static const std::vector<Phase> session = make_session();
  return session;
}

std::vector<RecordedKey> record_session(const platform::pc::LocalTime& today) {
  std::vector<RecordedKey> keys;
  for (const auto& phase : ordalis_session()) {
    // The start phase has no key but needs a record for its frames; the script's first key
    // therefore belongs to record 1.
    if (phase.keys.empty()) keys.push_back({phase.id, phase.measured, {}});
    for (std::size_t i = 0; i < phase.keys.size(); ++i) keys.push_back({phase.id, phase.measured, {}});
  }
  platform::pc::VirtualClock clock(today);
  Recorder front(clock, keys);
  for (const auto& phase : ordalis_session())
    for (const auto& k : phase.keys) front.script(k.stroke);
  platform::printing::MemoryPrinter printer;
  // A writable array, because mkdtemp puts the generated name in place of the X's.
  char dir_template[] = "/tmp/ordalis-bench-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(dir_template);
  {
    // The inner scope ends engine and machine before the directory with their data file is
    // removed.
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

}  // namespace bench::terminal
