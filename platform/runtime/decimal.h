#pragma once
// Exact decimal arithmetic. No floating point anywhere.
//
// A Decimal is a signed number with 18 decimals and up to 20 integer digits, held exactly
// (a 128-bit count of 10^-18 units). Sums and differences are exact. Products, quotients
// and roots are worked out exactly and then rounded once, to the number of decimals the
// caller asks for (0..18):
//
//   Rounding::half_up   a 5 or more in the first dropped decimal rounds the magnitude up
//                       (0,005 -> 0,01; -0,005 -> -0,01)
//   Rounding::truncate  the dropped decimals are cut off (towards zero)
//
//   using platform::runtime::Decimal, platform::runtime::Rounding;
//   const Decimal gross = *Decimal::parse("19,99"), qty = *Decimal::parse("2,5");
//   multiply(gross, qty, 2, Rounding::half_up);                 // 49,98 (49,975 rounds up)
//   multiply_divide(gross, Decimal::from_integer(100), Decimal::from_integer(115), 2,
//                   Rounding::half_up);                          // gross / 115 * 100: 17,38
//   divide(acc, operand, 8, Rounding::truncate);                 // cut after the 8th decimal
//   sqrt(Decimal::from_integer(2), 8);                           // 1,41421356 (truncated)
//
// Results whose integer part needs more than 20 digits keep their low 20 integer digits
// and are marked not valid(); so are a division by zero (result 0) and the root of a
// negative number (result 0). The mark sticks through further arithmetic. Storing a value
// into a fixed-width item (item.h) drops high-order digits the same way, and Item::fits()
// tells whether anything would be lost, the mark included.
#include <compare>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/runtime/wide.h"

namespace platform::runtime {

enum class Rounding : std::uint8_t { truncate, half_up };

class Decimal;
namespace detail {
// `units` counted in 10^-decimals, possibly far too large: keeps the low digits.
constexpr Decimal from_rounded(bool negative, wide::U256 units, int decimals, bool valid);
}  // namespace detail

class Decimal {
 public:
  static constexpr int scale = 18;               // decimals of every Decimal
  static constexpr int max_integer_digits = 20;  // integer digits held; more are dropped

  constexpr Decimal() = default;  // 0

  [[nodiscard]] static constexpr Decimal from_integer(std::int64_t v) { return from_units(v, 0); }
  // `units` counted in 10^-decimals: from_units(12345, 2) is 123,45. decimals 0..18.
  [[nodiscard]] static constexpr Decimal from_units(std::int64_t units, int decimals);
  // A magnitude and a sign: `units` counted in 10^-decimals. More than 20 integer digits
  // keep their low digits and are marked not valid.
  [[nodiscard]] static constexpr Decimal from_magnitude(bool negative, u128 units, int decimals);
  // "12", "-0,005", "+1234.5": optional sign, at least one digit, optional ',' or '.' and
  // up to 18 decimals; at most 20 integer digits. Nothing else (no blanks, no grouping).
  [[nodiscard]] static constexpr std::optional<Decimal> parse(std::string_view text);

  [[nodiscard]] constexpr bool negative() const { return negative_; }
  [[nodiscard]] constexpr bool is_zero() const { return magnitude_ == 0; }
  // False when an operation lost high-order digits or had no result (see above).
  [[nodiscard]] constexpr bool valid() const { return valid_; }

  // The magnitude as a whole number of 10^-decimals units, rounded as asked. The digits of
  // an item or a printed amount come from here.
  [[nodiscard]] constexpr u128 magnitude(int decimals, Rounding r) const;

  [[nodiscard]] constexpr Decimal abs() const { return with(false, magnitude_, valid_); }
  [[nodiscard]] constexpr Decimal operator-() const { return with(!negative_, magnitude_, valid_); }
  // Rounded or cut to `decimals` (0..18).
  [[nodiscard]] constexpr Decimal rounded(int decimals, Rounding r) const {
    return from_magnitude(negative_, magnitude(decimals, r), decimals).marked(valid_);
  }

