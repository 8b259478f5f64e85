/*
 * Runs one program on a freshly built machine and turns a return or an exception into an exit code
 * and message.
 */
#include "platform/pc/run.h"

#include <exception>

#include "platform/pc/clock.h"

namespace platform::pc {

RunOutcome run_program(FrontEnd& front_end, const std::function<int(Machine&)>& program,
                       printing::PrinterPort& printer) {
  RunOutcome outcome;
  SystemClock clock;
  try {
    // Built inside the try block, so an exception from the constructor also becomes an outcome,
    // and the machine is destroyed before a handler runs.
    Machine machine(front_end, clock, printer, process_environment());
    outcome.exit_code = program(machine);
  } catch (const RunEnded& e) {
    outcome.exit_code = e.exit_code;
    outcome.message = e.message;
  } catch (const std::exception& e) {
    outcome.exit_code = internal_error_exit_code;
    outcome.message = std::string("Interner Fehler: ") + e.what();
  } catch (...) {
    outcome.exit_code = internal_error_exit_code;
    outcome.message = "Interner Fehler.";
  }
  return outcome;
}

}  // namespace platform::pc
