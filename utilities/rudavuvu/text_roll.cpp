#include "utilities/rudavuvu/text_roll.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "forms/engine/font_service.h"
#include "forms/engine/rarevoz.h"
#include "platform/pc/machine.h"

namespace utilities {

namespace {

using forms::Glyph;

constexpr int passes = 3;
constexpr int steps = 16;  // one scan line each: after 16 every glyph is as before
constexpr std::uint8_t first_code = 1;
constexpr std::uint8_t drawing_page = 0;  // the page the engine draws on
constexpr std::uint64_t tenth_us = 100000;
constexpr std::uint64_t hundredth_us = 10000;

// Where the 16 bytes of a rolled glyph start in the work area that holds it twice: one
// byte in, every scan line moves up and the top line goes to the bottom; fifteen bytes
// in, the other way.
enum class Roll : std::size_t { up = 1, down = 15 };

[[nodiscard]] Glyph rolled(const Glyph& g, Roll roll) {
  std::array<std::uint8_t, 2 * forms::font::glyph_bytes> work{};
  std::copy(g.begin(), g.end(), work.begin());
  std::copy(g.begin(), g.end(), work.begin() + forms::font::glyph_bytes);
  Glyph out{};
  const auto start = static_cast<std::ptrdiff_t>(roll);
  std::copy(work.begin() + start, work.begin() + start + forms::font::glyph_bytes, out.begin());
  return out;
}

// The body of the wait loop: the work value multiplied by 4 (wrapping), the counter
// counted down. Run only to calibrate; the waits themselves are slept.
void wait_loops(std::uint32_t count) {
  volatile std::uint32_t work = 1;  // volatile: the loop must really run
  for (std::uint32_t n = count; n != 0; --n) work = work * 4;
}

// In a cell without a glyph of its own to roll, the letter at step `s` (1..16) of a
// roll: itself at the start and the end of the turn, in between the upper or lower half
// of the cell filled where the letter is passing.
[[nodiscard]] std::uint8_t reel(std::uint8_t letter, Roll roll, int s) {
  constexpr std::uint8_t upper_half = 0xDF, lower_half = 0xDC;  // ▀ ▄
  constexpr int leaves = 3, half_way = 8, back = 14;
  if (letter == ' ' || s < leaves || s >= back) return letter;
  const bool leaving = s < half_way;
  return leaving == (roll == Roll::up) ? upper_half : lower_half;
}

class TextRoll final : public platform::runtime::Program {
 public:
  TextRoll(platform::pc::Machine& machine, forms::Rarevoz& engine, std::string_view table)
      : machine_(machine), engine_(engine) {
    std::copy_n(table.begin(), std::min(table.size(), table_.size()), table_.begin());
  }

  int call(std::span<char>) override {
    std::uint8_t adapter = 0;
    const int result = forms::font::escbfini(machine_.video(), adapter);
    if (adapter == forms::font::adapter_ega || adapter == forms::font::adapter_vga) return roll_glyphs();
    roll_cells();
    return result;
  }

 private:
  [[nodiscard]] static std::uint8_t code_of(std::size_t k) { return static_cast<std::uint8_t>(first_code + k); }
  [[nodiscard]] std::uint8_t letter(std::size_t k) const { return static_cast<std::uint8_t>(table_[k]); }

  int roll_glyphs() {
    auto& video = machine_.video();
    int result = 0;
    for (std::size_t k = 0; k < table_size; ++k) result = forms::font::escbfget(video, code_of(k), saved_[k]);
    for (std::size_t k = 0; k < table_size; ++k) {
      Glyph g{};
      forms::font::escbfget(video, letter(k), g);
      result = forms::font::escbfset(video, code_of(k), g);
    }
    show();
    run_passes([&](Roll roll, int) {
      for (std::size_t k = 0; k < table_size; ++k) {
        Glyph g{};
        forms::font::escbfget(video, code_of(k), g);
        result = forms::font::escbfset(video, code_of(k), rolled(g, roll));
      }
    });
    for (std::size_t k = 0; k < table_size; ++k) result = forms::font::escbfset(video, code_of(k), saved_[k]);
    return result;
  }

  // Without a character generator: the coded cells of the screen show the letters and
  // roll them themselves, and hold their codes again at the end.
  void roll_cells() {
    auto& video = machine_.video();
    if (!video.segment()) return;  // no text screen
    auto page = video.page(drawing_page);
    coded_.fill(0);
    for (std::size_t i = 0; i < coded_.size(); ++i) {
      const std::uint8_t ch = page[i * 2];
      if (ch >= first_code && ch < first_code + table_size) coded_[i] = ch;
    }
    auto each_coded = [&](auto&& put) {
      for (std::size_t i = 0; i < coded_.size(); ++i)
        if (coded_[i] != 0) page[i * 2] = put(letter(coded_[i] - first_code));
    };
    each_coded([](std::uint8_t l) { return l; });
    show();
    run_passes([&](Roll roll, int s) { each_coded([&](std::uint8_t l) { return reel(l, roll, s); }); });
    for (std::size_t i = 0; i < coded_.size(); ++i)
      if (coded_[i] != 0) page[i * 2] = coded_[i];
  }

  void show() {
    std::array<char, 2> st{'0', '0'};
    engine_.fdshowscreen(st);
  }

  [[nodiscard]] Calibration calibrate_now() const {
    const auto start = static_cast<std::uint32_t>(machine_.time_of_day_cs());
    wait_loops(calibration_loops);
    const auto end = static_cast<std::uint32_t>(machine_.time_of_day_cs());
    return calibrate(start, end);
  }

  // Three passes of 16 steps up and 16 down, each step followed by the step wait, which
  // doubles from pass to pass; a beep after each pass.
  template <class Step>
  void run_passes(Step&& step) {
    const Calibration c = calibrate_now();
    LoopClock loops(c.per_tenth);
    std::uint32_t wait = c.step_wait;
    for (int pass = 0; pass < passes; ++pass) {
      if (wait > c.per_tenth) break;
      for (const Roll roll : {Roll::up, Roll::down}) {
        for (int s = 1; s <= steps; ++s) {
          step(roll, s);
          machine_.pause(loops.wait_cs(wait));
        }
      }
      machine_.beep();
      wait *= 2;
    }
  }

  platform::pc::Machine& machine_;
  forms::Rarevoz& engine_;
  std::array<char, table_size> table_{};
  std::array<Glyph, table_size> saved_{};
  std::array<std::uint8_t, platform::pc::video::rows * platform::pc::video::cols> coded_{};  // 0: not a coded cell
};

}  // namespace

std::int64_t LoopClock::wait_cs(std::uint32_t loops) {
  if (per_tenth_ == 0) return 0;
  owed_us_ += static_cast<std::uint64_t>(loops) * tenth_us / per_tenth_;
  const std::uint64_t cs = owed_us_ / hundredth_us;
  owed_us_ -= cs * hundredth_us;
  return static_cast<std::int64_t>(cs);
}

std::unique_ptr<platform::runtime::Program> make_text_roll(platform::pc::Machine& machine, forms::Rarevoz& engine,
                                                           std::string_view table) {
  return std::make_unique<TextRoll>(machine, engine, table);
}

void register_text_roll(platform::pc::Machine& machine, forms::Rarevoz& engine) {
  machine.programs().add(std::string(rudavuvu_name),
                         [&machine, &engine] { return make_text_roll(machine, engine, rudavuvu_table); });
  machine.programs().add(std::string(rodezuz1_name),
                         [&machine, &engine] { return make_text_roll(machine, engine, rodezuz1_table); });
}

}  // namespace utilities
