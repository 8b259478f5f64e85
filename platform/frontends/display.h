#pragma once
// Where a main program shows the PC: in the terminal it was started in (the default) or
// in a window of its own, as the setting ORDALIS_DISPLAY says (window or terminal; the
// program's --window and --terminal options set it).
//
//   int main() {
//     return platform::frontends::run_on_display([](platform::pc::Machine& m) { return program(m); }, printer);
//   }
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/machine.h"
#include "platform/printing/port.h"

namespace platform::frontends {

using pc::FrontEnd;
using pc::Machine;
using printing::PrinterPort;

// The browser is the display of the runs that `ordalis --serve` starts, one a tab.
enum class Display : std::uint8_t { terminal, window, browser };

inline constexpr std::string_view display_setting = "ORDALIS_DISPLAY";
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

// The program on an open front end, built on the system clock: its exit code and the
// message for the end of the run (RunEnded's, or an internal error's).
struct RunOutcome {
  int exit_code = 0;
  std::string message;
};
RunOutcome run_program(FrontEnd& front_end, const std::function<int(Machine&)>& program, PrinterPort& printer);

}  // namespace platform::frontends
