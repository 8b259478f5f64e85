/*
 * Carries the layer's requests to the forms engine and the machine through the function pointers
 * of one C entry table, handing over the table's host with each call. Whether the table is long
 * enough is settled once in the constructor, and its entries are used only after that answer was
 * yes. Result codes pass through checked, which does not return when an entry reports that the run
 * ended inside it.
 */
#include "forms/access/engine_calls.h"

#include <algorithm>
#include <tuple>

#include "forms/engine/find_named.h"

namespace forms::access {

namespace {
OrdalisFindNamed find_named_in(const OrdalisEngineEntries& table, bool complete) {
  // A table shorter than the struct may end before its find member, so complete has to be tested
  // first.
  if (!complete || table.find == nullptr) return nullptr;
  return reinterpret_cast<OrdalisFindNamed>(table.find(&table, "find_named"));
}
}  // namespace

EngineCalls::EngineCalls(const OrdalisEngineEntries& table)
    : t_(table), complete_(table.size >= sizeof(OrdalisEngineEntries)), find_named_(find_named_in(table, complete_)) {}

template <class Entry, class... P>
void EngineCalls::enter(Entry entry, std::tuple<P...> fields) {
  // Without an engine the first field, the status, receives the refusal and the other fields stay
  // as they were; an entry without fields just returns.
  if (!complete_ || entry == nullptr) {
    if constexpr (sizeof...(P) > 0) {
      const std::string_view no_engine = status::refused;
      Status st = std::get<0>(fields);
      std::copy(no_engine.begin(), no_engine.end(), st.begin());
    }
    return;
  }
  // One field may travel as several C arguments, so each yields a tuple and the tuples are joined
  // in parameter order.
  const auto values = std::apply([](auto... p) { return std::tuple_cat(entry_table::Travel<P>::to_c(p)...); }, fields);
  checked(std::apply([&](auto... c) { return entry(t_.host, c...); }, values));
}

#define ORDALIS_ENGINE_CALL(name, c_type, parameters, names) \
  void EngineCalls::name parameters { enter(t_.name, std::tuple names); }
ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_ENGINE_CALL)
#undef ORDALIS_ENGINE_CALL

bool EngineCalls::find_named(Status st, Field<width::position> position, MaskBytes mask, In<width::name> wanted,
                             Field<width::name> name, Field<width::kind> kind, int steps, int restarts) {
  if (find_named_ == nullptr)
    return find_named_by_calls(*this, st, position, mask, wanted, name, kind, steps, restarts);
  int found = 0;
  checked(find_named_(t_.host, st.data(), position.data(), mask.data(), mask.size(), wanted.data(), name.data(),
                      kind.data(), steps, restarts, &found));
  return found != 0;
}

// Answers 0, the same as midnight, when the table has no clock.
std::int32_t EngineCalls::time_of_day_cs() {
  std::int32_t cs = 0;
  if (complete_ && t_.time_of_day) checked(t_.time_of_day(t_.host, &cs));
  return cs;
}

void EngineCalls::console_line(std::string_view cp437) {
  if (!complete_ || !t_.console_write) return;
  checked(t_.console_write(t_.host, cp437.data(), cp437.size()));
  checked(t_.console_write(t_.host, "\r\n", 2));
}

std::uint8_t EngineCalls::console_read() {
  unsigned char c = 0;
  if (complete_ && t_.console_read) checked(t_.console_read(t_.host, &c));
  return c;
}

void EngineCalls::pause(std::int64_t cs) {
  if (complete_ && t_.pause) checked(t_.pause(t_.host, cs));
}

}  // namespace forms::access
