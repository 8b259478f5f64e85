#pragma once
// The headless front end: the whole machine without a terminal. Tests script keys, mouse
// events and passing time, run a program, and read the screen back as text and
// attributes.
//
//   platform::frontends::headless::Headless h;
//   h.type("Müller").key(keys::tab).click(5, 62);
//   auto ended = h.run([&] { program.call({}); });
//   EXPECT_EQ(h.text(7, 19, 6), "Müller");
//   EXPECT_EQ(h.attr(7, 19), 0x30);
//
// With Options::adapter = AdapterKind::vga it is the VGA variant: the adapter answers as a
// VGA and has a character generator, so that the engine loads its pictures.
//
// When the script is used up and the program waits for input without a time-out (or keeps
// timing out for more than a minute of virtual time), the run ends with
// script_exhausted_exit_code, so a test never hangs.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/frontend.h"
#include "platform/pc/machine.h"
#include "platform/printing/port.h"

namespace platform::frontends::headless {

using pc::AdapterKind;
using pc::CharacterGenerator;
using pc::Frame;
using pc::FrontEnd;
using pc::InputEvent;
using pc::InputQueue;
using pc::KeyStroke;
using pc::LocalTime;
using pc::Machine;
using pc::RunEnded;
using pc::VirtualClock;
using pc::WaitResult;
using printing::MemoryPrinter;
using printing::PrinterPort;
using runtime::executable_directory;

// Time that passes before the next scripted event.
struct Advance {
  std::int64_t cs = 0;
};
using ScriptItem = std::variant<InputEvent, Advance>;

inline constexpr int script_exhausted_exit_code = 254;

class HeadlessFrontEnd final : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(VirtualClock& clock, bool mouse = true, AdapterKind adapter = AdapterKind::none);

  void present(const Frame& frame) override;
  WaitResult wait(InputQueue& queue, std::optional<std::int64_t> timeout_cs) override;
  WaitResult pause(InputQueue& queue, std::int64_t cs) override;
  void beep() override { ++beeps_; }
  [[nodiscard]] bool has_mouse() const override { return mouse_; }
  [[nodiscard]] AdapterKind adapter_kind() const override { return adapter_; }
  [[nodiscard]] CharacterGenerator* character_generator() override { return font_ ? &*font_ : nullptr; }

  void script(ScriptItem item) { script_.push_back(item); }
  [[nodiscard]] bool script_done() const { return script_.empty(); }
  [[nodiscard]] int beeps() const { return beeps_; }
  [[nodiscard]] int presents() const { return presents_; }
  // The cells of the frame presented last (what the user saw while the program waited).
  [[nodiscard]] const std::array<std::uint8_t, pc::video::screen_bytes>& last_frame() const { return last_; }
  [[nodiscard]] const Frame& last_frame_info() const { return info_; }

  // Virtual time that may pass in time-outs after the script is used up.
  std::int64_t idle_budget_cs = 60 * 100;
  // Called with every frame presented and the virtual time, for tests that follow what
  // the screen shows over time.
  std::function<void(const Frame&, std::int64_t now_cs)> on_present;

 protected:
  [[nodiscard]] std::int64_t now_cs() const override { return clock_.monotonic_cs(); }

 private:
  VirtualClock& clock_;
  bool mouse_;
  AdapterKind adapter_;
  std::optional<CharacterGenerator> font_;
  std::deque<ScriptItem> script_;
  std::int64_t idle_cs_ = 0;
  int beeps_ = 0;
  int presents_ = 0;
  std::array<std::uint8_t, pc::video::screen_bytes> last_{};
  Frame info_{last_};
};

struct Options {
  LocalTime start{2026, 12, 20, 10, 0, 0, 0};
  std::vector<std::string> environment{};
  bool mouse = true;
  AdapterKind adapter = AdapterKind::none;  // vga: the VGA variant with a character generator
  // Where loadable modules come from: the executable's folder; empty (no module is
  // loaded) where that is unknown.
  std::filesystem::path module_dir = executable_directory().value_or(std::filesystem::path{});
  // The machine's printer port; null: the MemoryPrinter that printer() returns.
  PrinterPort* printer = nullptr;
};

class Headless {
 public:
  Headless() : Headless(Options{}) {}
  explicit Headless(Options options);
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  [[nodiscard]] Machine& machine() { return machine_; }
  [[nodiscard]] VirtualClock& clock() { return clock_; }
  [[nodiscard]] MemoryPrinter& printer() { return printer_; }
  [[nodiscard]] HeadlessFrontEnd& front_end() { return front_; }

  // --- the script ---
  Headless& key(KeyStroke k);
  Headless& keys(std::initializer_list<KeyStroke> ks);
  Headless& type(std::string_view utf8);  // each character as a keystroke
  Headless& press(int row, int col, int button = 1);
  Headless& release(int row, int col);
  Headless& move(int row, int col);                   // with the buttons held now
  Headless& click(int row, int col, int button = 1);  // press and release
  Headless& after(std::int64_t cs);                   // time passes before the next event

  // Runs `f`; returns how the run ended when it ended inside (script used up, end_run).
  template <class F>
  std::optional<RunEnded> run(F&& f) {
    try {
      f();
    } catch (const RunEnded& e) {
      return e;
    }
    return std::nullopt;
  }

  // --- the visible page, as it is now ---
  [[nodiscard]] std::string row(int r) const;                 // 80 cells as UTF-8
  [[nodiscard]] std::string text(int r, int c, int n) const;  // n cells from (r, c)
  [[nodiscard]] std::string screen() const;                   // 25 rows, '\n' between, trailing blanks removed
  [[nodiscard]] std::uint8_t ch(int r, int c) const;
  [[nodiscard]] std::uint8_t attr(int r, int c) const;
  // Attributes of n cells as two-digit hex numbers with blanks between ("7f 7f 30").
  [[nodiscard]] std::string attrs(int r, int c, int n) const;
  // Runs of equal attributes of a row: "1-10:7f 11-15:70 ...".
  [[nodiscard]] std::string attr_runs(int r) const;
  // The same for any display page, not only the visible one.
  [[nodiscard]] std::string page_row(std::uint8_t page, int r) const;
  // The visible page's cells, characters and attributes.
  [[nodiscard]] std::array<std::uint8_t, pc::video::screen_bytes> visible() const;

 private:
  VirtualClock clock_;
  HeadlessFrontEnd front_;
  MemoryPrinter printer_;
  Machine machine_;
  std::uint8_t buttons_ = 0;
};

// A screen's cells as text: 25 lines of 80 UTF-8 glyphs.
[[nodiscard]] std::string screen_text(std::span<const std::uint8_t, pc::video::screen_bytes> cells);

// Where two screens first differ in a character or an attribute: "row r col c"; empty when
// they are equal.
[[nodiscard]] std::string first_difference(std::span<const std::uint8_t, pc::video::screen_bytes> a,
                                           std::span<const std::uint8_t, pc::video::screen_bytes> b);

}  // namespace platform::frontends::headless
