// The position editor (mask "ordalis4", zone 05): a window over the list in which one
// position is edited in a work area; only TAB (or Enter on the price) commits it.
#include "calculator/radedu.h"
#include "contract/list_display.h"
#include "contract/screens.h"

namespace contract {

namespace {
constexpr int text_field = 1, quantity_field = 2, price_field = 3;
constexpr int line_total_field = 10;  // written by the program only
constexpr int last_field = price_field;
constexpr std::string_view drag_handle = "move";
constexpr std::string_view drag_timeout = "0050";

void put_work(Session& s, const Position& p) {
  s.put(zone::editor, text_field, p.text.view());
  s.put_number(zone::editor, quantity_field, p.quantity.value());
  s.put_number(zone::editor, price_field, p.gross_unit_price.value());
  s.put_number(zone::editor, line_total_field, p.line_total.value());
}

void show_work(Session& s, const Position& p) {
  s.show(zone::editor, text_field, p.text.view());
  s.show_number(zone::editor, quantity_field, p.quantity.value());
  s.show_number(zone::editor, price_field, p.gross_unit_price.value());
  s.show_number(zone::editor, line_total_field, p.line_total.value());
}

// The value of the field that was current into the work area. A quantity or price whose
// line total would not fit is not taken.
std::optional<Refusal> take(Session& s, Position& work, int field, const Value& value) {
  std::optional<Refusal> refusal;
  switch (field) {
    case text_field: take_text(work, value.view()); return std::nullopt;
    case quantity_field: refusal = take_quantity(work, item_from_value<Quantity>(value.view())); break;
    case price_field: refusal = take_gross_unit_price(work, item_from_value<Amount>(value.view())); break;
    default: return std::nullopt;
  }
  if (!refusal) s.show_number(zone::editor, line_total_field, work.line_total.value());
  return refusal;
}

// The window follows the pointer while the button is held and the pointer moves.
void drag(Session& s) {
  for (;;) {
    const Input in = s.wait_key(zone::editor, drag_timeout);
    if (in.event != EventCode::drag) return;
    s.close_zone(zone::editor);
    s.show_zone(zone::list);
    s.tm().set_zone_position(zone::editor, in.pointer);
    s.show_zone(zone::editor);
  }
}

void click(Session& s, const Input& in, int& field) {
  if (in.hit.is_blank() || in.hit == field_name(field)) s.keep_entry_place();
  if (in.hit == drag_handle) drag(s);
  if (const auto n = field_number_of(in.hit, last_field)) field = *n;
}

// Back to the list: the editor window goes, the list shows the line and the totals.
void back_to_list(Session& s, const ShownLine& line) {
  s.close_zone(zone::editor);
  s.show_zone(zone::list);
  show_line(s, line);
  show_totals(s);
}

bool commit(Session& s, const Position& work) {
  const CommitOutcome outcome = s.contract().positions.commit(work);
  if (outcome.refusal) {
    s.refuse(*outcome.refusal);
    return false;
  }
  back_to_list(s, outcome.line);
  return true;
}

// Keys that throw the field's value away: a refused value does not hold them up.
bool discards_value(const Input& in) {
  return in.ends_program() || in.key == KeyNumber::esc || in.key == KeyNumber::f8;
}
}  // namespace

EditorEnd position_editor(Session& s) {
  Position work = s.contract().positions.begin_edit();
  put_work(s, work);
  s.show_zone(zone::editor);
  int field = text_field;
  for (;;) {
    const Input in = s.enter(zone::editor, field, Session::TypedAhead::kept);
    const std::optional<Refusal> refused = take(s, work, field, in.value);
    if (in.ends_program()) return EditorEnd::end_program;
    if (refused && !discards_value(in)) {
      s.refuse(*refused);  // the entry stays in the field
      continue;
    }
    switch (in.key) {
      case KeyNumber::object_click: click(s, in, field); continue;
      case KeyNumber::f6:
        s.call(calculator::radedu_editor_name);
        s.tm().set_zone(zone::editor);
        continue;
      case KeyNumber::f8:
        work = Position::fresh();
        show_work(s, work);
        continue;
      case KeyNumber::esc: back_to_list(s, s.contract().positions.cancel_edit()); return EditorEnd::cancelled;
      case KeyNumber::tab:
        if (commit(s, work)) return EditorEnd::committed;
        continue;
      case KeyNumber::up:
        if (field > text_field) --field;
        continue;
      case KeyNumber::down:
        if (field < last_field) ++field;
        continue;
      default: break;
    }
    if (!in.enter()) continue;
    if (field < last_field) {
      ++field;
    } else if (commit(s, work)) {
      return EditorEnd::committed;
    }
  }
}

}  // namespace contract
