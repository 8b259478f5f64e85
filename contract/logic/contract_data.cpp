/*
 * Stores typed field values in the contract data and works out the down payment. down_payment_of
 * gives the exact rounded amount, down_payment_refusal tells whether an Amount can hold it, and
 * down_payment converts it, so the refusal has to be asked before the conversion.
 */
#include "contract/logic/contract_data.h"

namespace contract {

namespace {
// A choice item's value is "J" or "N", blank-padded.
bool chosen(std::string_view value) {
  // Blanks may follow the letter, nothing else: "J " is chosen, "JA" and " J" are not.
  return !value.empty() && value.front() == 'J' && value.find_first_not_of(' ', 1) == std::string_view::npos;
}
}  // namespace

ContractData ContractData::fresh(const TwoDigitDate& today) {
  ContractData d;
  d.contract_date = today;
  d.down_payment_date = today;
  return d;
}

void ContractData::take(int field_number, std::string_view value) {
  switch (field_number) {
    case 1: customer_number.set(value); break;
    case 2: contract_date.day = item_from_value<TwoDigits>(value); break;
    case 3: contract_date.month = item_from_value<TwoDigits>(value); break;
    case 4: contract_date.year = item_from_value<TwoDigits>(value); break;
    case 5: down_payment_received = item_from_value<Amount>(value); break;
    case 6: down_payment_date.day = item_from_value<TwoDigits>(value); break;
    case 7: down_payment_date.month = item_from_value<TwoDigits>(value); break;
    case 8: down_payment_date.year = item_from_value<TwoDigits>(value); break;
    case 9:
      // The three choice fields share one value. Since "N" is ignored, passing through an unchosen
      // field cannot clear the choice made in another.
      if (chosen(value)) delivery_type = DeliveryType::on_schedule;
      break;
    case 10: weeks = item_from_value<TwoDigits>(value); break;
    case 11:
      if (chosen(value)) delivery_type = DeliveryType::fixed_date;
      break;
    case 12: fixed_date.day = item_from_value<TwoDigits>(value); break;
    case 13: fixed_date.month = item_from_value<TwoDigits>(value); break;
    case 14: fixed_date.year = item_from_value<TwoDigits>(value); break;
    case 15:
      if (chosen(value)) delivery_type = DeliveryType::on_call;
      break;
    case 16: call_off_text.set(value); break;
    default: break;
  }
}

Decimal down_payment_of(const Total& gross_total, const Percent& percentage) {
  // Rounded once, at the end: 33 % of 99,99 is 32,9967 and gives 33,00.
  return multiply_divide(gross_total.value(), percentage.value(), Decimal::from_integer(100), Amount::decimals,
                         Rounding::half_up);
}

Amount down_payment(const Total& gross_total, const Percent& percentage) {
  return Amount(down_payment_of(gross_total, percentage), Rounding::half_up);
}

std::optional<Refusal> down_payment_refusal(const Total& gross_total, const Percent& percentage) {
  // The limit is 99999,99: 40 % of 250000,00 is 100000,00 and is refused.
  if (Amount::fits(down_payment_of(gross_total, percentage), Rounding::half_up)) return std::nullopt;
  return refusals::down_payment_too_large;
}

}  // namespace contract
