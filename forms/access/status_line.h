#pragma once
// The one-line status mask every program holds for its messages: never loaded into a
// zone, always shown at row 25, column 1. "tmline" carries the messages.
#include <array>
#include <cstdint>
#include <string_view>

namespace forms::access {

inline constexpr std::string_view status_line_position = "2501";

namespace detail {
inline constexpr std::size_t status_line_size = 12 + 2 + (5 + 6 + 80) + (5 + 6 + 60) + (5 + 6 + 20) + 1;
}

using StatusLineMask = std::array<std::uint8_t, detail::status_line_size>;

[[nodiscard]] constexpr StatusLineMask make_status_line() {
  StatusLineMask m{};
  std::size_t i = 0;
  auto put = [&](std::uint8_t b) { m[i++] = b; };
  auto field = [&](std::string_view name, std::uint8_t col, std::uint8_t length) {
    put('1');
    put(1);
    put(col);
    put(static_cast<std::uint8_t>(name.size() - 1));
    for (char c : name) put(static_cast<std::uint8_t>(c));
    put(length);
    for (std::uint8_t k = 0; k < length; ++k) put(' ');
  };
  put(1);     // height
  put(80);    // width
  put(0);     // no window
  put(0x78);  // window attribute
  for (int k = 0; k < 8; ++k) put(' ');
  put('F');
  put(0x78);
  field("tmline", 1, 80);
  field("tmsend", 1, 60);
  field("tmdata", 61, 20);
  put(' ');
  return m;
}

}  // namespace forms::access
