#pragma once
// The contract text settings: four switches, three percentages and ten free text lines,
// edited on the contract text screen and kept in "VERTRAG.DAT" as one 730-character
// record:
//
//   offset  length  field
//        0       1  switch 1 ('J': the down payment sentence instead of text line 1)
//        1       1  switch 2 ('J': the discount sentence instead of text line 2)
//        2       1  switch 3 ('J': "auf den Nettoauftragswert." instead of text line 3)
//        3       1  switch 4 ('J': the received down payment sentence and the delivery
//                              line instead of text lines 4 and 10)
//        4       2  down payment percentage
//        6       2  discount threshold percentage
//        8       2  discount percentage
//       10  10 x 72 text lines 1..10
//
// Anything but 'J' is a switch that is off; a character of a percentage that is not a
// digit counts as 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "contract/logic/items.h"

namespace contract {

inline constexpr std::size_t text_line_width = 72;
inline constexpr int text_line_count = 10;
using TextLine = Text<text_line_width>;

enum class TextSwitch : std::uint8_t { down_payment, discount, net_value, received };
inline constexpr std::size_t switch_count = 4;

struct TextSettings {
  std::array<char, switch_count> switches{'J', 'J', 'J', 'J'};
  Percent down_payment_percentage;
  Percent discount_threshold_percentage;
  Percent discount_percentage;
  std::array<TextLine, text_line_count> lines{};

  // The settings written when "VERTRAG.DAT" is missing or empty.
  [[nodiscard]] static TextSettings defaults();
  // F8 on the contract text screen: all switches 'J', percentages 00, all lines blank.
  [[nodiscard]] static TextSettings blank();

  [[nodiscard]] bool on(TextSwitch s) const { return switches[static_cast<std::size_t>(s)] == 'J'; }
  // Text line 1..10.
  [[nodiscard]] const TextLine& line(int number) const;

  // Takes a field of the contract text screen over, by field number 01..17: a switch
  // takes the first character of the value, a percentage the two low digits of the
  // number, a text line the first 72 characters. Other numbers change nothing.
  void take(int field_number, std::string_view value);

  friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// The record line, for test reports.
std::ostream& operator<<(std::ostream& os, const TextSettings& settings);

// The current (or edited) settings with the down payment due derived from them.
struct TextBlock {
  TextSettings settings;
  Amount down_payment_due;
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

inline constexpr std::size_t settings_record_length = 730;
using SettingsRecord = std::array<char, settings_record_length>;

[[nodiscard]] SettingsRecord to_record(const TextSettings& settings);
// The settings from a record as read: a shorter one is padded with blanks, a longer one
// is cut after 730 characters. Any bytes are accepted.
[[nodiscard]] TextSettings from_record(std::string_view record);
// The record as the file line holds it: trailing blanks removed.
[[nodiscard]] std::string record_line(const TextSettings& settings);

}  // namespace contract
