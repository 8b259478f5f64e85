#pragma once
// ordamask, the mask tool: lists the masks built into the programs, writes their bytes,
// lists their records as mask source, and draws them with the engine; keeps help mask
// libraries and help reference files (help ..., ref ...).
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

// The usage lines of every command.
inline constexpr std::string_view usage_text =
    "usage: ordamask list                               the built-in masks: PROGRAM MASKNAME SIZE\n"
    "       ordamask dump NAME                          the mask's bytes on standard output\n"
    "       ordamask show NAME|FILE                     its records as mask source\n"
    "       ordamask render NAME|FILE [RRCC] [--ansi] [--png OUT.png]\n"
    "                                                   drawn by the engine at RRCC (0101)\n"
    "       ordamask png SCREEN OUT.png                 a 4000-byte screen image as a VGA picture\n"
    "       (a help mask of a library is named LIBRARY.frm:NAME)\n"
    "       ordamask help list FILE.frm                 the help masks: NAME SIZE POSITION LINKS\n"
    "       ordamask help add|replace FILE.frm SOURCE.mask   the source's help masks, checked\n"
    "       ordamask help remove FILE.frm NAME\n"
    "       ordamask ref list FILE.idd                  the help references, as reference source\n"
    "       ordamask ref add FILE.idd PROGRAM MASK FIELD HELPMASK   (- for a blank part)\n"
    "       ordamask ref remove FILE.idd PROGRAM MASK FIELD\n";

// Every built-in mask: the status line, then ORDALIS, RADEDU and PICTOAID.
[[nodiscard]] std::vector<forms::mask::NamedMask> builtin_masks();

// Runs one command; `args` without the program name.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// ordamask help list|add|replace|remove ... and ordamask ref list|add|remove ...; `args`
// without "help" or "ref".
int help_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
int ref_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

struct Rendering {
  std::string screen;    // 25 lines
  std::string status;    // of fdshowform
  std::string position;  // where the mask was drawn (the engine corrects one that does not fit)
  std::array<std::uint8_t, platform::video::screen_bytes> cells{};  // the screen drawn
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
