/*
 * Puts list lines and totals that are already worked out onto the list zone. Nothing is calculated
 * here, so a change to the positions needs both its lines and show_totals to bring the screen up
 * to date.
 */
#include "contract/list_display.h"

namespace contract {

namespace {
constexpr int net_total_field = 20, vat_total_field = 21, gross_total_field = 22;
}  // namespace

void show_line(Session& s, const ShownLine& line) { s.show(zone::list, line.position, line.line.view()); }

void show_lines(Session& s, const LineUpdates& updates) {
  for (const ShownLine& line : updates.lines()) show_line(s, line);
}

void show_totals(Session& s) {
  const Totals& t = s.contract().positions.totals();
  s.show_number(zone::list, net_total_field, t.net.value());
  s.show_number(zone::list, vat_total_field, t.vat.value());
  s.show_number(zone::list, gross_total_field, t.gross.value());
}

}  // namespace contract
