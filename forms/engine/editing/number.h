#pragma once
// Numbers in numeric and decimal fields: reading the integer part out of a field's
// content, writing it back, the form drawn on the screen, and the 80-byte value layout
// that fdgetvalue and fdputvalue exchange with the caller.
//
// Content of a numeric field (L bytes): the number right-aligned, leading zeros as
// blanks, the units digit always present, a "-" directly before the first digit when
// negative (" 0", "  -12"). A decimal field's content is such an integer part of I
// bytes, the separator byte and D decimal digits ("     0,00"). Group separators are
// never stored.
//
// Every function takes the content as it is in the mask and stays inside the spans it
// is given, whatever bytes they hold.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

#include "forms/engine/mask.h"

namespace forms::editing {

inline constexpr int max_digits = 18;
inline constexpr std::uint64_t number_modulus = 1'000'000'000'000'000'000ULL;  // 10^18
inline constexpr std::size_t max_decimals = 15;                                // decimals the value layout carries
inline constexpr std::size_t value_width = 80;

// A whole number of up to 18 digits with its sign. Negative zero exists: "-0" is how
// the integer part of a decimal field holds the sign of -0,50.
struct Number {
  bool negative = false;
  std::uint64_t magnitude = 0;  // below 10^18
  friend bool operator==(const Number&, const Number&) = default;
};
std::ostream& operator<<(std::ostream&, const Number&);

// Number of significant digits: 0 for zero.
[[nodiscard]] int digit_count(std::uint64_t magnitude);

// What the engine needs to know about a numeric or decimal field.
struct NumberLayout {
  std::size_t int_digits = 0;    // I: stored positions of the integer part (L of a numeric field)
  std::size_t dec_digits = 0;    // D (0 for a numeric field)
  std::uint8_t separator = ',';  // typed to reach the decimals; selects the group separator
  std::uint8_t flags = 0;        // mask::number_flags
  bool decimal = false;          // a decimal field: separator byte and decimals follow

  [[nodiscard]] constexpr std::size_t content_length() const {
    return decimal ? int_digits + 1 + dec_digits : int_digits;
  }
  [[nodiscard]] constexpr bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
  [[nodiscard]] constexpr bool signed_field() const { return has(mask::number_flags::signed_field); }
  // The group separator shown every three digits with bit 6: "." for a "," field.
  [[nodiscard]] constexpr std::uint8_t group_separator() const { return separator == ',' ? '.' : ','; }
  // Most digits the user can give the number: I, one fewer in a signed field, at most 18.
  [[nodiscard]] constexpr int digit_limit() const {
    const std::size_t n = signed_field() ? (int_digits == 0 ? 0 : int_digits - 1) : int_digits;
    return n > static_cast<std::size_t>(max_digits) ? max_digits : static_cast<int>(n);
  }
};

// The layout of a numeric or decimal field record (a numeric field's separator is ",").
[[nodiscard]] NumberLayout number_layout(const mask::Record& r);

// Reads an integer part: each digit is appended (leading zeros count for nothing), a "-"
// anywhere makes the number negative, a "+" positive again, every other byte is
// ignored. Beyond 18 digits the leading ones are lost.
[[nodiscard]] Number read_integer(std::span<const std::uint8_t> text);

// Writes `n` right-aligned into `out`: leading blanks, "-" directly before the first
// digit, the units digit always present. When the number is too long the leading
// digits are lost; a negative number keeps its "-" in the first position (a field of
// one position keeps the units digit).
void write_integer(std::span<std::uint8_t> out, Number n);

// True when `n` can be written into `positions` cells without losing a digit or the sign.
[[nodiscard]] bool fits(Number n, std::size_t positions);

// Whether `n` can be held by the field: at most digit_limit() digits, and for a
// negative number room for the "-".
[[nodiscard]] bool fits(const NumberLayout& layout, Number n);

// --- display ---

// Group separators shown in the integer part: (I - 1) / 3, or (I - 2) / 3 in a signed
// field, both rounded down; 0 without bit 6.
[[nodiscard]] std::size_t separator_count(const NumberLayout& layout);
// Cells of the drawn integer part: I plus the group separators.
[[nodiscard]] std::size_t integer_width(const NumberLayout& layout);
// Cells of the whole drawn field: the integer part, for a decimal field also the
// separator and the D decimals.
[[nodiscard]] std::size_t display_width(const NumberLayout& layout);

// Draws the field into `out`: the rightmost integer_width() cells of the 18-digit
// edited form of the integer part (flags bits 4, 2, 6 and 0), then for a decimal field
// the stored separator byte and the decimals. With `editing` and bit 7 the leading
// blanks are dropped and the cells start at the first one, blanks filling the rest.
// Writes min(display_width(), out.size()) cells and returns display_width().
std::size_t render(const NumberLayout& layout, std::span<const std::uint8_t> content, bool editing,
                   std::span<std::uint8_t> out);

// Leading blank cells of the drawn integer part (what bit 7 drops while editing).
[[nodiscard]] std::size_t leading_blanks(const NumberLayout& layout, std::span<const std::uint8_t> content);

// --- the 80-byte value layout ---
// Bytes 1-19: "+" or "-" and 18 digits. A decimal field adds in bytes 20-34 fifteen
// decimals, left-aligned and filled with "0". Everything after is blank.

// fdgetvalue: the field's content as a value.
void to_value(const NumberLayout& layout, std::span<const std::uint8_t> content, std::span<char, value_width> value);
// fdputvalue: the value stored into the content. The number is bytes 1-19 read like an
// integer part; the first D bytes of 20-34 replace the decimals, anything but a digit
// becoming "0". The separator byte is kept.
void from_value(const NumberLayout& layout, std::span<const char, value_width> value, std::span<std::uint8_t> content);

}  // namespace forms::editing
