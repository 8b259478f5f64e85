#pragma once
// The help module as a program meets it: a caller on the headless machine with the engine
// started and a screen of its own, the built "pictoaid.dle" loaded through the layer, and
// the two help files in a temporary directory, filled by the test.
//
//   HelpRun r;
//   r.help_mask("kunde-hilfe", R"(header height 5 width 30 ... end)");
//   r.reference("ORDALIS", "kunde", "", "kunde-hilfe");
//   r.h.key(keys::f(1));
//   r.f1_in_entry();                 // the caller's entry on F010; ends at the last wait
//   EXPECT_EQ(r.h.text(4, 12, 5), "Hilfe");
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/access/program_calls.h"
#include "forms/access/termpr.h"
#include "forms/engine/rarevoz.h"
#include "forms/maskc/maskc.h"
#include "platform/frontends/headless/headless.h"
#include "platform/runtime/indexed_file.h"
#include "platform/testing/test_files.h"

namespace help::testing {

namespace keys = platform::pc::keys;
using forms::access::Text;
using Image = std::array<std::uint8_t, platform::pc::video::screen_bytes>;

// The caller's screen: colours and characters everywhere, so that a restored screen is
// checked cell for cell and attribute for attribute.
inline std::vector<std::uint8_t> caller_screen() {
  return forms::maskc::compile_or_die(R"(
    header height 25 width 80 flags 0x40 attribute 0x1e frame double
    colour 0x1e
    text 2,3 "Kunde:"
    entry 2,10 "F010" 20 "Meier"
    entry 3,10 "F020" 20 "Hauptstr. 1"
    colour 0x4f
    text 6,3 "*"*70
    colour 0x2a
    text 12,40 "Summe 1.234,56 DM"
    colour 0x70
    text 24,3 "ESC:Ende  F1:Hilfe"
    end
  )");
}

// A help mask source: a window of 5 rows and 24 columns with the handle "move" at its top
// left, the "pos" field at the end of row 1 holding `pos` (none when empty), the title
// at row 2, column 3, and `objects` (mask source lines) before its end.
inline std::string help_window(std::string_view title, std::string_view pos, std::string_view objects = "",
                               int height = 5, int width = 24) {
  std::string s = "header height " + std::to_string(height) + " width " + std::to_string(width) +
                  " flags 0x40 attribute 0x3f frame single\n";
  s += "entry 1,1 \"move\" \" \\x1D \"\n";
  if (!pos.empty()) s += "entry 1," + std::to_string(width - 4) + " \"pos\" 4 \"" + std::string(pos) + "\"\n";
  s += "text 2,3 \"" + std::string(title) + "\"\n";
  return s + std::string(objects) + "\nend\n";
}

// The folder of "pictoaid.dle" as built, and of the same module built to wait a tenth of
// a second, not five, for a help file that another program holds (for the tests that
// hold one).
inline std::filesystem::path built_module_dir() { return ORDALIS_TEST_PICTOAID_DIR; }
inline std::filesystem::path short_wait_module_dir() { return ORDALIS_TEST_SHORT_WAIT_PICTOAID_DIR; }

// The built module copied into `dir`, for a run as another user, who may be unable to
// reach the build (a checkout in a folder of mode 0700).
inline void copy_module_into(const std::filesystem::path& dir) {
  std::filesystem::copy_file(built_module_dir() / "pictoaid.dle", dir / "pictoaid.dle");
}

inline platform::frontends::headless::Options options_with(std::vector<std::string> environment,
                                                           std::filesystem::path module_dir) {
  platform::frontends::headless::Options o;
  o.environment = std::move(environment);
  o.module_dir = std::move(module_dir);
  return o;
}

struct HelpRun {
  // The help files lie in `files` (a temporary directory of the test's own by default);
  // the help module is loaded from `modules`.
  explicit HelpRun(std::vector<std::string> environment = {}, const std::filesystem::path& files = {},
                   std::filesystem::path modules = built_module_dir())
      : files_dir(files.empty() ? dir.path() : files),
        h(options_with(std::move(environment), std::move(modules))),
        engine(h.machine()),
        calls(h.machine(), &engine),
        screen(caller_screen()),
        masks{forms::mask::NamedMask{"TEST", "kunde", screen}},
        tm(calls, masks) {
    tm.tmstart();
    tm.help.library = library_path().string();
    tm.help.reference = reference_path().string();
    tm.help.program = "ORDALIS";
    tm.set_zone(1);
    tm.mask_name = "kunde";
    tm.mask_position = "0101";
    tm.tmloadmask();
    tm.tmshowmask();
  }

