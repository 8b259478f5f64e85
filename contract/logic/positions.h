#pragma once
// One contract position and its arithmetic. Prices are entered gross, 15 % VAT included;
// the net amounts are derived by dividing by 1,15. Every stored result is rounded half up
// to two decimals.
//
//   line total     = gross unit price x quantity
//   line net       = line total / 115 x 100   (from the stored line total)
//   line VAT       = line total - line net
//   net unit price = gross unit price / 115 x 100
//
// A line total above 99.999,99 does not fit its item: the take-over functions refuse such
// a value and leave the position as it was, so that no amount ever loses digits.
#include <optional>
#include <ostream>

#include "contract/logic/items.h"

namespace contract {

inline constexpr int text_width = 47;

struct Position {
  Text<text_width> text;  // "Vertrags-Text"
  Amount net_unit_price;
  Amount gross_unit_price;  // "Brutto"
  Quantity quantity;        // "Menge"
  Amount line_total;        // "Gesamt"
  Amount line_net;
  Amount line_vat;

  // Blank text, amounts zero, quantity 1,00: a new line of the list.
  [[nodiscard]] static Position fresh();
  // In use when its text is not blank or its line total is not zero.
  [[nodiscard]] bool in_use() const { return !text.is_blank() || !line_total.is_zero(); }

  friend bool operator==(const Position&, const Position&) = default;
};

// "text" gross x quantity = total (net + VAT), net unit price: for test reports.
std::ostream& operator<<(std::ostream& os, const Position& p);

// Line total, line net and line VAT from the gross unit price and the quantity. The line
// total must fit (line_total_refusal); otherwise its high-order digits are lost.
void recompute_line(Position& p);

// gross x quantity rounded half up, exact (may exceed the line total's item).
[[nodiscard]] Decimal line_total_of(const Amount& gross_unit_price, const Quantity& quantity);
// nullopt when the line total of this price and quantity fits 5+2.
[[nodiscard]] std::optional<Refusal> line_total_refusal(const Amount& gross_unit_price, const Quantity& quantity);

// Take-over of the editor's fields. The text takes the first 47 characters. Quantity and
// gross unit price take the value (sign dropped, digits beyond the item cut off) and
// recompute the line; the gross unit price also sets the net unit price. When the line
// total would not fit, the position stays unchanged and the refusal says why.
void take_text(Position& p, std::string_view value);
[[nodiscard]] std::optional<Refusal> take_quantity(Position& p, const Quantity& quantity);
[[nodiscard]] std::optional<Refusal> take_gross_unit_price(Position& p, const Amount& gross_unit_price);

// The list line of a position (76 characters): blank, text (47), blank, quantity ZZ9,99,
// blank, gross unit price ZZ.ZZ9,99, blank, line total ZZ.ZZ9,99, blank.
inline constexpr std::size_t list_line_width = 76;
using ListLine = Text<list_line_width>;
[[nodiscard]] ListLine list_line(const Position& p);

}  // namespace contract
