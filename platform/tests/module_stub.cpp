// A stand-in module for the loader's tests: its table is version 7, 16 bytes long.
#include "platform/module_library.h"

namespace {
struct StubTable : platform::ModuleInterface {
  std::uint64_t answer;
};
constexpr StubTable table{{7, sizeof(StubTable)}, 42};
}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::ModuleInterface* ordalis_stub_module() {
  return &table;
}
