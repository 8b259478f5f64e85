// The address screen (mask "ordalis", zone 01): the buyer's address with telephone
// number and the optional delivery address, fields 01..11.
#include "contract/screens.h"

namespace contract {

namespace {
constexpr FormScreen screen{zone::address, Address::field_count, 29};

// F8 "Löschen": all eleven items blank, in the data and on the screen.
void clear_address(Session& s) {
  Address& a = s.contract().address;
  a = Address{};
  for (int n = 1; n <= screen.last_field; ++n) s.show(zone::address, n, a.field(n));
}
}  // namespace

void address_screen(Session& s) {
  int field = 1;
  s.show_zone(zone::address);
  for (;;) {
    const Input in = s.enter(zone::address, field);
    s.contract().address.take(field, in.value.view());
    if (in.ends_program()) return;
    if (in.key == KeyNumber::f8) {
      clear_address(s);
      field = 1;
    } else if (in.key == KeyNumber::tab) {
      if (positions_list(s) == Flow::end_program) return;
      s.show_zone(zone::address);
      field = 1;
    } else {
      form_key(s, screen, in, field);
    }
  }
}

}  // namespace contract
