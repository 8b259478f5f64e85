/*
 * Checks the rounding and refusal of down payments, the values of a fresh contract, the take-over
 * of screen fields by number, and the century rule. Field values arrive as text: plain for text
 * fields, in the run-time's number form for numeric ones, and as a letter padded with blanks for
 * the radio group. The take-over tests make many calls on one object, so later expectations rest
 * on what earlier calls left in it.
 */
#include "contract/logic/contract_data.h"

#include <gtest/gtest.h>

#include <string>

#include "contract/logic/address.h"
#include "contract/logic/tests/test_support.h"
#include "platform/runtime/number_form.h"

namespace contract {
namespace {

using namespace testing_values;

// Builds the value a numeric field hands over: the text is parsed as a decimal and rewritten in
// number form. The result is a string of its own, so it does not depend on the local v.
std::string number(std::string_view text) {
  const auto v = platform::runtime::to_number_form(Decimal::parse(text).value());
  return {v.data(), v.size()};
}

TEST(DownPayment, GrossTotalPerHundredTimesPercentageRoundedHalfUp) {
  EXPECT_EQ(down_payment(total("1150"), percent("30")), amount("345"));
  EXPECT_EQ(down_payment(total("1150"), percent("33")), amount("379,5"));
  EXPECT_EQ(down_payment(total("0,01"), percent("50")), amount("0,01"));  // 0,005 rounds up
  EXPECT_EQ(down_payment(total("0,01"), percent("49")), amount("0"));
  // The exact result is 4205,694, which rounds down.
  EXPECT_EQ(down_payment(total("14018,98"), percent("30")), amount("4205,69"));
  EXPECT_EQ(down_payment(total("999999,99"), percent("0")), amount("0"));
}

TEST(DownPayment, AmountsBeyondFiveDigitsAreRefused) {
  // The limit applies to the rounded amount: 99.999,993 becomes 99.999,99 and still fits 5+2
  // digits.
  EXPECT_EQ(down_payment_refusal(total("333333,31"), percent("30")), std::nullopt);  // 99.999,993
  EXPECT_EQ(down_payment_refusal(total("333333,32"), percent("30")),
            refusals::down_payment_too_large);  // 99.999,996 rounds to 100.000,00
  EXPECT_EQ(down_payment_refusal(total("999999,99"), percent("99")), refusals::down_payment_too_large);
}

TEST(ContractData, FreshContractIsDatedTodayOnSchedule) {
  const TwoDigitDate today = TwoDigitDate::from({2026, 3, 5, 10, 0, 0, 0});
  EXPECT_EQ(today, (TwoDigitDate{two("5"), two("3"), two("26")}));
  const ContractData d = ContractData::fresh(today);
  EXPECT_TRUE(d.customer_number.is_blank());
  EXPECT_EQ(d.contract_date, today);
  EXPECT_EQ(d.down_payment_date, today);
  EXPECT_TRUE(d.down_payment_received.is_zero());
  EXPECT_EQ(d.delivery_type, DeliveryType::on_schedule);
  EXPECT_TRUE(d.weeks.is_zero());
  EXPECT_EQ(d.fixed_date, TwoDigitDate{});
  EXPECT_TRUE(d.call_off_text.is_blank());
}

TEST(ContractData, TakeOverByFieldNumber) {
  ContractData d;
  d.take(1, "K4711-Rest");
  d.take(2, number("31"));
  d.take(3, number("-2"));          // the sign is dropped
  d.take(4, number("2026"));        // two low digits
  d.take(5, number("123456,789"));  // 5+2: 23.456,78
  d.take(6, number("7"));
  d.take(7, number("8"));
  d.take(8, number("99"));
  d.take(10, number("12"));
  d.take(12, number("1"));
  d.take(13, number("6"));
  d.take(14, number("0"));
  d.take(16, "nach Absprache mit dem Kunden");
  // Field 17 lies past the last field taken here, 16; the call must leave the stored values alone.
  d.take(17, "ignored");
  EXPECT_EQ(d.customer_number, "K4711-");
  EXPECT_EQ(d.contract_date, (TwoDigitDate{two("31"), two("2"), two("26")}));
  EXPECT_EQ(d.down_payment_received, amount("23456,78"));
  EXPECT_EQ(d.down_payment_date, (TwoDigitDate{two("7"), two("8"), two("99")}));
  EXPECT_EQ(d.weeks, two("12"));
  EXPECT_EQ(d.fixed_date, (TwoDigitDate{two("1"), two("6"), two("0")}));
  EXPECT_EQ(d.call_off_text, "nach Absprache mit d");

  // the radio group: "J" chooses, "N" changes nothing
  const std::string yes = "J" + std::string(79, ' '), no = "N" + std::string(79, ' ');
  // Fields 9, 11 and 15 share delivery_type, so choosing one replaces the previous choice. The "N"
  // of a button that is not chosen must not clear it, whatever order the fields arrive in.
  d.take(11, yes);
  EXPECT_EQ(d.delivery_type, DeliveryType::fixed_date);
  d.take(9, no);
  d.take(15, no);
  EXPECT_EQ(d.delivery_type, DeliveryType::fixed_date);
  d.take(15, yes);
  EXPECT_EQ(d.delivery_type, DeliveryType::on_call);
  // A "J" with another letter behind it does not choose; the first character alone is not enough.
  d.take(9, "JA");
  EXPECT_EQ(d.delivery_type, DeliveryType::on_call);
  d.take(9, yes);
  EXPECT_EQ(d.delivery_type, DeliveryType::on_schedule);
}

TEST(Dates, CenturyOfATwoDigitYear) {
  struct Case {
    std::string_view year;
    std::string_view prefix;
    int full;
  };
  for (const Case& c : {Case{"0", ".20", 2000},
                        {"26", ".20", 2026},
                        {"68", ".20", 2068},
                        {"69", ".19", 1969},
                        {"95", ".19", 1995},
                        {"99", ".19", 1999}}) {
    EXPECT_EQ(century_prefix(two(c.year)), c.prefix) << c.year;
    EXPECT_EQ(full_year(two(c.year)), c.full) << c.year;
  }
}

TEST(Address, TakeOverKeepsTheItemWidth) {
  Address a;
  // Forty characters exceed the widest item, 33, so every field is cut and shows its width.
  const std::string forty(40, 'A');
  for (int f = 1; f <= Address::field_count; ++f) a.take(f, forty);
  const std::array<std::size_t, 11> widths{33, 33, 33, 6, 20, 20, 25, 25, 25, 6, 18};
  for (int f = 1; f <= Address::field_count; ++f) {
    EXPECT_EQ(a.field(f), forty.substr(0, widths[static_cast<std::size_t>(f - 1)])) << f;
  }
  // The telephone still holds twenty letters from the loop; the comparison fails if any of them
  // stay behind the shorter value.
  a.take(6, "089 123456");
  EXPECT_EQ(a.telephone, "089 123456");
  a.take(12, "x");
  EXPECT_EQ(a.field(12), "");
  a = Address{};  // F8
  for (int f = 1; f <= Address::field_count; ++f) EXPECT_EQ(a.field(f).find_first_not_of(' '), std::string_view::npos);
}

}  // namespace
}  // namespace contract
