#pragma once
// The engine's entry points as a C table, for loadable modules (the help module) that
// call the engine of the running program by entry-point name without linking it, and
// the few services of the machine a module's mask access layer needs besides: the time
// of day, the plain console and pausing.
//
// The program builds one host for its engine and machine and hands the table's address
// to the module as the module call's host pointer; once the module has returned, a run
// that ended inside one of its calls goes on ending on the program's side:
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
// Every field is the caller's fixed-width field (widths as in rarevoz.h); the mask
// travels with its size. No C++ exception ever leaves an entry: when the run ends inside
// one (the front end says so while the engine waits), the entry answers ORDALIS_RUN_ENDED
// with status "99", every later entry answers the same without doing anything, and the
// module is expected to return to its caller as soon as it can.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" {

// What every entry returns.
enum OrdalisResult { ORDALIS_DONE = 0, ORDALIS_RUN_ENDED = 1 };

typedef void (*OrdalisEngineEntry)(void);  // any entry; cast to its own type before calling

typedef int (*OrdalisStatusOnly)(void* host, char* status);
typedef int (*OrdalisRarevoz)(void* host, char* status, char* options);
typedef int (*OrdalisFdExp)(void* host);
typedef int (*OrdalisFdSetBou)(void* host, char* status, const char* bounds);
typedef int (*OrdalisFdSetKey)(void* host, char* status, const char* key, const char* extended, const char* function);
typedef int (*OrdalisFdGetKey)(void* host, char* status, const char* timeout, char* value, char* function,
                               char* exit_code, char* pointer);
typedef int (*OrdalisFdGetColor)(void* host, char* status, char* attribute);
typedef int (*OrdalisFdSetColor)(void* host, char* status, const char* attribute);
typedef int (*OrdalisFdPutValue)(void* host, char* status, std::uint8_t* mask, std::size_t mask_size,
                                 const char* value);
typedef int (*OrdalisFdGetValue)(void* host, char* status, std::uint8_t* mask, std::size_t mask_size, char* value);
typedef int (*OrdalisFdShowField)(void* host, char* status, std::uint8_t* mask, std::size_t mask_size);
typedef int (*OrdalisFdButDown)(void* host, char* status, char* position, std::uint8_t* mask, std::size_t mask_size,
                                const char* name);
typedef int (*OrdalisFdFindObject)(void* host, char* status, char* position, std::uint8_t* mask, std::size_t mask_size,
                                   char* pointer, char* name, char* kind, char* first_index, char* last_index,
                                   char* length, char* attribute);
typedef int (*OrdalisFdFindNext)(void* host, char* status, char* position, std::uint8_t* mask, std::size_t mask_size,
                                 char* name, char* kind);
typedef int (*OrdalisFdUserEntry)(void* host, char* status, const char* timeout, char* position, std::uint8_t* mask,
                                  std::size_t mask_size, const char* name, char* exit_code, char* pointer,
                                  char* entry_index, char* kind);
typedef int (*OrdalisFdShowForm)(void* host, char* status, char* position, std::uint8_t* mask,
                                 std::size_t mask_size);  // also fdshowrest
typedef int (*OrdalisFdTestPosition)(void* host, char* status, char* position, std::uint8_t* mask,
                                     std::size_t mask_size, const char* pointer, char* name, char* entry_index,
                                     char* kind);
typedef int (*OrdalisFdChoice)(void* host, char* status, const char* timeout, const char* definition, char* choice);
typedef int (*OrdalisFdGetScreen)(void* host, char* status, std::uint8_t* image);
typedef int (*OrdalisFdPutScreen)(void* host, char* status, const std::uint8_t* image);
typedef int (*OrdalisFdReadEnv)(void* host, char* status, char* line);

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
  OrdalisRarevoz rarevoz;
  OrdalisStatusOnly fdend;
  OrdalisStatusOnly fd2ndend;
  OrdalisFdExp fdexp;
  OrdalisFdSetBou fdsetbou;
  OrdalisFdSetKey fdsetkey;
  OrdalisFdGetKey fdgetkey;
  OrdalisFdGetColor fdgetcolor;
  OrdalisFdSetColor fdsetcolor;
  OrdalisFdPutValue fdputvalue;
  OrdalisFdGetValue fdgetvalue;
  OrdalisFdShowField fdshowfield;
  OrdalisFdButDown fdbutdown;
  OrdalisStatusOnly fdclearkey;
  OrdalisStatusOnly fdfindsobj;
  OrdalisFdFindObject fdfindobject;
  OrdalisStatusOnly fdfindstart;
  OrdalisFdFindNext fdfindnext;
  OrdalisFdUserEntry fduserentry;
  OrdalisFdShowForm fdshowrest;
  OrdalisFdShowForm fdshowform;
  OrdalisStatusOnly fdhidescreen;
  OrdalisStatusOnly fdshowscreen;
  OrdalisFdTestPosition fdtestposition;
  OrdalisFdChoice fdchoice;
  OrdalisFdGetScreen fdgetscreen;
  OrdalisFdPutScreen fdputscreen;
  OrdalisStatusOnly fdstartenv;
  OrdalisFdReadEnv fdreadenv;
  // The engine entry of that name (NUL-terminated), compared over its first 8 characters
  // as the engine's own table shortens the names ("fdtestpo" finds fdtestposition); null
  // when there is none.
  OrdalisEngineEntry (*find)(const struct OrdalisEngineEntries* table, const char* name);
  OrdalisTimeOfDay time_of_day;
  OrdalisConsoleWrite console_write;
  OrdalisConsoleRead console_read;
  OrdalisPause pause;
};

}  // extern "C"

namespace platform {
class Machine;
}

namespace forms {

class Rarevoz;

inline constexpr std::size_t entry_point_count = 29;  // "rarevoz" and 28 more

// The program's side of the table: the entries call into `engine` and `machine`, which
// must outlive it. It keeps what ended the run inside an entry until the program takes
// it back with rethrow_if_ended.
class EntryHost {
 public:
  EntryHost(Rarevoz& engine, platform::Machine& machine);
  EntryHost(const EntryHost&) = delete;
  EntryHost& operator=(const EntryHost&) = delete;

  [[nodiscard]] const OrdalisEngineEntries& table() const { return table_; }
  [[nodiscard]] Rarevoz& engine() const { return engine_; }
  [[nodiscard]] platform::Machine& machine() const { return machine_; }

  // The run ended inside an entry: every entry answers ORDALIS_RUN_ENDED from now on.
  [[nodiscard]] bool ended() const { return static_cast<bool>(ended_); }
  void keep(std::exception_ptr e) {
    if (!ended_) ended_ = std::move(e);
  }
  // Throws what ended the run inside an entry (platform::RunEnded as a rule), if anything.
  void rethrow_if_ended();

 private:
  Rarevoz& engine_;
  platform::Machine& machine_;
  std::exception_ptr ended_;
  OrdalisEngineEntries table_;
};

// The engine entry of that name, as the table's `find`.
[[nodiscard]] OrdalisEngineEntry find_entry(const OrdalisEngineEntries& table, std::string_view name);

}  // namespace forms