  friend constexpr Decimal operator+(const Decimal& a, const Decimal& b);
  friend constexpr Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }
  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }

  // Compares the values; the valid() mark is not part of the value.
  friend constexpr bool operator==(const Decimal& a, const Decimal& b) {
    return a.negative_ == b.negative_ && a.magnitude_ == b.magnitude_;
  }
  friend constexpr std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  // "-49,975", "0,5", "12": decimal comma, no trailing decimal zeros, no grouping.
  [[nodiscard]] std::string to_string() const;

  // The raw count of 10^-18 units (for the arithmetic below).
  [[nodiscard]] constexpr u128 units() const { return magnitude_; }

 private:
  static constexpr u128 unit = wide::pow10(scale);  // 1 in units
  static constexpr u128 limit = wide::pow10(38);    // first magnitude that does not fit

  [[nodiscard]] static constexpr Decimal with(bool negative, u128 magnitude, bool valid) {
    Decimal d;
    d.negative_ = negative && magnitude != 0;
    d.magnitude_ = magnitude;
    d.valid_ = valid;
    return d;
  }
  [[nodiscard]] constexpr Decimal marked(bool valid) const { return with(negative_, magnitude_, valid_ && valid); }

  friend constexpr Decimal detail::from_rounded(bool negative, wide::U256 units, int decimals, bool valid);

  u128 magnitude_ = 0;  // in 10^-18 units, below 10^38
  bool negative_ = false;
  bool valid_ = true;
};

// a * b, rounded once to `decimals`.
[[nodiscard]] constexpr Decimal multiply(const Decimal& a, const Decimal& b, int decimals, Rounding r);
// a / b, rounded once to `decimals`. b = 0 gives 0, not valid.
[[nodiscard]] constexpr Decimal divide(const Decimal& a, const Decimal& b, int decimals, Rounding r);
// a * b / c exactly, rounded once to `decimals` ("gross / 115 * 100", "total / 100 * percent").
// c = 0 gives 0, not valid.
[[nodiscard]] constexpr Decimal multiply_divide(const Decimal& a, const Decimal& b, const Decimal& c, int decimals,
                                                Rounding r);
// The square root, cut after `decimals` (exact: the true root with the later decimals
// dropped). A negative argument gives 0, not valid.
[[nodiscard]] constexpr Decimal sqrt(const Decimal& a, int decimals);

std::ostream& operator<<(std::ostream& os, const Decimal& d);  // to_string(), "!" appended when not valid

// ---------------------------------------------------------------------------------------
// Implementation.

namespace detail {
[[nodiscard]] constexpr int clamp_decimals(int d) { return d < 0 ? 0 : (d > Decimal::scale ? Decimal::scale : d); }

// The quotient of a division rounded as asked: up when at least half of d was dropped.
[[nodiscard]] constexpr wide::U256 rounded(wide::DivMod qr, wide::U256 d, Rounding r) {
  if (r == Rounding::half_up && qr.remainder >= wide::sub(d, qr.remainder))
    return wide::add(qr.quotient, wide::U256{1});
  return qr.quotient;
}
// n / d and n / 10^k, whole numbers, rounded as asked.
[[nodiscard]] constexpr wide::U256 round_quotient(wide::U256 n, wide::U256 d, Rounding r) {
  return rounded(wide::divmod(n, d), d, r);
}
[[nodiscard]] constexpr wide::U256 round_quotient_pow10(wide::U256 n, int k, Rounding r) {
  return rounded(wide::divmod_pow10(n, k), wide::U256{wide::pow10(k)}, r);
}

constexpr Decimal from_rounded(bool negative, wide::U256 units, int decimals, bool valid) {
  const u128 limit = wide::pow10(Decimal::max_integer_digits + decimals);
  if (units >= wide::U256{limit}) {
    units = wide::divmod(units, wide::U256{limit}).remainder;
    valid = false;
  }
  return Decimal::with(negative, units.lo * wide::pow10(Decimal::scale - decimals), valid);
}
}  // namespace detail

constexpr Decimal Decimal::from_magnitude(bool negative, u128 units, int decimals) {
  return detail::from_rounded(negative, wide::U256{units}, detail::clamp_decimals(decimals), true);
}

constexpr Decimal Decimal::from_units(std::int64_t units, int decimals) {
  const bool neg = units < 0;
  const u128 mag = neg ? u128(-(units + 1)) + 1 : u128(units);  // no overflow for INT64_MIN
  return from_magnitude(neg, mag, decimals);
}

