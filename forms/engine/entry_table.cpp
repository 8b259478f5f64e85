/*
 * Builds the table of C functions through which callers reach a host and its engine. For each
 * engine member a thunk is generated that checks the C values, turns them back into the member's
 * parameters and calls it under `guarded`, so no exception leaves through the C interface. What
 * was thrown stays with the host until rethrow_if_ended raises it again, and until then further
 * guarded calls do nothing but report the ended run. Entries can also be looked up by name, which
 * is the only way to find_named.
 */
#include "forms/engine/entry_table.h"

#include <array>
#include <cstring>

#include "forms/engine/rarevoz.h"
#include "platform/pc/machine.h"

namespace forms {

namespace {

using entry_table::Travel;

// Names are compared by their first eight characters only, so these must differ between entries.
// fdfindstart and fdfindsobj still do, as "fdfindst" and "fdfindso".
constexpr std::size_t short_name = 8;

// One entry: nothing once the run has ended; whatever ends the run inside is kept for the
// program instead of unwinding through a module, and the caller gets status "99".
template <class F>
int guarded(EntryHost& host, char* st, F&& f) {
  if (!host.ended()) {
    try {
      f();
      return ORDALIS_DONE;
    } catch (...) {
      host.keep(std::current_exception());
    }
  }
  // The clock, console and pause functions have no status field and pass null; their callers learn
  // of the ended run from the return value alone.
  if (st != nullptr) st[0] = st[1] = '9';
  return ORDALIS_RUN_ENDED;
}

// For entries that still hold the plain pointer. It is used unchecked, so the caller must have
// ruled out null.
template <class F>
int guarded(void* h, char* st, F&& f) {
  return guarded(*static_cast<EntryHost*>(h), st, std::forward<F>(f));
}

// Where each parameter's C values begin among the entry's: the sum of the C values of the
// parameters before it.
template <class... P>
constexpr std::array<std::size_t, sizeof...(P)> first_values() {
  // For parameters of one, two and one C values the counts {1, 2, 1} give the starts {0, 1, 3}. An
  // entry without parameters gets an empty array and skips the loop.
  constexpr std::array<std::size_t, sizeof...(P)> counts{std::tuple_size_v<typename Travel<P>::C>...};
  std::array<std::size_t, sizeof...(P)> at{};
  for (std::size_t i = 1; i < at.size(); ++i) at[i] = at[i - 1] + counts[i - 1];
  return at;
}

// `f` called with the C values of parameter P, which begin at `At` in `c`.
template <class P, std::size_t At, class F, class CTuple>
auto with_values(F&& f, const CTuple& c) {
  // A parameter travels as one or two C values. A kind that needs three would have to get its own
  // branch here.
  if constexpr (std::tuple_size_v<typename Travel<P>::C> == 1) {
    return f(std::get<At>(c));
  } else {
    return f(std::get<At>(c), std::get<At + 1>(c));
  }
}
template <class P, std::size_t At, class CTuple>
bool present(const CTuple& c) {
  return with_values<P, At>([](auto... v) { return Travel<P>::present(v...); }, c);
}
template <class P, std::size_t At, class CTuple>
P from_c(const CTuple& c) {
  return with_values<P, At>([](auto... v) { return Travel<P>::from_c(v...); }, c);
}

// The C values of the parameters of an engine member.
template <class Member>
struct ValuesOf;
// Matches only members that return nothing. find_named returns a bool, which is why t_find_named
// is written by hand.
template <class... P>
struct ValuesOf<void (Rarevoz::*)(P...)> {
  using type = entry_table::CValues<P...>;
};

// The thunk of the engine member `Member`: the table's entry of the same parameters in
// their C form. A missing field leaves everything as it is.
template <auto Member, class Signature = decltype(Member), class Values = typename ValuesOf<Signature>::type>
struct Thunk;
// Taking the C types apart from the tuple gives `entry` exactly the parameter list of its table
// entry, so it is assigned in table_for without a cast.
template <auto Member, class... P, class... C>
struct Thunk<Member, void (Rarevoz::*)(P...), std::tuple<C...>> {
  static int entry(void* h, C... c) {
    const std::tuple<C...> values{c...};
    // Must be a constant, since its elements are used as template arguments below.
    constexpr auto at = first_values<P...>();
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      // A null host or a missing field ends the call before anything is written, the status
      // included. The check must come first, because the status and host are dereferenced right
      // after it.
      if (h == nullptr || !(present<P, at[I]>(values) && ...)) return int{ORDALIS_DONE};
      char* st = nullptr;
      if constexpr (sizeof...(P) > 0) {
        static_assert(std::is_same_v<std::tuple_element_t<0, std::tuple<P...>>, Status>);
        st = std::get<0>(values);
      }
      auto& host = *static_cast<EntryHost*>(h);
      // Having no engine is not an ended run: the status says "99", but the return value stays
      // ORDALIS_DONE.
      if (host.engine() == nullptr) {
        if (st != nullptr) st[0] = st[1] = '9';
        return int{ORDALIS_DONE};
      }
      // The parameters are converted inside the lambda, so an exception from a conversion is
      // caught like one from the engine.
      return guarded(host, st, [&] { (host.engine()->*Member)(from_c<P, at[I]>(values)...); });
    }
    (std::index_sequence_for<P...>{});
  }
};

extern "C" {

int t_find_named(void* h, char* st, char* position, std::uint8_t* mask, std::size_t size, const char* wanted,
                 char* name, char* kind, int steps, int restarts, int* found) {
  if (h == nullptr || st == nullptr || position == nullptr || wanted == nullptr || name == nullptr || kind == nullptr ||
      found == nullptr)
    return ORDALIS_DONE;
  auto& host = *static_cast<EntryHost*>(h);
  *found = 0;
  if (host.engine() == nullptr) {
    st[0] = st[1] = '9';
    return ORDALIS_DONE;
  }
  // `found` was set to 0 beforehand and changes only after the search returns, so it reads 0 if
  // the search throws or the run has already ended.
  return guarded(host, st, [&] {
    const bool named = host.engine()->find_named(
        Status(st, width::status), Field<width::position>(position, width::position),
        Travel<MaskBytes>::from_c(mask, size), In<width::name>(wanted, width::name),
        Field<width::name>(name, width::name), Field<width::kind>(kind, width::kind), steps, restarts);
    *found = named ? 1 : 0;
  });
}

OrdalisEngineEntry t_find(const OrdalisEngineEntries* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  // The length is bounded, so a name without a terminator is read for at most 256 characters.
  return find_entry(*table, std::string_view(name, strnlen(name, 256)));
}

int t_time_of_day(void* h, std::int32_t* cs) {
  if (h == nullptr || cs == nullptr) return ORDALIS_DONE;
  // If the run has ended, `cs` keeps its old value, so the return value must be looked at before
  // the time is used.
  return guarded(h, nullptr, [&] { *cs = static_cast<EntryHost*>(h)->machine().time_of_day_cs(); });
}
int t_console_write(void* h, const char* text, std::size_t size) {
  if (h == nullptr || text == nullptr) return ORDALIS_DONE;
  // The text goes by its size and needs no terminator.
  return guarded(h, nullptr,
                 [&] { static_cast<EntryHost*>(h)->machine().console().write(std::string_view(text, size)); });
}
int t_console_read(void* h, unsigned char* c) {
  if (h == nullptr || c == nullptr) return ORDALIS_DONE;
  return guarded(h, nullptr, [&] { *c = static_cast<EntryHost*>(h)->machine().console().read_char(); });
}
int t_pause(void* h, std::int64_t cs) {
  if (h == nullptr) return ORDALIS_DONE;
  return guarded(h, nullptr, [&] { static_cast<EntryHost*>(h)->machine().pause(cs); });
}

}  // extern "C"

// The common type serves only to carry the pointer. It must be cast back to the entry's real type
// before the call.
template <class F>
OrdalisEngineEntry generic(F f) {
  return reinterpret_cast<OrdalisEngineEntry>(f);
}

struct Named {
  std::string_view name;
  OrdalisEngineEntry entry;
};

// Pairs each listed name with the pointer this table holds at the moment, which is null where no
// engine was given.
std::array<Named, entry_point_count> names_of(const OrdalisEngineEntries& t) {
#define ORDALIS_NAMED(name, c_type, parameters, names) Named{#name, generic(t.name)},
  return {ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_NAMED)};
#undef ORDALIS_NAMED
}

