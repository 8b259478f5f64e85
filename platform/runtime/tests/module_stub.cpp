// A stand-in module for the loader's tests: its table is version 7, 16 bytes long.
#include "platform/runtime/module_library.h"

namespace {
struct StubTable : platform::runtime::ModuleInterface {
  std::uint64_t answer;
};
constexpr StubTable table{{7, sizeof(StubTable)}, 42};
}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::runtime::ModuleInterface* ordalis_stub_module() {
  return &table;
}
