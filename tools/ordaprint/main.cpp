/*
 * Hands the two file names and the standard streams to ordaprint::run and returns its code, unless
 * parsing the options has already settled the call.
 */
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/printing/pdf_document.h"
#include "platform/runtime/build_info.h"
#include "platform/runtime/command_line.h"
#include "tools/ordaprint/ordaprint.h"

int main(int argc, char** argv) {
  namespace cl = platform::runtime::command_line;
  // Has to come before the first use of the standard streams.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const cl::Program program{
      .name = "ordaprint", .version = platform::runtime::build::version(), .usage = ordaprint::usage_text};
  const auto parsed = cl::parse(args, program, {}, cl::Operands::any, std::cout, std::cerr);
  if (parsed.exit_code) return *parsed.exit_code;
  // The terminal test needs the descriptor; an ostream cannot tell where it leads.
  const int code = ordaprint::run(parsed.operands, {std::cin, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1});
  platform::printing::release_font_caches();
  return code;
}
