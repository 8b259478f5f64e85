/*
 * Computes a position's amounts and lays out its list line. take_quantity() and
 * take_gross_unit_price() test the new line total first and only then store the value and call
 * recompute_line(), so that a refusal leaves the position untouched.
 */
#include "contract/logic/positions.h"

#include "contract/logic/edit_patterns.h"

namespace contract {

namespace {
constexpr Decimal hundred = Decimal::from_integer(100);
constexpr Decimal hundred_fifteen = Decimal::from_integer(115);

// Amount / 115 x 100, rounded half up.
Amount net_of(const Amount& gross) {
  // 99,99 gross gives 86,9478, kept as 86,95.
  return Amount(multiply_divide(gross.value(), hundred, hundred_fifteen, Amount::decimals, Rounding::half_up),
                Rounding::half_up);
}

// Characters of the list line, counted from 0.
namespace list_column {
// With the field widths these leave one blank between columns: text 1 to 47, quantity 49 to 54,
// price 56 to 64, total 66 to 74.
constexpr std::size_t text = 1;
constexpr std::size_t quantity = 49;
constexpr std::size_t gross_unit_price = 56;
constexpr std::size_t line_total = 66;
}  // namespace list_column
}  // namespace

Position Position::fresh() {
  Position p;
  p.quantity = Quantity(Decimal::from_integer(1), Rounding::truncate);
  return p;
}

Decimal line_total_of(const Amount& gross_unit_price, const Quantity& quantity) {
  return multiply(gross_unit_price.value(), quantity.value(), Amount::decimals, Rounding::half_up);
}

std::optional<Refusal> line_total_refusal(const Amount& gross_unit_price, const Quantity& quantity) {
  // 50.000,00 x 2,00 is 100.000,00 and is refused.
  if (Amount::fits(line_total_of(gross_unit_price, quantity), Rounding::half_up)) return std::nullopt;
  return refusals::line_total_too_large;
}

void recompute_line(Position& p) {
  p.line_total = Amount(line_total_of(p.gross_unit_price, p.quantity), Rounding::half_up);
  p.line_net = net_of(p.line_total);
  // The difference, not a second division, so that net and VAT add up to the stored total: 99,99 -
  // 86,95 = 13,04.
  p.line_vat = Amount(p.line_total.value() - p.line_net.value(), Rounding::half_up);
}

void take_text(Position& p, std::string_view value) { p.text.set(value); }

std::optional<Refusal> take_quantity(Position& p, const Quantity& quantity) {
  if (auto refusal = line_total_refusal(p.gross_unit_price, quantity)) return refusal;
  p.quantity = quantity;
  recompute_line(p);
  return std::nullopt;
}

std::optional<Refusal> take_gross_unit_price(Position& p, const Amount& gross_unit_price) {
  if (auto refusal = line_total_refusal(gross_unit_price, p.quantity)) return refusal;
  p.gross_unit_price = gross_unit_price;
  // Rounded on its own, so it need not match the line: at 99,99 x 3 the line net is 260,84, but 3
  // x 86,95 is 260,85.
  p.net_unit_price = net_of(gross_unit_price);
  recompute_line(p);
  return std::nullopt;
}

ListLine list_line(const Position& p) {
  ListLine line;
  put_at(line, list_column::text, p.text.view());
  put_at(line, list_column::quantity, edit_zz9_99(p.quantity).view());
  put_at(line, list_column::gross_unit_price, edit_zz_zz9_99(p.gross_unit_price).view());
  put_at(line, list_column::line_total, edit_zz_zz9_99(p.line_total).view());
  return line;
}

std::ostream& operator<<(std::ostream& os, const Position& p) {
  return os << '"' << p.text.trimmed() << "\" " << p.gross_unit_price << " x " << p.quantity << " = " << p.line_total
            << " (" << p.line_net << " + " << p.line_vat << "), " << p.net_unit_price;
}

}  // namespace contract
