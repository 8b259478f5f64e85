#pragma once
// Fixed-width decimal items as the programs store them: I integer digits and D decimals
// (written I+D: 5+2 holds 0,00 .. 99.999,99), unsigned unless the item keeps its sign.
//
//   platform::runtime::Item<5, 2> line_total;                       // an amount, 5+2, unsigned
//   line_total.assign(multiply(price.value(), qty.value(), 2, Rounding::half_up),
//                     Rounding::half_up);
//   platform::runtime::Item<10, 8, platform::runtime::Sign::kept> accumulator;  // the calculator's registers
//   if (!decltype(accumulator)::fits(result, Rounding::truncate)) { /* overflow */ }
//   line_total.digits();                                   // "0004998": for files and print
//
// Storing a value (assign):
//   - rounds half up or truncates to D decimals, as the caller says;
//   - drops excess high-order integer digits without notice: 123.456,78 into 5+2 keeps
//     23.456,78 (fits() tells beforehand whether anything would be dropped);
//   - keeps the sign only when the item says Sign::kept; otherwise the magnitude is
//     stored (-1,50 becomes 1,50).
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/runtime/decimal.h"

namespace platform::runtime {

enum class Sign : std::uint8_t { dropped, kept };

template <int I, int D, Sign S = Sign::dropped>
class Item {
  static_assert(I >= 0 && D >= 0 && I + D >= 1, "an item has at least one digit");
  static_assert(I <= Decimal::max_integer_digits && D <= Decimal::scale, "wider than a Decimal");

 public:
  static constexpr int integer_digits = I;
  static constexpr int decimals = D;
  static constexpr int width = I + D;  // digits stored
  static constexpr bool is_signed = S == Sign::kept;

  constexpr Item() = default;  // 0
  constexpr Item(const Decimal& v, Rounding r) { assign(v, r); }

  constexpr Item& assign(const Decimal& v, Rounding r) {
    units_ = v.magnitude(D, r) % limit;
    negative_ = is_signed && v.negative() && units_ != 0;
    return *this;
  }
  // True when assign(v, r) keeps every integer digit of v and v is a valid result.
  [[nodiscard]] static constexpr bool fits(const Decimal& v, Rounding r) {
    return v.valid() && v.magnitude(D, r) < limit;
  }

  [[nodiscard]] constexpr Decimal value() const { return Decimal::from_magnitude(negative_, units_, D); }
  [[nodiscard]] constexpr bool negative() const { return negative_; }
  [[nodiscard]] constexpr bool is_zero() const { return units_ == 0; }

  // The I + D digits of the magnitude, most significant first ("0000087" for 0,87 in 5+2).
  [[nodiscard]] constexpr std::array<char, width> digits() const {
    std::array<char, width> out{};
    u128 v = units_;
    for (int i = width - 1; i >= 0; --i) {
      out[static_cast<std::size_t>(i)] = static_cast<char>('0' + static_cast<int>(v % 10));
      v /= 10;
    }
    return out;
  }
  // The item from exactly I + D digit characters, as a file keeps them; a blank counts as
  // 0. Anything else (a wrong length, other characters) gives nullopt.
  [[nodiscard]] static constexpr std::optional<Item> from_digits(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(width)) return std::nullopt;
    u128 v = 0;
    for (const char c : text) {
      if (c != ' ' && (c < '0' || c > '9')) return std::nullopt;
      v = v * 10 + static_cast<u128>(c == ' ' ? 0 : c - '0');
    }
    Item item;
    item.units_ = v;
    return item;
  }

  // "0,87", "-12,50000000": all D decimals.
  [[nodiscard]] std::string to_string() const {
    const auto d = digits();
    std::string s = negative_ ? "-" : "";
    std::size_t first = 0;
    while (first + 1 < static_cast<std::size_t>(I) && d[first] == '0') ++first;
    s.append(d.data() + first, static_cast<std::size_t>(I) - first);
    if (I == 0) s += '0';
    if (D > 0) {
      s += ',';
      s.append(d.data() + I, static_cast<std::size_t>(D));
    }
    return s;
  }

  friend constexpr bool operator==(const Item&, const Item&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Item& item) { return os << item.to_string(); }

 private:
  static constexpr u128 limit = wide::pow10(width);

  u128 units_ = 0;  // magnitude in 10^-D units, below 10^(I + D)
  bool negative_ = false;
};

}  // namespace platform::runtime
