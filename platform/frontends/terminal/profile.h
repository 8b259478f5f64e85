#pragma once
// What the terminal can do, decided from the environment by a pure function: colours
// (exact VGA colours in true colour, or the 16 ANSI colours) and the erase and repeat
// sequences the renderer may use to save bytes.
#include <cstdint>
#include <ostream>
#include <string_view>

namespace platform::frontends::terminal {

enum class ColourMode : std::uint8_t {
  ansi16,       // 30-37 / 90-97 and 40-47 / 100-107
  ansi16_bold,  // the Linux console: bright foregrounds through bold, 8 backgrounds
  truecolour,   // 38;2;r;g;b and 48;2;r;g;b with the VGA palette
};

// Which characters REP (CSI n b) may repeat. Terminals differ: tmux repeats ASCII but
// not a box-drawing character, some xterm versions nothing above U+00FF.
enum class Repeat : std::uint8_t {
  none,
  ascii,  // characters of one UTF-8 byte
  all,
};
std::ostream& operator<<(std::ostream&, Repeat);

struct TerminalProfile {
  ColourMode colours = ColourMode::ansi16;
  bool back_colour_erase = false;  // erasing fills with the current background (bce)
  bool erase_chars = false;        // ECH (CSI n X)
  Repeat repeat = Repeat::none;    // REP, for these characters
  friend bool operator==(const TerminalProfile&, const TerminalProfile&) = default;
};
std::ostream& operator<<(std::ostream&, const TerminalProfile&);

// From TERM, COLORTERM and TERM_PROGRAM (empty when unset).
[[nodiscard]] TerminalProfile terminal_profile(std::string_view term, std::string_view colorterm,
                                               std::string_view term_program = {});

}  // namespace platform::frontends::terminal
