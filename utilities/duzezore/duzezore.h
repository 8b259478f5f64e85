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

#include "platform/program_names.h"
#include "platform/programs.h"

namespace platform {
class Machine;
class PrinterPort;
}  // namespace platform

namespace utilities {

inline constexpr std::string_view duzezore_name = platform::program_names::printer_test;

// A fresh instance that asks `printer`.
[[nodiscard]] std::unique_ptr<platform::Program> make_duzezore(platform::PrinterPort& printer);

// Registers "duzezore" with the machine's programs, asking the machine's printer port.
void register_duzezore(platform::Machine& machine);

}  // namespace utilities
