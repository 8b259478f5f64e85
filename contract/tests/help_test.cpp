// F1 in ORDALIS: the help module and the help shipped beside the program, in a folder of
// its own; and a help module that cannot be loaded.
#include <functional>
#include <string>

#include "contract/tests/fixture.h"

namespace contract::testing {
namespace {

const std::filesystem::path bin_dir = ORDALIS_TEST_BIN_DIR;

// ORDALIS as the executable runs it: the help module beside it, the shipped help copied
// into the (empty) folder it starts in.
struct WithHelp : OrdalisRun {
  explicit WithHelp(std::filesystem::path module_dir = bin_dir) : OrdalisRun(with_modules(std::move(module_dir))) {
    shipped_help = bin_dir;
  }
  static platform::headless::Options with_modules(std::filesystem::path dir) {
    platform::headless::Options o;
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

// A contract with one position, in the list.
void one_position(OrdalisRun& r) { r.committed({{"Einbauküche", "1", "7.999,00"}}); }

struct Screen {
  const char* name;
  std::function<void(OrdalisRun&)> script;
  const char* help_title;  // of the help window F1 shows there, behind its handle
  bool printer_ready = true;
};

const Screen screens[] = {
    {"title picture", [](OrdalisRun&) {}, " Willkommen "},
    {"address", [](OrdalisRun& r) { r.title(); }, " Anschrift "},
    {"telephone field",
     [](OrdalisRun& r) {
       r.title().keys({keys::down, keys::down, keys::down, keys::down, keys::down});
     },
     " Telefon "},
    {"position editor", [](OrdalisRun& r) { r.to_editor(); }, " Text der Position "},
    {"positions", one_position, " Positionen "},
    {"contract data",
     [](OrdalisRun& r) {
       one_position(r);
       r.h.key(keys::tab);
     },
     " Kunden-Nr. "},
    {"contract text",
     [](OrdalisRun& r) {
       one_position(r);
       r.h.keys({keys::tab, keys::f(10)});
     },
     " Haken: Anzahlung fällig "},
    {"printer error",
     [](OrdalisRun& r) {
       one_position(r);
       r.h.keys({keys::tab, keys::f(4)});
     },
     " Druckfehler ", false},
    {"maker window", [](OrdalisRun& r) { r.title().key(keys::alt('x')); }, " ORDALIS wird beendet "},
};

TEST(Help, F1OnEveryScreenShowsItsHelpAndEscRestoresTheScreen) {
  for (const Screen& s : screens) {
    WithHelp before, help, after;
    for (WithHelp* r : {&before, &help, &after}) {
      if (!s.printer_ready) r->h.printer().set_status(platform::printer_status::io_error);
      s.script(*r);
    }
    help.h.key(keys::f(1));
    after.h.keys({keys::f(1), keys::esc});
    for (WithHelp* r : {&before, &help, &after}) r->run_in_folder();
    const std::string title = std::string("↔ ") + s.help_title;
    EXPECT_FALSE(before.shows(title)) << s.name;
    EXPECT_TRUE(help.shows(title)) << s.name << "\n" << help.h.screen();
    EXPECT_EQ(first_difference(before.visible(), after.visible()), "") << s.name;
  }
}

TEST(Help, WithFdhelpOnF1OpensTheHelpReferenceDialog) {
  platform::headless::Options o = WithHelp::with_modules(bin_dir);
  o.environment = {"FDHELP=on"};
  OrdalisRun r(o);
  r.shipped_help = bin_dir;
  r.title().key(keys::f(1));
  {
    InDirectory in(r.dir.path());
    r.run();
  }
  EXPECT_EQ(r.h.text(16, 19, 13), "Hilfereferenz");
  EXPECT_EQ(r.h.text(19, 53, 12), "anschrift   ");  // the mask level's help mask
}

TEST(Help, AHelpModuleThatCannotBeLoadedIsReportedAndOrdalisGoesOn) {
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
