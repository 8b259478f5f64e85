#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/printing/pdf_document.h"
#include "tools/ordaprint/ordaprint.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const int code = ordaprint::run(args, {std::cin, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1});
  printing::release_font_caches();
  return code;
}
