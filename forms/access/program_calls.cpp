#include "forms/access/program_calls.h"

#include <exception>

#include "platform/pc/machine.h"

namespace forms::access {

ProgramEngineCalls::ProgramEngineCalls(platform::pc::Machine& machine, Rarevoz* engine)
    : detail::ProgramHost(machine, engine), EngineCalls(host.table()) {}

void ProgramEngineCalls::end_run(int exit_code) { host.machine().end_run(exit_code); }

bool ProgramEngineCalls::call_module(std::string_view file_name, std::span<char> parameter) {
  auto& modules = host.machine().modules();
  if (!engine_loaded()) return modules.call(file_name, nullptr, parameter).has_value();
  const auto called = modules.call(file_name, &host.table(), parameter);
  host.rethrow_if_ended();  // the run ended while the module waited
  return called.has_value();
}

void ProgramEngineCalls::run_ended_in_entry() {
  host.rethrow_if_ended();
  std::terminate();  // an entry answers so only with what ended the run kept
}

}  // namespace forms::access
