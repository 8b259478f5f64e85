#pragma once
// The one-line status mask every program holds for its messages: never loaded into a
// zone, always shown at row 25, column 1. "tmline" carries the messages. Each program's
// layer works on its own copy, since the engine writes the values into it.
#include <array>
#include <cstdint>
#include <string_view>

#include "masks/access.h"

namespace forms::access {

inline constexpr std::string_view status_line_position = "2501";

using StatusLineMask = std::array<std::uint8_t, masks::access::size::statuszeile>;

}  // namespace forms::access
