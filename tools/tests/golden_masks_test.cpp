// Every built-in mask drawn by the engine as `ordamask render` draws it, against its
// golden screen in tools/tests/golden/ (`make golden` writes them anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/frontends/headless/golden.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {
namespace {}  // namespace
}  // namespace ordamask

namespace forms::mask {
void PrintTo(const NamedMask& m, std::ostream* os) { *os << m.program << " " << m.name; }
}  // namespace forms::mask

namespace ordamask {
namespace {

class GoldenMask : public ::testing::TestWithParam<forms::mask::NamedMask> {};

TEST_P(GoldenMask, DrawsItsGoldenScreen) {
  const auto& m = GetParam();
  const Rendering r = render(m.bytes, "0101", false);
  EXPECT_EQ(r.status, "00");
  const std::string title = std::string(m.program) + " mask " + std::string(m.name) + " at " + r.position;
  const auto check = platform::frontends::headless::golden::check(
      "tools/tests/golden/" + std::string(m.name) + ".screen", title, r.cells);
  EXPECT_TRUE(check.ok) << check.report;
}

INSTANTIATE_TEST_SUITE_P(Builtin, GoldenMask, ::testing::ValuesIn(builtin_masks()),
                         [](const ::testing::TestParamInfo<forms::mask::NamedMask>& param) {
                           std::string name(param.param.name);
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace ordamask
