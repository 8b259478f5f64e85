// Stands in for the help module in tests. When the engine answers through the entry
// table it was handed, it appends '!' to the help library name of the request block;
// for the library name "warten" it waits for keys until the caller's run ends, and
// marks the block with '?' when the table still answers after that.
#include <cstddef>
#include <cstring>

#include "forms/engine/entry_table.h"

namespace {
constexpr std::size_t library_width = 64;

bool waits(const char* parameter) { return std::memcmp(parameter, "warten ", 7) == 0; }
}  // namespace

extern "C" __attribute__((visibility("default"))) int ordalis_module_call(const void* host, char* parameter,
                                                                          std::size_t size) {
  const auto* table = static_cast<const OrdalisEngineEntries*>(host);
  if (!table || table->size < sizeof(OrdalisEngineEntries) || size < library_width) return 1;
  char status[2] = {'9', '9'};
  if (waits(parameter)) {
    char value[1], function[3], exit_code[3], pointer[4];
    while (table->fdgetkey(table->host, status, "0000", value, function, exit_code, pointer) == ORDALIS_DONE) {
    }
    if (table->fdfindstart(table->host, status) != ORDALIS_RUN_ENDED || status[0] != '9') parameter[6] = '?';
    return 2;
  }
  table->fdfindstart(table->host, status);
  if (status[0] != '0' || status[1] != '0') return 1;
  std::size_t end = library_width;
  while (end > 0 && parameter[end - 1] == ' ') --end;
  if (end < library_width) parameter[end] = '!';
  return 0;
}
