/*
 * Feeds argument lists to parse() for a small made-up program and compares exit codes, options,
 * operands and both output texts exactly. Most cases go through run(), which puts string streams
 * in place of standard output and standard error. A change to the wording of a message therefore
 * has to be made here too, down to the quotation marks and the final newline.
 */
#include "platform/runtime/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform::runtime::command_line {
namespace {

constexpr std::string_view video_choices[] = {"bios", "compatible"};
// The rows differ in how they take a value: required, required from a list, none, and optional.
// The cases below depend on these differences.
constexpr OptionSpec options[] = {
    {.name = "--printer", .value = "ZIEL"},
    {.name = "--video", .value = "bios oder compatible", .choices = video_choices},
    {.name = "--developer"},
    {.name = "--serve", .value = "ADRESSE:PORT", .value_optional = true},
};
constexpr Program program{.name = "prog", .version = "1.4 (Build abc)", .usage = "Aufruf: prog [OPTION]...\n"};

struct Run {
  Parsed parsed;
  std::string out;
  std::string err;
};

// `args` ends with the call, but its views point at string literals in the tests, so views kept in
// the result stay valid.
Run run(std::vector<std::string_view> args, Operands operands = Operands::none) {
  std::ostringstream out;
  std::ostringstream err;
  // The texts start empty because the streams are filled only while parse() runs; they are copied
  // afterwards.
  Run r{parse(args, program, options, operands, out, err), {}, {}};
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero) {
  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"-h"}, {"--printer=x", "--help", "--bogus"}, {"--", "--help"}}) {
    // Operands::any is needed for the last list, where "--help" has to be accepted as an operand.
    // In the third list "--help" ends the parse, so the unknown "--bogus" behind it causes no
    // error.
    const auto r = run(args, Operands::any);
    if (args[0] == "--") {  // after "--" it is an operand
      EXPECT_FALSE(r.parsed.exit_code);
      EXPECT_EQ(r.parsed.operands, std::vector<std::string_view>{"--help"});
      continue;
    }
    EXPECT_EQ(r.parsed.exit_code, exit_ok) << args[0];
    EXPECT_EQ(r.out, program.usage);
    EXPECT_EQ(r.err, "");
  }
  const auto v = run({"--version"});
  EXPECT_EQ(v.parsed.exit_code, exit_ok);
  EXPECT_EQ(v.out, "prog 1.4 (Build abc)\n");
}

