#pragma once
// What the mask access layer needs from the run it works in: the forms engine's entry
// points, the time of day, the plain console, pausing, the end of the run and the call
// of a loadable module. The engine and the machine are reached through the engine's C
// entry table (entry_table.h), the same way for a program of the executable and for a
// loaded module; the two differ only in how a run ends and whether modules can be called:
//
//   ProgramEngineCalls calls(machine, &engine);  // a program of the executable
//   Termpr tm(calls, masks::contract::all());
//
//   ModuleEngineCalls calls(*table);             // a loaded module: the caller's engine
//   Termpr tm(calls, masks::help::all(), ...);   // and machine through its entry table
//
// The entry points take the same fields as the engine's own (entry_points.h) and behave
// alike; without an engine every entry point answers status "99".
#include <cstdint>
#include <span>
#include <string_view>

#include "forms/engine/entry_points.h"
#include "forms/engine/entry_table.h"
#include "forms/engine/parameters.h"

namespace forms::access {

class EngineCalls {
 public:
  EngineCalls(const EngineCalls&) = delete;
  EngineCalls& operator=(const EngineCalls&) = delete;

  // false when the engine could not be loaded at all.
  [[nodiscard]] bool engine_loaded() const { return complete_ && t_.rarevoz != nullptr; }

  // --- the engine's entry points, one member each as the list gives them ---
#define ORDALIS_ENGINE_CALL(name, c_type, parameters, names) void name parameters;
  ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_ENGINE_CALL)
#undef ORDALIS_ENGINE_CALL

  // fdfindnext until the object named `wanted` is found, with fdfindstart after a failing
  // call, at most `restarts` times and `steps` fdfindnext calls in all; leaves everything
  // as those calls do (find_named.h). True when found. One call of the engine where its
  // table offers it, else those calls.
  bool find_named(Status st, Field<width::position> position, MaskBytes mask, In<width::name> wanted,
                  Field<width::name> name, Field<width::kind> kind, int steps, int restarts);

  // --- the machine ---
  // Hundredths of a second since midnight.
  [[nodiscard]] std::int32_t time_of_day_cs();
  // A line of code page 437 text on the plain console, and one character read from it.
  void console_line(std::string_view cp437);
  std::uint8_t console_read();
  // Lets `cs` hundredths pass without using the processor.
  void pause(std::int64_t cs);

  // --- what differs between a program and a module ---
  // Ends the run with the exit code (a loaded module cannot: its call ends instead).
  [[noreturn]] virtual void end_run(int exit_code) = 0;
  // Loads the module `file_name` beside the program, calls it with the parameter and
  // unloads it. false when it cannot be loaded.
  virtual bool call_module(std::string_view file_name, std::span<char> parameter) = 0;

 protected:
  // A table too short for every entry counts as no engine ("99" everywhere).
  explicit EngineCalls(const OrdalisEngineEntries& table);
  ~EngineCalls() = default;

 private:
  // An entry answered that the run ended inside it: the program ends the run, a module
  // its call.
  [[noreturn]] virtual void run_ended_in_entry() = 0;

  // Calls one entry with the fields in their C form, or answers "99" without a table.
  template <class Entry, class... P>
  void enter(Entry entry, std::tuple<P...> fields);
  void checked(int result) {
    if (result == ORDALIS_RUN_ENDED) [[unlikely]]
      run_ended_in_entry();
  }

  const OrdalisEngineEntries& t_;
  bool complete_;
  OrdalisFindNamed find_named_;  // null: the table has none
};

}  // namespace forms::access
