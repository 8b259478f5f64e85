// The executable ORDALIS: the contract application in the user's terminal, printing to
// the target ORDALIS_PRINTER names (the file "LPT1.PRN" when it is not set; "pdf:PATH"
// and "lp" / "lp:QUEUE" for a PDF file or a CUPS queue), with the help files shipped
// beside it.
#include "contract/logic/contract_page.h"
#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/machine.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/targets.h"
#include "platform/runtime/printer_target.h"
#include "platform/terminal/session.h"

int main() {
  const auto printer =
      printing::make_printer(runtime::printer_setting(platform::process_environment()), contract::printed_title);
  const int code = platform::terminal::run_session(
      [](platform::Machine& machine) {
        forms::Rarevoz engine(machine);
        contract::register_called_programs(machine, engine);
        return contract::run_ordalis(machine, &engine, {.shipped_help = machine.modules().directory()});
      },
      *printer);
  printing::release_font_caches();
  return code;
}
