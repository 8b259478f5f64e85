#pragma once
// What an editing step gets (one key, already translated by the key table) and what it
// reports back to the engine.
#include <cstdint>
#include <ostream>

#include "forms/engine/editing/keytable.h"

namespace forms::editing {

struct EditKey {
  Function function = Function::ignored;
  std::uint8_t character = ' ';  // the character of Function::character
  bool shift = false;            // a Shift key was held: selection, Shift+Ins, Shift+Del

  [[nodiscard]] static constexpr EditKey of(Function f, bool shift_held = false) { return {f, ' ', shift_held}; }
  [[nodiscard]] static constexpr EditKey typed(std::uint8_t c) { return {Function::character, c, false}; }
};
std::ostream& operator<<(std::ostream&, const EditKey&);

struct EditResult {
  bool changed = false;  // the content changed: redraw the field
  bool beep = false;     // the key was refused: sound the beep
  bool ended = false;    // the input ends, reporting `exit_code` (0 is "000")
  int exit_code = 0;
  friend bool operator==(const EditResult&, const EditResult&) = default;
};
std::ostream& operator<<(std::ostream&, const EditResult&);

// Enter (exit code 0) and exit keys end the input from any object; nullopt-like
// `ended == false` for every other key.
[[nodiscard]] constexpr EditResult ending(Function f) {
  if (f == Function::enter) return {false, false, true, 0};
  if (is_exit(f)) return {false, false, true, exit_code(f)};
  return {};
}

}  // namespace forms::editing
