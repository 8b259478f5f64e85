#pragma once
// The engine calls of a program of the executable: the run's engine and machine through
// the program's own entry table, the one it hands to the modules it calls. A run that
// ends inside an entry, or inside a module called from here, ends here.
#include "forms/access/engine_calls.h"
#include "forms/engine/entry_table.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc

namespace forms::access {

namespace detail {
// The host, made before the engine calls that use its table.
struct ProgramHost {
  ProgramHost(platform::pc::Machine& machine, Rarevoz* engine) : host(machine, engine) {}
  EntryHost host;
};
}  // namespace detail

class ProgramEngineCalls final : private detail::ProgramHost, public EngineCalls {
 public:
  // `engine` null: the engine could not be loaded; every entry point answers "99".
  ProgramEngineCalls(platform::pc::Machine& machine, Rarevoz* engine);

  [[noreturn]] void end_run(int exit_code) override;
  bool call_module(std::string_view file_name, std::span<char> parameter) override;

 private:
  [[noreturn]] void run_ended_in_entry() override;
};

}  // namespace forms::access
