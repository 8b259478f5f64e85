/*
 * Checks the two key tables of the layer against each other and against the keyboard model. One
 * table turns the codes of pressed keys into key numbers 1 to 57; the other turns button names
 * such as "#F12" into a key number or an end code. Nothing here needs a machine or an engine, as
 * the tables are read directly.
 */
#include "forms/access/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/pc/input.h"

namespace forms::access::keys {
namespace {

// The registered codes are what the keyboard delivers for these keys.
TEST(KeyRegistrations, MatchTheKeyboardCodes) {
  // The set drops repeats, so 57 different numbers from 1 to 57 leave no gap, even where two keys
  // share a number.
  std::set<int> numbers;
  for (const auto& r : registrations) numbers.insert(static_cast<int>(number(r.key_number)));
  EXPECT_EQ(numbers.size(), 57u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 57);

  auto code_of = [](int key_number) {
    for (const auto& r : registrations)
      if (number(r.key_number) == static_cast<unsigned>(key_number)) return r;
    return Registration{};
  };
  // ESC and TAB are registered by character, the keys after them by scan code.
  EXPECT_EQ(code_of(1).code, platform::pc::keys::esc.ch);
  EXPECT_EQ(code_of(6).code, platform::pc::keys::tab.ch);
  EXPECT_EQ(code_of(2).code, platform::pc::keys::up.scan);
  EXPECT_EQ(code_of(7).code, platform::pc::keys::shift_tab.scan);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(code_of(7 + n).code, platform::pc::keys::f(n).scan) << "F" << n;
    EXPECT_EQ(code_of(45 + n).code, platform::pc::keys::alt_f(n).scan) << "ALT-F" << n;
  }
  // Letters run on from 20: 'X' is 23 after 'A' and gives 43.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(code_of(20 + (c - 'A')).code, platform::pc::keys::alt(c).scan) << c;
  // code_of stops at the first match, so these two are checked by their place in the table.
  EXPECT_EQ(registrations[4].code, platform::pc::keys::ctrl_page_up.scan);
  EXPECT_EQ(registrations[6].code, platform::pc::keys::ctrl_page_down.scan);
}

TEST(ButtonKeys, NamesGiveKeyNumbersOrEndCodes) {
  struct Case {
    std::string_view name;
    int key_number;
    int end_code;
  };
  // A 0 marks the side a name does not set: "#CR" has no key number, only end code 200.
  for (const Case c : {Case{"#ESC", 1, 0}, Case{"#CR", 0, 200}, Case{"#F1", 8, 0}, Case{"#F12", 19, 0},
                       Case{"#TAB", 6, 0}, Case{"#DEL", 0, 5}, Case{"#INS", 0, 2}, Case{"#HOME", 0, 3},
                       Case{"#END", 0, 4}, Case{"#UP", 2, 0}, Case{"#PAGE-DOWN", 5, 0}, Case{"#ALT-F1", 46, 0},
                       Case{"#ALT-F12", 57, 0}, Case{"#ALT-A", 20, 0}, Case{"#ALT-X", 43, 0}, Case{"#ALT-Z", 45, 0}}) {
    const auto b = button_key(c.name);
    ASSERT_TRUE(b) << c.name;
    EXPECT_EQ(number(b->key_number), static_cast<unsigned>(c.key_number)) << c.name;
    EXPECT_EQ(number(b->end_code), static_cast<unsigned>(c.end_code)) << c.name;
  }
  // Names are case-sensitive and must match in full.
  for (std::string_view unknown : {"#esc", "#F13", "#", "F1", "#ALT-", "#SHIFT-TAB"})
    EXPECT_FALSE(button_key(unknown)) << unknown;
}

TEST(ButtonKeys, CoverEveryKeyNumberButShiftTab) {
  std::set<std::string_view> names;
  std::set<int> numbers;
  for (const auto& b : button_keys) {
    names.insert(b.name);
    if (b.key_number != KeyNumber::none) numbers.insert(static_cast<int>(number(b.key_number)));
  }
  // Equal sizes mean that no name occurs twice.
  EXPECT_EQ(names.size(), button_keys.size());
  // All key numbers but Shift+TAB (07) have a button.
  EXPECT_EQ(numbers.size(), 56u);
  EXPECT_FALSE(numbers.count(7));
}

}  // namespace
}  // namespace forms::access::keys
