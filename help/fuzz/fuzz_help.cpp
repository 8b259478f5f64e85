// Fuzzes the help module on a headless machine with the real engine: help files that are
// missing, random bytes, or indexed files holding help masks (well-formed ones with
// "pos", "move" and links, masks of the engine fuzzer's kind, random bytes) and random
// references; a random place help is asked for, user or developer mode, and random keys,
// clicks and drags. Besides the sanitizers it checks that a call that ends by itself
// leaves the caller's screen exactly as it found it.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"
#include "forms/engine/fuzz/mask_maker.h"
#include "forms/engine/rarevoz.h"
#include "help/pictoaid.h"
#include "platform/frontends/headless/headless.h"
#include "platform/pc/input.h"
#include "platform/runtime/indexed_file.h"

namespace {

namespace keys = platform::pc::keys;
namespace fs = std::filesystem;

constexpr std::array<std::string_view, 5> help_names{"a", "b", "c", "pos", "fehlt"};

// The files live in a folder of this fuzzer's own, in memory where there is one.
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "ordalis-fuzz-help-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    return fs::path(name);
  }();
  return dir;
}

std::string padded(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

std::string pick_name(FuzzedDataProvider& in) {
  if (in.ConsumeProbability<float>() < 0.1f) return in.ConsumeRandomLengthString(12);
  return std::string(help_names[in.ConsumeIntegralInRange<std::size_t>(0, help_names.size() - 1)]);
}

void entry(std::vector<std::uint8_t>& m, std::uint8_t row, std::uint8_t col, std::string_view name,
           std::string_view content) {
  m.push_back('1');
  m.push_back(row);
  m.push_back(col);
  m.push_back(static_cast<std::uint8_t>(name.size() - 1));
  m.insert(m.end(), name.begin(), name.end());
  m.push_back(static_cast<std::uint8_t>(content.size()));
  m.insert(m.end(), content.begin(), content.end());
}

// A help mask as help masks are made: a window, "move", "pos", a text and links.
std::vector<std::uint8_t> help_mask(FuzzedDataProvider& in) {
  const auto height = in.ConsumeIntegralInRange<std::uint8_t>(1, 26);
  const auto width = in.ConsumeIntegralInRange<std::uint8_t>(1, 81);
  std::vector<std::uint8_t> m{height, width, 0x40, 0x1f, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};
  entry(m, 1, 1, "move", " \x1D ");
  if (in.ConsumeBool()) {
    char pos[5];
    std::snprintf(pos, sizeof pos, "%02d%02d", in.ConsumeIntegralInRange(0, 30), in.ConsumeIntegralInRange(0, 90));
    entry(m, 1, 5, "pos", in.ConsumeBool() ? std::string_view(pos, 4) : "    ");
  }
  const int links = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < links; ++i) {
    const std::string name = pick_name(in);
    const std::string value =
        in.ConsumeBool() ? std::string(1, static_cast<char>('a' + i)) : in.ConsumeRandomLengthString(3);
    entry(m, static_cast<std::uint8_t>(2 + i), 2, name.empty() ? "x" : name, value.empty() ? "x" : value);
  }
  m.push_back(' ');
  return m;
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The help mask library: absent, random bytes, or records.
void make_library(FuzzedDataProvider& in, const fs::path& p) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return;
    case 1: write_bytes(p, in.ConsumeRandomLengthString(200)); return;
    default: break;
  }
  platform::runtime::IndexedFile f(p, platform::runtime::help_library_layout, 0);
  if (!f.open_output().ok()) return;
  const int n = in.ConsumeIntegralInRange(0, 5);
  for (int i = 0; i < n; ++i) {
    std::string record = padded(pick_name(in), 12);
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0: {
        const auto m = help_mask(in);
        record.append(m.begin(), m.end());
        break;
      }
      case 1: {
        const auto m = forms::fuzz::make_mask(in);
        record.append(m.bytes.begin(), m.bytes.end());
        break;
      }
      default: record += in.ConsumeRandomLengthString(5008 - 12); break;
    }
    (void)f.write(record.substr(0, 5008));
  }
}

// The help reference file: absent, random bytes, or references on random levels.
void make_references(FuzzedDataProvider& in, const fs::path& p) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return;
    case 1: write_bytes(p, in.ConsumeRandomLengthString(200)); return;
    default: break;
  }
  platform::runtime::IndexedFile f(p, platform::runtime::help_reference_layout, 0);
  if (!f.open_output().ok()) return;
  const int n = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < n; ++i) {
    const int level = in.ConsumeIntegralInRange(1, 3);
    const std::string record = padded("ORDALIS", 8) + padded(level >= 2 ? "kunde" : "", 12) +
                               padded(level == 3 ? "F010" : "", 22) + padded(pick_name(in), 12);
    (void)f.write(record);
  }
}

void script(FuzzedDataProvider& in, platform::frontends::headless::Headless& h) {
  const int n = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    const int r = in.ConsumeIntegralInRange(1, 25);
    const int c = in.ConsumeIntegralInRange(1, 80);
    switch (in.ConsumeIntegralInRange(0, 11)) {
      case 0: h.click(r, c); break;
      case 1: h.press(r, c); break;
      case 2: h.move(r, c); break;
      case 3: h.release(r, c); break;
      case 4: h.key(keys::f(in.ConsumeIntegralInRange(1, 5))); break;
      case 5: h.key(keys::esc); break;
      case 6: h.key(keys::enter); break;
      case 7:
        h.key(in.PickValueInArray({keys::up, keys::down, keys::page_up, keys::page_down, keys::home, keys::ctrl_end}));
        break;
      case 8: h.type(std::string(1, static_cast<char>('a' + in.ConsumeIntegralInRange(0, 3)))); break;
      case 9: h.after(in.ConsumeIntegralInRange(0, 100)); break;
      default: h.key({in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(), 0}); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const fs::path library = folder() / "ordahlp.frm";
  const fs::path references = folder() / "ordaref.idd";
  std::error_code ec;
  for (const auto& p : {library, references}) fs::remove(p, ec);
  make_library(in, library);
  make_references(in, references);

  platform::frontends::headless::Options options;
  options.module_dir = "/nonexistent";
  if (in.ConsumeBool()) options.environment = {"FDHELP=on"};
  platform::frontends::headless::Headless h(options);
  forms::Rarevoz engine(h.machine());
  forms::access::ProgramEngineCalls calls(h.machine(), &engine);
  forms::access::Termpr caller(calls, {});

  forms::access::HelpRequest request;
  request.library = in.ConsumeProbability<float>() < 0.05f ? "" : library.string();
  request.reference = references.string();
  request.program = in.ConsumeBool() ? "ORDALIS" : in.ConsumeRandomLengthString(8);
  request.mask = in.ConsumeBool() ? "kunde" : in.ConsumeRandomLengthString(12);
  request.field = in.ConsumeBool() ? "F010" : in.ConsumeRandomLengthString(22);
  script(in, h);

  std::array<std::uint8_t, platform::pc::video::screen_bytes> before{};
  const auto ended = h.run([&] {
    caller.tmstart();
    before = h.visible();
    help::pictoaid(calls, request);
  });
  // A call that ends by itself puts the caller's screen back as it was.
  if (!ended && !request.library.is_blank() && h.visible() != before) std::abort();
  return 0;
}
