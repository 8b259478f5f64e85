#pragma once
// The caller's parameter fields: fixed-width digit text, blank-padded names and texts.
// Every helper stays inside the span it is given, whatever bytes the field holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace forms::fields {

// The number in a digit field. A field that holds anything but digits reads as its
// largest value (all nines), so that a blank position lies beyond the screen and the fit
// check moves the mask to the bottom-right corner, and a blank count is not zero.
template <std::size_t N>
[[nodiscard]] constexpr int read_number(std::span<const char, N> field) {
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') {
      int all_nines = 0;
      for (std::size_t i = 0; i < N; ++i) all_nines = all_nines * 10 + 9;
      return all_nines;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

template <std::size_t N>
[[nodiscard]] constexpr int read_number(std::span<char, N> field) {
  return read_number(std::span<const char, N>(field));
}

// Writes `value` as N digits with leading zeros; values outside 0..10^N - 1 are clamped.
template <std::size_t N>
constexpr void write_number(std::span<char, N> field, long long value) {
  long long limit = 1;
  for (std::size_t i = 0; i < N; ++i) limit *= 10;
  value = std::clamp(value, 0LL, limit - 1);
  for (std::size_t i = N; i-- > 0;) {
    field[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

inline void write_text(std::span<char> field, std::string_view text) {
  const std::size_t n = std::min(field.size(), text.size());
  std::copy_n(text.begin(), n, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

inline void write_bytes(std::span<char> field, std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min(field.size(), bytes.size());
  for (std::size_t i = 0; i < n; ++i) field[i] = static_cast<char>(bytes[i]);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

inline void blank(std::span<char> field) { std::fill(field.begin(), field.end(), ' '); }

// A record's name against the caller's blank-padded name field: equal when the field
// starts with the name and holds only blanks behind it (exact, case-sensitive).
[[nodiscard]] inline bool name_matches(std::string_view name, std::span<const char> field) {
  if (name.size() > field.size()) return false;
  if (!std::equal(name.begin(), name.end(), field.begin())) return false;
  return std::all_of(field.begin() + static_cast<std::ptrdiff_t>(name.size()), field.end(),
                     [](char c) { return c == ' '; });
}

// "J" or "j".
[[nodiscard]] constexpr bool yes(char c) { return c == 'J' || c == 'j'; }

// A screen position RRCC (mask origin, pointer cell).
struct Position {
  int row = 1;
  int col = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

[[nodiscard]] constexpr Position read_position(std::span<const char, 4> field) {
  return {read_number(field.first<2>()), read_number(field.last<2>())};
}
[[nodiscard]] constexpr Position read_position(std::span<char, 4> field) {
  return read_position(std::span<const char, 4>(field));
}

constexpr void write_position(std::span<char, 4> field, Position p) {
  write_number(field.first<2>(), p.row);
  write_number(field.last<2>(), p.col);
}

}  // namespace forms::fields