TEST(CommandLine, UsageErrorsAreOneGermanLineAndExitTwo) {
  struct Case {
    std::vector<std::string_view> args;
    Operands operands;
    std::string_view err;
  };
  // Some rows pin down less obvious rules. "--bogus=1" is reported without its value, "--print" is
  // not taken as short for "--printer", "--printer=" counts as a missing value, and "-x" is
  // refused even where operands are allowed.
  const Case cases[] = {
      {{"--bogus"}, Operands::none, "prog: unbekannte Option „--bogus“ (prog --help zeigt den Aufruf)\n"},
      {{"--bogus=1"}, Operands::none, "prog: unbekannte Option „--bogus“ (prog --help zeigt den Aufruf)\n"},
      {{"-x"}, Operands::any, "prog: unbekannte Option „-x“ (prog --help zeigt den Aufruf)\n"},
      {{"--print"}, Operands::none, "prog: unbekannte Option „--print“ (prog --help zeigt den Aufruf)\n"},
      {{"file"}, Operands::none, "prog: unerwartetes Argument „file“ (prog --help zeigt den Aufruf)\n"},
      {{"--printer"},
       Operands::none,
       "prog: die Option „--printer“ braucht einen Wert: ZIEL (prog --help zeigt den Aufruf)\n"},
      {{"--printer="},
       Operands::none,
       "prog: die Option „--printer“ braucht einen Wert: ZIEL (prog --help zeigt den Aufruf)\n"},
      {{"--developer=yes"},
       Operands::none,
       "prog: die Option „--developer“ nimmt keinen Wert (prog --help zeigt den Aufruf)\n"},
      {{"--video=vga"},
       Operands::none,
       "prog: „vga“ ist kein Wert für --video (bios oder compatible) (prog --help zeigt den Aufruf)\n"},
      // What the terminal would take as control sequences is never echoed.
      {{"--\x1b[2J\xff"}, Operands::none, "prog: unbekannte Option „--?[2J?“ (prog --help zeigt den Aufruf)\n"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.args, c.operands);
    EXPECT_EQ(r.parsed.exit_code, exit_usage) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CommandLine, OptionsAndOperandsInTheOrderGiven) {
  // "lp.prn" goes to "--printer", since a required value may be the next argument. A lone "-" is
  // an operand, and the "--" itself is dropped while the "--printer" after it becomes an operand.
  const auto r =
      run({"--printer", "lp.prn", "a", "--video=BIOS", "-", "--developer", "--", "--printer"}, Operands::any);
  ASSERT_FALSE(r.parsed.exit_code) << r.err;
  // An ASSERT, because the lines below index into the vector and must not run when it is shorter.
  ASSERT_EQ(r.parsed.options.size(), 3u);
  EXPECT_EQ(r.parsed.options[0].name, "--printer");
  EXPECT_EQ(r.parsed.options[0].value, "lp.prn");
  EXPECT_EQ(r.parsed.options[1].value, "bios");  // a choice as the program spells it
  EXPECT_EQ(r.parsed.options[2].name, "--developer");
  EXPECT_EQ(r.parsed.operands, (std::vector<std::string_view>{"a", "-", "--printer"}));

  // A command and its own options: the options end at the first operand.
  const auto c = run({"--developer", "render", "x", "--ansi"}, Operands::after_options);
  ASSERT_FALSE(c.parsed.exit_code) << c.err;
  EXPECT_EQ(c.parsed.options.size(), 1u);
  // "--ansi" is not in the table and would be a usage error if it were still read as an option.
  EXPECT_EQ(c.parsed.operands, (std::vector<std::string_view>{"render", "x", "--ansi"}));

  // An optional value is taken only after "=": the next argument stays an operand.
  const auto o = run({"--serve", "x", "--serve=[::1]:80"}, Operands::any);
  ASSERT_FALSE(o.parsed.exit_code) << o.err;
  // A repeated option gives one entry for each use, in order; the later one does not replace the
  // earlier.
  ASSERT_EQ(o.parsed.options.size(), 2u);
  EXPECT_EQ(o.parsed.options[0].value, "");
  EXPECT_EQ(o.parsed.options[1].value, "[::1]:80");
  EXPECT_EQ(o.parsed.operands, (std::vector<std::string_view>{"x"}));
}

TEST(CommandLine, AnUnwritableHelpIsAFailure) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);  // as a full disk or a closed pipe leaves it
  std::ostringstream err;
  const std::string_view args[] = {"--version"};
  // run() creates its own working streams, so this test calls parse() directly with the broken
  // one. The message still arrives because `err` is a separate stream.
  const auto parsed = parse(args, program, options, Operands::none, out, err);
  EXPECT_EQ(parsed.exit_code, exit_output_failed);
  EXPECT_EQ(err.str(), "prog: die Ausgabe konnte nicht geschrieben werden\n");
}

TEST(CommandLine, ShownArgumentsArePrintable) {
  // The umlauts take several bytes in UTF-8 and must come through whole.
  EXPECT_EQ(shown("Müller/Büro"), "Müller/Büro");
  // The tab gives one mark, and the five bytes after "b" give four, so marks do not simply match
  // bytes.
  EXPECT_EQ(shown("a\tb\x7f\xc2\x9b\xe2\x82"), "a?b????");  // DEL, a C1 control, a cut sequence
}

}  // namespace
}  // namespace platform::runtime::command_line
