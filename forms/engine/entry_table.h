#pragma once
// The engine's entry points as a C table: the one way to the engine for the programs of
// the executable and for the loadable modules (the help module), which call the engine of
// the running program by entry-point name without linking it, and the few services of the
// machine a mask access layer needs besides: the time of day, the plain console and
// pausing.
//
// The program builds one host for its engine and machine; its own mask access layer calls
// through the host's table, and so does a module, which gets the table's address as the
// module call's host pointer. Once the module has returned, a run that ended inside one
// of its calls goes on ending on the program's side:
//
//   forms::EntryHost host(engine, machine);
//   machine.modules().call("pictoaid.dle", &host.table(), request);
//   host.rethrow_if_ended();
//
// and the module calls through it, directly or by name:
//
//   if (t->fdshowform(t->host, status, position, mask, mask_size) == ORDALIS_RUN_ENDED) ...
//   auto show = reinterpret_cast<OrdalisFdShowForm>(t->find(t, "fdshowform"));
//
// The entries and their parameters are those of the engine's list (entry_points.h), in
// its order. Each entry is int(void* host, the fields...): a fixed-width field (widths in
// parameters.h) as a pointer to its first byte, char* where the engine may write it and
// const char* where it only reads it; the mask as std::uint8_t* and its size in bytes
// (std::size_t); the screen image as std::uint8_t* (const for fdputscreen) to its 4000
// bytes. So fdgetkey is int(void*, char* status, const char* timeout, char* value, char*
// function, char* exit_code, char* pointer). No C++ exception ever leaves an entry: when
// the run ends inside one (the front end says so while the engine waits), the entry
// answers ORDALIS_RUN_ENDED with status "99", every later entry answers the same without
// doing anything, and the module is expected to return to its caller as soon as it can.
//
// Modules built on their own check `size` against the table they were built with: the
// layout below never changes but by entries added at its end.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "forms/engine/entry_points.h"

namespace forms::entry_table {

// How a parameter travels through the table: a field of fixed width as the pointer to
// its first byte, the mask (no fixed width) as the pointer and its size.
template <class P>
struct Travel;
template <class T, std::size_t N>
struct Travel<std::span<T, N>> {
  static constexpr bool sized = N == std::dynamic_extent;
  using C = std::conditional_t<sized, std::tuple<T*, std::size_t>, std::tuple<T*>>;
  static C to_c(std::span<T, N> s) {
    if constexpr (sized) {
      return {s.data(), s.size()};
    } else {
      return C{s.data()};
    }
  }
  // The field again on the engine's side. A missing field is refused (the entry does
  // nothing: there is no field to answer in); a missing mask is an empty one.
  static bool present(T* p) { return p != nullptr; }
  static bool present(T*, std::size_t) { return true; }
  static std::span<T, N> from_c(T* p) { return std::span<T, N>(p, N); }
  static std::span<T> from_c(T* p, std::size_t n) { return p != nullptr ? std::span<T>(p, n) : std::span<T>{}; }
};

// The C values of the parameters P..., one after the other.
template <class... P>
using CValues = decltype(std::tuple_cat(std::declval<typename Travel<P>::C>()...));

// The table's type of an entry with the parameters P...: int(*)(void* host, C...).
template <class Values>
struct CEntryOf;
template <class... C>
struct CEntryOf<std::tuple<C...>> {
  using type = int (*)(void* host, C...);
};
template <class Signature>
struct CEntry;
template <class... P>
struct CEntry<void(P...)> {
  using type = typename CEntryOf<CValues<P...>>::type;
};

// A parameter list cannot stand in parentheses of its own.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ORDALIS_ENTRY_TYPE(name, c_type, parameters, names) using c_type = CEntry<void parameters>::type;
ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_ENTRY_TYPE)
#undef ORDALIS_ENTRY_TYPE

}  // namespace forms::entry_table

extern "C" {

// What every entry returns.
enum OrdalisResult { ORDALIS_DONE = 0, ORDALIS_RUN_ENDED = 1 };

typedef void (*OrdalisEngineEntry)(void);  // any entry; cast to its own type before calling

// OrdalisRarevoz, OrdalisStatusOnly, OrdalisFdGetKey, ... as the list names them.
#define ORDALIS_ENTRY_TYPE(name, c_type, parameters, names) typedef forms::entry_table::c_type c_type;
ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_ENTRY_TYPE)
#undef ORDALIS_ENTRY_TYPE

