// Start of the run, the title picture, the masks in their zones, and the end.
#include "contract/ordalis.h"

#include "calculator/radedu.h"
#include "contract/screens.h"
#include "contract/session.h"
#include "forms/access/shipped_help.h"
#include "platform/pc/machine.h"
#include "platform/runtime/replace_file.h"
#include "platform/runtime/shipped_files.h"
#include "utilities/duzezore/duzezore.h"
#include "utilities/rudavuvu/text_roll.h"

namespace contract {

namespace {

constexpr std::string_view full_screen = "0101";
constexpr std::string_view editor_position = "0701";

// The title date fields of the address and contract data screens.
constexpr int title_date_field = 30;
// The dates of the contract data screen.
constexpr int contract_date_field = 2, down_payment_date_field = 6;

void banner(platform::pc::Console& console) {
  console.write_line("");
  console.write_line("T H - O R D A L I S P L A N   Version 1.4");
  console.write_line("Ein Produkt von TANNHOLM DATEN");
  console.write_line("");
  console.write_line("");
}

// The title picture until TAB; every other key and every click is ignored.
void title(Session& s) {
  s.load(zone::address, masks::contract::name::anfang, full_screen);
  s.show_zone(zone::address);
  while (s.wait_key(zone::address).key != KeyNumber::tab) {
  }
  s.close_zone(zone::address);
  s.tm().help.program = masks::contract::program;
}

// Temporaries of ours that a run killed while it saved left beside the files it keeps:
// the settings file's, with settings never saved, and the help copy's, second names of
// the help files. Only those whose process is gone.
void remove_stale_temporaries(Session& s, const std::filesystem::path& settings_file) {
  platform::runtime::remove_stale_temporaries(settings_file);
  for (const auto* name : {&s.tm().help.library, &s.tm().help.reference}) {
    if (!name->is_blank()) platform::runtime::remove_stale_temporaries(std::filesystem::path(name->str()));
  }
}

// The shipped help mask library and help reference file into the current folder, when
// it has neither (as on a first run). Nothing is said here when that cannot be done: F1
// tries again, and says so when it fails.
void install_help(Session& s, const std::filesystem::path& shipped) {
  s.tm().shipped_help = shipped;
  if (forms::access::help_file_missing(s.tm().help)) (void)forms::access::copy_shipped_help(s.tm().help, shipped);
}

void load_screens(Session& s) {
  Contract& c = s.contract();
  s.masks().set_century(century_prefix(s.today().year));
  s.load(zone::editor, masks::contract::name::ordalis4, editor_position);
  s.load(zone::text, masks::contract::name::ordalis3, full_screen);
  s.load(zone::data, masks::contract::name::ordalis2, full_screen);
  s.put_date_text(zone::data, title_date_field, s.today());
  s.put_date(zone::data, contract_date_field, c.data.contract_date);
  s.put_date(zone::data, down_payment_date_field, c.data.down_payment_date);
  s.load(zone::list, masks::contract::name::ordalis1, full_screen);
  s.load(zone::address, masks::contract::name::ordalis, full_screen);
  s.put_date_text(zone::address, title_date_field, s.today());
}

void end_program(Session& s) {
  for (const unsigned z : {zone::editor, zone::text, zone::data, zone::list}) s.close_zone(z);
  maker_window(s);
  s.tm().tmend();
  s.set_return_code(0);  // the engine's end call: its entries give no return code of their own
}

}  // namespace

void register_called_programs(platform::pc::Machine& machine, forms::Rarevoz& engine) {
  calculator::register_radedu(machine.programs(), machine, engine);
  utilities::register_duzezore(machine);
  utilities::register_text_roll(machine, engine);
}

RunOptions installed_options() {
  RunOptions options;
  if (auto data = platform::runtime::shipped_files().data; !data.empty()) options.shipped_help = std::move(data);
  return options;
}

int run_ordalis(platform::pc::Machine& machine, forms::Rarevoz* engine, const RunOptions& options) {
  Session s(machine, engine, options.settings_file);
  banner(machine.console());
  s.tm().tmstart();
  remove_stale_temporaries(s, options.settings_file);
  if (options.shipped_help) install_help(s, *options.shipped_help);
  title(s);
  s.contract() = Contract::fresh(s.today(), TextSettings::defaults());
  s.contract().text.settings = load_text_settings(machine, s.settings_file());
  load_screens(s);
  address_screen(s);
  end_program(s);
  return s.return_code();
}

}  // namespace contract
