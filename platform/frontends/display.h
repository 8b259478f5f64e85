#pragma once
// Where a main program shows the PC: in the terminal it was started in (the default), in
// a window of its own, or in the browser tabs of a server, as the settings ORDALIS_DISPLAY
// and ORDALIS_SERVE say (the program's --window, --terminal and --serve options set them).
// A main program reaches the front ends only through this header.
//
//   int main() {
//     const auto printer = platform::frontends::make_run_printer(environment, title_of);
//     return platform::frontends::run_on_display([](platform::pc::Machine& m) { return program(m); }, *printer);
//   }
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/frontends/web/access.h"
#include "platform/frontends/web/run_process.h"
#include "platform/pc/machine.h"
#include "platform/printing/port.h"
#include "platform/printing/printer_choice.h"

namespace platform::frontends {

using pc::FrontEnd;
using pc::Machine;
using printing::PrinterPort;

// The browser is the display of the runs that `ordalis --serve` starts, one a tab.
enum class Display : std::uint8_t { terminal, window, browser };

inline constexpr std::string_view display_setting = web::display_setting_name;

// The settings of serving browsers, which the program's options set.
using web::default_listen_address;
using web::max_runs_setting;
using web::serve_setting;
using web::tls_cert_setting;
using web::tls_key_setting;
using web::token_file_setting;

// The printer of the run: in a browser tab without a target named, the browser's
// download of the page as a PDF; otherwise the target ORDALIS_PRINTER names.
[[nodiscard]] std::unique_ptr<PrinterPort> make_run_printer(std::span<const std::string> environment,
                                                            printing::TitleOf title_of);
inline constexpr int usage_exit_code = 2;

// The display the setting's value asks for (empty: the terminal); nullopt with a German
// message in `error` for a value it does not know.
[[nodiscard]] std::optional<Display> choose_display(std::string_view setting, std::string& error);

// Runs the program on the display ORDALIS_DISPLAY names and returns its exit code (2 for
// a value it does not know, 1 when the display cannot be had). With ORDALIS_SERVE set it
// serves browsers instead (platform/frontends/web/session.h).
int run_on_display(const std::function<int(Machine&)>& program, PrinterPort& printer);

// The run in a window: loads the window module (platform/frontends/window/module.h) from the
// program's modules, opens the window, builds the machine on the system clock, runs the
// program and closes the window however the run ends; then the end message on stderr.
// Without the module, or without a desktop, a message on stderr and exit code 1.
int run_window_session(const std::function<int(Machine&)>& program, PrinterPort& printer);

}  // namespace platform::frontends
