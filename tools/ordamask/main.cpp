#include <iostream>
#include <string_view>
#include <vector>

#include "tools/ordamask/ordamask.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return ordamask::run(args, std::cout, std::cerr);
}
