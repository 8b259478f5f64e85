// Fuzzes the whole program on a headless machine: random keys of the screens, typed
// characters and digits, clicks and drags anywhere, time passing, a printer that is ready
// or not, and a "VERTRAG.DAT" of random bytes. Besides the sanitizers it checks that a run
// ends only at the end of the script or normally, that every printed page ends with a
// form feed, and that a settings file the program wrote is one record line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/pc/input.h"

namespace {

namespace keys = platform::pc::keys;

// The keys ORDALIS acts on, and the editing keys of its fields. F1 is left out: the help
// module is a program of its own.
constexpr std::array<platform::pc::KeyStroke, 31> screen_keys{
    keys::tab,
    keys::esc,
    keys::enter,
    keys::up,
    keys::down,
    keys::page_up,
    keys::page_down,
    keys::ins,
    keys::del,
    keys::home,
    keys::end,
    keys::left,
    keys::right,
    keys::backspace,
    keys::ctrl_home,
    keys::ctrl_end,
    keys::space,
    keys::f(4),
    keys::f(6),
    keys::f(8),
    keys::f(10),
    keys::alt_f(1),
    keys::alt_f(2),
    keys::alt_f(3),
    keys::alt_f(4),
    keys::alt('x'),
    keys::shift_tab,
    keys::character(','),
    keys::character('-'),
    keys::alt('a'),
    keys::character('J'),
};
static_assert(screen_keys.size() == 31);

// One directory per fuzzing process, removed when it exits. Its name is kept in a plain
// array, which outlives every exit handler.
std::array<char, 256> work_name{};

std::filesystem::path work_directory() {
  if (work_name[0] == '\0') {
    const std::string name = (std::filesystem::temp_directory_path() / "ordalis-fuzz-XXXXXX").string();
    if (name.size() >= work_name.size()) std::abort();
    std::copy(name.begin(), name.end(), work_name.begin());
    if (::mkdtemp(work_name.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(work_name.data(), ec);
    });
  }
  return work_name.data();
}

void script(FuzzedDataProvider& in, platform::frontends::headless::Headless& h) {
  h.key(keys::tab);  // past the title most of the time
  const int events = in.ConsumeIntegralInRange(0, 400);
  for (int i = 0; i < events && in.remaining_bytes() > 0; ++i) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0:
      case 1:
      case 2: h.key(screen_keys[in.ConsumeIntegralInRange<std::size_t>(0, screen_keys.size() - 1)]); break;
      case 3: h.key(keys::character(static_cast<std::uint8_t>('0' + in.ConsumeIntegralInRange(0, 9)))); break;
      case 4: h.key(keys::character(in.ConsumeIntegral<std::uint8_t>())); break;
      case 5: h.key(keys::character(static_cast<std::uint8_t>('A' + in.ConsumeIntegralInRange(0, 25)))); break;
      case 6: h.click(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80)); break;
      case 7: {
        h.press(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80));
        for (int m = in.ConsumeIntegralInRange(0, 4); m > 0; --m)
          h.move(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80));
        h.release(in.ConsumeIntegralInRange(1, 25), in.ConsumeIntegralInRange(1, 80));
        break;
      }
      case 8: h.after(in.ConsumeIntegralInRange(0, 200)); break;
      default: h.key(keys::enter); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::filesystem::path settings = work_directory() / "VERTRAG.DAT";
  const std::string old_file = in.ConsumeBool() ? in.ConsumeRandomLengthString(900) : std::string();
  {
    std::ofstream f(settings, std::ios::binary | std::ios::trunc);
    f.write(old_file.data(), static_cast<std::streamsize>(old_file.size()));
  }

  platform::frontends::headless::Options options;
  options.start = {2026,
                   in.ConsumeIntegralInRange(1, 12),
                   in.ConsumeIntegralInRange(1, 28),
                   in.ConsumeIntegralInRange(0, 23),
                   in.ConsumeIntegralInRange(0, 59),
                   0,
                   in.ConsumeIntegralInRange(0, 99)};
  options.module_dir = work_directory();  // no help module there
  platform::frontends::headless::Headless h(options);
  h.printer().set_status(in.ConsumeProbability<float>() < 0.8f ? 0x90 : 0x08);
  forms::Rarevoz engine(h.machine());
  contract::register_called_programs(h.machine(), engine);
  script(in, h);

  int exit_code = -1;
  const auto ended = h.run([&] { exit_code = contract::run_ordalis(h.machine(), &engine, {settings}); });
  if (ended && ended->exit_code != platform::frontends::headless::script_exhausted_exit_code) {
    std::fprintf(stderr, "run ended with %d: %s\n", ended->exit_code, ended->message.c_str());
    std::abort();
  }
  if (!ended && exit_code != 0) std::abort();
  for (const std::string& page : h.printer().pages())
    if (page.empty() || page.back() != '\f') std::abort();
  std::ifstream f(settings, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (file != old_file) {
    constexpr std::size_t record_line = 730 + 2;
    const bool one_line = file.size() >= 2 && file.size() <= record_line && file.find('\n') == file.size() - 1 &&
                          file[file.size() - 2] == '\r';
    if (!one_line) std::abort();
  }
  return 0;
}