OrdalisEngineEntries table_for(EntryHost* host, bool with_engine) {
  // Starting from zeros leaves every engine entry null when there is no engine, and find_entry
  // relies on that.
  OrdalisEngineEntries t{};
  t.size = sizeof(OrdalisEngineEntries);
  t.host = host;
  if (with_engine) {
#define ORDALIS_THUNK(name, c_type, parameters, names) t.name = Thunk<&Rarevoz::name>::entry;
    ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_THUNK)
#undef ORDALIS_THUNK
  }
  t.find = t_find;
  t.time_of_day = t_time_of_day;
  t.console_write = t_console_write;
  t.console_read = t_console_read;
  t.pause = t_pause;
  return t;
}

}  // namespace

// The table keeps this host's address, so the host must stay in place as long as anyone uses the
// table.
EntryHost::EntryHost(platform::pc::Machine& machine, Rarevoz* engine)
    : engine_(engine), machine_(machine), table_(table_for(this, engine != nullptr)) {}

// The exception is not cleared here, so each further call throws it again.
void EntryHost::rethrow_if_ended() {
  if (ended_) std::rethrow_exception(ended_);
}

OrdalisEngineEntry find_entry(const OrdalisEngineEntries& table, std::string_view name) {
  // "fdputval" and "fdputvalue" both find fdputvalue, but "fdput" finds nothing: a shorter name
  // has to match whole.
  const auto key = name.substr(0, short_name);
  if (key.empty()) return nullptr;
  for (const auto& n : names_of(table))
    if (n.entry != nullptr && n.name.substr(0, short_name) == key) return n.entry;
  constexpr std::string_view find_named = "find_named";
  // find_named has no named slot in the table. A filled fdfindnext shows that the table was made
  // with an engine, which the search needs.
  if (table.fdfindnext != nullptr && find_named.substr(0, short_name) == key) return generic(t_find_named);
  return nullptr;
}

}  // namespace forms
