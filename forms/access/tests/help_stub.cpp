// Stands in for the help module in tests: appends '!' to the help library name of the
// request block it is called with, when it got a host.
#include <cstddef>

#include "platform/programs.h"

extern "C" __attribute__((visibility("default"))) int ordalis_module_call(const void* host, char* parameter,
                                                                          std::size_t size) {
  constexpr std::size_t library_width = 64;
  if (!host || size < library_width) return 1;
  std::size_t end = library_width;
  while (end > 0 && parameter[end - 1] == ' ') --end;
  if (end < library_width) parameter[end] = '!';
  return 0;
}
