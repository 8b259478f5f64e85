#include <iostream>
#include <string_view>
#include <vector>

#include "platform/runtime/build_info.h"
#include "platform/runtime/command_line.h"
#include "tools/ordamask/ordamask.h"

int main(int argc, char** argv) {
  namespace cl = platform::runtime::command_line;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The options of the tool itself come before the command; the command's own after it.
  const cl::Program program{
      .name = "ordamask", .version = platform::runtime::build::version(), .usage = ordamask::usage_text};
  const auto parsed = cl::parse(args, program, {}, cl::Operands::after_options, std::cout, std::cerr);
  if (parsed.exit_code) return *parsed.exit_code;
  return ordamask::run(parsed.operands, std::cout, std::cerr);
}
