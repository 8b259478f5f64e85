/*
 * Chooses the display of a run and hands the program to it. run_on_display reads the setting,
 * choose_display turns it into a Display or a message, and control passes to the server, the
 * window, the browser or the terminal session, whose exit code goes back to the caller. The
 * printer is made separately and must exist before the run starts.
 */
#include "platform/frontends/display.h"

#include <cstdlib>
#include <exception>

#include "platform/frontends/terminal/session.h"
#include "platform/frontends/web/download_printer.h"
#include "platform/frontends/web/session.h"
#include "platform/frontends/window/module.h"
#include "platform/runtime/shipped_files.h"

namespace platform::frontends {

using runtime::load_module;
using runtime::shipped_files;

using terminal::print_message;

std::optional<Display> choose_display(std::string_view setting, std::string& error) {
  if (setting == "window") return Display::window;
  if (setting == "terminal" || setting.empty()) return Display::terminal;
  if (setting == web::browser_display) return Display::browser;
  error = std::string(display_setting) + "=" + std::string(setting) + " ist unbekannt (window oder terminal).";
  return std::nullopt;
}

std::unique_ptr<PrinterPort> make_run_printer(std::span<const std::string> environment, printing::TitleOf title_of) {
  if (web::prints_to_browser(environment)) return web::make_download_printer(std::move(title_of));
  return printing::make_printer(printing::printer_setting(environment), std::move(title_of));
}

int run_window_session(const std::function<int(Machine&)>& program, PrinterPort& printer) {
  std::string error;
  const auto* module =
      load_module<window::WindowModule>(shipped_files().modules / window::module_file, window::module_entry, error);
  // A missing module and a failed open both leave front_end null, so one check covers them; only
  // the loader's text gets the German prefix.
  auto front_end = module ? module->open(error) : nullptr;
  if (!front_end) {
    print_message(module ? error : "Kein Fenster möglich: " + error);
    return terminal::no_terminal_exit_code;
  }
  const pc::RunOutcome outcome = pc::run_program(*front_end, program, printer);
  // Destroys the front end first, so that the window is closed when the end message appears.
  front_end.reset();
  print_message(outcome.message);
  return outcome.exit_code;
}

int run_on_display(const std::function<int(Machine&)>& program, PrinterPort& printer) {
  const char* setting = std::getenv(std::string(display_setting).c_str());
  std::string error;
  // An unset variable counts as empty and so means the terminal.
  const auto display = choose_display(setting ? setting : "", error);
  if (!display) {
    print_message(error);
    return usage_exit_code;
  }
  // Comes after the check above: an unknown display value ends the run even when serving is
  // requested.
  if (web::serving_requested()) return web::serve_from_settings();
  if (*display == Display::window) return run_window_session(program, printer);
  if (*display == Display::browser) return web::run_browser_session(program, printer);
  return terminal::run_session(program, printer);
}

}  // namespace platform::frontends
