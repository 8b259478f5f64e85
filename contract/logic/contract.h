#pragma once
// The working data of one contract, kept for the whole run: the addresses, the positions
// with the list's cursor and the totals, the contract data, the current contract text
// settings with the derived down payment due, and the copy the contract text screen
// edits. Nothing of it but the text settings is ever stored.
#include "contract/logic/address.h"
#include "contract/logic/contract_data.h"
#include "contract/logic/dates.h"
#include "contract/logic/position_table.h"
#include "contract/logic/text_settings.h"

namespace contract {

struct Contract {
  Address address;
  PositionTable positions;
  ContractData data;
  TextBlock text;         // the current text settings
  TextBlock edited_text;  // the contract text screen's copy; only "Setzen" makes it current

  // A new contract dated today, with the given text settings.
  [[nodiscard]] static Contract fresh(const TwoDigitDate& today, const TextSettings& settings);

  friend bool operator==(const Contract&, const Contract&) = default;
};

inline Contract Contract::fresh(const TwoDigitDate& today, const TextSettings& settings) {
  Contract c;
  c.data = ContractData::fresh(today);
  c.text.settings = settings;
  return c;
}

}  // namespace contract
