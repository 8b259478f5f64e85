/*
 * Gives EngineCalls a find_named built from the virtual fdfindnext and fdfindstart, for
 * implementations that do not override it.
 */
#include "forms/access/engine_calls.h"

#include <algorithm>
#include <string_view>

namespace forms::access {

namespace {
bool status_ok(Status st) { return std::string_view(st.data(), st.size()) == status::ok; }
}  // namespace

bool EngineCalls::find_named(Status st, Field<4> position, MaskBytes mask, In<256> wanted, Field<256> name,
                             Field<1> kind, int steps, int restarts) {
  int restarted = 0;
  for (int i = 0; i < steps; ++i) {
    fdfindnext(st, position, mask, name, kind);
    if (status_ok(st)) {
      if (std::equal(name.begin(), name.end(), wanted.begin())) return true;
      continue;
    }
    // With restarts 1 the second failing call ends the search; its status stays in st for the
    // caller.
    if (restarted == restarts) break;
    fdfindstart(st);
    ++restarted;
  }
  return false;
}

}  // namespace forms::access
