// Every mask the programs hold is a sound mask whose listing compiles back to the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "forms/maskc/maskc.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {
namespace {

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
