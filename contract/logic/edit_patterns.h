#pragma once
// The edit patterns amounts are shown and printed in. Leading zeros of the integer part
// become blanks, except the units digit, which is always shown; a thousands point is
// shown only when a non-zero digit stands before it, otherwise it is a blank too.
//
//   ZZ.ZZ9,99   Amount (5+2)    1234,50 -> " 1.234,50", 0,87 -> "     0,87"
//   ZZ9,99      Quantity (3+2)  1,00    -> "  1,00"
//   ZZZZ9,99    Amount (5+2)    1234,50 -> " 1234,50"
//   ZZZZZ9,99   Total (6+2)     0       -> "     0,00"
//   Z9          two digits      5       -> " 5"
#include <array>
#include <cstddef>
#include <string_view>

#include "contract/logic/items.h"

namespace contract {

enum class Grouping : bool { none, thousands };

template <int I, int D, Grouping G>
inline constexpr std::size_t edited_width = static_cast<std::size_t>(I + D + (D > 0 ? 1 : 0) +
                                                                     (G == Grouping::thousands ? (I - 1) / 3 : 0));

template <std::size_t N>
struct Edited {
  std::array<char, N> chars{};
  [[nodiscard]] constexpr std::string_view view() const { return {chars.data(), N}; }
  friend constexpr bool operator==(const Edited&, const Edited&) = default;
};

// The item in its pattern: I integer digits with leading zeros suppressed, optionally
// grouped by thousands, then ',' and the D decimals.
template <Grouping G, int I, int D, platform::runtime::Sign S>
[[nodiscard]] constexpr Edited<edited_width<I, D, G>> edit(const platform::runtime::Item<I, D, S>& item) {
  const auto digits = item.digits();
  Edited<edited_width<I, D, G>> out;
  std::size_t at = 0;
  bool shown = false;  // a non-zero digit has been shown
  for (int i = 0; i < I; ++i) {
    if (G == Grouping::thousands && i > 0 && (I - i) % 3 == 0) out.chars[at++] = shown ? '.' : ' ';
    const char d = digits[static_cast<std::size_t>(i)];
    shown = shown || d != '0';
    out.chars[at++] = shown || i == I - 1 ? d : ' ';
  }
  if (D > 0) out.chars[at++] = ',';
  for (int i = I; i < I + D; ++i) out.chars[at++] = digits[static_cast<std::size_t>(i)];
  return out;
}

[[nodiscard]] constexpr auto edit_zz_zz9_99(const Amount& a) { return edit<Grouping::thousands>(a); }
[[nodiscard]] constexpr auto edit_zz9_99(const Quantity& q) { return edit<Grouping::none>(q); }
[[nodiscard]] constexpr auto edit_zzzz9_99(const Amount& a) { return edit<Grouping::none>(a); }
[[nodiscard]] constexpr auto edit_zzzzz9_99(const Total& t) { return edit<Grouping::none>(t); }
[[nodiscard]] constexpr auto edit_z9(const TwoDigits& n) { return edit<Grouping::none>(n); }

static_assert(edit_zz_zz9_99(Amount(Decimal::from_units(123450, 2), Rounding::truncate)).view() == " 1.234,50");
static_assert(edit_zz_zz9_99(Amount(Decimal::from_units(87, 2), Rounding::truncate)).view() == "     0,87");
static_assert(edit_zz9_99(Quantity(Decimal::from_integer(1), Rounding::truncate)).view() == "  1,00");
static_assert(edit_z9(TwoDigits(Decimal::from_integer(5), Rounding::truncate)).view() == " 5");

}  // namespace contract
