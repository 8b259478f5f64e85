// Stands in for the help module in tests: when the engine answers through the entry
// table it was handed, it appends '!' to the help library name of the request block.
#include <cstddef>

#include "forms/engine/entry_table.h"

extern "C" __attribute__((visibility("default"))) int ordalis_module_call(const void* host, char* parameter,
                                                                          std::size_t size) {
  constexpr std::size_t library_width = 64;
  const auto* table = static_cast<const OrdalisEngineEntries*>(host);
  if (!table || size < library_width) return 1;
  char status[2] = {'9', '9'};
  table->fdfindstart(table->engine, status);
  if (status[0] != '0' || status[1] != '0') return 1;
  std::size_t end = library_width;
  while (end > 0 && parameter[end - 1] == ' ') --end;
  if (end < library_width) parameter[end] = '!';
  return 0;
}
