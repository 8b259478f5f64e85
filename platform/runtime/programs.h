#pragma once
// Calling programs by name, as the run-time support does: programs linked into the
// executable ("RADEDU", "duzezore", ...), which keep their data between calls until the
// caller releases them, and loadable modules found by file name ("pictoaid.dle") next to
// the executable, loaded for one call and unloaded right after it. Modules come only from
// the executable's own folder as the kernel reports it, never from the working folder.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::runtime {

class Program {
 public:
  virtual ~Program() = default;
  // One call. `parameter` is the caller's field, passed by reference (empty when the
  // program takes none). Returns the program's return code.
  virtual int call(std::span<char> parameter) = 0;
};

class ProgramRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Program>()>;

  // Names are exact: "RADEDU" and "radedu" are two names, each with its own instance.
  void add(std::string name, Factory factory);
  [[nodiscard]] bool knows(std::string_view name) const;
  [[nodiscard]] bool loaded(std::string_view name) const;

  // Calls the program, loading a fresh instance first when it is not loaded.
  // nullopt: no program of that name can be loaded.
  std::optional<int> call(std::string_view name, std::span<char> parameter = {});

  // Releases the program (the run-time's cancel): its next call starts afresh.
  // Releasing a program while it runs takes effect when its call returns.
  void cancel(std::string_view name);

 private:
  struct Entry {
    Factory factory;
    std::unique_ptr<Program> instance;
    bool running = false;
    bool cancel_pending = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// The entry function every loadable module exports under module_entry_symbol.
extern "C" {
using ModuleEntry = int(const void* host, char* parameter, std::size_t size);
}
inline constexpr const char* module_entry_symbol = "ordalis_module_call";

class ModuleLoader {
 public:
  explicit ModuleLoader(std::filesystem::path directory);
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }

  // Loads `file_name` (a plain file name, no directories) from the directory, calls its
  // entry with `host` and the parameter, and unloads it again, so that every call starts
  // afresh. nullopt: the module cannot be loaded (missing, not a module, no entry), and
  // always when the directory is not an absolute path (empty: the program's folder is
  // unknown).
  std::optional<int> call(std::string_view file_name, const void* host, std::span<char> parameter);

 private:
  std::filesystem::path directory_;
};

// The directory of the running executable, as the kernel tells it (/proc/self/exe);
// nullopt where it does not (no /proc: a chroot, a container, a sandbox). The working
// folder is no stand-in: anyone may have put files there.
[[nodiscard]] std::optional<std::filesystem::path> executable_directory();

}  // namespace platform::runtime
