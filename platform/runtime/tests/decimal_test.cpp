/*
 * Pins down the fixed-point arithmetic: parsing and printing, rounding, storing into items of
 * limited digits, overflow, square roots and the number form kept in text. Values mostly enter
 * through the helper d, pass through a calculation with a given number of decimals and rounding,
 * and are then stored in an item or compared directly. Fixed tables cover the edge cases, while
 * seeded random runs compare the results with 64-bit integers, a slow bitwise division or the
 * defining inequality of a root.
 */
#include "platform/runtime/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/runtime/item.h"
#include "platform/runtime/number_form.h"

namespace platform::runtime {
namespace {

// A text that does not parse is reported as a failure, but the test goes on with a default Decimal
// instead of reading an empty optional.
Decimal d(std::string_view text) {
  const auto v = Decimal::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(Decimal{});
}

constexpr auto half_up = Rounding::half_up;
constexpr auto truncate = Rounding::truncate;
using Amount = Item<5, 2>;
using Register = Item<10, 8, Sign::kept>;
using Percent = Item<2, 0>;
using Cents = Item<6, 2>;
using Whole = Item<6, 0>;

// 19,99 * 2,5 is 49,975, exactly half a cent above 49,97, so half up gives 49,98.
static_assert(multiply(*Decimal::parse("19,99"), *Decimal::parse("2,5"), 2, Rounding::half_up) ==
              *Decimal::parse("49,98"));
static_assert(Amount(*Decimal::parse("0,005"), Rounding::half_up).value() == *Decimal::parse("0,01"));

TEST(Decimal, ParseAndPrint) {
  struct Case {
    std::string_view text, printed;
  };
  for (const Case& c : {Case{"0", "0"},
                        {"-0,000", "0"},
                        {"+12", "12"},
                        {"1234.50", "1234,5"},
                        {"-0,005", "-0,005"},
                        {"99999999999999999999,999999999999999999", "99999999999999999999,999999999999999999"},
                        {",5", "0,5"}}) {
    EXPECT_EQ(d(c.text).to_string(), c.printed) << c.text;
  }
  // The limits are 20 integer digits and 18 decimals: the long entries here have 21 and 19, one
  // too many each, while the longest accepted number above uses both limits in full.
  for (const std::string_view bad :
       {"", "-", ",", "1,2,3", "1 000", "12a", "123456789012345678901", "0,1234567890123456789", "--1"}) {
    EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
  }
  EXPECT_EQ(Decimal::from_units(-12345, 2), d("-123,45"));
  // The smallest 64-bit integer has no positive counterpart in its own type, so the magnitude must
  // not be formed by plain signed negation.
  EXPECT_EQ(Decimal::from_units(INT64_MIN, 0).to_string(), "-9223372036854775808");
  EXPECT_LT(d("-2"), d("-1,5"));
  EXPECT_LT(d("-0,01"), d("0"));
  EXPECT_GT(d("10"), d("9,99"));
}

TEST(Decimal, AssignToItemRoundsOrCutsAndDropsHighDigits) {
  struct Case {
    std::string_view value;
    Rounding rounding;
    std::string_view stored;
    bool fits;
  };
  for (const Case& c : {
           Case{"0,005", half_up, "0,01", true},
           {"0,004999", half_up, "0,00", true},
           {"49,975", half_up, "49,98", true},
           {"49,979", truncate, "49,97", true},
           {"-1,505", half_up, "1,51", true},  // the sign is dropped, the magnitude rounded up
           {"-1,505", truncate, "1,50", true},
           {"123456,78", half_up, "23456,78", false},
           {"99999,995", half_up, "0,00", false},  // rounding carries into a sixth digit
           {"99999,994", half_up, "99999,99", true},
       }) {
    // An assignment stores something even when the value does not fit: 123456,78 has six integer
    // digits for five places and leaves 23456,78.
    EXPECT_EQ(Amount(d(c.value), c.rounding).to_string(), c.stored) << c.value;
    // The fit is judged after rounding, so 99999,995 fails as 100000,00. A lost sign does not
    // count as a misfit: -1,505 fits although 1,51 is stored.
    EXPECT_EQ(Amount::fits(d(c.value), c.rounding), c.fits) << c.value;
  }
}

TEST(Decimal, SignedItemsKeepTheSign) {
  EXPECT_EQ(Register(d("-1,000000005"), half_up).to_string(), "-1,00000001");
  EXPECT_EQ(Register(d("-0,000000001"), truncate).to_string(), "0,00000000");  // no negative zero
  EXPECT_FALSE(Register(d("-0,000000001"), truncate).negative());
  // The extra parentheses keep the commas of the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((Item<2, 0, Sign::kept>(d("-123"), truncate).to_string()), "-23");
  // Eleven integer digits for an item of ten; the value in the next check fills all ten digits and
  // eight decimals and still fits.
  EXPECT_FALSE(Register::fits(d("-10000000000"), truncate));
  EXPECT_TRUE(Register::fits(d("-9999999999,99999999"), truncate));
}

TEST(Decimal, ItemDigitsForFilesAndPrinting) {
  // The digits come without a separator and with leading zeros: five integer digits 01234, then
  // the two decimals 50.
  EXPECT_EQ(std::string(Amount(d("1234,5"), half_up).digits().data(), 7), "0123450");
  EXPECT_EQ(std::string(Percent(d("5"), half_up).digits().data(), 2), "05");
  EXPECT_EQ(Percent::from_digits("30")->value(), d("30"));
  EXPECT_EQ(Percent::from_digits("  ")->value(), d("0"));  // blank digits count as 0
  EXPECT_EQ(Amount::from_digits("0004998")->value(), d("49,98"));
  // The text must have exactly as many characters as the item has digits, so a single 3 is refused
  // for a two-digit item rather than padded.
  EXPECT_FALSE(Percent::from_digits("3").has_value());
  EXPECT_FALSE(Percent::from_digits("3x").has_value());
}

// The amounts of the contract: line total = price * quantity, line net = total / 115 *
// 100, VAT = total - net, each rounded half up to 2 decimals.
TEST(Decimal, ContractLineArithmetic) {
  struct Case {
    std::string_view price, quantity, total, net, vat;
  };
  // Traced for 19,99 x 2,50: the product 49,975 becomes 49,98, then 49,98 * 100 / 115 = 43,4608...
  // becomes 43,46, and the VAT is the remaining 6,52. Taking the VAT as a difference makes net and
  // VAT add up to the total again.
  const auto hundred = Decimal::from_integer(100), divisor = Decimal::from_integer(115);
  for (const Case& c : {Case{"1,00", "1,00", "1,00", "0,87", "0,13"},
                        {"115,00", "1,00", "115,00", "100,00", "15,00"},
                        {"0,01", "0,50", "0,01", "0,01", "0,00"},
                        {"19,99", "2,50", "49,98", "43,46", "6,52"},
                        {"10,00", "3,00", "30,00", "26,09", "3,91"},
                        {"99999,99", "999,99", "98990,00", "", ""}}) {
    const Amount total(multiply(d(c.price), d(c.quantity), 2, half_up), half_up);
    EXPECT_EQ(total.to_string(), c.total) << c.price << " x " << c.quantity;
    // The row without a net tests the overflow alone: 99999,99 * 999,99 = 99998990,0001, of which
    // the item keeps 98990,00.
    if (c.net.empty()) continue;
    const Amount net(multiply_divide(total.value(), hundred, divisor, 2, half_up), half_up);
    const Amount vat(total.value() - net.value(), half_up);
    EXPECT_EQ(net.to_string(), c.net) << c.price;
    EXPECT_EQ(vat.to_string(), c.vat) << c.price;
  }
}

TEST(Decimal, TotalsWrapAndDifferencesLoseTheirSign) {
  Cents total;
  // The full sum would be 1499999,85. The item holds six integer digits, so the eleventh addition
  // reaches 1099999,89, is stored as 99999,89, and the sum goes on from there.
  for (int i = 0; i < 15; ++i) total.assign(total.value() + d("99999,99"), truncate);
  EXPECT_EQ(total.to_string(), "499999,85");
  EXPECT_EQ(Cents(d("10,00") - d("12,50"), truncate).to_string(), "2,50");

  // Down payment: gross total / 100 * percentage, rounded half up.
  const auto down_payment = [](std::string_view gross, int percent) {
    // One call multiplies and divides, so rounding happens once, on the final quotient. For 0,01
    // at 50 percent that is 0,005, which half up turns into 0,01.
    return Amount(multiply_divide(d(gross), Decimal::from_integer(percent), Decimal::from_integer(100), 2, half_up),
                  half_up)
        .to_string();
  };
  EXPECT_EQ(down_payment("1150,00", 30), "345,00");
  EXPECT_EQ(down_payment("1150,00", 33), "379,50");
  EXPECT_EQ(down_payment("0,01", 50), "0,01");
}

TEST(Decimal, CalculatorArithmetic) {
  EXPECT_EQ(divide(d("2"), d("3"), 8, truncate), d("0,66666666"));
  EXPECT_EQ(divide(d("2"), d("3"), 8, half_up), d("0,66666667"));
  EXPECT_EQ(divide(d("-2"), d("3"), 8, half_up), d("-0,66666667"));
  EXPECT_EQ(multiply(d("-0,5"), d("-0,5"), 8, truncate), d("0,25"));
  // The exact product is 0,000000005, half a unit of the eighth decimal: cut it is zero, rounded
  // half up it is one whole unit.
  EXPECT_EQ(multiply(d("0,00000001"), d("0,5"), 8, truncate), d("0"));
  EXPECT_EQ(multiply(d("0,00000001"), d("0,5"), 8, half_up), d("0,00000001"));
  // The product 99999999990 has eleven integer digits and a register holds ten; the next line
  // gives 9999999999, which just fits.
  EXPECT_FALSE(Register::fits(multiply(d("9999999999"), d("10"), 8, truncate), truncate));
  EXPECT_TRUE(Register::fits(multiply(d("999999999,9"), d("10"), 8, truncate), truncate));
  // Division by zero raises nothing. It returns a value marked invalid, and the fit check refuses
  // such a value, so a caller can test once at the end of a calculation.
  EXPECT_FALSE(divide(d("7"), d("0"), 8, truncate).valid());
  EXPECT_FALSE(Register::fits(divide(d("7"), d("0"), 8, truncate), truncate));
  EXPECT_EQ(multiply_divide(d("-200"), d("10"), d("100"), 8, half_up), d("-20"));
  EXPECT_EQ(multiply_divide(d("50"), d("100"), d("200"), 8, half_up), d("25"));
  EXPECT_FALSE(multiply_divide(d("50"), d("100"), d("0"), 8, half_up).valid());
  EXPECT_EQ(multiply_divide(d("1"), d("-1"), d("-3"), 3, half_up), d("0,333"));
  // The largest products of two registers still fit into a Decimal.
  const auto big = d("9999999999,99999999");
  // The exact square is 99999999999999999800,0000000000000001. It uses all 20 integer digits, and
  // cutting at eight decimals removes the last 1.
  EXPECT_TRUE(multiply(big, big, 8, truncate).valid());
  EXPECT_EQ(multiply(big, big, 8, truncate).to_string(), "99999999999999999800");
}

TEST(Decimal, OverflowKeepsLowDigitsAndMarksTheResult) {
  const auto max = d("99999999999999999999,999999999999999999");
  const auto sum = max + d("0,000000000000000002");
  EXPECT_FALSE(sum.valid());
  // The exact sum is 10^20 plus one unit of the 18th decimal, and the leading 1 is dropped.
  // Equality looks at the number alone: the marked sum equals the unmarked parsed value.
  EXPECT_EQ(sum, d("0,000000000000000001"));
  EXPECT_FALSE((sum - sum).valid());  // the mark sticks
  // Rounding can overflow as well: without decimals this value becomes 10^20, which needs a 21st
  // digit.
  EXPECT_FALSE(max.rounded(0, half_up).valid());
  // The full product is 12345678901234567890000, 23 digits long; its last six are the 890000
  // expected below.
  const auto product = multiply(d("12345678901234567890"), d("1000"), 0, truncate);
  EXPECT_FALSE(product.valid());
  EXPECT_EQ(Whole(product, truncate).to_string(), "890000");  // the low digits are right
  EXPECT_FALSE(Whole::fits(product, truncate));
}

// Products and quotients against plain 64-bit integer arithmetic on small values.
TEST(Decimal, MultiplyAndDivideAgreeWithIntegerArithmetic) {
  // A fixed seed gives the same sequence in each run, so a failing pair can be reproduced.
  std::mt19937_64 rng(42);
  // The bounds keep the reference itself exact: a * b reaches at most 4 * 10^12 in size, far
  // inside 64 bits.
  std::uniform_int_distribution<std::int64_t> dist(-2'000'000, 2'000'000);
  const auto rounded_div = [](std::int64_t n, std::int64_t q, Rounding r) {  // n / q, half away from zero
    std::int64_t res = n / q, rem = n % q;
    // C++ division cuts toward zero, so a remainder of at least half the divisor moves the result
    // one further away from zero. The direction comes from the operands because the quotient may
    // be 0 and carry no sign: -50 / 100 gives 0 with remainder -50, and becomes -1.
    if (r == Rounding::half_up && 2 * (rem < 0 ? -rem : rem) >= (q < 0 ? -q : q)) res += ((n < 0) != (q < 0)) ? -1 : 1;
    return res;
  };
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t a = dist(rng), b = dist(rng);  // both with 2 decimals
    for (const Rounding r : {truncate, half_up}) {
      // a * b has 4 decimals; round to 2.
      EXPECT_EQ(multiply(Decimal::from_units(a, 2), Decimal::from_units(b, 2), 2, r),
                Decimal::from_units(rounded_div(a * b, 100, r), 2))
          << a << " * " << b;
      if (b == 0) continue;
      // a / b to 3 decimals: a * 1000 / b.
      EXPECT_EQ(divide(Decimal::from_units(a, 2), Decimal::from_units(b, 2), 3, r),
                Decimal::from_units(rounded_div(a * 1000, b, r), 3))
          << a << " / " << b;
    }
  }
}

// The fast divisions (64-bit limbs, powers of ten) against plain shift-and-subtract.
TEST(Decimal, WideDivisionsAgree) {
  std::mt19937_64 rng(99);
  const auto random_u256 = [&] {
    // A width of 1 to 256 bits is drawn first, since unshifted random values would almost all be
    // close to full width and leave short numbers untested.
    const int bits = static_cast<int>(rng() % 256) + 1;
    wide::U256 v{(u128(rng()) << 64) | rng(), (u128(rng()) << 64) | rng()};
    return wide::shr(v, 256 - bits);
  };
  const auto slow = [](wide::U256 n, wide::U256 d) {  // one bit at a time
    wide::U256 q{}, r{};
    // Long division from the top bit down. The remainder never exceeds the bits of n taken so far,
    // so shifting it cannot lose a top bit even for a divisor of full width.
    for (int i = 255; i >= 0; --i) {
      r = wide::shl1(r);
      if (wide::bit(n, i)) r.lo |= 1;
      if (r >= d) {
        r = wide::sub(r, d);
        q = wide::with_bit(q, i);
      }
    }
    return wide::DivMod{q, r};
  };
  for (int i = 0; i < 3000; ++i) {
    const auto n = random_u256();
    // Exponents run from 0 to 38; 10^38 is the largest power of ten below 2^128.
    const int k = static_cast<int>(rng() % 39);
    const auto [q, r] = wide::divmod_pow10(n, k);
    const auto [sq, sr] = slow(n, wide::U256{wide::pow10(k)});
    ASSERT_TRUE(q == sq && r == sr) << "10^" << k;
    // The random shift varies the size of the divisor, and setting the lowest bit keeps it from
    // being zero.
    const std::uint64_t d = (rng() >> (rng() % 64)) | 1;
    const auto [q64, r64] = wide::divmod(n, wide::U256{d});
    const auto [sq64, sr64] = slow(n, wide::U256{d});
    ASSERT_TRUE(q64 == sq64 && r64 == sr64) << d;
    auto big = random_u256();
    big.lo |= 1;
    const auto [qb, rb] = wide::divmod(n, big);
    const auto [sqb, srb] = slow(n, big);
    ASSERT_TRUE(qb == sqb && rb == srb);
  }
}

TEST(Decimal, SquareRootIsTruncatedExactly) {
  struct Case {
    std::string_view value;
    int decimals;
    std::string_view root;
  };
  // Roots are cut, not rounded: the root of 9999999999,99999999 is 99999,99999999999999995, which
  // rounding to eight decimals would turn into 100000.
  for (const Case& c : {Case{"9", 8, "3"},
                        {"0", 8, "0"},
                        {"2", 8, "1,41421356"},
                        {"0,01", 8, "0,1"},
                        {"0,00000001", 8, "0,0001"},
                        {"9999999999,99999999", 8, "99999,99999999"},
                        {"99999999999999999999,999999999999999999", 18, "9999999999,999999999999999999"},
                        {"2", 0, "1"},
                        {"0,000000000000000001", 18, "0,000000001"}}) {
    EXPECT_EQ(sqrt(d(c.value), c.decimals), d(c.root)) << c.value;
  }
  EXPECT_FALSE(sqrt(d("-4"), 8).valid());
  EXPECT_TRUE(sqrt(d("-0"), 8).valid());

  // r = root to 8 decimals satisfies r^2 <= x < (r + 10^-8)^2.
  std::mt19937_64 rng(7);
  const auto ulp = d("0,00000001");
  for (int i = 0; i < 500; ++i) {
    const auto x = Decimal::from_magnitude(false, (u128(rng()) << 40) ^ rng(), 8);
    const auto r = sqrt(x, 8);
    // Both squares are exact here: a root with eight decimals has a square with at most sixteen,
    // so asking for 18 cuts nothing that could blur the comparison.
    EXPECT_LE(multiply(r, r, 18, truncate), x) << x;
    EXPECT_GT(multiply(r + ulp, r + ulp, 18, truncate), x) << x;
  }
}

TEST(NumberForm, WriteAndReadBack) {
  struct Case {
    std::string_view value, form;
  };
  for (const Case& c : {
           Case{"1234,56", "+000000000000001234560000000000000"},
           {"-0,5", "-000000000000000000500000000000000"},
           {"0", "+000000000000000000000000000000000"},
           {"999999999999999999,999999999999999", "+999999999999999999999999999999999"},
       }) {
    const Value v = to_number_form(d(c.value));
    // The form is a sign, 18 integer digits and 15 decimals without a comma, 34 bytes in all; the
    // 46 bytes after it are blanks.
    EXPECT_EQ(std::string_view(v.data(), 34), c.form) << c.value;
    EXPECT_EQ(std::string_view(v.data() + 34, 46), std::string(46, ' '));
    EXPECT_EQ(read_number_form({v.data(), v.size()}), d(c.value)) << c.value;
  }
  // Further decimals are cut, integer digits beyond 18 dropped, a negative zero is '+'.
  EXPECT_EQ(std::string_view(to_number_form(d("1,0000000000000009")).data(), 34), "+000000000000000001000000000000000");
  // Of the 20 integer digits the leading 12 are dropped, and the digit after the remaining 18 is
  // the first decimal.
  EXPECT_EQ(std::string_view(to_number_form(d("-12345678901234567890,5")).data(), 20), "-3456789012345678905");
  EXPECT_EQ(to_number_form(d("-0,0000000000000001"))[0], '+');
}

TEST(NumberForm, ReadsLenientlyButRejectsWhatIsNoNumber) {
  EXPECT_EQ(read_number_form("+00000000000000001200"), d("12"));                             // short: decimals 0
  EXPECT_EQ(read_number_form(std::string(17, ' ') + "12" + std::string(15, ' ')), d("12"));  // blanks as zeros
  // Only the first 34 bytes count: sign, 18 integer digits, the decimal 5 and 14 blanks. What
  // follows is ignored.
  EXPECT_EQ(read_number_form("-" + std::string(16, '0') + "15" + "5" + std::string(14, ' ') + "garbage"), d("-15,5"));
  EXPECT_FALSE(read_number_form("+0000000000000001").has_value());  // not even 19 bytes
  EXPECT_FALSE(read_number_form("*000000000000000012").has_value());
  EXPECT_FALSE(read_number_form("+00000000000000001,500000000000000").has_value());
  // The explicit length keeps the NUL in the view. With 19 bytes the text is long enough, so the
  // NUL itself must cause the refusal.
  EXPECT_FALSE(read_number_form(std::string_view("+00000000000000001\0", 19)).has_value());
}

}  // namespace
}  // namespace platform::runtime
