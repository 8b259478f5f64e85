#pragma once
// What the mask access layer needs from the run it works in: the forms engine's entry
// points, the time of day, the plain console, pausing, the end of the run and the call
// of a loadable module. Two implementations:
//
//   DirectEngineCalls calls(machine, &engine);   // a program of the executable
//   Termpr tm(calls, masks::contract::all());
//
//   TableEngineCalls calls(*table);              // a loaded module: the caller's engine
//   Termpr tm(calls, masks::help::all(), ...);   // and machine through the C entry table
//
// The entry points take the same fields as the engine's own (rarevoz.h) and behave alike;
// without an engine every entry point answers status "99".
#include <cstdint>
#include <span>
#include <string_view>

#include "forms/engine/rarevoz.h"

namespace forms::access {

class EngineCalls {
 public:
  virtual ~EngineCalls() = default;

  // false when the engine could not be loaded at all.
  [[nodiscard]] virtual bool engine_loaded() const = 0;

  // --- the engine's entry points ---
  virtual void rarevoz(Status st, Field<4> options) = 0;
  virtual void fdend(Status st) = 0;
  virtual void fdsetkey(Status st, In<3> key, In<1> extended, In<3> function) = 0;
  virtual void fdgetkey(Status st, In<4> timeout, Field<1> value, Field<3> function, Field<3> exit_code,
                        Field<4> pointer) = 0;
  virtual void fdclearkey(Status st) = 0;
  virtual void fdgetcolor(Status st, Field<1> attribute) = 0;
  virtual void fdsetcolor(Status st, In<1> attribute) = 0;
  virtual void fdputvalue(Status st, MaskBytes mask, In<80> value) = 0;
  virtual void fdgetvalue(Status st, MaskBytes mask, Field<80> value) = 0;
  virtual void fdshowfield(Status st, MaskBytes mask) = 0;
  virtual void fdbutdown(Status st, Field<4> position, MaskBytes mask, In<256> name) = 0;
  virtual void fdshowrest(Status st, Field<4> position, MaskBytes mask) = 0;
  virtual void fdshowform(Status st, Field<4> position, MaskBytes mask) = 0;
  virtual void fdhidescreen(Status st) = 0;
  virtual void fdshowscreen(Status st) = 0;
  virtual void fdfindstart(Status st) = 0;
  virtual void fdfindnext(Status st, Field<4> position, MaskBytes mask, Field<256> name, Field<1> kind) = 0;
  // fdfindnext until the object named `wanted` is found, with fdfindstart after a failing
  // call, at most `restarts` times and `steps` fdfindnext calls in all; leaves everything
  // as those calls do. True when found. This makes the calls; the engine itself does the
  // same in one call.
  virtual bool find_named(Status st, Field<4> position, MaskBytes mask, In<256> wanted, Field<256> name, Field<1> kind,
                          int steps, int restarts);
  virtual void fdtestposition(Status st, Field<4> position, MaskBytes mask, In<4> pointer, Field<256> name,
                              Field<2> entry_index, Field<1> kind) = 0;
  virtual void fduserentry(Status st, In<4> timeout, Field<4> position, MaskBytes mask, In<256> name,
                           Field<3> exit_code, Field<4> pointer, Field<2> entry_index, Field<1> kind) = 0;
  virtual void fdgetscreen(Status st, ScreenImage image) = 0;
  virtual void fdputscreen(Status st, ConstScreenImage image) = 0;
  virtual void fdstartenv(Status st) = 0;
  virtual void fdreadenv(Status st, Field<128> line) = 0;

  // --- the machine ---
  // Hundredths of a second since midnight.
  [[nodiscard]] virtual std::int32_t time_of_day_cs() = 0;
  // A line of code page 437 text on the plain console, and one character read from it.
  virtual void console_line(std::string_view cp437) = 0;
  virtual std::uint8_t console_read() = 0;
  // Lets `cs` hundredths pass without using the processor.
  virtual void pause(std::int64_t cs) = 0;
  // Ends the run with the exit code (a loaded module cannot: its call ends instead).
  [[noreturn]] virtual void end_run(int exit_code) = 0;
  // Loads the module `file_name` beside the program, calls it with the parameter and
  // unloads it. false when it cannot be loaded.
  virtual bool call_module(std::string_view file_name, std::span<char> parameter) = 0;
};

}  // namespace forms::access
