// Forms engine: drawing whole masks, and editing in an entry field (the editing step on
// its own, and keystrokes through fduserentry with the field redrawn after each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/editing/entry_editor.h"
#include "forms/engine/mask.h"
#include "forms/engine/rarevoz.h"
#include "masks/calculator.h"
#include "masks/contract.h"
#include "platform/frontends/headless/headless.h"
#include "platform/runtime/cp437.h"

namespace {

template <std::size_t N>
struct Field {
  std::array<char, N> bytes{};
  explicit Field(std::string_view s = {}) {
    bytes.fill(' ');
    std::copy_n(s.begin(), std::min(s.size(), N), bytes.begin());
  }
  std::span<char, N> operator*() { return bytes; }
};

// A headless machine with the engine started as the programs start it.
struct Engine {
  platform::frontends::headless::Headless h;
  forms::Rarevoz e{h.machine()};
  Field<2> st;
  Field<4> options{"1011"};
  Engine() { e.rarevoz(*st, *options); }
};

// The mask in a buffer like the access layer's, blank-padded to 4096 bytes.
std::vector<std::uint8_t> buffer(std::span<const std::uint8_t> mask) {
  std::vector<std::uint8_t> b(forms::mask::buffer_size, ' ');
  std::copy_n(mask.begin(), std::min(mask.size(), b.size()), b.begin());
  return b;
}

void draw_mask(benchmark::State& state, forms::mask::NamedMask m) {
  Engine eng;
  auto mask = buffer(m.bytes);
  Field<4> position{"0101"};
  for (auto _ : state) {
    eng.e.fdshowform(*eng.st, *position, mask);
    benchmark::DoNotOptimize(mask.data());
  }
  if (std::string_view(eng.st.bytes.data(), 2) != forms::status::ok)
    state.SkipWithError("fdshowform did not answer 00");
}

// Every mask of the programs, at the top left: the full screens (25 rows by 80 columns)
// and the windows drawn over them.
const bool registered = [] {
  auto add = [](const auto& masks) {
    for (const forms::mask::NamedMask& m : masks) {
      const std::string name = "BM_DrawMask/" + std::string(m.program) + "/" + std::string(m.name);
      benchmark::RegisterBenchmark(name.c_str(), draw_mask, m);
    }
  };
  add(masks::contract::all());
  add(masks::calculator::all());
  return true;
}();

constexpr std::string_view typed = "M\x81ller B\x81romaschinen";  // CP437, 20 characters

// One key in a 40-character entry field: a character typed (insert mode), then the
// Backspace that takes it back, so that the field stays the same from round to round.
void BM_EntryEditorStep(benchmark::State& state) {
  std::string content(typed);
  content.resize(40, ' ');
  std::span<std::uint8_t> field(reinterpret_cast<std::uint8_t*>(content.data()), content.size());
  forms::editing::EntryEditor editor(field.size(), 10);
  forms::editing::Clipboard clipboard;
  const auto x = forms::editing::EditKey::typed('x');
  const auto bs = forms::editing::EditKey::of(forms::editing::Function::backspace);
  for (auto _ : state) {
    benchmark::DoNotOptimize(editor.apply(field, x, clipboard));
    benchmark::DoNotOptimize(editor.apply(field, bs, clipboard));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EntryEditorStep);

// fduserentry on a 40-character field at row 6: twenty characters typed, twenty
// Backspaces, Enter. Items are the 40 edit steps (each redraws the field and the cursor).
void BM_EngineEntryKeys(benchmark::State& state) {
  Engine eng;
  constexpr std::string_view name = "F010";
  // A 3-row mask: colour 0x30, entry field "F010" of 40 cells at row 2, column 16.
  std::string m = std::string("\x03\x50\x00\x07", 4) + std::string(8, ' ') + "F\x30";
  m += std::string("1\x02\x10\x03", 4) + std::string(name) + '\x28' + std::string(40, ' ') + ' ';
  std::vector<std::uint8_t> mask(m.begin(), m.end());
  Field<4> position{"0501"};
  eng.e.fdshowform(*eng.st, *position, mask);
  Field<4> timeout{"0000"};
  Field<256> object(name);
  Field<3> exit_code;
  Field<4> pointer;
  Field<2> index{"00"};
  Field<1> kind;
  const std::string utf8 = platform::runtime::cp437::to_utf8(typed);
  for (auto _ : state) {
    eng.h.type(utf8);
    for (int i = 0; i < 20; ++i) eng.h.key(platform::pc::keys::backspace);
    eng.h.key(platform::pc::keys::enter);
    eng.e.fduserentry(*eng.st, *timeout, *position, mask, *object, *exit_code, *pointer, *index, *kind);
  }
  if (std::string_view(eng.st.bytes.data(), 2) != forms::status::ok)
    state.SkipWithError("fduserentry did not answer 00");
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_EngineEntryKeys);

}  // namespace
