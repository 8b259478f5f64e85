#include "platform/frontends/terminal/session.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "platform/frontends/terminal/frontend.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::terminal {

using pc::process_environment;
using pc::RunEnded;
using pc::SystemClock;

namespace {

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

bool valid_utf8(std::string_view s) {
  while (!s.empty()) {
    const auto d = runtime::cp437::decode_utf8(s);
    if (!d) return false;
    s.remove_prefix(d->used);
  }
  return true;
}

}  // namespace

std::string printable_message(std::string_view message) {
  const std::string utf8 = valid_utf8(message) ? std::string(message) : runtime::cp437::to_utf8(message);
  std::string out;
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && c != '\n' && c != '\t') continue;
    if (b == 0x7F) continue;
    out.push_back(c);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void print_message(std::string_view message) {
  std::string line = printable_message(message);
  if (line.empty()) return;
  line.push_back('\n');
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

int run_session(const std::function<int(Machine&)>& program, PrinterPort& printer) {
  const std::string_view term = env("TERM");
  if (term == "dumb") {
    print_message("Das Terminal (TERM=dumb) kann keine Bildschirmmasken zeigen.");
    return no_terminal_exit_code;
  }
  std::string error;
  const std::optional<int> fd = Tty::open_controlling(error);
  if (!fd) {
    print_message(error);
    return no_terminal_exit_code;
  }
  int exit_code = 0;
  std::string message;
  {
    SystemClock clock;
    TerminalFrontEnd front_end(*fd, true, terminal_profile(term, env("COLORTERM"), env("TERM_PROGRAM")));
    try {
      Machine machine(front_end, clock, printer, process_environment());
      exit_code = program(machine);
    } catch (const RunEnded& e) {
      exit_code = e.exit_code;
      message = e.message;
    } catch (const std::exception& e) {
      exit_code = internal_error_exit_code;
      message = std::string("Interner Fehler: ") + e.what();
    } catch (...) {
      exit_code = internal_error_exit_code;
      message = "Interner Fehler.";
    }
    front_end.close();
  }
  print_message(message);
  return exit_code;
}

}  // namespace platform::frontends::terminal
