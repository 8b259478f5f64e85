// Fuzzes the mask access layer on a headless machine with the real engine: random
// sequences of operations with random zone numbers (also out of range and not digits),
// mask names, positions, field names, values and time-outs, over masks that are mostly
// well-formed and sometimes corrupt, with scripted keys and mouse events. Besides the
// sanitizers it checks after every operation that the zone pool stays gapless: the
// stored blocks lie back to back from offset 1 inside the pool.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"
#include "forms/engine/fuzz/mask_maker.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/pc/input.h"

namespace {

using forms::access::Termpr;
using forms::access::zone_count;
namespace keys = platform::pc::keys;

// Collects the start and end of each occupied zone, sorts them and walks them in pool order, since
// zone numbers say nothing about where a block lies. Blocks of 100 and 50 bytes must come out as 1
// to 101 and 101 to 151, each end being the next start. Any breach aborts, which the fuzzer
// reports as a crash.
void check_pool(const Termpr& tm) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
  for (unsigned z = 1; z <= zone_count; ++z) {
    const auto& e = tm.zone(z);
    if (e.empty()) {
      // A zone that counts as empty must not keep a leftover length.
      if (e.length != 0) std::abort();
      continue;
    }
    if (e.length == 0 || e.end() > forms::access::pool_size) std::abort();
    blocks.emplace_back(e.start, e.end());
  }
  std::sort(blocks.begin(), blocks.end());
  std::uint32_t next = 1;
  for (const auto& [start, end] : blocks) {
    // A start above next is a gap, a start below it an overlap.
    if (start != next) std::abort();
    next = end;
  }
}

// About one time in ten this gives raw bytes, fewer than two when the input runs out. Otherwise it
// gives a padded number such as "07", half the time from the small range 0 to 11, so that low zone
// numbers come up often.
std::string two_digits(FuzzedDataProvider& in) {
  if (in.ConsumeProbability<float>() < 0.1f) return in.ConsumeBytesAsString(2);
  const int v = in.ConsumeIntegralInRange(0, in.ConsumeBool() ? 11 : 99);
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Rows up to 30 and columns up to 90, zero included, reach past the 25 by 80 cells that the
// scripted mouse uses.
std::string position(FuzzedDataProvider& in) {
  const int r = in.ConsumeIntegralInRange(0, 30);
  const int c = in.ConsumeIntegralInRange(0, 90);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d", r, c);
  return buf;
}

// Queues up to 16 events. Press, move and release are drawn independently, so a press may never
// get its release and a release may come without a press.
void script(FuzzedDataProvider& in, platform::frontends::headless::Headless& h) {
  const int n = in.ConsumeIntegralInRange(0, 16);
  for (int i = 0; i < n; ++i) {
    const int r = in.ConsumeIntegralInRange(1, 25);
    const int c = in.ConsumeIntegralInRange(1, 80);
    switch (in.ConsumeIntegralInRange(0, 7)) {
      case 0: h.click(r, c); break;
      case 1: h.press(r, c); break;
      case 2: h.move(r, c); break;
      case 3: h.release(r, c); break;
      case 4: h.after(in.ConsumeIntegralInRange(0, 100)); break;
      case 5: h.key(keys::alt(static_cast<char>('A' + in.ConsumeIntegralInRange(0, 25)))); break;
      case 6: h.key(keys::f(in.ConsumeIntegralInRange(1, 12))); break;
      default: h.key({in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(), 0}); break;
    }
  }
}

}  // namespace

// The order in which values are drawn decides what each input byte means, so moving a draw changes
// what a saved input replays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<forms::fuzz::MadeMask> made;
  for (int i = 0; i < 3; ++i) made.push_back(forms::fuzz::make_mask(in));
  const std::array<std::string, 3> names{"m0", "m1", "m2"};
  std::vector<forms::mask::NamedMask> list;
  // The list is built once made is full, because a growing vector would move the masks it refers
  // to.
  for (std::size_t i = 0; i < made.size(); ++i) list.push_back({"FUZZ", names[i], made[i].bytes});

  platform::frontends::headless::Options options;
  options.module_dir = "/nonexistent";
  platform::frontends::headless::Headless h(options);
  forms::Rarevoz engine(h.machine());
  forms::access::ProgramEngineCalls calls(h.machine(), &engine);
  Termpr tm(calls, list);
  script(in, h);

  (void)h.run([&] {
    tm.tmstart();
    const int ops = in.ConsumeIntegralInRange(1, 40);
    // With the input used up, the provider returns the lower bound of each range, so further
    // rounds would only repeat the first operation.
    for (int i = 0; i < ops && in.remaining_bytes() > 0; ++i) {
      tm.zone_number = two_digits(in);
      const auto& m = made[in.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)];
      // The position of m within made picks the matching name, so the field names drawn below
      // usually belong to the mask named here. The other tenth are arbitrary names that the mask
      // list will hardly contain.
      tm.mask_name = in.ConsumeProbability<float>() < 0.9f ? names[&m - made.data()] : in.ConsumeRandomLengthString(12);
      tm.mask_position = position(in);
      if (!m.names.empty() && in.ConsumeProbability<float>() < 0.8f) {
        tm.field_name = m.names[in.ConsumeIntegralInRange<std::size_t>(0, m.names.size() - 1)];
      } else {
        tm.field_name = in.ConsumeRandomLengthString(30);
      }
      tm.value = in.ConsumeRandomLengthString(80);
      tm.timeout = in.ConsumeBool() ? "0000" : "0005";
      tm.colour_switch = in.ConsumeBool() ? '1' : '0';
      // Loading has two of the twelve numbers, as the other operations need occupied zones to do
      // much.
      switch (in.ConsumeIntegralInRange(0, 11)) {
        case 0:
        case 1: tm.tmloadmask(); break;
        case 2: tm.tmshowmask(); break;
        case 3: tm.tmshowvalue(); break;
        case 4: tm.tmputvalue(); break;
        case 5: tm.tmgetvalue(); break;
        case 6: tm.tmclosemask(); break;
        case 7: tm.tmentry(); break;
        case 8: tm.tmentryresume(); break;
        case 9: tm.tmwaitkey(); break;
        case 10: tm.tmpointer(); break;
        // Adds fresh events in the middle of the run, so that later entries and key waits find
        // input.
        default: script(in, h); break;
      }
      // Checking after each operation ties a broken pool to the step that broke it.
      check_pool(tm);
    }
    tm.tmend();
  });
  return 0;
}
