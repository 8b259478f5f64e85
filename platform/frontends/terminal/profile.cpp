#include "platform/frontends/terminal/profile.h"

namespace platform::frontends::terminal {

namespace {
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

std::ostream& operator<<(std::ostream& os, Repeat r) {
  static constexpr const char* names[] = {"none", "ascii", "all"};
  return os << "Repeat::" << names[static_cast<int>(r)];
}

std::ostream& operator<<(std::ostream& os, const TerminalProfile& p) {
  static constexpr const char* names[] = {"ansi16", "ansi16_bold", "truecolour"};
  static constexpr const char* repeats[] = {"", " rep-ascii", " rep"};
  return os << "Profile{" << names[static_cast<int>(p.colours)] << (p.back_colour_erase ? " bce" : "")
            << (p.erase_chars ? " ech" : "") << repeats[static_cast<int>(p.repeat)] << "}";
}

TerminalProfile terminal_profile(std::string_view term, std::string_view colorterm, std::string_view term_program) {
  TerminalProfile p;
  if (starts_with(term, "linux")) {
    // The console erases with the background and knows ECH, but not REP; bright
    // foregrounds come from bold, backgrounds are 8 colours only.
    p = {ColourMode::ansi16_bold, true, true, Repeat::none};
  } else if (starts_with(term, "tmux") || starts_with(term, "screen")) {
    // Inside a multiplexer: its own terminal description has neither bce nor ECH nor REP.
    p = {ColourMode::ansi16, false, false, Repeat::none};
  } else if (starts_with(term, "xterm") || starts_with(term, "foot") || starts_with(term, "wezterm") ||
             starts_with(term, "kitty") || starts_with(term, "contour") || starts_with(term, "vte") ||
             starts_with(term, "ghostty")) {
    // The xterm family erases with the background and may repeat characters (the front
    // end asks the terminal first which ones it really repeats).
    p = {ColourMode::ansi16, true, true, term_program != "Apple_Terminal" ? Repeat::all : Repeat::none};
  } else {
    // Anything else that claims colours: erasing is safe, repeating is not.
    p = {ColourMode::ansi16, true, true, Repeat::none};
  }
  if (colorterm == "truecolor" || colorterm == "24bit") p.colours = ColourMode::truecolour;
  return p;
}

}  // namespace platform::frontends::terminal
