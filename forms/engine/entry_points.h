#pragma once
// The engine's entry points, each written once. Everything that names them is made from
// this list: the engine's member functions (rarevoz.h), the C table that loaded modules
// and the programs call through, with its entry types, thunks and names (entry_table.h),
// and the mask access layer's engine calls (forms/access/engine_calls.h).
//
//   X(name, C type of its table entry, parameters, the parameters' names)
//
// The parameters are the caller's fields in order, the status field first (fdexp has
// none); how each kind of field travels through the C table is said in entry_table.h.
// The order of the list is the order of the table, and the table is the interface of
// modules built on their own: an entry is never moved, and one added goes at the end
// together with a larger table size (entry_table.h). Several entries share a C type name
// where their types are the same.
#include <cstddef>
#include <iterator>
#include <string_view>

#include "forms/engine/parameters.h"

// clang-format off
#define ORDALIS_ENGINE_ENTRY_POINTS(X)                                                                        \
  X(rarevoz, OrdalisRarevoz, (Status st, Field<width::options> options), (st, options))                       \
  X(fdend, OrdalisStatusOnly, (Status st), (st))                                                              \
  X(fd2ndend, OrdalisStatusOnly, (Status st), (st))                                                           \
  X(fdexp, OrdalisFdExp, (), ())                                                                              \
  X(fdsetbou, OrdalisFdSetBou, (Status st, In<width::position> bounds), (st, bounds))                         \
  X(fdsetkey, OrdalisFdSetKey,                                                                                \
    (Status st, In<width::key_code> key, In<width::flag> extended, In<width::key_code> function),             \
    (st, key, extended, function))                                                                            \
  /* fdgetkey uses the first byte of a value field */                                                         \
  X(fdgetkey, OrdalisFdGetKey,                                                                                \
    (Status st, In<width::timeout> timeout, Field<1> value, Field<width::key_code> function,                  \
     Field<width::key_code> exit_code, Field<width::pointer> pointer),                                        \
    (st, timeout, value, function, exit_code, pointer))                                                       \
  X(fdgetcolor, OrdalisFdGetColor, (Status st, Field<width::attribute> attribute), (st, attribute))           \
  X(fdsetcolor, OrdalisFdSetColor, (Status st, In<width::attribute> attribute), (st, attribute))              \
  X(fdputvalue, OrdalisFdPutValue, (Status st, MaskBytes mask, In<width::value> value), (st, mask, value))    \
  X(fdgetvalue, OrdalisFdGetValue, (Status st, MaskBytes mask, Field<width::value> value), (st, mask, value)) \
  X(fdshowfield, OrdalisFdShowField, (Status st, MaskBytes mask), (st, mask))                                 \
  X(fdbutdown, OrdalisFdButDown,                                                                              \
    (Status st, Field<width::position> position, MaskBytes mask, In<width::name> name),                       \
    (st, position, mask, name))                                                                               \
  X(fdclearkey, OrdalisStatusOnly, (Status st), (st))                                                         \
  X(fdfindsobj, OrdalisStatusOnly, (Status st), (st))                                                         \
  X(fdfindobject, OrdalisFdFindObject,                                                                        \
    (Status st, Field<width::position> position, MaskBytes mask, Field<width::pointer> pointer,               \
     Field<width::name> name, Field<width::kind> kind, Field<width::record_index> first_index,                \
     Field<width::record_index> last_index, Field<width::length> length, Field<width::attribute> attribute),  \
    (st, position, mask, pointer, name, kind, first_index, last_index, length, attribute))                    \
  X(fdfindstart, OrdalisStatusOnly, (Status st), (st))                                                        \
  X(fdfindnext, OrdalisFdFindNext,                                                                            \
    (Status st, Field<width::position> position, MaskBytes mask, Field<width::name> name,                     \
     Field<width::kind> kind),                                                                                \
    (st, position, mask, name, kind))                                                                         \
  X(fduserentry, OrdalisFdUserEntry,                                                                          \
    (Status st, In<width::timeout> timeout, Field<width::position> position, MaskBytes mask,                  \
     In<width::name> name, Field<width::key_code> exit_code, Field<width::pointer> pointer,                   \
     Field<width::entry_index> entry_index, Field<width::kind> kind),                                         \
    (st, timeout, position, mask, name, exit_code, pointer, entry_index, kind))                               \
  X(fdshowrest, OrdalisFdShowForm, (Status st, Field<width::position> position, MaskBytes mask),              \
    (st, position, mask))                                                                                     \
  X(fdshowform, OrdalisFdShowForm, (Status st, Field<width::position> position, MaskBytes mask),              \
    (st, position, mask))                                                                                     \
  X(fdhidescreen, OrdalisStatusOnly, (Status st), (st))                                                       \
  X(fdshowscreen, OrdalisStatusOnly, (Status st), (st))                                                       \
  X(fdtestposition, OrdalisFdTestPosition,                                                                    \
    (Status st, Field<width::position> position, MaskBytes mask, In<width::pointer> pointer,                  \
     Field<width::name> name, Field<width::entry_index> entry_index, Field<width::kind> kind),                \
    (st, position, mask, pointer, name, entry_index, kind))                                                   \
  X(fdchoice, OrdalisFdChoice,                                                                                \
    (Status st, In<width::timeout> timeout, In<width::choice_definition> definition,                          \
     Field<width::choice_number> choice),                                                                     \
    (st, timeout, definition, choice))                                                                        \
  X(fdgetscreen, OrdalisFdGetScreen, (Status st, ScreenImage image), (st, image))                             \
  X(fdputscreen, OrdalisFdPutScreen, (Status st, ConstScreenImage image), (st, image))                        \
  X(fdstartenv, OrdalisStatusOnly, (Status st), (st))                                                         \
  X(fdreadenv, OrdalisFdReadEnv, (Status st, Field<width::environment_line> line), (st, line))
