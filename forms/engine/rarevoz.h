#pragma once
// RAREVOZ, the forms engine: one instance per run, shared by every program of the run.
// It draws masks, lets the user edit one object at a time, reports keys and mouse
// events, and restores the screen it found when it ends.
//
// Every entry point takes its parameters as the caller's fixed-width fields, by
// reference (parameters.h); the list of them, with their parameters, is entry_points.h.
// No entry point throws, except that a wait can end the whole run (platform::pc::RunEnded)
// when the front end says so.
//
// A digit field that holds anything but digits reads as its largest value: a blank
// position lies beyond the screen, so the fit check moves the mask to the bottom-right
// corner and writes that origin back.
//
// The programs and the loaded modules call the engine through its C entry table
// (entry_table.h), whose thunks map onto these members one to one.
#include <memory>

#include "forms/engine/entry_points.h"
#include "forms/engine/parameters.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc

namespace forms {

class Rarevoz {
 public:
  explicit Rarevoz(platform::pc::Machine& machine);
  ~Rarevoz();
  Rarevoz(const Rarevoz&) = delete;
  Rarevoz& operator=(const Rarevoz&) = delete;

  // The entry points of the list (entry_points.h), one member each, with the parameters
  // written there.
#define ORDALIS_ENGINE_MEMBER(name, c_type, parameters, names) void name parameters;
  ORDALIS_ENGINE_ENTRY_POINTS(ORDALIS_ENGINE_MEMBER)
#undef ORDALIS_ENGINE_MEMBER

  // fdfindnext repeated until it finds the object named `wanted` (blank-padded), with an
  // fdfindstart after each failing call, at most `restarts` of them and `steps` calls of
  // fdfindnext in all. Leaves the status, `name`, `kind` and the engine exactly as that
  // sequence of calls does (find_named.h), without copying out the name of every object
  // passed. True when the object was found.
  bool find_named(Status st, Field<width::position> position, MaskBytes mask, In<width::name> wanted,
                  Field<width::name> name, Field<width::kind> kind, int steps, int restarts);

  [[nodiscard]] bool initialised() const;

 private:
  struct State;
  platform::pc::Machine& machine_;
  std::unique_ptr<State> state_;
};

}  // namespace forms