// Beside the entry points, found by name only (find "find_named"): the engine's named
// lookup in one call, which leaves everything as the fdfindnext and fdfindstart calls it
// stands for (forms/engine/find_named.h); `found` gets 1 when the object was found, else
// 0. The table of an earlier build has none: the caller makes those calls itself.
typedef int (*OrdalisFindNamed)(void* host, char* status, char* position, std::uint8_t* mask, std::size_t mask_size,
                                const char* wanted, char* name, char* kind, int steps, int restarts, int* found);

// The machine: hundredths of a second since midnight; code page 437 text on the plain
// console (CR and LF act); one character read from it (0 for an extended key); a pause
// of so many hundredths.
typedef int (*OrdalisTimeOfDay)(void* host, std::int32_t* hundredths);
typedef int (*OrdalisConsoleWrite)(void* host, const char* text, std::size_t size);
typedef int (*OrdalisConsoleRead)(void* host, unsigned char* character);
typedef int (*OrdalisPause)(void* host, std::int64_t hundredths);

struct OrdalisEngineEntries {
  std::size_t size;  // sizeof(struct OrdalisEngineEntries) as the program built it
  void* host;        // the first argument of every entry
  // rarevoz, fdend, fd2ndend, ... fdreadenv, in the list's order; null in the table of a
  // run without an engine.
#define ORDALIS_TABLE_ENTRY(name, c_type, parameters, names) c_type name;
  ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_TABLE_ENTRY)
#undef ORDALIS_TABLE_ENTRY
  // The engine entry of that name (NUL-terminated), compared over its first 8 characters
  // as the engine's own table shortens the names ("fdtestpo" finds fdtestposition), or
  // "find_named"; null when there is none.
  OrdalisEngineEntry (*find)(const struct OrdalisEngineEntries* table, const char* name);
  OrdalisTimeOfDay time_of_day;
  OrdalisConsoleWrite console_write;
  OrdalisConsoleRead console_read;
  OrdalisPause pause;
};

}  // extern "C"

// The layout the modules of earlier builds know: the entries after the list's, and the size.
static_assert(sizeof(OrdalisEngineEntries) == (2 + forms::entry_points::count + 5) * sizeof(void*));
static_assert(offsetof(OrdalisEngineEntries, find) == (2 + forms::entry_points::count) * sizeof(void*));

namespace platform::pc {
class Machine;
}  // namespace platform::pc

namespace forms {

class Rarevoz;

inline constexpr std::size_t entry_point_count = entry_points::count;

// The program's side of the table: the entries call into `engine` and `machine`, which
// must outlive it. It keeps what ended the run inside an entry until the program takes
// it back with rethrow_if_ended.
class EntryHost {
 public:
  EntryHost(Rarevoz& engine, platform::pc::Machine& machine) : EntryHost(machine, &engine) {}
  // `engine` null: a run without an engine, whose table has the machine's entries and
  // none of the engine's.
  EntryHost(platform::pc::Machine& machine, Rarevoz* engine);
  EntryHost(const EntryHost&) = delete;
  EntryHost& operator=(const EntryHost&) = delete;

  [[nodiscard]] const OrdalisEngineEntries& table() const { return table_; }
  [[nodiscard]] Rarevoz* engine() const { return engine_; }
  [[nodiscard]] platform::pc::Machine& machine() const { return machine_; }

  // The run ended inside an entry: every entry answers ORDALIS_RUN_ENDED from now on.
  [[nodiscard]] bool ended() const { return static_cast<bool>(ended_); }
  void keep(std::exception_ptr e) {
    if (!ended_) ended_ = std::move(e);
  }
  // Throws what ended the run inside an entry (platform::pc::RunEnded as a rule), if anything.
  void rethrow_if_ended();

 private:
  Rarevoz* engine_;
  platform::pc::Machine& machine_;
  std::exception_ptr ended_;
  OrdalisEngineEntries table_;
};

// The engine entry of that name, as the table's `find`.
[[nodiscard]] OrdalisEngineEntry find_entry(const OrdalisEngineEntries& table, std::string_view name);

}  // namespace forms
