#pragma once
// The run of a main program in the user's terminal:
//
//   int main() {
//     platform::FilePrinter printer(...);
//     return platform::frontends::terminal::run_session([](platform::pc::Machine& m) { return program(m); }, printer);
//   }
//
// Checks that there is a terminal, sets it up, builds the machine on the system clock,
// runs the program, and whatever way the run ends (return, RunEnded, an exception, a
// terminating signal) restores the terminal before the end message goes to stderr.
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/machine.h"
#include "platform/pc/run.h"
#include "platform/printing/port.h"

namespace platform::frontends::terminal {

using pc::Machine;
using printing::PrinterPort;

inline constexpr int no_terminal_exit_code = 1;
using pc::internal_error_exit_code;

// Returns the exit code: the program's, RunEnded's, or one of the codes above.
int run_session(const std::function<int(Machine&)>& program, PrinterPort& printer);

// A message for stderr: UTF-8 kept, anything else read as CP437, control bytes dropped.
[[nodiscard]] std::string printable_message(std::string_view message);
// Writes it to stderr as one line (nothing for an empty message).
void print_message(std::string_view message);

}  // namespace platform::frontends::terminal
