// F1 in ORDALIS with a help module that cannot be loaded, and with the help module in
// developer mode.
#include <string>

#include "contract/tests/fixture.h"

namespace contract::testing {
namespace {

// ORDALIS as the executable runs it: the help module beside it, the shipped help copied
// into the (empty) folder it starts in.
struct WithHelp : OrdalisRun {
  explicit WithHelp(std::filesystem::path module_dir = bin_dir()) : OrdalisRun(with_modules(std::move(module_dir))) {
    shipped_help = bin_dir();
  }
  static platform::frontends::headless::Options with_modules(std::filesystem::path dir) {
    platform::frontends::headless::Options o;
    o.module_dir = std::move(dir);
    return o;
  }
  void run_in_folder() {
    InDirectory in(dir.path());
    run();
  }
  [[nodiscard]] bool shows(std::string_view text) const {
    for (int row = 1; row <= 25; ++row)
      if (h.row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(HelpModule, WithFdhelpOnF1OpensTheHelpReferenceDialog) {
  platform::frontends::headless::Options o = WithHelp::with_modules(bin_dir());
  o.environment = {"FDHELP=on"};
  OrdalisRun r(o);
  r.shipped_help = bin_dir();
  r.title().key(keys::f(1));
  {
    InDirectory in(r.dir.path());
    r.run();
  }
  EXPECT_EQ(r.h.text(16, 19, 13), "Hilfereferenz");
  EXPECT_EQ(r.h.text(19, 53, 12), "anschrift   ");  // the mask level's help mask
}

TEST(HelpModule, AHelpModuleThatCannotBeLoadedIsReportedAndOrdalisGoesOn) {
  const std::filesystem::path stubs = ORDALIS_TEST_MODULE_STUBS;
  for (const char* kind : {"missing", "not-a-module", "no-entry"}) {
    WithHelp message(stubs / kind);
    message.title().key(keys::f(1));
    message.run_in_folder();
    EXPECT_EQ(message.h.text(25, 1, 33), "Programm PICTOAID nicht gefunden.") << kind;

    WithHelp goes_on(stubs / kind);
    goes_on.title().key(keys::f(1)).key(keys::character('x')).type("Herrn");
    goes_on.run_in_folder();
    EXPECT_FALSE(goes_on.finished()) << kind;
    EXPECT_EQ(goes_on.h.text(7, 19, 5), "Herrn") << kind;
    EXPECT_FALSE(goes_on.shows("PICTOAID")) << kind;
  }
}

}  // namespace
}  // namespace contract::testing
