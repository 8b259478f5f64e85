/*
 * Turns the fixed-width text fields of a key assignment into a table index and a function code,
 * parsing both before the table is touched so that a bad field changes nothing.
 */
#include "forms/engine/editing/keytable.h"

namespace forms::editing {

namespace {
std::optional<unsigned> three_digits(std::span<const char, 3> f) {
  unsigned v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return v;
}
}  // namespace

std::ostream& operator<<(std::ostream& os, Function f) { return os << "Function(" << code(f) << ')'; }

std::optional<std::size_t> setkey_index(std::span<const char, 3> key, std::span<const char, 1> extended) {
  const auto k = three_digits(key);
  if (!k) return std::nullopt;
  // "071" with "J" gives 71 + 256 = 327, and "000" with "J" gives 512. "300" with "J" gives 556
  // and is refused below.
  std::size_t index = *k == 0 ? plain_zero_key : *k;
  if (extended[0] == 'J' || extended[0] == 'j') index += plain_zero_key;
  if (index < 1 || index > key_table_size) return std::nullopt;
  return index;
}

std::optional<Function> parse_function(std::span<const char, 3> function) {
  const auto f = three_digits(function);
  if (!f) return std::nullopt;
  // Codes without an enumerator are kept as they are; 999 still fits the 16-bit enum.
  return static_cast<Function>(*f);
}

bool KeyTable::setkey(std::span<const char, 3> key, std::span<const char, 1> extended,
                      std::span<const char, 3> function) {
  const auto k = setkey_index(key, extended);
  const auto f = parse_function(function);
  if (!k || !f) return false;
  return set(*k, *f);
}

}  // namespace forms::editing
