// Field navigation and clicks shared by the address, contract data and contract text
// screens.
#include "contract/screens.h"

namespace contract {

bool navigate(const Input& in, int& field, int last) {
  if (in.key == key::up) {
    field = field <= 1 ? last : field - 1;
  } else if (in.key == key::down || in.enter()) {
    field = field >= last ? 1 : field + 1;
  } else if (in.key == key::page_up) {
    field = 1;
  } else if (in.key == key::page_down) {
    field = last;
  } else {
    return false;
  }
  return true;
}

void click_field(Session& s, const Input& in, int& field, int limit) {
  if (in.hit.is_blank() || in.hit == field_name(field)) {
    s.keep_entry_place();
    return;
  }
  if (const auto n = field_number_of(in.hit, limit)) field = *n;
}

}  // namespace contract
