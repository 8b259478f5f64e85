#pragma once
// The items the contract keeps: fixed-width, blank-padded texts and unsigned decimal
// digit items (I+D: I integer digits, D decimals), and the refusal a screen shows when a
// value would not fit its item.
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/runtime/cp437.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/item.h"
#include "platform/runtime/number_form.h"
#include "platform/runtime/text.h"

namespace contract {

using platform::runtime::Text;

using Amount = platform::runtime::Item<5, 2>;     // prices, line amounts, down payments: up to 99.999,99
using Quantity = platform::runtime::Item<3, 2>;   // up to 999,99
using Total = platform::runtime::Item<6, 2>;      // contract totals: up to 999.999,99
using Percent = platform::runtime::Item<2, 0>;    // whole percent 00..99
using TwoDigits = platform::runtime::Item<2, 0>;  // day, month, two-digit year, weeks

using platform::runtime::Decimal;
using platform::runtime::Rounding;

// Writes `s` into the text from character `at` (0-based) on; what would run past the end
// is cut off.
template <std::size_t N>
constexpr void put_at(Text<N>& text, std::size_t at, std::string_view s) {
  for (std::size_t i = 0; i < s.size() && at + i < N; ++i) text[at + i] = s[i];
}

// Why a value was not taken: a short German text for the status line (code page 437).
struct Refusal {
  std::string_view message;
  friend bool operator==(const Refusal&, const Refusal&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << '"' << r.message << '"'; }
};

namespace refusals {
using namespace platform::runtime::cp437::literals;
inline constexpr Refusal line_total_too_large{"Betrag zu groß: Gesamtpreis höchstens 99.999,99 DM"_cp437};
inline constexpr Refusal total_too_large{"Betrag zu groß: Bruttosumme höchstens 999.999,99 DM"_cp437};
inline constexpr Refusal down_payment_too_large{"Betrag zu groß: Anzahlung höchstens 99.999,99 DM"_cp437};
}  // namespace refusals

// A value in the layer's number form stored into an item: the sign is dropped, excess
// high-order digits and further decimals are cut off. A value that is not a number
// counts as 0.
template <class ItemT>
[[nodiscard]] ItemT item_from_value(std::string_view value) {
  return ItemT(platform::runtime::read_number_form(value).value_or(Decimal{}), Rounding::truncate);
}

}  // namespace contract
