// Every mask the programs hold: its size, and that it is a sound mask whose listing
// compiles back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/maskc/maskc.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {
namespace {

struct Expected {
  std::string_view program;
  std::string_view name;
  std::size_t size;
};

// Sizes as the programs' documentation gives them; the status line, the maker window,
// the help program's information and explanation screens have no given size.
constexpr Expected expected[] = {
    {"TERMPR", "statuszeile", 208}, {"ORDALIS", "anfang", 2277},      {"ORDALIS", "ordalis", 827},
    {"ORDALIS", "ordalis1", 1641},  {"ORDALIS", "ordalis2", 869},     {"ORDALIS", "ordalis3", 1361},
    {"ORDALIS", "ordalis4", 401},   {"ORDALIS", "druck-fehl", 243},   {"ORDALIS", "druckmaske", 165},
    {"ORDALIS", "tannh-gag", 395},  {"RADEDU", "radedu", 426},        {"RADEDU", "fdchelp", 515},
    {"PICTOAID", "referenz", 323},  {"PICTOAID", "information", 232}, {"PICTOAID", "erklaerung", 686},
};

TEST(BuiltinMasks, EveryMaskHasItsSizeInSourceOrder) {
  const auto all = builtin_masks();
  ASSERT_EQ(all.size(), std::size(expected));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].program, expected[i].program) << i;
    EXPECT_EQ(all[i].name, expected[i].name) << i;
    EXPECT_EQ(all[i].bytes.size(), expected[i].size) << expected[i].name;
  }
}

TEST(BuiltinMasks, AreSoundAndListBackToTheirBytes) {
  for (const auto& m : builtin_masks()) {
    SCOPED_TRACE(std::string(m.name));
    // The walk of the engine reaches the end record at the last byte.
    std::size_t offset = forms::mask::first_record;
    std::optional<forms::mask::Record> r;
    while ((r = forms::mask::decode(m.bytes, offset)) && r->type != forms::mask::RecordType::end) {
      offset += r->size;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(offset, m.bytes.size() - 1);
    const auto again = forms::maskc::compile(forms::maskc::listing(m.bytes, m.name));
    ASSERT_TRUE(again.ok()) << again.error_text();
    ASSERT_EQ(again.masks.size(), 1u);
    EXPECT_TRUE(std::equal(m.bytes.begin(), m.bytes.end(), again.masks[0].bytes.begin(), again.masks[0].bytes.end()));
  }
}

}  // namespace
}  // namespace ordamask
