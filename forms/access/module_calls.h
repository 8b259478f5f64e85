#pragma once
// The engine calls of a loaded module: the caller's engine and machine through the C
// entry table the caller handed over. The module's layer may throw inside the module,
// never across the table: when an entry answers that the caller's run has ended, the
// call throws CallerRunEnded, which the module's entry function catches so as to return
// to its caller at once.
#include "forms/access/engine_calls.h"

namespace forms::access {

// The caller's run ended during an entry of the table (or the module asked for the end).
struct CallerRunEnded {};

class ModuleEngineCalls final : public EngineCalls {
 public:
  explicit ModuleEngineCalls(const OrdalisEngineEntries& table) : EngineCalls(table) {}

  // A module cannot end its caller's run: its call ends (CallerRunEnded).
  [[noreturn]] void end_run(int exit_code) override;
  // Modules load no modules of their own.
  bool call_module(std::string_view file_name, std::span<char> parameter) override;

 private:
  [[noreturn]] void run_ended_in_entry() override;
};

}  // namespace forms::access
