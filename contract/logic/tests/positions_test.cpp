/*
 * Checks how a position's amounts follow from its gross unit price and quantity, and how the
 * position is laid out as a list line. Taking either value recomputes the line: the total is
 * rounded first, the net is taken from that rounded total, and the VAT is what remains. A value
 * that would push the total past five digits is refused and must leave the position as it was.
 * Positions start from Position::fresh(), which has quantity 1 and price 0.
 */
#include "contract/logic/positions.h"

#include <gtest/gtest.h>

#include "contract/logic/tests/test_support.h"

namespace contract {
namespace {

using namespace testing_values;

// Decimal text with a comma, as amount() and quantity() read it: two inputs, then four expected
// results. net_unit_price belongs to one piece, so the quantity does not enter into it.
struct LineCase {
  std::string_view gross, quantity;
  std::string_view line_total, line_net, line_vat, net_unit_price;
};
// gtest prints a failing parameter through this operator, so a report names the case as "19,99 x
// 2,5".
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.gross << " x " << c.quantity; }

class LineArithmetic : public testing::TestWithParam<LineCase> {};

TEST_P(LineArithmetic, RoundsEveryStoredResultHalfUp) {
  const auto& c = GetParam();
  Position p = Position::fresh();
  // The price is still 0 here, so the total is 0 for whatever quantity comes first and the size
  // limit cannot interfere.
  ASSERT_EQ(take_quantity(p, quantity(c.quantity)), std::nullopt);
  ASSERT_EQ(take_gross_unit_price(p, amount(c.gross)), std::nullopt);
  EXPECT_EQ(p.line_total, amount(c.line_total));
  EXPECT_EQ(p.line_net, amount(c.line_net));
  EXPECT_EQ(p.line_vat, amount(c.line_vat));
  EXPECT_EQ(p.net_unit_price, amount(c.net_unit_price));
}

INSTANTIATE_TEST_SUITE_P(Cases, LineArithmetic,
                         testing::Values(LineCase{"1", "1", "1", "0,87", "0,13", "0,87"},
                                         LineCase{"115", "1", "115", "100", "15", "100"},
                                         // 0,005 rounds up; the net of 0,01 is 0,0087 -> 0,01
                                         LineCase{"0,01", "0,5", "0,01", "0,01", "0", "0,01"},
                                         // 49,975 rounds up; the net comes from the stored total
                                         LineCase{"19,99", "2,5", "49,98", "43,46", "6,52", "17,38"},
                                         // VAT is total - net, not 15 % of the net (3,91 against 3,91350)
                                         LineCase{"10", "3", "30", "26,09", "3,91", "8,70"},
                                         LineCase{"99999,99", "1", "99999,99", "86956,51", "13043,48", "86956,51"},
                                         LineCase{"0", "5", "0", "0", "0", "0"}));

TEST(LineArithmetic, QuantityTakenAfterThePriceRecomputesTheLine) {
  Position p = Position::fresh();
  ASSERT_EQ(take_gross_unit_price(p, amount("10")), std::nullopt);
  // The fresh quantity of 1 makes the total equal to the price.
  EXPECT_EQ(p.line_total, amount("10"));
  ASSERT_EQ(take_quantity(p, quantity("3")), std::nullopt);
  EXPECT_EQ(p.line_total, amount("30"));
  EXPECT_EQ(p.net_unit_price, amount("8,70"));
}

TEST(LineArithmetic, LineTotalBeyondFiveDigitsIsRefusedAndNothingChanges) {
  Position p = Position::fresh();
  ASSERT_EQ(take_gross_unit_price(p, amount("50000")), std::nullopt);
  ASSERT_EQ(take_quantity(p, quantity("1,99")), std::nullopt);  // 99.500,00 fits
  const Position before = p;

  EXPECT_EQ(take_quantity(p, quantity("2")), refusals::line_total_too_large);  // 100.000,00
  EXPECT_EQ(p, before);
  // The limit applies to the rounded product: 50.251,25 x 1,99 = 99.999,9875 would still give
  // 99.999,99, and one pfennig more on the price does not fit.
  EXPECT_EQ(take_gross_unit_price(p, amount("50251,26")), refusals::line_total_too_large);  // 100.000,0074
  EXPECT_EQ(p, before);
  // 99.009,90 x 1,01 = 99.999,999 rounds up to 100.000,00: does not fit either
  EXPECT_EQ(line_total_refusal(amount("99009,9"), quantity("1,01")), refusals::line_total_too_large);
  EXPECT_EQ(line_total_refusal(amount("99009,89"), quantity("1,01")), std::nullopt);  // 99.999,9889
}

TEST(LineArithmetic, RefusalMessagesAreCodePage437) {
  // The literal is split after \x94 because a hex escape takes in every hex digit that follows,
  // and the c of "chstens" is one.
  EXPECT_EQ(refusals::line_total_too_large.message,
            "Betrag zu gro\xE1: Gesamtpreis h\x94"
            "chstens 99.999,99 DM");
  for (const auto& r : {refusals::line_total_too_large, refusals::total_too_large, refusals::down_payment_too_large}) {
    EXPECT_LE(r.message.size(), 80u) << r.message;
  }
}

TEST(ListLine, ColumnsAndPatterns) {
  Position p = Position::fresh();
  take_text(p,
            "Einbauk\x81"
            "che Modell Korfu, Eiche natur, komplett montiert und mehr");
  ASSERT_EQ(take_gross_unit_price(p, amount("1234,5")), std::nullopt);
  ASSERT_EQ(take_quantity(p, quantity("2")), std::nullopt);
  // One blank, the text cut to 47 characters, then 28 characters for quantity, price and total: 1
  // + 47 + 28 = 76.
  const std::string expected = std::string(" ") +
                               "Einbauk\x81"
                               "che Modell Korfu, Eiche natur, komplett" +  // 47 characters
                               "   2,00  1.234,50  2.469,00 ";
  EXPECT_EQ(list_line(p).view(), expected);
  EXPECT_EQ(list_line(p).view().size(), 76u);

  // The width stays 76 without a text: 49 blanks and 27 characters of numbers.
  EXPECT_EQ(list_line(Position::fresh()).view(), std::string(49, ' ') + "  1,00      0,00      0,00 ");
}

}  // namespace
}  // namespace contract
