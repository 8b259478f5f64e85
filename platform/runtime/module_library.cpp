#include "platform/runtime/module_library.h"

#include <dlfcn.h>

#include <string_view>
#include <system_error>

namespace platform::runtime {

std::string not_loadable_message(const std::filesystem::path& path, std::string_view reason) {
  // "libcups.so.2: cannot open shared object file: No such file or directory"
  constexpr std::string_view no_file = ": cannot open shared object file";
  if (const auto at = reason.find(no_file); at != std::string_view::npos) {
    auto library = reason.substr(0, at);
    if (const auto slash = library.rfind('/'); slash != std::string_view::npos) library.remove_prefix(slash + 1);
    if (library != path.filename().string()) return "dem Modul fehlt " + std::string(library) + ": " + path.string();
  }
  return "das Modul lässt sich nicht laden (" + std::string(reason) + ")";
}

const ModuleInterface* load_module_interface(const std::filesystem::path& path, const char* entry_symbol,
                                             std::uint32_t version, std::uint32_t size, std::string& error) {
  if (!path.is_absolute()) {
    // Only the executable's own folder holds our modules; a relative path would be looked
    // up in the working folder or the library path.
    error = "der Ordner des Programms ist unbekannt: " + path.string();
    return nullptr;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "das Modul fehlt: " + path.string();
    return nullptr;
  }
  // Every symbol is bound now, so that a module that does not fit fails here with
  // dlopen's reason rather than later in the middle of the run.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    error = not_loadable_message(path, reason ? reason : "");
    return nullptr;
  }
  auto* entry = reinterpret_cast<ModuleInterfaceEntry*>(dlsym(handle, entry_symbol));
  const ModuleInterface* table = entry ? entry() : nullptr;
  if (!table) {
    error = "kein Modul dieses Programms: " + path.string();
    dlclose(handle);
    return nullptr;
  }
  if (table->version != version || table->size != size) {
    error = "das Modul ist von einer anderen Version (" + std::to_string(table->version) + " statt " +
            std::to_string(version) + "): " + path.string();
    dlclose(handle);
    return nullptr;
  }
  return table;
}

}  // namespace platform::runtime
