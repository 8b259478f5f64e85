// Fuzzes the engine's entry points on a headless machine: random masks (mostly
// well-formed, sometimes corrupt), random origins and mouse positions, random values,
// key table changes and scripted keys for fduserentry, fdgetkey and fdchoice, other screen
// bounds, screen images and the environment. Besides the sanitizers it checks
// that no entry point changes anything of a mask but field contents and choice states,
// and, on the VGA variant, that the engine's end gives every redefined glyph back.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "forms/engine/fuzz/mask_maker.h"
#include "forms/engine/mask.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/pc/input.h"

namespace {

namespace keys = platform::pc::keys;
using forms::fuzz::MadeMask;
constexpr std::size_t header_bytes = forms::mask::header_size;

// A caller's field of N bytes, blank-padded: Text<4>("J") holds "J" and three blanks, and a longer
// text is cut at N. field() and in() are views of `bytes`, so the Text must outlive the call that
// gets them.
template <std::size_t N>
struct Text {
  std::array<char, N> bytes{};
  Text() { bytes.fill(' '); }
  explicit Text(std::string_view s) {
    bytes.fill(' ');
    for (std::size_t i = 0; i < s.size() && i < N; ++i) bytes[i] = s[i];
  }
  std::span<char, N> field() { return bytes; }
  std::span<const char, N> in() const { return bytes; }
};

// Two decimal digits, or now and then any two bytes.
void digits(FuzzedDataProvider& in, char* out, int hi) {
  // About one call in twenty gives arbitrary bytes; unless both happen to be digits, the engine's
  // read_number takes them as 99.
  if (in.ConsumeProbability<float>() < 0.05f) {
    out[0] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
    out[1] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
    return;
  }
  // `hi` must not exceed 99, or the tens character would run past '9'. 26 gives "26", 7 gives
  // "07".
  const int v = in.ConsumeIntegralInRange(0, hi);
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

// Row and column each choose between a range ending one beyond the 25 x 80 screen (0 to 26, 0 to
// 81) and the full 0 to 99, so the edges come up often.
Text<4> rrcc(FuzzedDataProvider& in) {
  Text<4> t;
  digits(in, t.bytes.data(), in.ConsumeBool() ? 26 : 99);
  digits(in, t.bytes.data() + 2, in.ConsumeBool() ? 81 : 99);
  return t;
}

// The count is written out: a longer list does not compile, but a shorter one would leave
// value-initialised strokes at the end, which script_input would pick like the others.
constexpr std::array<platform::pc::KeyStroke, 34> named_keys{
    keys::esc,
    keys::backspace,
    keys::ctrl_backspace,
    keys::tab,
    keys::shift_tab,
    keys::enter,
    keys::space,
    keys::home,
    keys::up,
    keys::page_up,
    keys::left,
    keys::right,
    keys::end,
    keys::down,
    keys::page_down,
    keys::ins,
    keys::del,
    keys::ctrl_left,
    keys::ctrl_right,
    keys::ctrl_end,
    keys::ctrl_page_down,
    keys::ctrl_home,
    keys::ctrl_page_up,
    keys::ctrl_ins,
    keys::shift_ins,
    keys::shift_del,
    keys::f(1),
    keys::alt_f(4),
    keys::character(','),
    keys::character('-'),
    keys::character('+'),
    keys::character('5'),
    keys::character('0'),
    keys::character('a'),
};

// Queues up to 24 inputs and has to run before the entry point that waits for them, since that
// call does not return to the fuzzer in between. Of ten choices one is a raw key with arbitrary
// codes, four are mouse actions inside the screen, one a delay, two digits and two named keys.
void script_input(FuzzedDataProvider& in, platform::frontends::headless::Headless& h) {
  const int n = in.ConsumeIntegralInRange(0, 24);
  for (int i = 0; i < n; ++i) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0:
        h.key({in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
               in.ConsumeIntegral<std::uint8_t>()});
        break;
      case 1: h.click(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80)); break;
      case 2: h.press(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80)); break;
      case 3: h.move(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80)); break;
      case 4: h.release(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80)); break;
      case 5: h.after(in.ConsumeIntegralInRange(0, 200)); break;
      case 6:
      case 7: h.key(keys::character(static_cast<std::uint8_t>(in.ConsumeIntegralInRange('0', '9')))); break;
      default: h.key(named_keys[in.ConsumeIntegralInRange<std::size_t>(0, named_keys.size() - 1)]); break;
    }
  }
}

// A quarter are choice states, a quarter a sign with 33 digits (34 characters), and the remaining
// half arbitrary bytes, up to the full 80.
Text<80> value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return Text<80>(in.ConsumeBool() ? "J" : "N");
    case 1: {
      std::string v = in.ConsumeBool() ? "+" : "-";
      for (int i = 0; i < 33; ++i) v += static_cast<char>('0' + in.ConsumeIntegralInRange(0, 9));
      return Text<80>(v);
    }
    default: return Text<80>(in.ConsumeRandomLengthString(80));
  }
}

