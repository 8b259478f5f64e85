/*
 * Converts the contract's text settings between their fields and a fixed record of 730 characters,
 * and supplies the default and blank settings. to_record and from_record share the offsets below,
 * so a change of layout reaches both. record_line gives the same record without trailing blanks,
 * and from_record pads a short record again, so nothing is lost between them. Input from the text
 * screen takes another way: take() sets one field at a time by its screen number.
 */
#include "contract/logic/text_settings.h"

#include <algorithm>

namespace contract {

namespace {
using namespace platform::runtime::cp437::literals;
namespace offset {
// Offsets count from 0 and the fields adjoin: four switches, three percentages of two digits, then
// the text lines.
constexpr std::size_t switches = 0;
constexpr std::size_t down_payment_percentage = 4;
constexpr std::size_t discount_threshold_percentage = 6;
constexpr std::size_t discount_percentage = 8;
constexpr std::size_t lines = 10;
}  // namespace offset
constexpr std::size_t percentage_width = 2;
// 10 + 10 * 72 = 730: the lines must end exactly where the record does, or the copies below would
// leave a gap or run past it.
static_assert(offset::lines + text_line_count * text_line_width == settings_record_length);

constexpr std::string_view signature_rule = "────────────────────"_cp437;
// Counts CP437 bytes, one for each rule character. Without the conversion each would take three
// bytes in UTF-8 and the rule would not fit its columns.
static_assert(signature_rule.size() == 20);
// Text line 8 ends in the signature rule (columns 53-72), text line 9 puts the word
// "Unterschrift" under its right end (columns 57-68).
constexpr std::size_t signature_rule_column = 52;
constexpr std::size_t signature_word_column = 56;

Percent percent(int v) { return Percent(Decimal::from_integer(v), Rounding::truncate); }

// Any character that is not a digit counts as 0 in its place: "3X" gives 30, " 5" gives 5, two
// blanks give 0. Two characters therefore stay within 0 to 99.
Percent percent_from(std::string_view two) {
  int v = 0;
  for (const char c : two) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return percent(v);
}

// Relies on digits() giving exactly two characters, 7 as "07"; a third would overwrite the start
// of the next field.
void put_percent(SettingsRecord& r, std::size_t at, const Percent& p) {
  const auto d = p.digits();
  std::copy(d.begin(), d.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
}

// Field numbers of the text lines on the contract text screen.
constexpr std::array<int, text_line_count> line_fields{3, 7, 8, 10, 11, 12, 13, 14, 15, 17};
// Field numbers of switches 1..4.
constexpr std::array<int, switch_count> switch_fields{1, 4, 9, 16};
}  // namespace

TextSettings TextSettings::defaults() {
  TextSettings s;
  s.down_payment_percentage = percent(30);
  s.discount_threshold_percentage = percent(50);
  s.discount_percentage = percent(5);
  s.lines[4] = "Der Restbetrag ist zahlbar bei Lieferung.";
  // The umlaut needs the conversion to CP437; the other lines are plain ASCII, which is the same
  // in both encodings.
  s.lines[5] = "Eigentumsvorbehalt bis zur vollständigen Lieferung."_cp437;
  s.lines[6] = "Die umstehenden Lieferungs- u. Zahlungsbedingungen";
  s.lines[7] = "erkenne ich durch meine Unterschrift an.";
  // Comes after the assignment, which sets the line as a whole. The text is 40 characters long, so
  // 12 blanks remain before the rule.
  put_at(s.lines[7], signature_rule_column, signature_rule);
  put_at(s.lines[8], signature_word_column, "Unterschrift");
  return s;
}

TextSettings TextSettings::blank() { return TextSettings{}; }

const TextLine& TextSettings::line(int number) const {
  return lines[static_cast<std::size_t>(std::clamp(number, 1, text_line_count) - 1)];
}

void TextSettings::take(int field_number, std::string_view value) {
  for (std::size_t i = 0; i < switch_fields.size(); ++i) {
    if (switch_fields[i] == field_number) {
      // Only the first character is kept, without checking that it is J or N. An empty value
      // becomes a blank, which reads as off.
      switches[i] = value.empty() ? ' ' : value.front();
      return;
    }
  }
  for (std::size_t i = 0; i < line_fields.size(); ++i) {
    if (line_fields[i] == field_number) {
      lines[i].set(value);
      return;
    }
  }
  switch (field_number) {
    case 2: down_payment_percentage = item_from_value<Percent>(value); break;
    case 5: discount_threshold_percentage = item_from_value<Percent>(value); break;
    case 6: discount_percentage = item_from_value<Percent>(value); break;
    // An unknown field number changes nothing.
    default: break;
  }
}

SettingsRecord to_record(const TextSettings& s) {
  SettingsRecord r;
  // Blanks first, so that columns a field does not fill never hold leftover memory.
  r.fill(' ');
  std::copy(s.switches.begin(), s.switches.end(), r.begin() + offset::switches);
  put_percent(r, offset::down_payment_percentage, s.down_payment_percentage);
  put_percent(r, offset::discount_threshold_percentage, s.discount_threshold_percentage);
  put_percent(r, offset::discount_percentage, s.discount_percentage);
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    const auto v = s.lines[i].view();
    std::copy(v.begin(), v.end(), r.begin() + static_cast<std::ptrdiff_t>(offset::lines + i * text_line_width));
  }
  return r;
}

TextSettings from_record(std::string_view record) {
  SettingsRecord r;
  r.fill(' ');
  // Brings a record of any length to 730 characters: a short one is padded with blanks, a long one
  // cut. All the substr calls below are therefore in range, even for an empty record.
  std::copy_n(record.begin(), std::min(record.size(), r.size()), r.begin());
  const std::string_view v(r.data(), r.size());
  TextSettings s;
  std::copy_n(v.begin() + offset::switches, switch_count, s.switches.begin());
  s.down_payment_percentage = percent_from(v.substr(offset::down_payment_percentage, percentage_width));
  s.discount_threshold_percentage = percent_from(v.substr(offset::discount_threshold_percentage, percentage_width));
  s.discount_percentage = percent_from(v.substr(offset::discount_percentage, percentage_width));
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    s.lines[i].set(v.substr(offset::lines + i * text_line_width, text_line_width));
  }
  return s;
}

std::string record_line(const TextSettings& settings) {
  const SettingsRecord r = to_record(settings);
  std::string_view v(r.data(), r.size());
  // If nothing but blanks were found, npos + 1 would wrap to 0 and give an empty line. The
  // percentages are always written as digits, though, so at least ten characters remain, as in
  // "JJJJ000000".
  v = v.substr(0, v.find_last_not_of(' ') + 1);
  // The copy is needed because the view points into the local record.
  return std::string(v);
}

std::ostream& operator<<(std::ostream& os, const TextSettings& settings) {
  return os << '"' << record_line(settings) << '"';
}

}  // namespace contract
