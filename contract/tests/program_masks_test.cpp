// The program's own copy of its masks: the century text of the title bars is written into
// the copy, in place, and nothing else changes.
#include "contract/program_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace contract {
namespace {

std::span<const std::uint8_t> held(const ProgramMasks& m, std::string_view name) {
  for (const auto& nm : m.all())
    if (nm.name == name) return nm.bytes;
  ADD_FAILURE() << "no mask " << name;
  return {};
}

TEST(ProgramMasks, CenturyTextIsWrittenInPlace) {
  ProgramMasks m;
  ASSERT_EQ(m.all().size(), masks::contract::all().size());
  for (const std::string_view prefix : {".20", ".19", ".20"}) {
    m.set_century(prefix);
    for (const auto& compiled : masks::contract::all()) {
      const auto own = held(m, compiled.name);
      ASSERT_EQ(own.size(), compiled.bytes.size()) << compiled.name;
      std::size_t changed = 0;
      for (std::size_t i = 0; i < own.size(); ++i) changed += own[i] != compiled.bytes[i];
      const bool title_bar = compiled.name == "ordalis" || compiled.name == "ordalis2";
      // ".19" to ".20" changes two characters.
      EXPECT_EQ(changed, title_bar && prefix == ".20" ? 2u : 0u) << compiled.name << " " << prefix;
    }
  }
}

TEST(ProgramMasks, OnlyACenturyTextAtThePlaceIsTouched) {
  auto bytes = masks::contract::ordalis;
  EXPECT_FALSE(set_century_text(bytes, century_row, century_col + 1, ".20"));
  EXPECT_FALSE(set_century_text(bytes, century_row, century_col, ".2"));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), masks::contract::ordalis.begin()));
  EXPECT_TRUE(set_century_text(bytes, century_row, century_col, ".20"));
  // A mask cut short in the middle of its records is no trouble.
  EXPECT_FALSE(set_century_text(std::span(bytes).first(40), century_row, century_col, ".19"));
}

}  // namespace
}  // namespace contract
