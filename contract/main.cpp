// The executable ORDALIS: the contract application in the user's terminal, printing to
// the target ORDALIS_PRINTER names (the file "LPT1.PRN" when it is not set), with the
// help files shipped beside it.
#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/machine.h"
#include "platform/runtime/printer_target.h"
#include "platform/terminal/session.h"

int main() {
  runtime::PrinterTarget printer(runtime::printer_path(platform::process_environment()));
  return platform::terminal::run_session(
      [](platform::Machine& machine) {
        forms::Rarevoz engine(machine);
        contract::register_called_programs(machine, engine);
        return contract::run_ordalis(machine, &engine, {.shipped_help = machine.modules().directory()});
      },
      printer);
}
