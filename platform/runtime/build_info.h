#pragma once
// The version line of the programs: the version of ORDALIS and the build it comes from,
// "1.4 (Build 3a9f8d0 vom 21.12.2026)". Generated at every build (library
// ordalis_build_info), so that only the programs that show it are linked anew.
#include <string_view>

namespace platform::runtime::build {

[[nodiscard]] std::string_view version();

}  // namespace platform::runtime::build
