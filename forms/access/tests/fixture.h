#pragma once
// A headless machine with the engine and one program's layer holding a few masks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"
#include "forms/engine/mask.h"
#include "forms/engine/rarevoz.h"
#include "forms/maskc/maskc.h"
#include "platform/frontends/headless/headless.h"

namespace forms::access::testing {

struct Held {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// A mask of `n` non-blank bytes, followed by the end-of-mask blank when `end` (the pool
// does not look inside).
inline std::vector<std::uint8_t> filler(std::size_t n, bool end = true) {
  std::vector<std::uint8_t> b(n, 'x');
  if (end) b.push_back(' ');
  return b;
}

inline std::vector<std::uint8_t> mask(std::string_view source) { return maskc::compile_or_die(source); }

// The machine, the engine, and one program holding `masks`.
struct Program {
  explicit Program(std::vector<Held> masks = {}, platform::frontends::headless::Options options = {})
      : h(std::move(options)), engine(h.machine()), held(std::move(masks)), list(named(held)) {}

  static std::vector<mask::NamedMask> named(const std::vector<Held>& masks) {
    std::vector<mask::NamedMask> l;
    l.reserve(masks.size());
    for (const auto& m : masks) l.push_back({"TEST", m.name, m.bytes});
    return l;
  }

  // Loads a held mask into a zone and shows it.
  void show(unsigned zone, std::string_view name, std::string_view pos) {
    tm.set_zone(zone);
    tm.mask_name = name;
    tm.mask_position = pos;
    tm.tmloadmask();
    tm.tmshowmask();
  }

  platform::frontends::headless::Headless h;
  Rarevoz engine;
  std::vector<Held> held;
  std::vector<mask::NamedMask> list;
  ProgramEngineCalls calls{h.machine(), &engine};
  Termpr tm{calls, list};
};

// What the user saw while the program last waited: one row as text (trailing blanks
// removed) and one cell's attribute.
inline std::string seen_row(platform::frontends::headless::Headless& h, int row) {
  const std::string all = platform::frontends::headless::screen_text(h.front_end().last_frame());
  std::size_t begin = 0;
  for (int r = 1; r < row; ++r) begin = all.find('\n', begin) + 1;
  return all.substr(begin, all.find('\n', begin) - begin);
}
inline std::uint8_t seen_attr(platform::frontends::headless::Headless& h, int row, int col) {
  return h.front_end().last_frame()[static_cast<std::size_t>((row - 1) * 80 + (col - 1)) * 2 + 1];
}

}  // namespace forms::access::testing
