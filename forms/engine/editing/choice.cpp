/*
 * Applies one key to a choice item: Enter and exit keys end the input first, and only a character
 * reaches the state byte.
 */
#include "forms/engine/editing/choice.h"

namespace forms::editing {

ChoiceResult choice_key(mask::ChoiceKind kind, std::uint8_t& state, const EditKey& key) {
  ChoiceResult r;
  r.edit = ending(key.function);
  if (r.edit.ended || key.function != Function::character) return r;
  const std::uint8_t before = state;
  if (kind == mask::ChoiceKind::check_box) {
    state = state == state_on ? state_off : state_on;
    r.turned_on = state == state_on;
  } else {
    // A radio button already on reports no change but still asks for select_group.
    state = state_on;
    r.select_group = true;
  }
  r.edit.changed = state != before;
  return r;
}

}  // namespace forms::editing