  [[nodiscard]] std::filesystem::path library_path() const { return files_dir / "ordahlp.frm"; }
  [[nodiscard]] std::filesystem::path reference_path() const { return files_dir / "ordaref.idd"; }

  // --- the files ---
  void reference(std::string_view program, std::string_view mask, std::string_view field, std::string_view help) {
    platform::runtime::IndexedFile f(reference_path(), platform::runtime::help_reference_layout);
    if (!f.open_io().ok()) {
      ASSERT_TRUE(f.open_output().ok());
    }
    const std::string record = padded(program, 8) + padded(mask, 12) + padded(field, 22) + padded(help, 12);
    ASSERT_EQ(f.write(record), platform::runtime::file_status::success);
  }
  void help_mask(std::string_view name, std::string_view source) {
    const auto bytes = forms::maskc::compile_or_die(source);
    library_record(padded(name, 12) + std::string(bytes.begin(), bytes.end()));
  }
  void library_record(const std::string& record) {
    platform::runtime::IndexedFile f(library_path(), platform::runtime::help_library_layout);
    if (!f.open_io().ok()) {
      ASSERT_TRUE(f.open_output().ok());
    }
    ASSERT_EQ(f.write(record), platform::runtime::file_status::success);
  }
  // Creates both files empty.
  void no_references() {
    for (const auto& [path, layout] : {std::pair{reference_path(), platform::runtime::help_reference_layout},
                                       std::pair{library_path(), platform::runtime::help_library_layout}}) {
      platform::runtime::IndexedFile f(path, layout);
      ASSERT_TRUE(f.open_output().ok());
    }
  }
  // What the files hold now: the help mask of a reference (nullopt without one), a
  // library record. Opened for reading and writing as the help module opens them, which
  // also rolls back a save that was cut off.
  [[nodiscard]] std::optional<std::string> referenced(std::string_view program, std::string_view mask,
                                                      std::string_view field) const {
    platform::runtime::IndexedFile f(reference_path(), platform::runtime::help_reference_layout);
    if (!f.open_io().ok()) return std::nullopt;
    std::array<char, 54> r{};
    const auto got = f.read(padded(program, 8) + padded(mask, 12) + padded(field, 22), r);
    if (!got.status.ok()) return std::nullopt;
    return Text<12>(std::string_view(r.data() + 42, 12)).str();
  }
  [[nodiscard]] std::optional<std::string> library(std::string_view name) const {
    platform::runtime::IndexedFile f(library_path(), platform::runtime::help_library_layout);
    if (!f.open_io().ok()) return std::nullopt;
    std::array<char, 5008> r{};
    const auto got = f.read(padded(name, 12), r);
    if (!got.status.ok()) return std::nullopt;
    return std::string(r.data(), got.length);
  }

  // --- the runs; each ends at the wait where the script runs out ---
  // User entry on the caller's field F010, again and again: F1 in the script asks for
  // help on it.
  void entry() {
    ended = h.run([&] {
      for (;;) {
        tm.field_name = "F010";
        tm.tmentry();
      }
    });
  }
  // Key waits of the caller: F1 asks for help without a field.
  void wait() {
    ended = h.run([&] {
      for (;;) tm.tmwaitkey();
    });
  }
  // The help module called as the layer calls it, with this request block.
  void call(std::string_view program, std::string_view mask, std::string_view field) {
    tm.help.program = program;
    tm.help.mask = mask;
    tm.help.field = field;
    ended = h.run([&] { tm.tmhelp(); });
  }

  [[nodiscard]] Image visible() const { return h.visible(); }

  static std::string padded(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, n));
    r.resize(n, ' ');
    return r;
  }

  platform::testing::TempDir dir;
  std::filesystem::path files_dir;
  platform::frontends::headless::Headless h;
  forms::Rarevoz engine;
  forms::access::ProgramEngineCalls calls;
  std::vector<std::uint8_t> screen;
  std::array<forms::mask::NamedMask, 1> masks;
  forms::access::Termpr tm;
  std::optional<platform::pc::RunEnded> ended;
};

using platform::frontends::headless::first_difference;

}  // namespace help::testing
