/*
 * Reduces a clock reading to the contract's two-digit date and places a two-digit year in its
 * century; both century functions compare with the same limit, so number and printed prefix agree.
 */
#include "contract/logic/dates.h"

namespace contract {

namespace {
// The remainder drops the century: 2026 % 100 gives 26.
TwoDigits two_digits(int v) { return TwoDigits(Decimal::from_integer(v % 100), Rounding::truncate); }
int value_of(const TwoDigits& n) {
  const auto d = n.digits();
  return (d[0] - '0') * 10 + (d[1] - '0');
}
}  // namespace

TwoDigitDate TwoDigitDate::from(const platform::pc::LocalTime& t) {
  return {two_digits(t.day), two_digits(t.month), two_digits(t.year)};
}

int full_year(const TwoDigits& year) {
  const int yy = value_of(year);
  return (yy >= first_year_of_last_century ? 1900 : 2000) + yy;
}

std::string_view century_prefix(const TwoDigits& year) {
  return value_of(year) >= first_year_of_last_century ? ".19" : ".20";
}

}  // namespace contract
