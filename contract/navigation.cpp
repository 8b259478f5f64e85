// The keys the address, contract data and contract text screens treat alike.
#include "calculator/radedu.h"
#include "contract/screens.h"

namespace contract {

namespace {

// Field navigation: false when the key is no navigation key.
bool navigate(const Input& in, int& field, int last) {
  if (in.key == KeyNumber::up) {
    field = field <= 1 ? last : field - 1;
  } else if (in.key == KeyNumber::down || in.enter()) {
    field = field >= last ? 1 : field + 1;
  } else if (in.key == KeyNumber::page_up) {
    field = 1;
  } else if (in.key == KeyNumber::page_down) {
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

}  // namespace

bool form_key(Session& s, const FormScreen& screen, const Input& in, int& field) {
  switch (in.key) {
    case KeyNumber::object_click: click_field(s, in, field, screen.click_limit); return true;
    case KeyNumber::f6:
      s.call(calculator::radedu_name);
      s.show_zone(screen.zone);
      return true;
    default: return navigate(in, field, screen.last_field);
  }
}

}  // namespace contract
