#pragma once
// Shared pieces of the contract logic tests: items from decimal text (amount("19,99"),
// quantity("2,5")), priced positions, and commits through the editor.
#include <gtest/gtest.h>

#include <string_view>

#include "contract/logic/items.h"
#include "contract/logic/position_table.h"

namespace contract::testing_values {

template <class ItemT>
ItemT item(std::string_view text) {
  return ItemT(Decimal::parse(text).value(), Rounding::truncate);
}
inline Amount amount(std::string_view text) { return item<Amount>(text); }
inline Quantity quantity(std::string_view text) { return item<Quantity>(text); }
inline Total total(std::string_view text) { return item<Total>(text); }
inline Percent percent(std::string_view text) { return item<Percent>(text); }
inline TwoDigits two(std::string_view text) { return item<TwoDigits>(text); }

// A position as the editor makes it from a text, a gross unit price and a quantity.
inline Position priced(std::string_view text, std::string_view gross, std::string_view qty = "1") {
  Position p = Position::fresh();
  take_text(p, text);
  EXPECT_EQ(take_quantity(p, quantity(qty)), std::nullopt);
  EXPECT_EQ(take_gross_unit_price(p, amount(gross)), std::nullopt);
  return p;
}

// Commits `p` through the editor at the current position.
inline void edit_and_commit(PositionTable& t, const Position& p) {
  (void)t.begin_edit();
  ASSERT_EQ(t.commit(p).refusal, std::nullopt);
}

}  // namespace contract::testing_values
