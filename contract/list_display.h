#pragma once
// Lines and totals of the positions list (zone 02): list field NN shows position NN as
// its list line, "F200", "F210", "F220" the net, VAT and gross totals.
#include "contract/session.h"

namespace contract {

void show_line(Session& s, const ShownLine& line);
void show_lines(Session& s, const LineUpdates& updates);
void show_totals(Session& s);

}  // namespace contract
