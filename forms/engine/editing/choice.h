#pragma once
// Editing a choice item: a character key toggles a check box between "N" and "J" and
// selects a radio button. The radio group (every other radio button of the mask set to
// "N") is the engine's part, as it spans the whole mask.
#include <cstdint>

#include "forms/engine/editing/edit_key.h"
#include "forms/engine/mask.h"

namespace forms::editing {

inline constexpr std::uint8_t state_on = 'J';
inline constexpr std::uint8_t state_off = 'N';

struct ChoiceResult {
  EditResult edit;            // changed: the item's state byte changed; ended: Enter or an exit key
  bool turned_on = false;     // a check box went from "N" to "J" (the tick animation)
  bool select_group = false;  // a radio button was chosen: set the other radio buttons to "N"
  friend bool operator==(const ChoiceResult&, const ChoiceResult&) = default;
};

// One key on the item whose state byte is `state` (updated in place). Keys other than
// characters, Enter and exit keys are ignored.
ChoiceResult choice_key(mask::ChoiceKind kind, std::uint8_t& state, const EditKey& key);

}  // namespace forms::editing
