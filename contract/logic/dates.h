#pragma once
// Dates as the contract keeps them: day, month and a two-digit year, each two digits,
// taken as typed (no calendar check). The century of a two-digit year follows the POSIX
// rule for two-digit years: 69-99 are 1969-1999, 00-68 are 2000-2068.
#include <string_view>

#include "contract/logic/items.h"
#include "platform/pc/clock.h"

namespace contract {

inline constexpr int first_year_of_last_century = 69;  // 69 -> 1969; 68 -> 2068

struct TwoDigitDate {
  TwoDigits day;
  TwoDigits month;
  TwoDigits year;  // the last two digits of the year

  // The system date (today).
  [[nodiscard]] static TwoDigitDate from(const platform::pc::LocalTime& t);
  friend bool operator==(const TwoDigitDate&, const TwoDigitDate&) = default;
};

// The full year of a two-digit year.
[[nodiscard]] int full_year(const TwoDigits& year);

// The text shown and printed in front of a two-digit year: ".20" for 00-68, ".19" for
// 69-99 ("05.03.20" "26").
[[nodiscard]] std::string_view century_prefix(const TwoDigits& year);

}  // namespace contract
