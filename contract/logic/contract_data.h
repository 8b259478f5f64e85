#pragma once
// The contract data of the contract data screen (field numbers 01..16): customer number,
// contract date, the down payment received with its date, and the delivery date in one of
// three forms. And the down payment arithmetic: gross total / 100 x percentage, rounded
// half up to 5+2.
#include <optional>
#include <string_view>

#include "contract/logic/dates.h"
#include "contract/logic/items.h"

namespace contract {

// The kind of delivery date, kept as its letter. Only these three are ever chosen; a
// printed contract leaves the delivery line out for any other letter.
enum class DeliveryType : char {
  on_schedule = 'T',  // "Termin ca." so many weeks
  fixed_date = 'F',   // "Fixtermin" on a date
  on_call = 'A',      // "Auf Abruf ca." with a text
};

struct ContractData {
  Text<6> customer_number;                                 // 01 "Kunden-Nr."
  TwoDigitDate contract_date;                              // 02, 03, 04
  Amount down_payment_received;                            // 05 "Anzahlung"
  TwoDigitDate down_payment_date;                          // 06, 07, 08
  DeliveryType delivery_type = DeliveryType::on_schedule;  // 09, 11, 15 (radio group)
  TwoDigits weeks;                                         // 10
  TwoDigitDate fixed_date;                                 // 12, 13, 14
  Text<20> call_off_text;                                  // 16

  // A new contract, and F8 on the contract data screen: customer number and call-off text
  // blank, both dates today, down payment 0,00, "Termin ca." in 00 weeks, fixed date
  // 00.00.00.
  [[nodiscard]] static ContractData fresh(const TwoDigitDate& today);

  // Takes a field's value over by field number: texts their leading characters, dates
  // and weeks the two low digits of the number's integer part, the down payment its
  // 5+2 digits; a choice item ("J") chooses its delivery type, "N" changes nothing. The
  // down payment is taken as typed; field numbers outside 01..16 change nothing.
  void take(int field_number, std::string_view value);

  friend bool operator==(const ContractData&, const ContractData&) = default;
};

// gross total / 100 x percentage, rounded half up, exact (may exceed 5+2).
[[nodiscard]] Decimal down_payment_of(const Total& gross_total, const Percent& percentage);
// The same as a 5+2 item; it must fit (down_payment_refusal), else its high digits are lost.
[[nodiscard]] Amount down_payment(const Total& gross_total, const Percent& percentage);
// nullopt when the down payment for this total and percentage fits 5+2.
[[nodiscard]] std::optional<Refusal> down_payment_refusal(const Total& gross_total, const Percent& percentage);

}  // namespace contract