// clang-format on

namespace forms::entry_points {

// The names as the callers use them: "rarevoz" and 28 more.
#define ORDALIS_NAME(name, c_type, parameters, names) #name,
inline constexpr std::string_view names[] = {ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_NAME)};
#undef ORDALIS_NAME
inline constexpr std::size_t count = std::size(names);
static_assert(count == 29);

// The names of a parameter list as the list writes it, "(Status st, MaskBytes mask)",
// against the names that pass them on, "(st, mask)": the same, in the same order.
namespace detail {
constexpr std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
constexpr bool identifier_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
// The parameter's name: the identifier it ends with.
constexpr std::string_view declared_name(std::string_view parameter) {
  std::size_t begin = parameter.size();
  while (begin > 0 && identifier_char(parameter[begin - 1])) --begin;
  return parameter.substr(begin);
}
// The next item of a list inside parentheses, up to the next comma outside <...>.
constexpr std::string_view next_item(std::string_view& list) {
  int depth = 0;
  std::size_t end = 0;
  for (; end < list.size(); ++end) {
    if (list[end] == '<') ++depth;
    if (list[end] == '>') --depth;
    if (list[end] == ',' && depth == 0) break;
  }
  const std::string_view item = trimmed(list.substr(0, end));
  list.remove_prefix(end < list.size() ? end + 1 : end);
  return item;
}
constexpr bool same_names(std::string_view parameters, std::string_view names) {
  parameters = trimmed(trimmed(parameters).substr(1, trimmed(parameters).size() - 2));
  names = trimmed(trimmed(names).substr(1, trimmed(names).size() - 2));
  while (!parameters.empty() || !names.empty()) {
    if (parameters.empty() || names.empty()) return false;
    if (declared_name(next_item(parameters)) != next_item(names)) return false;
  }
  return true;
}
}  // namespace detail

#define ORDALIS_SAME_NAMES(name, c_type, parameters, names) \
  static_assert(detail::same_names(#parameters, #names), #name ": the names differ from the parameters' names");
ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_SAME_NAMES)
#undef ORDALIS_SAME_NAMES

}  // namespace forms::entry_points
