/*
 * Finds an address item by its field number. Reading and writing both go through the one switch in
 * with_field, so they cannot disagree on the numbering; it is a template so that it serves const
 * and non-const addresses alike.
 */
#include "contract/logic/address.h"

namespace contract {

namespace {
// Applies `f` to the item of the field; false for a number outside 01..11.
template <class A, class F>
bool with_field(A& a, int field_number, F&& f) {
  switch (field_number) {
    case 1: f(a.salutation); return true;
    case 2: f(a.name); return true;
    case 3: f(a.street); return true;
    case 4: f(a.postcode); return true;
    case 5: f(a.town); return true;
    case 6: f(a.telephone); return true;
    case 7: f(a.delivery_salutation); return true;
    case 8: f(a.delivery_name); return true;
    case 9: f(a.delivery_street); return true;
    case 10: f(a.delivery_postcode); return true;
    case 11: f(a.delivery_town); return true;
    default: return false;
  }
}
}  // namespace

void Address::take(int field_number, std::string_view value) {
  with_field(*this, field_number, [&](auto& item) { item.set(value); });
}

std::string_view Address::field(int field_number) const {
  // Stays empty for an unknown number, because with_field then never calls the lambda.
  std::string_view out;
  with_field(*this, field_number, [&](const auto& item) { out = item.view(); });
  return out;
}

}  // namespace contract
