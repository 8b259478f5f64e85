// The help that ships with ORDALIS, in the running program: F1 on every mask and on the
// fields that have help of their own shows the right help window, its links lead on by
// letter and by click, and ESC leaves the screen as it was. Runs with the help module and
// the help files the build put beside the executable, copied into a fresh folder as a
// first start does.
#include <cstdlib>
#include <functional>
#include <string>

#include "contract/tests/fixture.h"

namespace contract::testing {
namespace {

std::filesystem::path bin_dir() {
  const char* dir = std::getenv("ORDALIS_BIN_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : platform::executable_directory();
}

// The current directory for the length of a run: the help files are looked up there.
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

// A run in a fresh folder with the shipped help; `script` brings it to the place.
struct HelpRun {
  explicit HelpRun(const std::function<void(OrdalisRun&)>& script) : r(options()) {
    r.shipped_help = bin_dir();
    script(r);
  }
  static platform::headless::Options options() {
    platform::headless::Options o;
    o.module_dir = bin_dir();
    return o;
  }
  void run() {
    InDirectory in(r.dir.path());
    r.run();
  }
  // The title of the help window on the screen ("" when there is none): the text after
  // the drag handle " ↔ " up to the title bar's end.
  [[nodiscard]] std::string help_title() {
    for (int row = 1; row <= 25; ++row) {
      const std::string line = r.h.row(row);
      const auto handle = line.find(" ↔  ");
      if (handle == std::string::npos) continue;
      const auto start = handle + std::string(" ↔  ").size();
      const auto end = line.find(" ▀", start);
      return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return {};
  }
  OrdalisRun r;
};

bool help_module_built() { return std::filesystem::exists(bin_dir() / "pictoaid.dle"); }

// From the title picture to the places F1 is pressed at.
void to_address(OrdalisRun& r) { r.title(); }
void to_list(OrdalisRun& r) { r.to_editor().key(keys::esc); }
void to_data(OrdalisRun& r) {
  to_list(r);
  r.h.key(keys::tab);
}
void to_text(OrdalisRun& r) {
  to_data(r);
  r.h.key(keys::f(10));
}
std::function<void(OrdalisRun&)> down(void (*to)(OrdalisRun&), int times) {
  return [=](OrdalisRun& r) {
    to(r);
    for (int i = 0; i < times; ++i) r.h.key(keys::down);
  };
}

struct Place {
  const char* where;
  std::function<void(OrdalisRun&)> to;
  std::string_view title;
};

std::vector<Place> places() {
  return {
      {"title picture", [](OrdalisRun&) {}, "Willkommen"},
      {"address, Anrede", to_address, "Anschrift"},
      {"address, telephone", down(to_address, 5), "Telefon"},
      {"address, delivery name", down(to_address, 7), "Lieferanschrift"},
      {"address, delivery town", down(to_address, 10), "Lieferanschrift"},
      {"positions list", to_list, "Positionen"},
      {"editor, text", [](OrdalisRun& r) { r.to_editor(); }, "Text der Position"},
      {"editor, quantity", [](OrdalisRun& r) { r.to_editor().key(keys::enter); }, "Menge"},
      {"editor, price", [](OrdalisRun& r) { r.to_editor().key(keys::enter).key(keys::enter); }, "Bruttopreis"},
      {"data, customer number", to_data, "Kunden-Nr."},
      {"data, contract date", down(to_data, 2), "Datum des Vertrages"},
      {"data, down payment", down(to_data, 4), "Anzahlung"},
      {"data, down payment date", down(to_data, 5), "Datum der Anzahlung"},
      {"data, Termin ca.", down(to_data, 8), "Termin ca."},
      {"data, weeks", down(to_data, 9), "Termin ca."},
      {"data, Fixtermin", down(to_data, 10), "Fixtermin"},
      {"data, fixed date", down(to_data, 13), "Fixtermin"},
      {"data, Auf Abruf ca.", down(to_data, 14), "Auf Abruf ca."},
      {"data, call-off text", down(to_data, 15), "Auf Abruf ca."},
      {"text, switch 1", to_text, "Haken: Anzahlung fällig"},
      {"text, down payment percentage", down(to_text, 1), "Prozentsatz der Anzahlung"},
      {"text, line 1", down(to_text, 2), "Ersatzzeilen"},
      {"text, switch 2", down(to_text, 3), "Haken: Skonto"},
      {"text, discount threshold", down(to_text, 4), "Skonto ab ... Prozent Anzahlung"},
      {"text, discount", down(to_text, 5), "Skonto"},
      {"text, switch 3", down(to_text, 8), "Haken: Nettoauftragswert"},
      {"text, line 5", down(to_text, 10), "Feste Zeilen"},
      {"text, switch 4", down(to_text, 15), "Haken: Terminzeile"},
      {"text, line 10", down(to_text, 16), "Ersatzzeilen"},
      {"printer error",
       [](OrdalisRun& r) {
         r.h.printer().set_status(0x08);
         to_data(r);
         r.h.key(keys::f(4));
       },
       "Druckfehler"},
      {"maker window",
       [](OrdalisRun& r) {
         to_address(r);
         r.h.key(keys::alt('x'));
       },
       "ORDALIS wird beendet"},
  };
}

TEST(ShippedHelp, F1ShowsTheHelpOfEveryMaskAndFieldAndEscLeavesTheScreenAsItWas) {
  if (!help_module_built()) GTEST_SKIP() << "the help module pictoaid.dle is not in " << bin_dir();
  for (const auto& p : places()) {
    HelpRun before(p.to);
    before.run();
    ASSERT_EQ(before.help_title(), "") << p.where;

    HelpRun help([&](OrdalisRun& r) {
      p.to(r);
      r.h.key(keys::f(1));
    });
    help.run();
    EXPECT_EQ(help.help_title(), p.title) << p.where << "\n" << help.r.h.screen();

    HelpRun after([&](OrdalisRun& r) {
      p.to(r);
      r.h.keys({keys::f(1), keys::esc});
    });
    after.run();
    EXPECT_EQ(first_difference(after.r.visible(), before.r.visible()), "") << p.where;
  }
}

TEST(ShippedHelp, LinksLeadOnByLetterAndByClick) {
  if (!help_module_built()) GTEST_SKIP() << "the help module pictoaid.dle is not in " << bin_dir();
  // On the address mask: L to the delivery address, ü back to the overview, T to the keys.
  HelpRun typed([](OrdalisRun& r) {
    to_address(r);
    r.h.key(keys::f(1)).type("l");
  });
  typed.run();
  EXPECT_EQ(typed.help_title(), "Lieferanschrift");
  HelpRun back([](OrdalisRun& r) {
    to_address(r);
    r.h.key(keys::f(1)).type("lü");
  });
  back.run();
  EXPECT_EQ(back.help_title(), "Anschrift");

  // A click on the button "T:Tasten" of the program's help at "0412": its caption row.
  HelpRun clicked([](OrdalisRun& r) {
    to_address(r);
    r.h.key(keys::f(1)).type("p").click(4 + 14, 12 + 4);
  });
  clicked.run();
  EXPECT_EQ(clicked.help_title(), "Tasten") << clicked.r.h.screen();
}

}  // namespace
}  // namespace contract::testing
