#pragma once
// Fixed-width, blank-padded text items as the programs keep them: names, values, digit
// fields such as key numbers and positions, address lines. An item is always exactly N
// bytes; setting it cuts longer text and pads shorter text with blanks, so nothing ever
// runs past it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace platform::runtime {

template <std::size_t N>
struct Text {
  static_assert(N > 0);
  static constexpr std::size_t size = N;
  std::array<char, N> bytes = blanks();

  constexpr Text() = default;
  constexpr Text(std::string_view s) { set(s); }  // NOLINT: implicit from a literal is the point
  constexpr Text& operator=(std::string_view s) {
    set(s);
    return *this;
  }

  static constexpr std::array<char, N> blanks() {
    std::array<char, N> a{};
    a.fill(' ');
    return a;
  }

  // Cut to N bytes, blank-padded.
  constexpr void set(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    std::copy_n(s.begin(), n, bytes.begin());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(n), bytes.end(), ' ');
  }
  // A number as N decimal digits with leading zeros; higher digits are dropped.
  constexpr void set_number(std::uint32_t v) {
    for (std::size_t i = N; i-- > 0;) {
      bytes[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
  }
  constexpr void blank() { bytes.fill(' '); }

  // The field as it stands, all N bytes.
  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), N}; }
  // Without trailing blanks.
  [[nodiscard]] constexpr std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return {bytes.data(), n};
  }
  [[nodiscard]] std::string str() const { return std::string(trimmed()); }
  [[nodiscard]] constexpr bool is_blank() const {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
  }
  // The value when all N bytes are decimal digits.
  [[nodiscard]] constexpr bool is_number() const {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  [[nodiscard]] constexpr std::uint32_t number() const {
    std::uint32_t v = 0;
    for (char c : bytes) v = v * 10 + static_cast<std::uint32_t>(c >= '0' && c <= '9' ? c - '0' : 0);
    return v;
  }

  [[nodiscard]] constexpr char& operator[](std::size_t i) { return bytes[i]; }
  [[nodiscard]] constexpr char operator[](std::size_t i) const { return bytes[i]; }

  // For the engine's parameters: the whole field or its leading M bytes.
  [[nodiscard]] constexpr std::span<char, N> span() { return bytes; }
  [[nodiscard]] constexpr std::span<const char, N> span() const { return bytes; }
  template <std::size_t M>
  [[nodiscard]] constexpr std::span<char, M> first() {
    static_assert(M <= N);
    return std::span<char, N>(bytes).template first<M>();
  }
  template <std::size_t M>
  [[nodiscard]] constexpr std::span<const char, M> first() const {
    static_assert(M <= N);
    return std::span<const char, N>(bytes).template first<M>();
  }

  // Compares blank-padded: "F010" equals "F010" followed by blanks. Text longer than the
  // field never matches.
  friend constexpr bool operator==(const Text& t, std::string_view s) {
    if (s.size() > N) return false;
    const auto v = t.view();
    return v.substr(0, s.size()) == s &&
           std::all_of(v.begin() + static_cast<std::ptrdiff_t>(s.size()), v.end(), [](char c) { return c == ' '; });
  }
  friend constexpr bool operator==(const Text&, const Text&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Text& t) { return os << '"' << t.view() << '"'; }
};

// Texts one after the other in one field, cut at its end.
template <std::size_t N>
constexpr Text<N> joined(std::initializer_list<std::string_view> parts) {
  Text<N> t;
  std::size_t at = 0;
  for (std::string_view p : parts)
    for (char c : p)
      if (at < N) t[at++] = c;
  return t;
}

}  // namespace platform::runtime