// Nine times in ten a name the mask really holds, so that the lookup mostly succeeds; a mask
// without names always gets arbitrary bytes.
Text<256> object_name(FuzzedDataProvider& in, const MadeMask& m) {
  if (!m.names.empty() && in.ConsumeProbability<float>() < 0.9f) {
    return Text<256>(m.names[in.ConsumeIntegralInRange<std::size_t>(0, m.names.size() - 1)]);
  }
  return Text<256>(in.ConsumeRandomLengthString(256));
}

// The abort is what makes libFuzzer record the input as a crash.
[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "fuzz_engine: %s\n", what);
  std::abort();
}

// Runs the entry points against one engine and one mask, which belong to the caller. `shape` and
// `header` are taken once before the first step and never refreshed, so each step is compared with
// the mask as it was made, not with the step before.
struct Session {
  FuzzedDataProvider& in;
  platform::frontends::headless::Headless& h;
  forms::Rarevoz& engine;
  MadeMask& mask;
  std::vector<forms::fuzz::RecordShape> shape;
  std::array<std::uint8_t, header_bytes> header{};

  // One entry point call; false when the run ended.
  bool step() {
    Text<2> st;
    // A view of the mask's own bytes: what one entry writes there is what the next one finds.
    forms::MaskBytes m(mask.bytes);
    auto pos = rrcc(in);
    // An entry with several case numbers is drawn more often: fduserentry has 3 of the 22,
    // fdshowform and fdfindnext 2 each. The default stands for 21 alone, so a new case needs a
    // larger upper bound here.
    const auto op = in.ConsumeIntegralInRange(0, 21);
    const auto ended = h.run([&] {
      switch (op) {
        case 0:
        case 1: engine.fdshowform(st.field(), pos.field(), m); break;
        case 2: engine.fdfindstart(st.field()); break;
        case 3:
        case 4: {
          Text<256> name;
          Text<1> kind;
          engine.fdfindnext(st.field(), pos.field(), m, name.field(), kind.field());
          break;
        }
        case 5: {
          auto pointer = rrcc(in);
          Text<256> name;
          Text<2> index;
          Text<1> kind;
          engine.fdtestposition(st.field(), pos.field(), m, pointer.in(), name.field(), index.field(), kind.field());
          break;
        }
        case 6: {
          Text<80> v;
          engine.fdgetvalue(st.field(), m, v.field());
          break;
        }
        case 7: engine.fdputvalue(st.field(), m, value(in).in()); break;
        case 8:
        case 9:
        case 10: {
          script_input(in, h);
          // No time-out, or 30 hundredths of a second.
          Text<4> timeout(in.ConsumeBool() ? "0000" : "0030");
          auto name = object_name(in, mask);
          Text<3> exit_code;
          Text<4> pointer;
          Text<2> index;
          digits(in, index.bytes.data(), 99);
          Text<1> kind;
          engine.fduserentry(st.field(), timeout.in(), pos.field(), m, name.in(), exit_code.field(), pointer.field(),
                             index.field(), kind.field());
          break;
        }
        case 11: {
          Text<3> key, function;
          // The last two characters come from digits(), the first is set apart: keys run from 000
          // to 599, functions from 000 to 399, apart from the odd non-digit bytes.
          digits(in, key.bytes.data() + 1, 99);
          key.bytes[0] = static_cast<char>('0' + in.ConsumeIntegralInRange(0, 5));
          digits(in, function.bytes.data() + 1, 99);
          function.bytes[0] = static_cast<char>('0' + in.ConsumeIntegralInRange(0, 3));
          Text<1> flag(in.ConsumeBool() ? "J" : "N");
          engine.fdsetkey(st.field(), key.in(), flag.in(), function.in());
          break;
        }
        case 12: engine.fdshowfield(st.field(), m); break;
        case 13: engine.fdbutdown(st.field(), pos.field(), m, object_name(in, mask).in()); break;
        case 14: engine.fdshowrest(st.field(), pos.field(), m); break;
        case 15: {
          Text<1> colour;
          colour.bytes[0] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
          engine.fdsetcolor(st.field(), colour.in());
          if (in.ConsumeBool()) engine.fdhidescreen(st.field());
          break;
        }
        case 16: {  // other bounds than 25 x 80, now and then beyond the screen
          auto bounds = rrcc(in);
          engine.fdsetbou(st.field(), bounds.in());
          break;
        }
        case 17: {
          script_input(in, h);
          Text<4> timeout(in.ConsumeBool() ? "0000" : "0010");
          Text<1> v;
          Text<3> function, exit_code;
          Text<4> pointer;
          engine.fdgetkey(st.field(), timeout.in(), v.field(), function.field(), exit_code.field(), pointer.field());
          if (in.ConsumeBool()) engine.fdclearkey(st.field());
          break;
        }
        case 18: {
          script_input(in, h);
          Text<4> timeout(in.ConsumeBool() ? "0000" : "0020");
          // The definition is not built to any form; the entry has to cope with 512 arbitrary
          // bytes, blank-padded.
          Text<512> definition(in.ConsumeRandomLengthString(512));
          Text<2> choice;
          digits(in, choice.bytes.data(), 99);
          engine.fdchoice(st.field(), timeout.in(), definition.in(), choice.field());
          break;
        }
        case 19: {
          std::array<std::uint8_t, 4000> image{};
          engine.fdgetscreen(st.field(), image);
          const auto noise = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 64));
          // Spreads the noise over the image: the 64th byte lands at 63 * 61 = 3843, so no two
          // share a place. As 61 is odd, character and attribute bytes are hit in turn.
          for (std::size_t i = 0; i < noise.size(); ++i) image[(i * 61) % image.size()] = noise[i];
          engine.fdputscreen(st.field(), image);
          Text<1> colour;
          engine.fdgetcolor(st.field(), colour.field());
          break;
        }
        case 20: {
          Text<128> line;
          engine.fdstartenv(st.field());
          // The status is not looked at, so an environment of fewer than eight lines is also read
          // past its end.
          for (int i = 0; i < 8; ++i) engine.fdreadenv(st.field(), line.field());
          break;
        }
        default: {
          engine.fdfindsobj(st.field());
          // Walks the objects until a status other than "00"; the limit of 40 keeps a walk that
          // does not end from hanging the fuzzer.
          for (int i = 0; i < 40; ++i) {
            Text<4> pointer, first, last, length;
            Text<256> name;
            Text<1> kind, attribute;
            engine.fdfindobject(st.field(), pos.field(), m, pointer.field(), name.field(), kind.field(), first.field(),
                                last.field(), length.field(), attribute.field());
            if (st.bytes[0] != '0' || st.bytes[1] != '0') break;
          }
          break;
        }
      }
    });
    // Checked after a call that ended the run as well, since it may have written to the mask
    // before ending.
    if (forms::fuzz::shape(mask.bytes) != shape) fail("an entry point changed the records of the mask");
    if (!std::equal(header.begin(), header.end(), mask.bytes.begin())) fail("an entry point changed the mask header");
    return !ended;
  }
};

}  // namespace

