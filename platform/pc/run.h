#pragma once
// A program's run on the PC: the machine built on an open front end and the system clock,
// the program called on it, and how the run ended, whatever way it ends (return, RunEnded,
// an exception). Every front end's session runs its program this way.
//
//   const platform::pc::RunOutcome outcome = platform::pc::run_program(front_end, program, printer);
//   front_end.close();                 // the front end restored first,
//   print_message(outcome.message);    // then the end message
#include <functional>
#include <string>

#include "platform/pc/frontend.h"
#include "platform/pc/machine.h"
#include "platform/printing/port.h"

namespace platform::pc {

// The exit code of a run that ended with an internal error.
inline constexpr int internal_error_exit_code = 70;

// The program's exit code (or RunEnded's) and the message for the end of the run
// (RunEnded's, or an internal error's).
struct RunOutcome {
  int exit_code = 0;
  std::string message;
};

RunOutcome run_program(FrontEnd& front_end, const std::function<int(Machine&)>& program,
                       printing::PrinterPort& printer);

}  // namespace platform::pc
