#pragma once
// The named lookup as the calls it stands for: fdfindnext until the object named
// `wanted` (blank-padded) is found, with an fdfindstart after each failing call, at most
// `restarts` of them and `steps` calls of fdfindnext in all. True when found; the status,
// `name`, `kind` and the engine are left as those calls leave them.
//
// The engine does the same walk in one call (Rarevoz::find_named) and is held to this
// one in its tests; the mask access layer falls back on it where the engine it calls
// offers no such call. `calls` is anything with the engine's fdfindnext and fdfindstart.
#include <algorithm>
#include <string_view>

#include "forms/engine/parameters.h"

namespace forms {

template <class Calls>
bool find_named_by_calls(Calls& calls, Status st, Field<width::position> position, MaskBytes mask,
                         In<width::name> wanted, Field<width::name> name, Field<width::kind> kind, int steps,
                         int restarts) {
  int restarted = 0;
  for (int i = 0; i < steps; ++i) {
    calls.fdfindnext(st, position, mask, name, kind);
    if (std::string_view(st.data(), st.size()) == status::ok) {
      if (std::equal(name.begin(), name.end(), wanted.begin())) return true;
      continue;
    }
    if (restarted == restarts) break;
    calls.fdfindstart(st);
    ++restarted;
  }
  return false;
}

}  // namespace forms
