/*
 * Checks how a key stroke turns into a table index, which function each index has by default, and
 * how the digit fields of setkey change one entry. A character has its own code as index,
 * character 0 without a scan code has 256, and an extended key has 256 plus its scan code. The
 * lookups and setkey calls further down rest on this numbering, so a change to it shows in several
 * tests at once.
 */
#include "forms/engine/editing/keytable.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/pc/input.h"

namespace forms::editing {
namespace {

namespace k = platform::pc::keys;

// The span only points into the string, and its length is fixed without a check, so the argument
// must have at least three characters and outlive the call. String literals do both.
std::span<const char, 3> f3(std::string_view s) { return std::span<const char, 3>(s.data(), 3); }
std::span<const char, 1> f1(std::string_view s) { return std::span<const char, 1>(s.data(), 1); }

TEST(KeyIndex, CharactersZeroAndExtendedKeys) {
  struct Case {
    platform::pc::KeyStroke key;
    std::size_t index;
  };
  const Case cases[] = {
      {k::character('A'), 'A'},   {k::esc, 27},
      {k::character(0xE0), 0xE0},  // 0xE0 with scan code 0 is the character
      {{0x00, 0x00}, 256},         // character 0, no scan code
      {k::home, 256 + 0x47},       // grey key: 0xE0 and a scan code
      {{0x00, 0x47}, 256 + 0x47},  // keypad key: 0 and the same scan code
      {k::f(1), 256 + 0x3B},      {k::alt_f(12), 256 + 0x8C},
      {{0x00, 0xFF}, 511},
  };
  for (const auto& c : cases) EXPECT_EQ(key_index(c.key.ch, c.key.scan), c.index) << c.key;
}

TEST(KeyTable, DefaultsOfEveryRange) {
  const KeyTable t;
  for (std::size_t i = 1; i <= 31; ++i) {
    const Function expected = i == 8    ? Function::backspace
                              : i == 13 ? Function::enter
                              : i == 27 ? Function::first_exit
                                        : Function::ignored;
    EXPECT_EQ(t[i], expected) << i;
  }
  // 127 is the one code from 32 up to 255 that edits instead of being typed.
  for (std::size_t i = 32; i <= 255; ++i) EXPECT_EQ(t[i], i == 127 ? Function::delete_word : Function::character) << i;
  EXPECT_EQ(t[256], Function::first_exit);

  const std::pair<platform::pc::KeyStroke, Function> extended[] = {
      {k::home, Function::home},
      {k::up, Function::up},
      {k::page_up, exit_key(2)},
      {k::left, Function::left},
      {k::right, Function::right},
      {k::end, Function::end},
      {k::down, Function::down},
      {k::page_down, exit_key(3)},
      {k::ins, Function::insert},
      {k::del, Function::del},
      {k::ctrl_left, Function::word_left},
      {k::ctrl_right, Function::word_right},
      {k::ctrl_end, Function::delete_to_end},
      {k::ctrl_page_down, exit_key(5)},
      {k::ctrl_home, Function::delete_to_start},
      {k::ctrl_page_up, exit_key(4)},
      {k::ctrl_ins, Function::copy},
      {k::ctrl_backspace, Function::delete_word},
      {k::tab, Function::ignored},
      {k::f(1), Function::ignored},
      {k::ctrl_del, Function::ignored},
      {k::alt_f(4), Function::ignored},
  };
  std::size_t assigned = 0;
  for (const auto& [key, f] : extended) EXPECT_EQ(t.lookup(key.ch, key.scan), f) << key;
  // The count finds an entry that has a function but is missing from the list above. Eighteen
  // listed keys have a function, but Ctrl+Backspace is the character 127 and lies outside the
  // counted range, which leaves 17.
  for (std::size_t i = 257; i <= 512; ++i) assigned += t[i] != Function::ignored;
  EXPECT_EQ(assigned, 17u);  // the extended keys listed above that are not ignored
  EXPECT_EQ(t[0], Function::ignored);
  EXPECT_EQ(t[513], Function::ignored);
}

TEST(KeyTable, ExitCodes) {
  // An exit function's code is its number less 255: 262 gives 7 and 999 gives 744. Code 0 is left
  // for functions that do not end the input.
  EXPECT_EQ(exit_code(Function::first_exit), 1);
  EXPECT_EQ(exit_code(static_cast<Function>(262)), 7);
  EXPECT_EQ(exit_code(static_cast<Function>(999)), 744);
  EXPECT_EQ(exit_code(Function::ignored), 0);
  EXPECT_FALSE(is_exit(Function::ignored));
}

TEST(KeyTable, SetkeyFields) {
  struct Case {
    std::string_view key, flag;
    std::optional<std::size_t> index;
  };
  // The key number 0 counts as 256, so "000" gives 256 without the flag and 256 + 256 = 512 with
  // it. Numbers above 256 and fields with anything but digits give no index.
  const Case cases[] = {
      {"009", "N", 9},
      {"000", "N", 256},
      {"000", "J", 512},
      {"000", "j", 512},
      {"071", "J", 256 + 71},
      {"255", " ", 255},
      {"256", "N", 256},
      {"257", "J", std::nullopt},
      {"999", "N", std::nullopt},
      {"0 9", "N", std::nullopt},
      {"-01", "N", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(setkey_index(f3(c.key), f1(c.flag)), c.index) << c.key << ' ' << c.flag;
  EXPECT_EQ(parse_function(f3("262")), static_cast<Function>(262));
  EXPECT_EQ(parse_function(f3("26x")), std::nullopt);
}

TEST(KeyTable, SetkeyChangesOnlyTheNamedEntry) {
  KeyTable t;
  ASSERT_TRUE(t.setkey(f3("009"), f1("N"), f3("262")));  // Tab ends the input with "007"
  EXPECT_EQ(exit_code(t.lookup(k::tab.ch, k::tab.scan)), 7);
  ASSERT_TRUE(t.setkey(f3("000"), f1("J"), f3("200")));
  EXPECT_EQ(t[512], Function::enter);

  // Comparing whole tables shows that no neighbouring entry changed along with the two that were
  // set.
  KeyTable expected;
  expected.set(9, static_cast<Function>(262));
  expected.set(512, Function::enter);
  EXPECT_EQ(t.entries(), expected.entries());

  // A bad key number and a bad function number are each refused before anything is stored.
  EXPECT_FALSE(t.setkey(f3("300"), f1("J"), f3("001")));
  EXPECT_FALSE(t.setkey(f3("001"), f1("N"), f3("x01")));
  EXPECT_EQ(t.entries(), expected.entries());
  t.reset();
  EXPECT_EQ(t.entries(), default_keys);
}

}  // namespace
}  // namespace forms::editing
