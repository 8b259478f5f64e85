// The positions list (mask "ordalis1", zone 02): 15 list lines, the three totals, the
// highlighted current line, and the changes of the list (insert, delete, clear).
#include "calculator/radedu.h"
#include "contract/list_display.h"
#include "contract/screens.h"

namespace contract {

namespace {
constexpr std::uint8_t highlight_attribute = 0x0F;  // white on black
constexpr int click_limit = 29;

// The current line shown again, highlighted or in the mask's colour.
void mark_line(Session& s, int line, bool on) {
  auto& tm = s.tm();
  if (on) {
    tm.set_colour(highlight_attribute);
    tm.tmcoloron();
  } else {
    tm.tmcoloroff();
  }
  const Value v = s.get(zone::list, line);
  s.show(zone::list, line, v.view());
}

Flow edit(Session& s) { return position_editor(s) == EditorEnd::end_program ? Flow::end_program : Flow::back; }

// DEL, and ESC in the editor after INS.
void delete_position(Session& s) {
  const LineUpdates updates = s.contract().positions.erase();
  show_totals(s);
  show_lines(s, updates);
}

// INS: an empty position before the current one, edited at once; left with ESC, it goes again.
Flow insert_position(Session& s) {
  const auto updates = s.contract().positions.insert();
  if (!updates) return Flow::back;
  show_lines(s, *updates);
  switch (position_editor(s)) {
    case EditorEnd::end_program: return Flow::end_program;
    case EditorEnd::cancelled: delete_position(s); return Flow::back;
    case EditorEnd::committed: return Flow::back;
  }
  return Flow::back;
}

// F8 "Löschen": all positions gone, then the editor on position 01.
Flow clear_positions(Session& s) {
  const LineUpdates updates = s.contract().positions.clear();
  show_lines(s, updates);
  show_totals(s);
  return edit(s);
}

Flow click(Session& s, const Input& in) {
  PositionTable& table = s.contract().positions;
  if (in.hit.is_blank()) {
    s.keep_entry_place();
    return Flow::back;
  }
  if (in.hit == field_name(table.current()) && in.event != EventCode::drag) return edit(s);
  if (const auto n = field_number_of(in.hit, click_limit)) table.select(*n);
  return Flow::back;
}

// What the list loop does after a key.
enum class Step : std::uint8_t { stay, leave, end_program };

Step stay_unless_ended(Flow f) { return f == Flow::end_program ? Step::end_program : Step::stay; }

Step act(Session& s, const Input& in) {
  PositionTable& table = s.contract().positions;
  if (in.ends_program()) return Step::end_program;
  switch (in.key) {
    case KeyNumber::object_click: return stay_unless_ended(click(s, in));
    case KeyNumber::f6: s.call(calculator::radedu_name); return Step::stay;
    case KeyNumber::f8: return stay_unless_ended(clear_positions(s));
    case KeyNumber::tab: return stay_unless_ended(contract_data_screen(s));
    case KeyNumber::esc: return Step::leave;
    case KeyNumber::up: table.line_up(); return Step::stay;
    case KeyNumber::down: table.line_down(); return Step::stay;
    case KeyNumber::page_up: table.first_line(); return Step::stay;
    case KeyNumber::page_down: table.last_line(); return Step::stay;
    case KeyNumber::none: break;
    default: return Step::stay;
  }
  switch (in.end) {
    case EndCode::enter: return stay_unless_ended(edit(s));
    case EndCode::ins: return stay_unless_ended(insert_position(s));
    case EndCode::del: delete_position(s); return Step::stay;
    default: return Step::stay;
  }
}
}  // namespace

Flow positions_list(Session& s) {
  s.show_zone(zone::list);
  if (s.contract().positions.next_free() == 1 && edit(s) == Flow::end_program) return Flow::end_program;
  for (;;) {
    const int line = s.contract().positions.current();
    mark_line(s, line, true);
    s.clear_keys();
    const Input in = s.wait_key(zone::list);
    mark_line(s, line, false);
    switch (act(s, in)) {
      case Step::stay: break;
      case Step::end_program: return Flow::end_program;
      case Step::leave: s.close_zone(zone::list); return Flow::back;
    }
  }
}

}  // namespace contract
