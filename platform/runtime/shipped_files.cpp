/*
 * Turns the executable's directory and two relative paths fixed at build time into the folders
 * used at run time, deciding for modules and data separately.
 */
#include "platform/runtime/shipped_files.h"

#include <system_error>

#include "platform/runtime/programs.h"

// ORDALIS_MODULES_FROM_BIN and ORDALIS_DATA_FROM_BIN come from the install folders
// (cmake/OrdalisInstallDirs.cmake).

namespace platform::runtime {

namespace {

std::filesystem::path installed_or_beside(const std::filesystem::path& executable_dir,
                                          const std::filesystem::path& relative) {
  std::error_code ec;
  const auto installed = (executable_dir / relative).lexically_normal();
  // From /opt/x/bin, "../lib/ordalis" becomes /opt/x/lib/ordalis by text alone. With `ec`, a
  // folder that is missing or cannot be examined yields the executable's directory instead of an
  // exception.
  return std::filesystem::is_directory(installed, ec) ? installed : executable_dir;
}

}  // namespace

InstalledLayout installed_layout() { return {ORDALIS_MODULES_FROM_BIN, ORDALIS_DATA_FROM_BIN}; }

ShippedFiles shipped_files(const std::filesystem::path& executable_dir, const InstalledLayout& layout) {
  return {installed_or_beside(executable_dir, layout.modules), installed_or_beside(executable_dir, layout.data)};
}

ShippedFiles shipped_files() {
  const auto dir = executable_directory();
  return dir ? shipped_files(*dir, installed_layout()) : ShippedFiles{};
}

}  // namespace platform::runtime
