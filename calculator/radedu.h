#pragma once
// RADEDU, the pop-up calculator: a program called by name without parameters. It saves
// the caller's screen, shows its window over it, runs its own key loop, and puts the
// caller's screen back when the user leaves it with ESC or the END button. Nothing is
// returned and nothing is kept from one call to the next.
//
//   platform::pc::Machine& m = ...;
//   forms::Rarevoz& engine = ...;          // the run's engine, running or not
//   calculator::register_radedu(m.programs(), m, engine);
//   m.programs().call("RADEDU");           // F6 on a screen
//   m.programs().cancel("RADEDU");         // released: the next call starts afresh
#include <array>
#include <memory>
#include <string_view>

#include "platform/runtime/programs.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc
namespace forms {
class Rarevoz;
}

namespace calculator {

// The names the calculator is called by, each with an instance of its own: F6 on the
// screens, F6 in the position editor.
inline constexpr std::string_view radedu_name = "RADEDU";
inline constexpr std::string_view radedu_editor_name = "radedu";
inline constexpr std::array<std::string_view, 2> program_names = {radedu_name, radedu_editor_name};

// One instance of the program with its own copy of the mask access layer and its masks
// "radedu" and "fdchelp". The machine and the engine must outlive it.
[[nodiscard]] std::unique_ptr<platform::runtime::Program> make_radedu(platform::pc::Machine& machine,
                                                                      forms::Rarevoz& engine);

// Adds the calculator to `programs` under both program names.
void register_radedu(platform::runtime::ProgramRegistry& programs, platform::pc::Machine& machine,
                     forms::Rarevoz& engine);

}  // namespace calculator
