#pragma once
// ORDALIS, the contract application: the main program of the deliverable. A run shows
// the banner and the title picture, lets the user draft one contract on four screens
// (addresses, positions, contract data, contract text), prints it on LPT1, and ends
// through the maker window. Only the contract text settings are kept, in "VERTRAG.DAT".
//
//   platform::pc::Machine& m = ...;
//   forms::Rarevoz engine(m);
//   contract::register_called_programs(m, engine);
//   return contract::run_ordalis(m, &engine);
#include <filesystem>
#include <optional>

#include "contract/logic/settings_file.h"

namespace platform::pc {
class Machine;
}  // namespace platform::pc
namespace forms {
class Rarevoz;
}

namespace contract {

struct RunOptions {
  // The contract text settings file; a plain name lies in the current directory.
  std::filesystem::path settings_file{settings_file_name};
  // Where the shipped help files lie (beside the executable). When set, a start in a
  // folder that has neither help file copies the pair there first, and F1 tries again
  // when a help file is missing.
  std::optional<std::filesystem::path> shipped_help{};
};

// The options of the installed program: the help shipped with the executable; none where
// the executable's folder is unknown.
[[nodiscard]] RunOptions installed_options();

// Adds the programs ORDALIS calls by name to the machine: the calculator ("RADEDU",
// "radedu"), the printer test ("duzezore") and the animated text of the maker window
// ("rudavuvu", "rodezuz1").
void register_called_programs(platform::pc::Machine& machine, forms::Rarevoz& engine);

// One run; returns the exit code (the return code of the last call). `engine` null:
// the engine cannot be loaded, and the run ends after the banner. At the start,
// temporaries of ours that a killed run left beside the settings and help files are
// removed (those whose process is gone).
int run_ordalis(platform::pc::Machine& machine, forms::Rarevoz* engine, const RunOptions& options = {});

}  // namespace contract
