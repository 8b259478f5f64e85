/*
 * Runs a program on the controlling terminal and returns its exit code. run_session stops early,
 * before a front end exists, when TERM is dumb or no terminal can be opened. Otherwise the front
 * end lives in an inner block, so that it is closed and destroyed before the end message goes out
 * through print_message.
 */
#include "platform/frontends/terminal/session.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "platform/frontends/terminal/frontend.h"
#include "platform/pc/run.h"
#include "platform/runtime/cp437.h"

namespace platform::frontends::terminal {

namespace {

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  // The view points into the environment itself, so it holds only while that variable stays
  // unchanged.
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
  // Decided for the message as a whole: one invalid sequence makes all of it be read as CP437.
  const std::string utf8 = valid_utf8(message) ? std::string(message) : runtime::cp437::to_utf8(message);
  std::string out;
  for (char c : utf8) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fall under the < 0x20
    // test.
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
    // write may take only part of the line; the loop sends what is left.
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
  pc::RunOutcome outcome;
  {
    TerminalFrontEnd front_end(*fd, true, terminal_profile(term, env("COLORTERM"), env("TERM_PROGRAM")));
    outcome = pc::run_program(front_end, program, printer);
    front_end.close();
  }
  print_message(outcome.message);
  return outcome.exit_code;
}

}  // namespace platform::frontends::terminal
