// The contract data screen (mask "ordalis2", zone 03): customer number, contract date,
// the down payment received with its date, and the delivery date in one of three forms.
#include "contract/screens.h"

namespace contract {

namespace {
constexpr FormScreen screen{zone::data, 16, 29};

namespace field {
constexpr int customer_number = 1, contract_date = 2, down_payment = 5, down_payment_date = 6;
constexpr int on_schedule_choice = 9, weeks = 10, fixed_date_choice = 11, fixed_date = 12, on_call_choice = 15;
constexpr int call_off_text = 16;
}  // namespace field

constexpr std::string_view chosen = "J";
constexpr std::string_view not_chosen = "N";

// The down payment received proposed from the gross total and the down payment
// percentage, put into its field.
void propose_down_payment(Session& s, Shown shown) {
  Contract& c = s.contract();
  const auto amount = proposed_down_payment(s, c.text.settings.down_payment_percentage);
  if (!amount) return;  // too large to propose: the amount stays as it was
  c.data.down_payment_received = *amount;
  if (shown == Shown::yes) {
    s.show_number(zone::data, field::down_payment, amount->value());
  } else {
    s.put_number(zone::data, field::down_payment, amount->value());
  }
}

// F8 "Löschen": the contract data of a new contract, dated today.
void reset(Session& s) {
  ContractData& d = s.contract().data;
  d = ContractData::fresh(s.today());
  s.show(zone::data, field::customer_number, d.customer_number.view());
  s.show_date(zone::data, field::contract_date, d.contract_date);
  s.show_number(zone::data, field::down_payment, d.down_payment_received.value());
  s.show_date(zone::data, field::down_payment_date, d.down_payment_date);
  s.show(zone::data, field::on_schedule_choice, chosen);
  s.show_number(zone::data, field::weeks, d.weeks.value());
  s.show(zone::data, field::fixed_date_choice, not_chosen);
  s.show_date(zone::data, field::fixed_date, d.fixed_date);
  s.show(zone::data, field::on_call_choice, not_chosen);
  s.show(zone::data, field::call_off_text, d.call_off_text.view());
}

// ALT-F1 .. ALT-F3, or a click on their texts: the kind of delivery date.
void choose(Session& s, int& current, int choice_field, DeliveryType type) {
  current = choice_field;
  s.show(zone::data, choice_field, chosen);
  s.contract().data.delivery_type = type;
}
}  // namespace

std::optional<Amount> proposed_down_payment(const Session& s, const Percent& percentage) {
  const Total& gross = s.contract().positions.totals().gross;
  if (down_payment_refusal(gross, percentage)) return std::nullopt;
  return down_payment(gross, percentage);
}

Flow contract_data_screen(Session& s) {
  propose_down_payment(s, Shown::no);
  s.show_zone(zone::data);
  int current = 1;
  for (;;) {
    const Input in = s.enter(zone::data, current);
    s.contract().data.take(current, in.value.view());
    if (in.ends_program()) return Flow::end_program;
    switch (in.key) {
      case KeyNumber::alt_f1: choose(s, current, field::on_schedule_choice, DeliveryType::on_schedule); continue;
      case KeyNumber::alt_f2: choose(s, current, field::fixed_date_choice, DeliveryType::fixed_date); continue;
      case KeyNumber::alt_f3: choose(s, current, field::on_call_choice, DeliveryType::on_call); continue;
      case KeyNumber::f8:
        reset(s);
        current = 1;
        continue;
      case KeyNumber::f10:
        if (contract_text_screen(s) == Flow::end_program) return Flow::end_program;
        propose_down_payment(s, Shown::yes);
        current = 1;
        continue;
      case KeyNumber::f4: print_contract(s); continue;
      case KeyNumber::esc:
        s.close_zone(zone::data);
        s.show_zone(zone::list);
        return Flow::back;
      default: form_key(s, screen, in, current); continue;
    }
  }
}

}  // namespace contract
