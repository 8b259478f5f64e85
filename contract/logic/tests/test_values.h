/*
 * Lets tests write item values as decimal text: the short functions pick the item type, and item()
 * parses the text and converts it.
 */
#pragma once
// Items from decimal text for the tests: amount("19,99"), quantity("2,5").
#include <string_view>

#include "contract/logic/items.h"

namespace contract::testing_values {

template <class ItemT>
ItemT item(std::string_view text) {
  // Decimals beyond what the item holds are cut, not rounded.
  return ItemT(Decimal::parse(text).value(), Rounding::truncate);
}
inline Amount amount(std::string_view text) { return item<Amount>(text); }
inline Quantity quantity(std::string_view text) { return item<Quantity>(text); }
inline Total total(std::string_view text) { return item<Total>(text); }
inline Percent percent(std::string_view text) { return item<Percent>(text); }
inline TwoDigits two(std::string_view text) { return item<TwoDigits>(text); }

}  // namespace contract::testing_values
