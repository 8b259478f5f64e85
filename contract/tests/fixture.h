#pragma once
// A run of ORDALIS on the headless machine: the engine, the calculator and the printer
// test registered as the executable does it, "VERTRAG.DAT" in a temporary directory, the
// page in a MemoryPrinter. A test scripts keys and mouse, runs the program, and reads the
// screen the user saw at the wait where the script ran out.
//
//   OrdalisRun r;
//   r.title().type("Herrn").key(keys::tab);
//   r.run();                                   // ends at the wait after the script
//   EXPECT_EQ(r.h.text(7, 19, 5), "Herrn");
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/testing/test_files.h"

namespace contract::testing {

namespace keys = platform::pc::keys;
using Image = std::array<std::uint8_t, platform::pc::video::screen_bytes>;

inline platform::frontends::headless::Options options_at(platform::pc::LocalTime start) {
  platform::frontends::headless::Options o;
  o.start = start;
  return o;
}

struct OrdalisRun {
  explicit OrdalisRun(platform::frontends::headless::Options options = {})
      : h(std::move(options)), engine(h.machine()) {
    register_called_programs(h.machine(), engine);
  }

  // --- the script ---
  platform::frontends::headless::Headless& title() { return h.key(keys::tab); }
  // From the title through the address screen straight into the position editor.
  platform::frontends::headless::Headless& to_editor() { return title().key(keys::tab); }
  // A position typed into the editor and committed with TAB: the quantity and the price
  // as typed after clearing the quantity ("2,5" and "19,99").
  platform::frontends::headless::Headless& position(std::string_view text, std::string_view qty,
                                                    std::string_view price) {
    h.type(text).key(keys::enter).key(keys::ctrl_home).type(qty).key(keys::enter).type(price);
    return h.key(keys::tab);
  }
  // From the title into the list with these positions committed one after the other
  // (text, quantity, price as typed).
  struct Typed {
    std::string_view text, qty, price;
  };
  void committed(std::initializer_list<Typed> list) {
    to_editor();
    bool first = true;
    for (const Typed& t : list) {
      if (!std::exchange(first, false)) h.key(keys::enter);
      position(t.text, t.qty, t.price);
    }
  }
  // The same with `count` positions "P1", "P2", ... of quantity 1 at `price`.
  void numbered(int count, std::string_view price) {
    to_editor();
    for (int n = 1; n <= count; ++n) {
      if (n > 1) h.key(keys::enter);
      position("P" + std::to_string(n), "1", price);
    }
  }
  // Both answers of the maker window: one replays the animation, the other ends it.
  platform::frontends::headless::Headless& leave_maker_window() { return h.key(keys::tab).key(keys::esc); }

  // Runs the program until it ends or the script runs out at a wait.
  void run() {
    ended = h.run([&] { exit_code = run_ordalis(h.machine(), &engine, {dir / "VERTRAG.DAT", shipped_help}); });
  }
  // The program came to its end by itself (not stopped at a wait).
  [[nodiscard]] bool finished() const { return !ended.has_value(); }

  [[nodiscard]] std::filesystem::path settings() const { return dir / "VERTRAG.DAT"; }
  [[nodiscard]] Image visible() const { return h.visible(); }
  [[nodiscard]] const std::vector<std::string>& pages() { return h.printer().pages(); }

  platform::testing::TempDir dir;
  std::optional<std::filesystem::path> shipped_help;  // the help files to copy at start
  platform::frontends::headless::Headless h;
  forms::Rarevoz engine;
  std::optional<platform::pc::RunEnded> ended;
  int exit_code = -1;
};

// Where the build put the programs, the help module and the shipped help:
// ORDALIS_BIN_DIR, which the test runner sets; else bin/ beside the tests' own folder.
inline std::filesystem::path bin_dir() {
  if (const char* dir = std::getenv("ORDALIS_BIN_DIR")) return dir;
  return platform::runtime::executable_directory().value_or(std::filesystem::path{}).parent_path() / "bin";
}

// The current directory for the length of a test (ORDALIS keeps its files there).
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

using platform::frontends::headless::first_difference;

}  // namespace contract::testing
