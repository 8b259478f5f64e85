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
#include "platform/pc/video.h"

namespace ordamask {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // unknown mask, unreadable file, engine error
inline constexpr int exit_usage = 2;   // bad arguments

// The usage of every command, the text of --help.
inline constexpr std::string_view usage_text =
    "Aufruf: ordamask BEFEHL ...\n"
    "Die eingebauten Masken der Programme, Hilfemasken-Bibliotheken und Hilfereferenzdateien.\n"
    "\n"
    "  ordamask list                          die eingebauten Masken: PROGRAMM NAME GRÖSSE\n"
    "  ordamask dump NAME                     die Bytes der Maske auf der Standardausgabe\n"
    "  ordamask show NAME|DATEI               ihre Sätze als Maskenquelle\n"
    "  ordamask render NAME|DATEI [RRCC] [--ansi] [--png BILD.png]\n"
    "                                         gezeichnet bei Zeile RR, Spalte CC (0101);\n"
    "                                         --ansi: mit den Farben als ANSI-Folgen\n"
    "                                         --png BILD.png: als VGA-Bild\n"
    "  ordamask png BILD DATEI.png            ein Bildschirmabbild (4000 Bytes) als VGA-Bild\n"
    "  (eine Hilfemaske einer Bibliothek heißt BIBLIOTHEK.frm:NAME, gezeichnet an ihrem \"pos\")\n"
    "  ordamask help list DATEI.frm           die Hilfemasken: NAME GRÖSSE POSITION VERWEISE\n"
    "  ordamask help add|replace DATEI.frm QUELLE.mask\n"
    "                                         die Hilfemasken der Quelle, geprüft, speichern\n"
    "  ordamask help remove DATEI.frm NAME\n"
    "  ordamask ref list DATEI.idd            die Hilfereferenzen als Referenzquelle\n"
    "  ordamask ref add DATEI.idd PROGRAMM MASKE FELD HILFEMASKE\n"
    "                                         (- für einen leeren Teil)\n"
    "  ordamask ref remove DATEI.idd PROGRAMM MASKE FELD\n"
    "  ordamask -h|--help                     diese Hilfe\n"
    "  ordamask --version                     Version und Build\n"
    "\n"
    "Rückgabewert: 0 erledigt, 1 gescheitert (Maske unbekannt, Datei nicht lesbar, ein Fehler\n"
    "der Quelle), 2 falscher Aufruf. Mehr dazu: man ordamask\n";

// A usage error: one German line on `err`; returns exit_usage.
int usage_error(std::ostream& err, std::string_view reason);

// An argument of the command line in quotes, as a message may show it.
[[nodiscard]] std::string quoted(std::string_view argument);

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
  std::array<std::uint8_t, platform::pc::video::screen_bytes> cells{};  // the screen drawn
};

// Draws a mask on a fresh headless machine: rarevoz, then fdshowform at `position`
// (RRCC), and once more at the engine's corrected position when it does not fit.
// The screen as UTF-8 text without trailing blanks, or with --ansi all 80 cells of each
// row with their colours as ANSI sequences.
[[nodiscard]] Rendering render(std::span<const std::uint8_t> mask, std::string_view position, bool ansi);

// A screen of (character, attribute) pairs as the VGA shows it (ROM font, bright
// backgrounds as while the engine runs, no cursor), written as a 720 x 400 PNG; false
// with the reason in `error`.
[[nodiscard]] bool write_screen_png(std::span<const std::uint8_t, platform::pc::video::screen_bytes> cells,
                                    const std::filesystem::path& file, std::string& error);

}  // namespace ordamask
