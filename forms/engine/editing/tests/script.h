/*
 * Builds test input: `keys` passes its arguments, in the order written, to the `add` overload that
 * fits each one's type, and returns the collected vector. Text turns into one typed key per byte,
 * while a named constant goes in as the finished key it already is.
 */
#pragma once
// Keys for the editing tests: a script is a list of keys, written as text (each
// character typed) mixed with named keys.
#include <string_view>
#include <vector>

#include "forms/engine/editing/edit_key.h"

namespace forms::editing::script {

inline constexpr EditKey bs = EditKey::of(Function::backspace);
inline constexpr EditKey ins = EditKey::of(Function::insert);
inline constexpr EditKey shift_ins = EditKey::of(Function::insert, true);
inline constexpr EditKey home = EditKey::of(Function::home);
inline constexpr EditKey end = EditKey::of(Function::end);
inline constexpr EditKey del = EditKey::of(Function::del);
inline constexpr EditKey shift_del = EditKey::of(Function::del, true);
inline constexpr EditKey left = EditKey::of(Function::left);
inline constexpr EditKey right = EditKey::of(Function::right);
inline constexpr EditKey shift_left = EditKey::of(Function::left, true);
inline constexpr EditKey shift_right = EditKey::of(Function::right, true);
inline constexpr EditKey shift_home = EditKey::of(Function::home, true);
inline constexpr EditKey shift_end = EditKey::of(Function::end, true);
inline constexpr EditKey up = EditKey::of(Function::up);
inline constexpr EditKey copy = EditKey::of(Function::copy);
// Named after a keystroke but holding the editing function, so using it does not exercise any
// mapping from keystroke to function.
inline constexpr EditKey ctrl_home = EditKey::of(Function::delete_to_start);
inline constexpr EditKey ctrl_end = EditKey::of(Function::delete_to_end);
inline constexpr EditKey word_left = EditKey::of(Function::word_left);
inline constexpr EditKey word_right = EditKey::of(Function::word_right);
inline constexpr EditKey ctrl_bs = EditKey::of(Function::delete_word);
inline constexpr EditKey enter = EditKey::of(Function::enter);
inline constexpr EditKey ignored = EditKey::of(Function::ignored);

using Keys = std::vector<EditKey>;

inline void add(Keys& k, std::string_view typed) {
  // The cast keeps bytes from 0x80 up in range where char is signed: 0x81 goes in as 129, not
  // -127.
  for (char c : typed) k.push_back(EditKey::typed(static_cast<std::uint8_t>(c)));
}
inline void add(Keys& k, const char* typed) { add(k, std::string_view(typed)); }
inline void add(Keys& k, EditKey key) { k.push_back(key); }

// Taking parts by value turns a literal into const char*, so its text ends at the first NUL.
// keys("ab", bs) gives three keys: a, b, backspace.
template <typename... Parts>
Keys keys(Parts... parts) {
  Keys k;
  (add(k, parts), ...);
  return k;
}

}  // namespace forms::editing::script
