/*
 * Runs code by name in two ways, and both answer nullopt when nothing ran, which keeps that apart
 * from a return code of 0. The registry builds an instance at the first call and reuses it until a
 * cancel drops it. The loader maps a shared library for a single call, from an absolute directory
 * such as the one read from /proc.
 */
#include "platform/runtime/programs.h"

#include <dlfcn.h>

#include <system_error>

namespace platform::runtime {

void ProgramRegistry::add(std::string name, Factory factory) {
  entries_[std::move(name)] = Entry{std::move(factory), nullptr, false, false};
}

bool ProgramRegistry::knows(std::string_view name) const { return entries_.find(name) != entries_.end(); }

bool ProgramRegistry::loaded(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.instance != nullptr;
}

std::optional<int> ProgramRegistry::call(std::string_view name, std::span<char> parameter) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  Entry& e = it->second;
  if (e.running) return std::nullopt;  // programs are not reentrant
  if (!e.instance) {
    // A missing factory or a null result leaves the entry unloaded, so the next call tries again.
    e.instance = e.factory ? e.factory() : nullptr;
    if (!e.instance) return std::nullopt;
  }
  // The destructor also runs when the program throws. A cancel made during the call is carried out
  // here, since destroying the instance earlier would pull it from under its own running method.
  struct Running {
    Entry& e;
    explicit Running(Entry& en) : e(en) { e.running = true; }
    ~Running() {
      e.running = false;
      if (e.cancel_pending) {
        e.cancel_pending = false;
        e.instance.reset();
      }
    }
  } guard{e};
  return e.instance->call(parameter);
}

void ProgramRegistry::cancel(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  if (it->second.running) {
    it->second.cancel_pending = true;
  } else {
    it->second.instance.reset();
  }
}

ModuleLoader::ModuleLoader(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::optional<int> ModuleLoader::call(std::string_view file_name, const void* host, std::span<char> parameter) {
  // Only a plain file name in the program's own directory is ever loaded.
  if (!directory_.is_absolute()) return std::nullopt;
  if (file_name.empty() || file_name.find('/') != std::string_view::npos || file_name == "." || file_name == "..")
    return std::nullopt;
  const std::filesystem::path path = directory_ / std::filesystem::path(std::string(file_name));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  // The path holds a slash, so dlopen does not search the library folders. RTLD_NOW makes
  // unresolved functions fail here, not halfway through the call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  struct Unload {
    void* h;
    ~Unload() { dlclose(h); }
  } unload{handle};
  auto* entry = reinterpret_cast<ModuleEntry*>(dlsym(handle, module_entry_symbol));
  if (!entry) return std::nullopt;
  return entry(host, parameter.data(), parameter.size());
}

std::optional<std::filesystem::path> executable_directory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return std::nullopt;
  return exe.parent_path();
}

}  // namespace platform::runtime
