#pragma once
// The buyer's address with telephone number and the optional delivery address, as typed
// on the address screen (field numbers 01..11). There is no delivery telephone number.
#include <string_view>

#include "contract/logic/items.h"

namespace contract {

struct Address {
  static constexpr int field_count = 11;

  Text<33> salutation;           // 01 "Anrede"
  Text<33> name;                 // 02
  Text<33> street;               // 03
  Text<6> postcode;              // 04 "PLZ" (text, not a number)
  Text<20> town;                 // 05 "Ort"
  Text<20> telephone;            // 06
  Text<25> delivery_salutation;  // 07
  Text<25> delivery_name;        // 08: the delivery address is printed only when this is not blank
  Text<25> delivery_street;      // 09
  Text<6> delivery_postcode;     // 10
  Text<18> delivery_town;        // 11

  // Takes a field's value over: its leading characters, as many as the item is wide.
  // Field numbers outside 01..11 change nothing.
  void take(int field_number, std::string_view value);
  // The item of field 01..11 as it stands (empty for other numbers).
  [[nodiscard]] std::string_view field(int field_number) const;

  friend bool operator==(const Address&, const Address&) = default;
};

}  // namespace contract
