/*
 * Feeds single keys to choice_key() and compares both what it returns and the state byte it
 * leaves, 'J' meaning chosen. Each case starts from its own copy of the byte, so the order of the
 * rows does not matter.
 */
#include "forms/engine/editing/choice.h"

#include <gtest/gtest.h>

#include "forms/engine/editing/tests/script.h"

namespace forms::editing {
namespace {

using mask::ChoiceKind;

TEST(ChoiceKey, CheckBoxTogglesRadioButtonSelects) {
  struct Case {
    ChoiceKind kind;
    std::uint8_t before;
    EditKey key;
    std::uint8_t after;
    ChoiceResult result;
  };
  const EditKey space = EditKey::typed(' ');
  // A check box turns anything but 'J' into 'J', which is why '?' ends up checked. A radio button
  // that is 'J' already reports no change but still sets the last flag.
  const Case cases[] = {
      {ChoiceKind::check_box, 'N', space, 'J', {{true, false, false, 0}, true, false}},
      {ChoiceKind::check_box, 'J', space, 'N', {{true, false, false, 0}, false, false}},
      {ChoiceKind::check_box, '?', EditKey::typed('x'), 'J', {{true, false, false, 0}, true, false}},
      {ChoiceKind::radio_button, 'N', space, 'J', {{true, false, false, 0}, false, true}},
      {ChoiceKind::radio_button, 'J', space, 'J', {{false, false, false, 0}, false, true}},
      {ChoiceKind::check_box, 'N', script::enter, 'N', {{false, false, true, 0}, false, false}},
      {ChoiceKind::radio_button, 'N', EditKey::of(exit_key(6)), 'N', {{false, false, true, 6}, false, false}},
      {ChoiceKind::check_box, 'N', script::del, 'N', {}},
      {ChoiceKind::radio_button, 'N', script::right, 'N', {}},
  };
  for (const auto& c : cases) {
    std::uint8_t state = c.before;
    EXPECT_EQ(choice_key(c.kind, state, c.key), c.result) << c.key << " on " << c.before;
    EXPECT_EQ(state, c.after) << c.key << " on " << c.before;
  }
}

}  // namespace
}  // namespace forms::editing
