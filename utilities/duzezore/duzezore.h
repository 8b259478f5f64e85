#pragma once
// DUZEZORE, the printer readiness test: called by name ("duzezore") with one 1-byte field,
// into which it writes the status byte of the first parallel printer (LPT1) exactly as
// the printer BIOS reports it (interrupt 17h, function 02h, port 0). 90h means ready;
// every other value is passed on unchanged for the caller to judge. Returns 0.
//
//   utilities::register_duzezore(machine);
//   char status = 0;
//   machine.programs().call(utilities::duzezore_name, std::span(&status, 1));
#include <memory>
#include <string_view>

#include "platform/runtime/programs.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc
namespace platform::printing {
class PrinterPort;
}  // namespace platform::printing

namespace utilities {

inline constexpr std::string_view duzezore_name = "duzezore";  // the name it is called by

// A fresh instance that asks `printer`.
[[nodiscard]] std::unique_ptr<platform::runtime::Program> make_duzezore(platform::printing::PrinterPort& printer);

// Registers "duzezore" with the machine's programs, asking the machine's printer port.
void register_duzezore(platform::pc::Machine& machine);

}  // namespace utilities
