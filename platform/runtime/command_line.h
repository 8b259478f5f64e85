#pragma once
// The command line every program of ORDALIS shares: --help (or -h) prints the German
// usage on standard output, --version the name, version and build, both exit 0; an option
// the program does not know, a missing or a bad value, or an operand where there may be
// none give one German line on standard error and exit 2. Nothing of it needs a
// terminal.
//
//   constexpr command_line::OptionSpec options[] = {{.name = "--printer", .value = "ZIEL"}};
//   const auto parsed = command_line::parse(args, program, options, Operands::none, std::cout, std::cerr);
//   if (parsed.exit_code) return *parsed.exit_code;
//   for (const auto& o : parsed.options) ...
//
// Options are long ones, "--name=value" or "--name value"; "--" ends them. An option whose
// value is optional takes one only as "--name=value".
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime::command_line {

inline constexpr int exit_ok = 0;
inline constexpr int exit_output_failed = 1;  // the text of --help or --version not written
inline constexpr int exit_usage = 2;

struct Program {
  std::string_view name{};     // "ordalis", the first word of every message
  std::string_view version{};  // "1.4 (Build 3a9f8d0 vom 21.12.2026)"
  std::string_view usage{};    // the text --help prints, ending in a newline
};

struct OptionSpec {
  std::string_view name;                        // "--printer"
  std::string_view value{};                     // what the value is called in messages; empty: no value
  std::span<const std::string_view> choices{};  // the values allowed (any case); empty: any
  bool value_optional = false;                  // "--name" alone takes no value ("--name=value" does)
};

struct Given {
  std::string_view name;   // as in its OptionSpec
  std::string_view value;  // as given; a choice as written in its OptionSpec
};

// What the operands may be.
enum class Operands : std::uint8_t {
  none,           // the program takes none
  any,            // options and operands in any order
  after_options,  // the first operand ends the options: it and all after it are operands
};

struct Parsed {
  std::optional<int> exit_code;  // set: the program ends now with this code
  std::vector<Given> options;    // in the order given
  std::vector<std::string_view> operands;
};

// `args` without the program's own name.
[[nodiscard]] Parsed parse(std::span<const std::string_view> args, const Program& program,
                           std::span<const OptionSpec> options, Operands operands, std::ostream& out,
                           std::ostream& err);

// A usage error: "NAME: WHY (NAME --help zeigt den Aufruf)" on one line; returns exit_usage.
int usage_error(const Program& program, std::string_view why, std::ostream& err);

// The version line: "NAME VERSION".
void print_version(const Program& program, std::ostream& out);

// An argument as it may be shown in a message: valid UTF-8 kept, control characters and
// bytes that are not UTF-8 replaced by '?'.
[[nodiscard]] std::string shown(std::string_view argument);

}  // namespace platform::runtime::command_line
