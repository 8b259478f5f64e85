#pragma once
// ordamask, the mask tool: lists the masks built into the programs, writes their bytes,
// lists their records as mask source, and draws them with the engine.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/mask.h"
#include "platform/video.h"

namespace ordamask {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // unknown mask, unreadable file, engine error
inline constexpr int exit_usage = 2;   // bad arguments

// Every built-in mask: the status line, then ORDALIS, RADEDU and PICTOAID.
[[nodiscard]] std::vector<forms::mask::NamedMask> builtin_masks();

// Runs one command; `args` without the program name.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

struct Rendering {
  std::string screen;                                               // 25 lines
  std::array<std::uint8_t, platform::video::screen_bytes> cells{};  // the same as (character, attribute) pairs
  std::string status;                                               // of fdshowform
  std::string position;  // where the mask was drawn (the engine corrects one that does not fit)
};

// Draws a mask on a fresh headless machine: rarevoz, then fdshowform at `position`
// (RRCC), and once more at the engine's corrected position when it does not fit.
// The screen as UTF-8 text without trailing blanks, or with --ansi all 80 cells of each
// row with their colours as ANSI sequences.
[[nodiscard]] Rendering render(std::span<const std::uint8_t> mask, std::string_view position, bool ansi);

// A screen of (character, attribute) pairs as the VGA shows it (ROM font, bright
// backgrounds as while the engine runs, no cursor), written as a 720 x 400 PNG; false
// with the reason in `error`.
[[nodiscard]] bool write_screen_png(std::span<const std::uint8_t, platform::video::screen_bytes> cells,
                                    const std::filesystem::path& file, std::string& error);

}  // namespace ordamask
