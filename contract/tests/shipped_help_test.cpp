// The help shipped with ORDALIS, field by field: F1 on each field that has help of its
// own shows that help, and the help windows lead on by letter (also ü) and by click. Runs
// with the help module and the help files the build put beside the executable.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "contract/tests/fixture.h"

namespace contract::testing {
namespace {

const std::filesystem::path bin_dir = [] {
  const char* dir = std::getenv("ORDALIS_BIN_DIR");
  return dir != nullptr ? std::filesystem::path(dir)
                        : platform::runtime::executable_directory().value_or(std::filesystem::path{});
}();
bool help_module_built() { return std::filesystem::exists(bin_dir / "pictoaid.dle"); }

// A run in a fresh folder with the help module and the shipped help; `script` brings it
// to the place.
struct HelpRun {
  explicit HelpRun(const std::function<void(OrdalisRun&)>& script) : r(options()) {
    r.shipped_help = bin_dir;
    script(r);
    InDirectory in(r.dir.path());
    r.run();
  }
  static platform::frontends::headless::Options options() {
    platform::frontends::headless::Options o;
    o.module_dir = bin_dir;
    return o;
  }
  // The title of the help window on the screen ("" when there is none): the text behind
  // the drag handle " ↔ " up to the title bar.
  [[nodiscard]] std::string help_title() const {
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

// From the title picture to the fields F1 is pressed in.
void to_address(OrdalisRun& r) { r.title(); }
void to_data(OrdalisRun& r) { r.to_editor().keys({keys::esc, keys::tab}); }
void to_text(OrdalisRun& r) {
  to_data(r);
  r.h.key(keys::f(10));
}
// The field `times` cursor-down keys below the first one, then F1.
std::function<void(OrdalisRun&)> field(void (*to)(OrdalisRun&), int times) {
  return [=](OrdalisRun& r) {
    to(r);
    for (int i = 0; i < times; ++i) r.h.key(keys::down);
    r.h.key(keys::f(1));
  };
}
std::function<void(OrdalisRun&)> editor_field(int enters) {
  return [=](OrdalisRun& r) {
    r.to_editor();
    for (int i = 0; i < enters; ++i) r.h.key(keys::enter);
    r.h.key(keys::f(1));
  };
}

TEST(ShippedHelp, F1OnAFieldWithHelpOfItsOwnShowsIt) {
  if (!help_module_built()) GTEST_SKIP() << "the help module pictoaid.dle is not in " << bin_dir;
  struct Place {
    const char* where;
    std::function<void(OrdalisRun&)> to;
    std::string_view title;
  };
  const Place places[] = {
      {"address: Anrede (the mask's help)", field(to_address, 0), "Anschrift"},
      {"address: delivery name", field(to_address, 7), "Lieferanschrift"},
      {"address: delivery town", field(to_address, 10), "Lieferanschrift"},
      {"editor: quantity", editor_field(1), "Menge"},
      {"editor: price", editor_field(2), "Bruttopreis"},
      {"data: contract date", field(to_data, 2), "Datum des Vertrages"},
      {"data: down payment", field(to_data, 4), "Anzahlung"},
      {"data: down payment date", field(to_data, 5), "Datum der Anzahlung"},
      {"data: Termin ca.", field(to_data, 8), "Termin ca."},
      {"data: weeks", field(to_data, 9), "Termin ca."},
      {"data: Fixtermin", field(to_data, 10), "Fixtermin"},
      {"data: fixed date", field(to_data, 13), "Fixtermin"},
      {"data: Auf Abruf ca.", field(to_data, 14), "Auf Abruf ca."},
      {"data: call-off text", field(to_data, 15), "Auf Abruf ca."},
      {"text: down payment percentage", field(to_text, 1), "Prozentsatz der Anzahlung"},
      {"text: line 1", field(to_text, 2), "Ersatzzeilen"},
      {"text: switch 2", field(to_text, 3), "Haken: Skonto"},
      {"text: discount threshold", field(to_text, 4), "Skonto ab ... Prozent Anzahlung"},
      {"text: discount", field(to_text, 5), "Skonto"},
      {"text: switch 3", field(to_text, 8), "Haken: Nettoauftragswert"},
      {"text: line 5", field(to_text, 10), "Feste Zeilen"},
      {"text: switch 4", field(to_text, 15), "Haken: Terminzeile"},
      {"text: line 10", field(to_text, 16), "Ersatzzeilen"},
  };
  for (const auto& p : places) {
    const HelpRun help(p.to);
    EXPECT_EQ(help.help_title(), p.title) << p.where << "\n" << help.r.h.screen();
  }
}

TEST(ShippedHelp, LinksLeadOnByLetterAndByClick) {
  if (!help_module_built()) GTEST_SKIP() << "the help module pictoaid.dle is not in " << bin_dir;
  // On the address mask: L to the delivery address, then ü back to the overview.
  const HelpRun typed([](OrdalisRun& r) { r.title().key(keys::f(1)).type("l"); });
  EXPECT_EQ(typed.help_title(), "Lieferanschrift");
  const HelpRun back([](OrdalisRun& r) { r.title().key(keys::f(1)).type("lü"); });
  EXPECT_EQ(back.help_title(), "Anschrift");
  // P to the program's help (at "0412"), and a click on its button "T:Tasten" (window
  // row 14, caption one row lower).
  const HelpRun clicked([](OrdalisRun& r) { r.title().key(keys::f(1)).type("p").click(4 + 14, 12 + 4); });
  EXPECT_EQ(clicked.help_title(), "Tasten") << clicked.r.h.screen();
  // A letter that no link has changes nothing.
  const HelpRun stays([](OrdalisRun& r) { r.title().key(keys::f(1)).type("q"); });
  EXPECT_EQ(stays.help_title(), "Anschrift");
}

}  // namespace
}  // namespace contract::testing
