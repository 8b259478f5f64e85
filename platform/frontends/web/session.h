#pragma once
// What the program itself holds of the browser front end (the rest is the web module,
// module.h): the server's start, the run of one tab, and the printer of such a run.
//
//   if (platform::frontends::web::serving_requested()) return platform::frontends::web::serve_from_settings();
//   ... platform::frontends::web::run_browser_session(program, printer) in a run the server started
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/machine.h"
#include "platform/printing/port.h"

namespace platform::frontends::web {

using pc::Machine;
using printing::PrinterPort;

// Whether the setting ORDALIS_SERVE asks for the server.
[[nodiscard]] bool serving_requested();
// Loads the web module and serves with the settings ORDALIS_SERVE, ORDALIS_TOKEN_FILE,
// ORDALIS_TLS_CERT, ORDALIS_TLS_KEY and ORDALIS_MAX_RUNS; the exit code (1 without the
// module).
int serve_from_settings();

// The run of one tab, on the channel the server passed (channel.h): the program on the
// web module's front end, then the end of the run in German for the page. Exit code 1,
// with a message on standard error, when there is no such channel (the run was not
// started by the server) or the module is missing.
int run_browser_session(const std::function<int(Machine&)>& program, PrinterPort& printer);

// The text the page shows when the run ended with `message` (empty: ALT-X).
[[nodiscard]] std::string ended_text(std::string_view message);

}  // namespace platform::frontends::web
