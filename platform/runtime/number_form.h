#pragma once
// The mask access layer's number form: numbers travel in an 80-character value as
//   byte  1      sign, '+' or '-'
//   bytes 2-19   18 integer digits
//   bytes 20-34  15 decimal digits
//   bytes 35-80  blanks
// (bytes counted from 1).
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/runtime/decimal.h"

namespace platform::runtime {

inline constexpr std::size_t value_length = 80;
inline constexpr std::size_t number_form_integer_digits = 18;
inline constexpr std::size_t number_form_decimals = 15;
using Value = std::array<char, value_length>;

// Writes `v` into the value: decimals after the 15th are cut off, integer digits beyond
// 18 are dropped at the high end; zero is written with '+'.
void write_number_form(const Decimal& v, std::span<char, value_length> value);
[[nodiscard]] Value to_number_form(const Decimal& v);

// Reads a value in the number form. Blanks count as '0' digits (a blank sign as '+'), and
// a value shorter than 34 bytes has zero decimals where it ends; nullopt for anything
// that is not such a number (a shorter value than 19 bytes, other characters in bytes
// 1-34). Bytes 35 and later are not looked at.
[[nodiscard]] std::optional<Decimal> read_number_form(std::string_view value);

}  // namespace platform::runtime
