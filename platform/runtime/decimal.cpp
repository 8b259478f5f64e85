/*
 * Turns a Decimal into text and into a fixed-width form of sign, digits and blanks, and reads that
 * form back. Both writers split off whole-number digits and share one routine that pads them with
 * zeros. The form holds no decimal separator; its place follows from the digit counts alone. The
 * valid() mark is not written to the form either.
 */
#include "platform/runtime/decimal.h"

#include <algorithm>

#include "platform/runtime/number_form.h"

namespace platform::runtime {
namespace {

// The `count` low decimal digits of `v`, most significant first.
void append_digits(std::string& out, u128 v, int count) {
  std::string digits(static_cast<std::size_t>(count), '0');
  for (int i = count - 1; i >= 0 && v != 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  out += digits;
}

}  // namespace

std::string Decimal::to_string() const {
  std::string s = negative_ ? "-" : "";
  const u128 whole = magnitude_ / unit;
  u128 fraction = magnitude_ % unit;
  int count = 0;
  for (u128 w = whole; w != 0; w /= 10) ++count;
  append_digits(s, whole, count == 0 ? 1 : count);
  if (fraction != 0) {
    int kept = scale;
    // 0,05 is 5 * 10^16 units: sixteen zeros go, `kept` ends at 2 and padding gives "05". A
    // fraction of 0 would never leave this loop, hence the test above.
    while (fraction % 10 == 0) {
      fraction /= 10;
      --kept;
    }
    s += ',';
    append_digits(s, fraction, kept);
  }
  return s;
}

std::ostream& operator<<(std::ostream& os, const Decimal& d) {
  os << d.to_string();
  if (!d.valid()) os << '!';
  return os;
}

void write_number_form(const Decimal& v, std::span<char, value_length> value) {
  constexpr int digits = static_cast<int>(number_form_integer_digits + number_form_decimals);
  std::string text(1, v.negative() ? '-' : '+');
  // The remainder drops integer digits that do not fit, so the zero test below sees just the
  // digits written.
  const u128 units = v.magnitude(static_cast<int>(number_form_decimals), Rounding::truncate) % wide::pow10(digits);
  append_digits(text, units, digits);
  std::fill(value.begin(), value.end(), ' ');
  std::copy(text.begin(), text.end(), value.begin());
  // Dropped digits can leave zero of a negative value; zero is written with a plus.
  if (units == 0) value[0] = '+';
}

Value to_number_form(const Decimal& v) {
  Value value{};
  write_number_form(v, value);
  return value;
}

std::optional<Decimal> read_number_form(std::string_view value) {
  constexpr std::size_t sign_and_integer = 1 + number_form_integer_digits;
  constexpr std::size_t end = sign_and_integer + number_form_decimals;
  if (value.size() < sign_and_integer) return std::nullopt;
  const char sign = value[0];
  if (sign != '+' && sign != '-' && sign != ' ') return std::nullopt;
  u128 units = 0;
  for (std::size_t i = 1; i < end; ++i) {
    // Decimals missing at the end count as 0, and so do blanks among the digits: "1 2" counts as
    // 102.
    const char c = i < value.size() ? value[i] : '0';
    if (c != ' ' && (c < '0' || c > '9')) return std::nullopt;
    units = units * 10 + static_cast<u128>(c == ' ' ? 0 : c - '0');
  }
  return Decimal::from_magnitude(sign == '-', units, static_cast<int>(number_form_decimals));
}

}  // namespace platform::runtime
