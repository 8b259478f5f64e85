// F4 "Drucken" on the contract data screen: the printer test, the printer error window
// (mask "druck-fehl", zone 06) with retry and cancel, the progress window (mask
// "druckmaske", zone 07), and the page on LPT1.
#include <cstdint>
#include <string>

#include "contract/logic/contract_page.h"
#include "contract/screens.h"
#include "platform/pc/file_check.h"
#include "platform/pc/machine.h"
#include "platform/printing/port.h"
#include "platform/runtime/file_errors.h"
#include "platform/runtime/line_file.h"
#include "utilities/duzezore/duzezore.h"

namespace contract {

namespace {
constexpr std::string_view printer_file_name = "LPT1";
constexpr std::string_view error_window_position = "0719";
constexpr std::string_view progress_window_position = "0818";

// DUZEZORE's answer: true when the printer takes data.
bool printer_ready(Session& s) {
  char status = 0;
  s.call(utilities::duzezore_name, {&status, 1});
  return static_cast<std::uint8_t>(status) == platform::printing::printer_status::ready;
}

// What the printer target knows beyond its status (the state of a print queue, for
// example), on the status line; true when there was something to tell.
bool explain_printer(Session& s) {
  const std::string why = s.machine().printer().notice();
  if (why.empty()) return false;
  s.refuse(Refusal{why});
  return true;
}

// Until the printer is ready (true) or the user gives up with ESC (false).
bool wait_for_printer(Session& s) {
  if (printer_ready(s)) return true;
  s.load(zone::printer_error, masks::contract::name::druck_fehl, error_window_position);
  s.show_zone(zone::printer_error);
  explain_printer(s);
  bool ready = false;
  for (;;) {
    s.clear_keys();
    const KeyNumber k = s.wait_key(zone::printer_error).key;
    if (k == KeyNumber::esc) break;
    if (k == KeyNumber::tab) {
      if (printer_ready(s)) {
        ready = true;
        break;
      }
      explain_printer(s);
    }
  }
  s.close_zone(zone::printer_error);
  s.show_zone(zone::data);
  return ready;
}

// A target that explains why it could not take the page (a print queue that refused
// it, a pipe whose reader left) leaves the run going: the contract is still there to be
// printed again. The printer file is closed also after a failed write, so that a page
// that failed half-way is never left open.
void send_to_printer(Session& s, std::string_view page) {
  platform::pc::Machine& m = s.machine();
  platform::printing::PrinterPort& lpt = m.printer();
  platform::pc::check_file(m, printer_file_name, lpt.open());
  const auto written = contract::write_page(lpt, page);
  const auto closed = lpt.close();
  const auto status = written.ok() ? closed : written;
  if (!status.ok() && explain_printer(s)) return;
  platform::pc::check_file(m, printer_file_name, status);
}
}  // namespace

void print_contract(Session& s) {
  Contract& c = s.contract();
  if (const auto refusal = print_refusal(c.positions, c.text.settings)) {
    s.refuse(*refusal);
    return;
  }
  // The printer is asked before LPT1 is opened: a printer that is not ready must not end
  // the run with a file error, and a cancelled print leaves the last page alone.
  if (!wait_for_printer(s)) return;
  s.load(zone::printing, masks::contract::name::druckmaske, progress_window_position);
  s.show_zone(zone::printing);
  s.show_screen();
  // Out to the user now, not at the next wait: a printer that takes nothing holds the
  // page's write for up to a minute, and the window says why.
  s.machine().present();
  c.text.down_payment_due = down_payment(c.positions.totals().gross, c.text.settings.down_payment_percentage);
  send_to_printer(s, contract_page(c));
  s.close_zone(zone::printing);
  s.show_zone(zone::data);
}

}  // namespace contract
