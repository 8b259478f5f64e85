/*
 * Starts the browser server from environment settings and carries out one browser run on a channel
 * that already exists. Both paths load the web module first and end with a message and the
 * no-terminal exit code if that fails. The server path gathers the settings as plain text and
 * hands them to the module. The run path checks its channel, runs the program on the module's
 * front end and then reports the end over the same channel.
 */
#include "platform/frontends/web/session.h"

#include <cstdlib>
#include <filesystem>

#include "platform/frontends/terminal/session.h"
#include "platform/frontends/web/channel.h"
#include "platform/frontends/web/module.h"
#include "platform/frontends/web/protocol.h"
#include "platform/frontends/web/run_process.h"
#include "platform/pc/run.h"
#include "platform/runtime/shipped_files.h"

namespace platform::frontends::web {

using pc::process_environment;
using runtime::load_module;
using runtime::shipped_files;

namespace {

using terminal::print_message;

// An unset variable and an empty one both come back as "", so an empty serve setting does not ask
// for the server.
std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

const WebModule* load_web_module(std::string& error) {
  return load_module<WebModule>(shipped_files().modules / module_file, module_entry, error);
}

}  // namespace

bool serving_requested() { return !setting(serve_setting).empty(); }

int serve_from_settings() {
  std::string error;
  const auto* module = load_web_module(error);
  if (!module) {
    print_message("Kein Browser möglich: " + error);
    return terminal::no_terminal_exit_code;
  }
  std::error_code ec;
  // The link is resolved here, while it still names this process's own program; if that fails, the
  // link path itself is passed on.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  ServeSettings s{.address = setting(serve_setting),
                  .token_file = setting(token_file_setting),
                  .tls_cert = setting(tls_cert_setting),
                  .tls_key = setting(tls_key_setting),
                  .max_runs = setting(max_runs_setting),
                  .program = ec ? std::string("/proc/self/exe") : program.string(),
                  .environment = process_environment()};
  return module->serve(s);
}

std::string ended_text(std::string_view message) {
  const std::string text = terminal::printable_message(message);
  // Emptiness is tested after the message is made printable, so one with nothing printable left
  // also gets the plain sentence.
  return text.empty() ? std::string("ORDALIS ist beendet.") : "ORDALIS ist beendet: " + text;
}

int run_browser_session(const std::function<int(Machine&)>& program, PrinterPort& printer) {
  // Checked before the module is loaded: without a channel there is no page to tell, so the
  // message goes only to print_message.
  if (!is_channel(run_channel_fd)) {
    print_message(std::string(display_setting_name) + "=" + browser_display +
                  " gilt nur für die Läufe, die „ordalis --serve“ startet.");
    return terminal::no_terminal_exit_code;
  }
  std::string error;
  const auto* module = load_web_module(error);
  if (!module) {
    const std::string text = "Kein Lauf im Browser möglich: " + error;
    send_message(run_channel_fd, encode_ended(text));
    print_message(text);
    return terminal::no_terminal_exit_code;
  }
  // Declared outside the block because the front end is destroyed at its closing brace, while the
  // outcome is needed afterwards for the end message and the exit code.
  pc::RunOutcome outcome;
  {
    auto front_end = module->open_run(run_channel_fd);
    outcome = pc::run_program(*front_end, program, printer);
  }
  send_message(run_channel_fd, encode_ended(ended_text(outcome.message)));
  return outcome.exit_code;
}

}  // namespace platform::frontends::web
