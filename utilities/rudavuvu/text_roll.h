#pragma once
// RUDAVUVU and RODEZUZ1, the animated text reveal: a line of text that the caller has
// written in the character codes 1 to 14 rolls into view, scan line by scan line, three
// passes of 16 steps up and 16 down, slower each pass, with a beep after each pass.
// Code k shows the k-th character of the program's table while the program runs; the two
// programs differ only in their tables, so that a caller can animate two lines with
// different letters one after the other.
//
//   utilities::register_text_roll(machine, engine);
//   s.show(zone, field, "\x01\x02\x03\x03...");   // the text in codes, drawn hidden
//   machine.programs().call(utilities::rudavuvu_name);
//   s.show(zone, field, "TANNHOLM DATEN");         // the same in ordinary characters
//
// On an adapter with a character generator the glyphs of codes 1 to 14 are replaced by
// those of the table's letters and rolled; afterwards they get their former glyphs back.
// Where there is no character generator (the terminal) the cells themselves roll: each
// coded cell shows its letter, which slides up out of the cell and comes back from below
// (and the other way in the second half of a pass); afterwards the cells hold the codes
// again. Either way the program shows the caller's hidden drawing once the letters are in
// place, so the codes never show as themselves.
//
// The waits are calibrated against the time of day at each call, as on any processor:
// the loop that a tenth of a second takes is counted, a step waits a sixteenth of it. The
// time those loops stand for is slept, not spun; the three passes take about 1.4 seconds.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/programs.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc
namespace forms {
class Rarevoz;
}

namespace utilities {

// The names they are called by: the company name of the maker window, its date line.
inline constexpr std::string_view rudavuvu_name = "rudavuvu";
inline constexpr std::string_view rodezuz1_name = "rodezuz1";

inline constexpr std::size_t table_size = 14;  // codes 1 to 14
// The distinct letters of the company name "TANNHOLM DATEN", padded with blanks.
inline constexpr std::string_view rudavuvu_table = "TANHOLMDE     ";
// For the date line "Ab 01.Januar 1995:" (the digit 1 twice, as codes 4 and 11).
inline constexpr std::string_view rodezuz1_table = "Ab01.Janur195:";
static_assert(rudavuvu_table.size() == table_size && rodezuz1_table.size() == table_size);

// The calibration of the wait loop from two readings of the time of day (hundredths
// since midnight), 100000 loops apart.
struct Calibration {
  std::uint32_t elapsed_cs = 0;  // E, unsigned: a reading past midnight makes it huge
  std::uint32_t per_tenth = 0;   // P: loops per tenth of a second, (100000 / E) * 10
  std::uint32_t step_wait = 0;   // C: loops per step, P / 16
};
inline constexpr std::uint32_t calibration_loops = 100000;
[[nodiscard]] constexpr Calibration calibrate(std::uint32_t start_cs, std::uint32_t end_cs) {
  Calibration c;
  c.elapsed_cs = end_cs - start_cs;
  // No measurable time: the quotient is taken as the dividend.
  c.per_tenth = (c.elapsed_cs == 0 ? calibration_loops : calibration_loops / c.elapsed_cs) * 10;
  c.step_wait = c.per_tenth / 16;
  return c;
}

// The time the wait loops stand for, slept in whole hundredths: what is left of a
// hundredth is carried to the next wait, so that many short waits add up right.
class LoopClock {
 public:
  explicit LoopClock(std::uint32_t per_tenth) : per_tenth_(per_tenth) {}
  // Hundredths to sleep now for `loops` more loops (0 when P is 0: full speed).
  [[nodiscard]] std::int64_t wait_cs(std::uint32_t loops);

 private:
  std::uint32_t per_tenth_;
  std::uint64_t owed_us_ = 0;
};

// A fresh instance of the program with `table` (table_size characters).
[[nodiscard]] std::unique_ptr<platform::runtime::Program> make_text_roll(platform::pc::Machine& machine,
                                                                         forms::Rarevoz& engine,
                                                                         std::string_view table);

// Registers "rudavuvu" and "rodezuz1" with the machine's programs.
void register_text_roll(platform::pc::Machine& machine, forms::Rarevoz& engine);

}  // namespace utilities