constexpr std::optional<Decimal> Decimal::parse(std::string_view text) {
  bool neg = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    neg = text.front() == '-';
    text.remove_prefix(1);
  }
  u128 units = 0;
  int int_digits = 0, dec_digits = 0;
  bool separator = false;
  for (const char c : text) {
    if (c == ',' || c == '.') {
      if (separator) return std::nullopt;
      separator = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (separator ? ++dec_digits > scale : ++int_digits > max_integer_digits) return std::nullopt;
    units = units * 10 + static_cast<u128>(c - '0');
  }
  if (int_digits + dec_digits == 0) return std::nullopt;
  return with(neg, units * wide::pow10(scale - dec_digits), true);
}

constexpr u128 Decimal::magnitude(int d, Rounding r) const {
  d = detail::clamp_decimals(d);
  return detail::round_quotient_pow10(wide::U256{magnitude_}, scale - d, r).lo;
}

constexpr Decimal operator+(const Decimal& a, const Decimal& b) {
  const bool valid = a.valid_ && b.valid_;
  if (a.negative_ == b.negative_) {
    u128 sum = a.magnitude_ + b.magnitude_;  // below 2 * 10^38: no wrap
    const bool fits = sum < Decimal::limit;
    if (!fits) sum -= Decimal::limit;
    return Decimal::with(a.negative_, sum, valid && fits);
  }
  if (a.magnitude_ >= b.magnitude_) return Decimal::with(a.negative_, a.magnitude_ - b.magnitude_, valid);
  return Decimal::with(b.negative_, b.magnitude_ - a.magnitude_, valid);
}

constexpr std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  const auto by_magnitude = a.magnitude_ <=> b.magnitude_;
  return a.negative_ ? 0 <=> by_magnitude : by_magnitude;  // NOLINT(modernize-use-nullptr): 0 <=> x reverses x
}

constexpr Decimal multiply(const Decimal& a, const Decimal& b, int decimals, Rounding r) {
  decimals = detail::clamp_decimals(decimals);
  // a * b has 36 decimals; keep `decimals` of them.
  const auto units = detail::round_quotient_pow10(wide::mul(a.units(), b.units()), 2 * Decimal::scale - decimals, r);
  return detail::from_rounded(a.negative() != b.negative(), units, decimals, a.valid() && b.valid());
}

constexpr Decimal divide(const Decimal& a, const Decimal& b, int decimals, Rounding r) {
  decimals = detail::clamp_decimals(decimals);
  if (b.is_zero()) return detail::from_rounded(false, wide::U256{}, 0, false);
  const auto units = detail::round_quotient(wide::mul(a.units(), wide::pow10(decimals)), wide::U256{b.units()}, r);
  return detail::from_rounded(a.negative() != b.negative(), units, decimals, a.valid() && b.valid());
}

constexpr Decimal multiply_divide(const Decimal& a, const Decimal& b, const Decimal& c, int decimals, Rounding r) {
  decimals = detail::clamp_decimals(decimals);
  if (c.is_zero()) return detail::from_rounded(false, wide::U256{}, 0, false);
  // (A * B / 10^36) / (C / 10^18) in 10^-decimals units = A * B / (C * 10^(18 - decimals))
  const auto units = detail::round_quotient(wide::mul(a.units(), b.units()),
                                            wide::mul(c.units(), wide::pow10(Decimal::scale - decimals)), r);
  const bool negative = (a.negative() != b.negative()) != c.negative();
  return detail::from_rounded(negative, units, decimals, a.valid() && b.valid() && c.valid());
}

constexpr Decimal sqrt(const Decimal& a, int decimals) {
  decimals = detail::clamp_decimals(decimals);
  if (a.negative()) return detail::from_rounded(false, wide::U256{}, 0, false);
  // sqrt(A / 10^18) * 10^d = sqrt(A * 10^(2d - 18)); cutting A first does not change the
  // whole part of the root.
  const int shift = 2 * decimals - Decimal::scale;
  const wide::U256 n =
      shift >= 0 ? wide::mul(a.units(), wide::pow10(shift)) : wide::U256{a.units() / wide::pow10(-shift)};
  return detail::from_rounded(false, wide::isqrt(n), decimals, a.valid());
}

}  // namespace platform::runtime
