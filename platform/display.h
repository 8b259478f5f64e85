#pragma once
// Where a main program shows the PC: in the terminal it was started in (the default) or
// in a window of its own. The command line's --window or --terminal decides, otherwise
// the setting ORDALIS_DISPLAY (window or terminal). The main program parses its command
// line and hands over the display options it found:
//
//   const std::string_view display[] = {"--window"};
//   return platform::run_on_display(display, [](platform::Machine& m) { return program(m); }, printer);
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/printer.h"

namespace platform {

enum class Display : std::uint8_t { terminal, window };

inline constexpr std::string_view display_setting = "ORDALIS_DISPLAY";
inline constexpr int usage_exit_code = 2;

// The display the arguments and the setting's value ask for; nullopt with a German
// message in `error` for an argument or value it does not know.
[[nodiscard]] std::optional<Display> choose_display(std::span<const std::string_view> args, std::string_view setting,
                                                    std::string& error);

// Runs the program on the chosen display and returns its exit code (2 for bad arguments,
// 1 when the display cannot be had).
int run_on_display(std::span<const std::string_view> display_args, const std::function<int(Machine&)>& program,
                   PrinterPort& printer);

// The run in a window: opens it, builds the machine on the system clock, runs the
// program and closes the window however the run ends; then the end message on stderr.
int run_window_session(const std::function<int(Machine&)>& program, PrinterPort& printer);

}  // namespace platform
