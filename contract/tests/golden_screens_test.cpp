// Every screen of ORDALIS and the calculator over it, as the user sees it at its wait in
// the headless front end, against the golden screens in contract/tests/golden/ (`make
// golden` writes them anew).
#include <functional>
#include <string>

#include "contract/tests/fixture.h"
#include "platform/frontends/headless/golden.h"
#include "platform/printing/port.h"

namespace contract::testing {
namespace {

// A contract with two positions, in the list.
void two_positions(OrdalisRun& r) { r.committed({{"Einbauküche", "1", "7.999,00"}, {"Montage", "2,5", "45,50"}}); }

// One row of the table below: the script takes a fresh run to the wait whose frame is compared
// with the golden file.
struct Screen {
  std::string_view file;  // below contract/tests/golden/
  std::string_view title;
  std::function<void(OrdalisRun&)> script;
  // Rows that leave this out run with a ready printer; only printer_error sets it to false.
  bool printer_ready = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Screen;
// a failing case then shows its file name instead of the raw bytes of the struct.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.file; }

class GoldenScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(GoldenScreen, LooksAsItsGoldenScreen) {
  const Screen& s = GetParam();
  OrdalisRun r;
  if (!s.printer_ready) r.h.printer().set_status(platform::printing::printer_status::io_error);
  s.script(r);
  r.run();
  // The assertion ends the test here, so the last frame of a run that finished is never compared.
  ASSERT_FALSE(r.finished()) << "the script should end at a wait";
  const auto check =
      platform::frontends::headless::golden::check("contract/tests/golden/" + std::string(s.file) + ".screen",
                                                   "ORDALIS: " + std::string(s.title), r.h.front_end().last_frame());
  EXPECT_TRUE(check.ok) << check.report;
}

// Each file value is also the test's name suffix, so it must be unique and hold only letters,
// digits and underscores.
const Screen screens[] = {
    {"title", "the title picture", [](OrdalisRun&) {}},
    {"address", "the address screen", [](OrdalisRun& r) { r.title(); }},
    {"address_filled", "the address screen with an address typed",
     [](OrdalisRun& r) {
       r.title().type("Herrn").key(keys::enter).type("Hans Müller").key(keys::enter).type("Hauptstraße 5");
       // No Enter follows the town, so the run waits with the entry still in that field.
       r.h.key(keys::enter).type("80331").key(keys::enter).type("München");
     }},
    {"position_editor", "the position editor over the empty list", [](OrdalisRun& r) { r.to_editor(); }},
    {"positions", "the positions list with two positions", two_positions},
    {"contract_data", "the contract data screen",
     [](OrdalisRun& r) {
       two_positions(r);
       r.h.key(keys::tab);
     }},
    {"contract_text", "the contract text screen",
     [](OrdalisRun& r) {
       two_positions(r);
       r.h.keys({keys::tab, keys::f(10)});
     }},
    {"printer_error", "the printer error window over the contract data screen",
     [](OrdalisRun& r) {
       two_positions(r);
       // Tab goes from the list to the contract data, and F4 there starts printing, which the
       // printer's error status turns into the error window.
       r.h.keys({keys::tab, keys::f(4)});
     },
     false},
    {"maker_window", "the maker window at the end", [](OrdalisRun& r) { r.title().key(keys::alt('X')); }},
    {"calculator", "the calculator over the address screen",
     [](OrdalisRun& r) { r.title().key(keys::f(6)).type("12+3="); }},
    {"calculator_help", "the calculator's help window",
     [](OrdalisRun& r) {
       r.title().keys({keys::f(6), keys::f(1)});
     }},
};

// The first row becomes Ordalis/GoldenScreen.LooksAsItsGoldenScreen/title, which a test filter can
// select.
INSTANTIATE_TEST_SUITE_P(Ordalis, GoldenScreen, ::testing::ValuesIn(screens),
                         [](const ::testing::TestParamInfo<Screen>& param) { return std::string(param.param.file); });

}  // namespace
}  // namespace contract::testing
