// The maker window at the end of the run (mask "tannh-gag", zone 02, over the title
// picture in zone 01): the company name and a date line roll into view, TAB or ESC
// replays the animation or ends the window, whichever this exit drew.
#include <array>
#include <cstdint>

#include "contract/screens.h"
#include "platform/pc/machine.h"
#include "utilities/rudavuvu/text_roll.h"

namespace contract {

namespace {
constexpr std::string_view window_position = "0219";
constexpr std::uint8_t text_attribute = 0x1E;  // yellow on blue
constexpr std::string_view drag_handle = "move";
constexpr std::string_view drag_timeout = "0100";
constexpr int company_field = 1, date_field = 2;

// The two animation programs, each with its character table: screen code k (1..14) is
// shown with the glyph of the table's k-th character while the program runs.
struct Animation {
  std::string_view program;
  std::string_view table;
  std::string_view text;   // in ordinary characters
  std::string_view coded;  // the same in the program's codes (blanks stay blanks)
};

constexpr std::string_view company = "TANNHOLM DATEN";
constexpr std::string_view date_line = "Ab 01.Januar 1995:";

constexpr std::array<Animation, 2> animations{{
    {utilities::rudavuvu_name, "TANHOLMDE     ", company, "\x01\x02\x03\x03\x04\x05\x06\x07 \x08\x02\x01\x09\x03"},
    {utilities::rodezuz1_name, "Ab01.Janur195:", date_line,
     "\x01\x02 \x03\x04\x05\x06\x07\x08\x09\x07\x0A \x0B\x0C\x0C\x0D\x0E"},
}};

// The coded text shows the text when each code is read through the table.
constexpr bool decodes(const Animation& a) {
  if (a.coded.size() != a.text.size() || a.table.size() != 14) return false;
  for (std::size_t i = 0; i < a.coded.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(a.coded[i]);
    const char shown = code == ' ' ? ' ' : (code >= 1 && code <= 14 ? a.table[code - 1] : '\0');
    if (shown != a.text[i]) return false;
  }
  return true;
}
static_assert(decodes(animations[0]) && decodes(animations[1]));

void animate(Session& s) {
  constexpr std::array<int, 2> fields{company_field, date_field};
  for (std::size_t i = 0; i < animations.size(); ++i) {
    s.show(zone::list, fields[i], animations[i].coded);
    s.call(animations[i].program);
    s.show(zone::list, fields[i], animations[i].text);
  }
}

void drag(Session& s) {
  for (;;) {
    const Input in = s.wait_key(zone::list, drag_timeout);
    if (in.event != EventCode::drag) return;
    s.close_zone(zone::list);
    s.tm().set_zone_position(zone::list, in.pointer);
    s.show_zone(zone::list);
  }
}
}  // namespace

void maker_window(Session& s) {
  // A two-digit number from the time of day: even, TAB replays; odd, ESC replays.
  const bool tab_replays = s.machine().time_of_day_cs() % 100 % 2 == 0;
  const KeyNumber replay_key = tab_replays ? KeyNumber::tab : KeyNumber::esc;
  s.close_zone(zone::address);
  s.load(zone::address, masks::contract::name::anfang, "0101");
  s.show_zone(zone::address);
  s.tm().set_colour(text_attribute);
  s.tm().tmcoloron();
  s.load(zone::list, masks::contract::name::tannh_gag, window_position);
  s.show_zone(zone::list);
  for (bool replay = true; replay;) {
    animate(s);
    for (;;) {
      const Input in = s.wait_key(zone::list);
      if (in.key == KeyNumber::object_click && in.hit == drag_handle) {
        drag(s);
      } else if (in.key == KeyNumber::tab || in.key == KeyNumber::esc) {
        replay = in.key == replay_key;
        break;
      }
    }
  }
  s.close_zone(zone::list);
}

}  // namespace contract
