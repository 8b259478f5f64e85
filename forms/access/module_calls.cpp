#include "forms/access/module_calls.h"

namespace forms::access {

void ModuleEngineCalls::end_run(int) { throw CallerRunEnded{}; }

bool ModuleEngineCalls::call_module(std::string_view, std::span<char>) { return false; }

void ModuleEngineCalls::run_ended_in_entry() { throw CallerRunEnded{}; }

}  // namespace forms::access
