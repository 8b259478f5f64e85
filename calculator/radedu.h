#pragma once
// RADEDU, the pop-up calculator: a program called by name without parameters. It saves
// the caller's screen, shows its window over it, runs its own key loop, and puts the
// caller's screen back when the user leaves it with ESC or the END button. Nothing is
// returned and nothing is kept from one call to the next.
//
//   platform::Machine& m = ...;
//   forms::Rarevoz& engine = ...;          // the run's engine, running or not
//   calculator::register_radedu(m.programs(), m, engine);
//   m.programs().call("RADEDU");           // F6 on a screen
//   m.programs().cancel("RADEDU");         // released: the next call starts afresh
#include <array>
#include <memory>
#include <string_view>

#include "platform/program_names.h"
#include "platform/programs.h"

namespace platform {
class Machine;
}
namespace forms {
class Rarevoz;
}

namespace calculator {

// The names the calculator is called by: from the screens and from the position editor.
inline constexpr std::array<std::string_view, 2> program_names = {platform::program_names::calculator,
                                                                  platform::program_names::calculator_in_editor};

// One instance of the program with its own copy of the mask access layer and its masks
// "radedu" and "fdchelp". The machine and the engine must outlive it.
[[nodiscard]] std::unique_ptr<platform::Program> make_radedu(platform::Machine& machine, forms::Rarevoz& engine);

// Adds the calculator to `programs` under both program names.
void register_radedu(platform::ProgramRegistry& programs, platform::Machine& machine, forms::Rarevoz& engine);

}  // namespace calculator