// Each input builds its own mask, machine and engine, so a crash can be repeated from that input
// alone. Draws from `in` must keep their order, or saved inputs come to mean something else.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  MadeMask mask = forms::fuzz::make_mask(in);
  // Without a whole header the copy into the session below would read past the end of the mask.
  if (mask.bytes.size() < header_bytes) return 0;

  const bool mouse = in.ConsumeBool();
  const auto adapter = in.ConsumeBool() ? platform::pc::AdapterKind::vga : platform::pc::AdapterKind::none;
  platform::frontends::headless::Headless h(platform::frontends::headless::Options{.mouse = mouse, .adapter = adapter});
  // Declared after `h`, whose machine it works on, and therefore destroyed before it.
  forms::Rarevoz engine(h.machine());
  Text<2> st;
  Text<4> options;
  options.bytes = {in.ConsumeBool() ? '1' : '0', '0', in.ConsumeBool() ? '1' : '0', in.ConsumeBool() ? '1' : '0'};
  // Now and then the start is left out, so that the entries also meet an engine that is not
  // running.
  if (in.ConsumeProbability<float>() < 0.97f) {
    if (h.run([&] { engine.rarevoz(st.field(), options.field()); })) return 0;
  }

  Session s{in, h, engine, mask, forms::fuzz::shape(mask.bytes), {}};
  std::copy_n(mask.bytes.begin(), s.header.size(), s.header.begin());
  // Once the data is used up the provider hands out only fixed values, and further steps would
  // mostly repeat one call.
  for (int i = 0; i < 64 && in.remaining_bytes() > 0; ++i) {
    if (!s.step()) break;
  }
  // Three ways to end the engine, and one in which it is left as it stands; the glyph check is
  // then passed over if it is still running.
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: h.run([&] { engine.fdend(st.field()); }); break;
    case 1: h.run([&] { engine.fd2ndend(st.field()); }); break;
    case 2: h.run([&] { engine.fdexp(); }); break;
    default: break;
  }
  // Once the engine has ended, every glyph it redefined has its ROM shape again.
  if (const auto* font = h.front_end().character_generator(); font != nullptr && !engine.initialised()) {
    // A newly made generator serves as the reference for the ROM shapes.
    const platform::pc::CharacterGenerator rom;
    // An int counter, because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
      const auto code = static_cast<std::uint8_t>(c);
      if (font->read_glyph(code) != rom.read_glyph(code)) {
        std::fprintf(stderr, "glyph %02X not given back\n", c);
        std::abort();
      }
    }
  }
  return 0;
}
