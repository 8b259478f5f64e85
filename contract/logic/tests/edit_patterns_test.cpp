/*
 * Checks the fixed-width texts that amounts, quantities, totals and two-digit numbers are turned
 * into for printing. Each pattern gives the same number of characters for any value tested, with
 * blanks in place of leading zeros, so that columns line up. Values are built from whole cents or
 * integers, which keeps rounding out of the results.
 */
#include "contract/logic/edit_patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace contract {
namespace {

// Two decimals are all an amount holds, so the truncation has nothing to cut: 123450 becomes
// 1234,50.
Amount amount(std::int64_t cents) { return Amount(Decimal::from_units(cents, 2), Rounding::truncate); }

struct AmountCase {
  std::int64_t cents;
  std::string_view zz_zz9_99;
  std::string_view zzzz9_99;
};
std::ostream& operator<<(std::ostream& os, const AmountCase& c) { return os << c.cents; }

class AmountPatterns : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountPatterns, SuppressLeadingZerosAndGroupThousands) {
  const auto& c = GetParam();
  EXPECT_EQ(edit_zz_zz9_99(amount(c.cents)).view(), c.zz_zz9_99);
  EXPECT_EQ(edit_zzzz9_99(amount(c.cents)).view(), c.zzzz9_99);
}

// The thousands point disappears with the digits before it: 99999 cents give three blanks and
// 999,99, one cent more gives 1.000,00. The digit before the comma stays even for zero.
INSTANTIATE_TEST_SUITE_P(Cases, AmountPatterns,
                         testing::Values(AmountCase{0, "     0,00", "    0,00"},        //
                                         AmountCase{87, "     0,87", "    0,87"},       //
                                         AmountCase{100, "     1,00", "    1,00"},      //
                                         AmountCase{99999, "   999,99", "  999,99"},    //
                                         AmountCase{100000, " 1.000,00", " 1000,00"},   //
                                         AmountCase{123450, " 1.234,50", " 1234,50"},   //
                                         AmountCase{1000001, "10.000,01", "10000,01"},  //
                                         AmountCase{9999999, "99.999,99", "99999,99"}));

TEST(EditPatterns, QuantityTotalAndTwoDigits) {
  EXPECT_EQ(edit_zz9_99(Quantity(Decimal::from_integer(1), Rounding::truncate)).view(), "  1,00");
  EXPECT_EQ(edit_zz9_99(Quantity(Decimal::from_units(99999, 2), Rounding::truncate)).view(), "999,99");
  EXPECT_EQ(edit_zz9_99(Quantity{}).view(), "  0,00");
  EXPECT_EQ(edit_zzzzz9_99(Total{}).view(), "     0,00");
  // All six integer digits are used, which leaves no blank; totals have no thousands point.
  EXPECT_EQ(edit_zzzzz9_99(Total(Decimal::from_units(99999985, 2), Rounding::truncate)).view(), "999999,85");
  EXPECT_EQ(edit_z9(TwoDigits{}).view(), " 0");
  EXPECT_EQ(edit_z9(TwoDigits(Decimal::from_integer(5), Rounding::truncate)).view(), " 5");
  EXPECT_EQ(edit_z9(TwoDigits(Decimal::from_integer(30), Rounding::truncate)).view(), "30");
}

}  // namespace
}  // namespace contract
