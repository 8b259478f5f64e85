// Reference frames of ORDALIS on the VGA: the address screen, and the company name of
// the maker window at four steps of its rolling.
#include <memory>
#include <vector>

#include "contract/tests/fixture.h"
#include "platform/testing/reference_frame.h"

namespace contract::testing {
namespace {

using platform::testing::matches_reference;
using platform::testing::picture_of;

std::string frame(std::string_view name) { return "contract/tests/frames/" + std::string(name) + ".png"; }

// A run on the VGA variant without a mouse (no pointer in the pictures) that ends at the
// first wait after the script, so that the last frame is the one the keys led to.
platform::frontends::headless::Options vga() {
  platform::frontends::headless::Options o;
  o.adapter = platform::pc::AdapterKind::vga;
  o.mouse = false;
  return o;
}

TEST(Frames, TheAddressScreen) {
  OrdalisRun r(vga());
  r.h.front_end().idle_budget_cs = 0;
  r.title().type("Herrn");
  r.run();
  EXPECT_TRUE(matches_reference(*picture_of(r.h.machine()), frame("address")));
}

TEST(Frames, TheCompanyNameRolling) {
  OrdalisRun r(vga());
  r.h.front_end().idle_budget_cs = 0;
  r.title().key(keys::alt('x'));
  // The frames while the company name is shown in its codes, that is while it rolls: the
  // third pass shows every step, from the 53rd frame on. Four steps of its roll up, each
  // four scan lines further.
  constexpr std::size_t third_pass = 52;
  struct Step {
    std::size_t frame;
    std::string_view name;
  };
  const std::vector<Step> steps{{third_pass + 1, "rolling_up_2"},
                                {third_pass + 5, "rolling_up_6"},
                                {third_pass + 9, "rolling_up_10"},
                                {third_pass + 13, "rolling_up_14"}};
  std::vector<std::unique_ptr<platform::pc::vga::Picture>> pictures(steps.size());
  std::size_t rolling = 0;
  r.h.front_end().on_present = [&](const platform::pc::Frame& f, std::int64_t) {
    if (f.cells[((6 - 1) * 80 + 30 - 1) * 2] != 0x01) return;
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].frame == rolling) pictures[i] = picture_of(r.h.machine());
    ++rolling;
  };
  r.run();
  ASSERT_EQ(rolling, 84u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(pictures[i]) << steps[i].name;
    EXPECT_TRUE(matches_reference(*pictures[i], frame(steps[i].name))) << steps[i].name;
  }
}

}  // namespace
}  // namespace contract::testing
