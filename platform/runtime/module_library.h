#pragma once
// Parts of a program that need large libraries of their own (the window needs SDL2, the
// PDF and CUPS printer targets cairo, fontconfig and libcups) are shared modules beside
// the program's other modules, loaded only when a run needs them, so that a start in the
// terminal loads none of those libraries.
//
// Such a module carries only its own code and its libraries; the platform it builds on
// (the machine, the signal handling, the file code) is the executable's own, which
// exports its symbols for it, so there is one copy of it in the process. The module
// exports one C function, its entry, which returns a table that begins with a
// ModuleInterface: the version and size of the table the module was built with, so
// that a module left over from another build is refused with a message instead of
// being called wrongly.
//
//   std::string error;
//   const auto* table = platform::runtime::load_module<WindowModule>(dir / "window.so", "ordalis_window_module",
//   error); if (!table) print_message("Kein Fenster möglich: " + error);
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::runtime {

struct ModuleInterface {
  std::uint32_t version;  // of the table and of the classes it hands over
  std::uint32_t size;     // sizeof the table
};

extern "C" {
using ModuleInterfaceEntry = const ModuleInterface*();
}

// Loads the module at `path` for the rest of the run (it is never unloaded: what it hands
// out may live until the end) and returns the table its entry gives, checked against
// `version` and `size`. nullptr with a German message in `error` when the module is
// missing, cannot be loaded (a library it needs is missing), has no entry or is from
// another version, and when `path` is not absolute (a module path made from a program
// folder that is unknown). A module already loaded is not loaded twice.
[[nodiscard]] const ModuleInterface* load_module_interface(const std::filesystem::path& path, const char* entry_symbol,
                                                           std::uint32_t version, std::uint32_t size,
                                                           std::string& error);

// The same for a table type derived from ModuleInterface with its own `interface_version`.
template <class Table>
[[nodiscard]] const Table* load_module(const std::filesystem::path& path, const char* entry_symbol,
                                       std::string& error) {
  return static_cast<const Table*>(
      load_module_interface(path, entry_symbol, Table::interface_version, sizeof(Table), error));
}

// The German message for dlopen's `reason` of a module at `path` that cannot be loaded:
// the library it lacks when that is the reason.
[[nodiscard]] std::string not_loadable_message(const std::filesystem::path& path, std::string_view reason);

}  // namespace platform::runtime
