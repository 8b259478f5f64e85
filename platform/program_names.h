#pragma once
// The names the programs of ORDALIS are called by: programs linked into the executable
// (ProgramRegistry) and the loadable help module (ModuleLoader). Names are exact: the
// calculator is called by two names, each with an instance of its own. A program's own
// name, which its masks and help requests carry, comes with its masks (masks::NS::program,
// from the program's mask list in the build).
#include <string_view>

namespace platform::program_names {

inline constexpr std::string_view calculator = "RADEDU";            // F6 on the screens
inline constexpr std::string_view calculator_in_editor = "radedu";  // F6 in the position editor
inline constexpr std::string_view printer_test = "duzezore";
inline constexpr std::string_view company_reveal = "rudavuvu";  // the animated company name of the maker window
inline constexpr std::string_view date_reveal = "rodezuz1";     // its date line
inline constexpr std::string_view help_module = "pictoaid.dle";

}  // namespace platform::program_names
