/*
 * Splits a program's arguments into options and operands and answers --help, --version and usage
 * errors itself. parse() walks the arguments once, from left to right, and hands each known option
 * to take_option(), which may also consume the next argument. The first error or information
 * request ends the walk with an exit code in the result, so a mistake before --help wins over it.
 * Arguments repeated in messages pass through shown() first.
 */
#include "platform/runtime/command_line.h"

#include <algorithm>
#include <ostream>

#include "platform/runtime/cp437.h"

namespace platform::runtime::command_line {

namespace {

// Folds only A to Z, independent of the locale; umlauts must match exactly. The size check comes
// first because std::equal reads as many characters from b as a has.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string quoted(std::string_view argument) { return "„" + shown(argument) + "“"; }

// Joins the values for a message: three give "a, b oder c", two "a oder b", and a single one
// stands alone.
std::string choice_list(std::span<const std::string_view> choices) {
  std::string list;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) list += i + 1 == choices.size() ? " oder " : ", ";
    list += choices[i];
  }
  return list;
}

// The match is exact, with no abbreviations and no folding of case. The result points into the
// caller's table, or is null for an unknown name.
const OptionSpec* find(std::span<const OptionSpec> options, std::string_view name) {
  const auto it = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
  return it == options.end() ? nullptr : &*it;
}

// Takes one option of the program: its value from "=value" or from the next argument.
// Returns false after a usage error.
// `equals` is where "=value" begins in the argument, npos without it.
bool take_option(const Program& program, const OptionSpec& option, std::string_view argument, std::size_t equals,
                 std::span<const std::string_view> args, std::size_t& i, Parsed& parsed, std::ostream& err) {
  const bool inline_value = equals != std::string_view::npos;
  // An empty value description in the table marks a plain switch. Even "--name=" is refused for
  // it, since the equals sign alone counts as giving a value.
  if (option.value.empty()) {
    if (inline_value) {
      parsed.exit_code = usage_error(program, "die Option " + quoted(option.name) + " nimmt keinen Wert", err);
      return false;
    }
    parsed.options.push_back({option.name, {}});
    return true;
  }
  std::string_view value;
  if (inline_value) {
    value = argument.substr(equals + 1);
  } else if (option.value_optional) {
    // An optional value can only come with "=". The next argument is left alone, because it could
    // just as well be an operand.
    parsed.options.push_back({option.name, {}});
    return true;
  } else if (i + 1 < args.size()) {
    // Advances the caller's index, so that parse() does not read the value again as an argument.
    // It is taken as it stands, even when it starts with a dash.
    value = args[++i];
  }
  // Catches three cases at once: "--name=", an empty next argument, and no next argument at all.
  if (value.empty()) {
    parsed.exit_code = usage_error(
        program, "die Option " + quoted(option.name) + " braucht einen Wert: " + std::string(option.value), err);
    return false;
  }
  if (!option.choices.empty()) {
    const auto it = std::find_if(option.choices.begin(), option.choices.end(),
                                 [&](std::string_view c) { return same_ignoring_case(c, value); });
    if (it == option.choices.end()) {
      parsed.exit_code = usage_error(
          program,
          quoted(value) + " ist kein Wert für " + std::string(option.name) + " (" + choice_list(option.choices) + ")",
          err);
      return false;
    }
    // From here on the value has the table's spelling, so the program can compare it exactly
    // whatever case the user typed.
    value = *it;
  }
  parsed.options.push_back({option.name, value});
  return true;
}

// After --help or --version: 0, or 1 when the text could not be written (a full disk, a
// closed pipe), which would otherwise pass unnoticed.
int written(const Program& program, std::ostream& out, std::ostream& err) {
  // Buffered text may fail only when it is really written, so the stream's state means something
  // only after the flush.
  out.flush();
  if (out) return exit_ok;
  err << program.name << ": die Ausgabe konnte nicht geschrieben werden\n";
  return exit_output_failed;
}

}  // namespace

Parsed parse(std::span<const std::string_view> args, const Program& program, std::span<const OptionSpec> options,
             Operands operands, std::ostream& out, std::ostream& err) {
  Parsed parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // A lone "-" and an empty argument count as operands, and so does everything once the options
    // have ended.
    const bool is_option = !options_ended && a.size() > 1 && a.front() == '-';
    if (!is_option) {
      if (!options_ended && a == "--") {
        options_ended = true;
        continue;
      }
      if (operands == Operands::none) {
        parsed.exit_code = usage_error(program, "unerwartetes Argument " + quoted(a), err);
        return parsed;
      }
      parsed.operands.push_back(a);
      // The first operand ends the options in this mode: in "datei --help" both words become
      // operands.
      if (operands == Operands::after_options) options_ended = true;
      continue;
    }
    // The marker itself is dropped; later arguments are operands even if they start with a dash.
    if (a == "--") {
      options_ended = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      out << program.usage;
      parsed.exit_code = written(program, out, err);
      return parsed;
    }
    if (a == "--version") {
      print_version(program, out);
      parsed.exit_code = written(program, out, err);
      return parsed;
    }
    const auto equals = a.find('=');
    // Without "=" the position is npos and the name is the whole argument.
    const std::string_view name = a.substr(0, equals);
    // Table options need two dashes; apart from -h, handled above, a single-dash option is
    // reported as unknown.
    const OptionSpec* option = a.starts_with("--") ? find(options, name) : nullptr;
    if (option == nullptr) {
      parsed.exit_code = usage_error(program, "unbekannte Option " + quoted(name), err);
      return parsed;
    }
    if (!take_option(program, *option, a, equals, args, i, parsed, err)) return parsed;
  }
  return parsed;
}

// Returns the exit code as well as writing the line, so that callers can report and set the result
// in one step.
int usage_error(const Program& program, std::string_view why, std::ostream& err) {
  err << program.name << ": " << why << " (" << program.name << " --help zeigt den Aufruf)\n";
  return exit_usage;
}

void print_version(const Program& program, std::ostream& out) { out << program.name << ' ' << program.version << '\n'; }

// Makes an argument fit for a message on the terminal: control characters, including U+0080 to
// U+009F, become "?", so "a\x1b[2J" is shown as "a?[2J".
std::string shown(std::string_view argument) {
  std::string out;
  while (!argument.empty()) {
    const auto d = cp437::decode_utf8(argument);
    const bool printable = d && d->cp >= 0x20 && d->cp != 0x7F && !(d->cp >= 0x80 && d->cp < 0xA0);
    if (printable) {
      out.append(argument.substr(0, d->used));
    } else {
      out += '?';
    }
    // Where decoding fails, one byte is skipped, giving one "?" for it, and decoding resumes at
    // the next byte.
    argument.remove_prefix(d ? d->used : 1);
  }
  return out;
}

}  // namespace platform::runtime::command_line
