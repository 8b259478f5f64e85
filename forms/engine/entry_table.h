#pragma once
// The engine's entry points as a C table, for loadable modules (the help module) that
// call the engine of the running program by entry-point name without linking it.
//
// The program fills one table for its engine and hands its address to the module as the
// module call's host pointer:
//
//   const auto table = forms::entry_table(engine);
//   machine.modules().call("pictoaid.dle", &table, request);
//
// and the module calls through it, directly or by name:
//
//   t->fdshowform(t->engine, status, position, mask, mask_size);
//   auto show = reinterpret_cast<OrdalisFdShowForm>(t->find(t, "fdshowform"));
//
// Every field is the caller's fixed-width field (widths as in rarevoz.h); the mask
// travels with its size. As with the member functions, a wait may end the whole run by
// unwinding with platform::RunEnded.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" {

typedef void (*OrdalisEngineEntry)(void);  // any entry; cast to its own type before calling

typedef void (*OrdalisStatusOnly)(void* engine, char* status);
typedef void (*OrdalisRarevoz)(void* engine, char* status, char* options);
typedef void (*OrdalisFdExp)(void* engine);
typedef void (*OrdalisFdSetBou)(void* engine, char* status, const char* bounds);
typedef void (*OrdalisFdSetKey)(void* engine, char* status, const char* key, const char* extended,
                                const char* function);
typedef void (*OrdalisFdGetKey)(void* engine, char* status, const char* timeout, char* value, char* function,
                                char* exit_code, char* pointer);
typedef void (*OrdalisFdGetColor)(void* engine, char* status, char* attribute);
typedef void (*OrdalisFdSetColor)(void* engine, char* status, const char* attribute);
typedef void (*OrdalisFdPutValue)(void* engine, char* status, std::uint8_t* mask, std::size_t mask_size,
                                  const char* value);
typedef void (*OrdalisFdGetValue)(void* engine, char* status, std::uint8_t* mask, std::size_t mask_size, char* value);
typedef void (*OrdalisFdShowField)(void* engine, char* status, std::uint8_t* mask, std::size_t mask_size);
typedef void (*OrdalisFdButDown)(void* engine, char* status, char* position, std::uint8_t* mask, std::size_t mask_size,
                                 const char* name);
typedef void (*OrdalisFdFindObject)(void* engine, char* status, char* position, std::uint8_t* mask,
                                    std::size_t mask_size, char* pointer, char* name, char* kind, char* first_index,
                                    char* last_index, char* length, char* attribute);
typedef void (*OrdalisFdFindNext)(void* engine, char* status, char* position, std::uint8_t* mask, std::size_t mask_size,
                                  char* name, char* kind);
typedef void (*OrdalisFdUserEntry)(void* engine, char* status, const char* timeout, char* position, std::uint8_t* mask,
                                   std::size_t mask_size, const char* name, char* exit_code, char* pointer,
                                   char* entry_index, char* kind);
typedef void (*OrdalisFdShowForm)(void* engine, char* status, char* position, std::uint8_t* mask,
                                  std::size_t mask_size);  // also fdshowrest
typedef void (*OrdalisFdTestPosition)(void* engine, char* status, char* position, std::uint8_t* mask,
                                      std::size_t mask_size, const char* pointer, char* name, char* entry_index,
                                      char* kind);
typedef void (*OrdalisFdChoice)(void* engine, char* status, const char* timeout, const char* definition, char* choice);
typedef void (*OrdalisFdGetScreen)(void* engine, char* status, std::uint8_t* image);
typedef void (*OrdalisFdPutScreen)(void* engine, char* status, const std::uint8_t* image);
typedef void (*OrdalisFdReadEnv)(void* engine, char* status, char* line);

struct OrdalisEngineEntries {
  void* engine;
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
  // The entry of that name (NUL-terminated), compared over its first 8 characters as
  // the engine's own table shortens the names ("fdtestpo" finds fdtestposition); null
  // when there is none.
  OrdalisEngineEntry (*find)(const struct OrdalisEngineEntries* table, const char* name);
};

}  // extern "C"

namespace forms {

class Rarevoz;

inline constexpr std::size_t entry_point_count = 29;  // "rarevoz" and 28 more

// The table for `engine`, which must outlive every use of it.
[[nodiscard]] OrdalisEngineEntries entry_table(Rarevoz& engine);

// The entry of that name, as the table's `find`.
[[nodiscard]] OrdalisEngineEntry find_entry(const OrdalisEngineEntries& table, std::string_view name);

}  // namespace forms
