#pragma once
// The message a window smaller than 80 x 25 shows in place of the screen, fitted to
// whatever size the window has: the words wrapped onto its rows, a word wider than the
// window broken, and shorter forms of the message where the whole one does not fit.
#include <string>
#include <string_view>
#include <vector>

namespace platform::frontends::terminal {

inline constexpr std::string_view too_small_message = "Fenster zu klein: 80 × 25 nötig";

// `text` (UTF-8, one cell a character) wrapped into at most `rows` lines of at most
// `cols` cells; empty when it needs more rows.
[[nodiscard]] std::vector<std::string> wrap_to_window(std::string_view text, int rows, int cols);

// The lines of the too-small message for a window of `rows` x `cols` (both at least 1).
[[nodiscard]] std::vector<std::string> too_small_lines(int rows, int cols);

}  // namespace platform::frontends::terminal
