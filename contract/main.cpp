// The executable ORDALIS: the contract application in the user's terminal (or with
// --window or ORDALIS_DISPLAY=window in a window of its own), printing to the target
// ORDALIS_PRINTER names (the file "LPT1.PRN" when it is not set), with the help files
// shipped beside it.
#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/runtime/printer_target.h"

int main(int argc, char** argv) {
  runtime::PrinterTarget printer(runtime::printer_path(platform::process_environment()));
  return platform::run_on_display(
      argc, argv,
      [](platform::Machine& machine) {
        forms::Rarevoz engine(machine);
        contract::register_called_programs(machine, engine);
        return contract::run_ordalis(machine, &engine, {.shipped_help = machine.modules().directory()});
      },
      printer);
}
