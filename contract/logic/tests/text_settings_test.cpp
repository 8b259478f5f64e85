/*
 * Pins down the settings record byte by byte and the way single screen fields are taken into the
 * settings. The record tests go in both directions, through to_record or record_line and back
 * through from_record, so that writer and reader cannot drift apart unnoticed. Expected records
 * are spelled out as literals and not built with the code under test. The last test feeds values
 * by field number, as raw text or in number form.
 */
#include "contract/logic/text_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "contract/logic/tests/test_support.h"
#include "platform/runtime/number_form.h"

namespace contract {
namespace {

using namespace testing_values;

const std::string default_line =
    "JJJJ305005" + std::string(4 * 72, ' ') +                                                      // lines 1-4
    "Der Restbetrag ist zahlbar bei Lieferung." + std::string(72 - 41, ' ') +                      // line 5
    "Eigentumsvorbehalt bis zur vollst\x84ndigen Lieferung." + std::string(72 - 51, ' ') +         // line 6
    "Die umstehenden Lieferungs- u. Zahlungsbedingungen" + std::string(72 - 50, ' ') +             // line 7
    "erkenne ich durch meine Unterschrift an." + std::string(12, ' ') + std::string(20, '\xC4') +  // line 8
    std::string(56, ' ') + "Unterschrift";                                                         // line 9

TEST(TextSettingsRecord, DefaultRecordIsOneLineOf654Characters) {
  EXPECT_EQ(default_line.size(), 654u);
  EXPECT_EQ(record_line(TextSettings::defaults()), default_line);
  const SettingsRecord r = to_record(TextSettings::defaults());
  // to_record keeps the full width, so 76 blanks follow what record_line would return.
  EXPECT_EQ(std::string_view(r.data(), r.size()), default_line + std::string(730 - 654, ' '));
  EXPECT_EQ(from_record(default_line), TextSettings::defaults());
}

TEST(TextSettingsRecord, FieldsAtTheirOffsets) {
  TextSettings s = TextSettings::blank();
  s.switches = {'J', 'N', ' ', 'J'};
  s.down_payment_percentage = percent("7");
  s.discount_threshold_percentage = percent("99");
  s.discount_percentage = percent("0");
  for (int i = 0; i < 10; ++i) s.lines[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>('a' + i));
  const SettingsRecord r = to_record(s);
  const std::string_view v(r.data(), r.size());
  // Four switches, then 7, 99 and 0 as two digits each: "JN J" + "07" + "99" + "00". The blank
  // third switch stays a blank.
  EXPECT_EQ(v.substr(0, 10), "JN J079900");
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(v.substr(10 + 72 * i, 72), std::string(1, static_cast<char>('a' + i)) + std::string(71, ' ')) << i;
  }
  EXPECT_EQ(from_record(v), s);
}

TEST(TextSettingsRecord, ShortLongAndOddRecords) {
  // shorter: the rest is blank, blank switches are off, blank digits are 0
  TextSettings s = from_record("NJ1");
  EXPECT_EQ(s.switches, (std::array<char, 4>{'N', 'J', '1', ' '}));
  EXPECT_FALSE(s.on(TextSwitch::down_payment));
  EXPECT_TRUE(s.on(TextSwitch::discount));
  // The third switch holds '1', which is kept as read but counts as off, just like the blank
  // fourth one.
  EXPECT_FALSE(s.on(TextSwitch::net_value));
  EXPECT_FALSE(s.on(TextSwitch::received));
  EXPECT_EQ(s.down_payment_percentage, percent("0"));
  EXPECT_EQ(s.line(1), TextLine{});
  EXPECT_EQ(from_record(""), from_record(std::string(730, ' ')));

  // longer: the first 730 characters
  const std::string long_line = default_line + std::string(730 - 654, ' ') + "XYZ";
  // The 76 blanks fill the record up to 730, so "XYZ" lies wholly behind it and must leave no
  // trace.
  EXPECT_EQ(from_record(long_line), TextSettings::defaults());

  // non-digits in the percentages count as 0, digit by digit
  s =
      from_record(std::string("JJJJ3X\x00"
                              "9-\xFF",
                              10));
  // The three pairs are "3X", a zero byte with "9", and "-" with 0xFF. A bad digit keeps its place
  // as 0, so "3X" is 30 and not 3.
  EXPECT_EQ(s.down_payment_percentage, percent("30"));
  EXPECT_EQ(s.discount_threshold_percentage, percent("9"));
  EXPECT_EQ(s.discount_percentage, percent("0"));

  // any byte is kept in the text lines and written back as it was
  std::string binary(730, '\0');
  // 37 is odd, so the sequence runs through all 256 byte values before it repeats, and the 720
  // bytes of text lines see each of them.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37 + 11) % 256);
  s = from_record(binary);
  const SettingsRecord r = to_record(s);
  // The first ten bytes are left out because percentages do not survive unchanged: the last pair
  // here is "3X" and is written back as "30".
  EXPECT_EQ(std::string_view(r.data() + 10, 720), std::string_view(binary).substr(10));
}

TEST(TextSettings, TakeOverByFieldNumberOfTheTextScreen) {
  TextSettings s = TextSettings::blank();
  const auto number = [](std::string_view text) {
    const auto v = platform::runtime::to_number_form(Decimal::parse(text).value());
    return std::string(v.data(), v.size());
  };
  s.take(1, "N" + std::string(79, ' '));
  s.take(4, "J");
  s.take(9, "");
  s.take(16, "N");
  s.take(2, number("33"));
  s.take(5, number("-150"));  // two low digits, no sign
  s.take(6, number("4,9"));   // integer part
  const std::array<int, 10> line_fields{3, 7, 8, 10, 11, 12, 13, 14, 15, 17};
  // These values are 87 or 88 characters long, to show that a line is cut at 72.
  for (std::size_t i = 0; i < line_fields.size(); ++i)
    s.take(line_fields[i], "Zeile " + std::to_string(i + 1) + std::string(80, 'x'));
  // Neither 18 nor 0 belongs to a field; the checks below would show a change.
  s.take(18, "ignored");
  s.take(0, "ignored");

  EXPECT_EQ(s.switches, (std::array<char, 4>{'N', 'J', ' ', 'N'}));
  EXPECT_EQ(s.down_payment_percentage, percent("33"));
  EXPECT_EQ(s.discount_threshold_percentage, percent("50"));
  EXPECT_EQ(s.discount_percentage, percent("4"));
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(s.line(n).view(), ("Zeile " + std::to_string(n) + std::string(80, 'x')).substr(0, 72)) << n;
  }
}

}  // namespace
}  // namespace contract
