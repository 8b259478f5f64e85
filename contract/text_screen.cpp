// The contract text screen (mask "ordalis3", zone 04): the four switches, the three
// percentages and the ten free text lines of the contract text settings, edited in a
// copy that only TAB ("Setzen") makes current and writes to "VERTRAG.DAT".
#include <array>

#include "contract/logic/settings_file.h"
#include "contract/screens.h"

namespace contract {

namespace {
constexpr FormScreen screen{zone::text, 17, 19};

namespace field {
constexpr int down_payment_percentage = 2, threshold_percentage = 5, discount_percentage = 6;
// Display only.
constexpr int down_payment_due = 20, down_payment_received = 21, down_payment_date = 22;
}  // namespace field

// The fields of switches 1..4 and of text lines 1..10.
constexpr std::array<int, switch_count> switch_fields{1, 4, 9, 16};
constexpr std::array<int, text_line_count> line_fields{3, 7, 8, 10, 11, 12, 13, 14, 15, 17};

// The edited down payment due from the edited percentage.
void edited_due(Session& s, Shown shown) {
  TextBlock& edited = s.contract().edited_text;
  const auto due = proposed_down_payment(s, edited.settings.down_payment_percentage);
  if (!due) return;  // too large for the field: it keeps what it had
  edited.down_payment_due = *due;
  if (shown == Shown::yes) {
    s.show_number(zone::text, field::down_payment_due, edited.down_payment_due.value());
  } else {
    s.put_number(zone::text, field::down_payment_due, edited.down_payment_due.value());
  }
}

// The edited settings into the fields of zone 04, which is then shown.
void put_fields(Session& s) {
  const Contract& c = s.contract();
  const TextSettings& t = c.edited_text.settings;
  for (std::size_t i = 0; i < switch_count; ++i) s.put(zone::text, switch_fields[i], {&t.switches[i], 1});
  s.put_number(zone::text, field::down_payment_percentage, t.down_payment_percentage.value());
  s.put_number(zone::text, field::threshold_percentage, t.discount_threshold_percentage.value());
  s.put_number(zone::text, field::discount_percentage, t.discount_percentage.value());
  for (std::size_t i = 0; i < line_fields.size(); ++i) s.put(zone::text, line_fields[i], t.lines[i].view());
  edited_due(s, Shown::no);
  s.put_number(zone::text, field::down_payment_received, c.data.down_payment_received.value());
  s.put_date_text(zone::text, field::down_payment_date, c.data.down_payment_date);
  s.show_zone(zone::text);
}
Flow back_to_data_screen(Session& s) {
  s.close_zone(zone::text);
  s.show_zone(zone::data);
  return Flow::back;
}
}  // namespace

Flow contract_text_screen(Session& s) {
  Contract& c = s.contract();
  c.edited_text.settings = c.text.settings;
  put_fields(s);
  int current = 1;
  for (;;) {
    const Input in = s.enter(zone::text, current);
    c.edited_text.settings.take(current, in.value.view());
    if (current == field::down_payment_percentage) edited_due(s, Shown::yes);
    if (in.ends_program()) return Flow::end_program;
    switch (in.key) {
      case KeyNumber::f8:
        c.edited_text.settings = TextSettings::blank();
        put_fields(s);
        current = 1;
        continue;
      case KeyNumber::tab:
        c.text = c.edited_text;
        save_text_settings(s.machine(), c.text.settings, s.settings_file());
        return back_to_data_screen(s);
      case KeyNumber::esc: return back_to_data_screen(s);
      default: form_key(s, screen, in, current); continue;
    }
  }
}

}  // namespace contract
