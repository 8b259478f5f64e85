#pragma once
// Helpers for the file tests: a temporary directory, whole-file reads and writes, and
// running a piece of code as an unprivileged user (the tests may run as root, for whom
// file permissions do not apply).
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/file_status.h"

namespace runtime::testing {

class TempDir {
 public:
  TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "ordalis-runtime-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Entries of a directory, for checking that no temporary file was left behind.
inline int entries(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

inline constexpr uid_t nobody = 65534;

// Runs `f` in a child process as the user nobody (when this process is root) and returns
// the file status it produced. `dir` is handed to nobody first.
inline platform::FileStatus as_unprivileged(const std::filesystem::path& dir,
                                            const std::function<platform::FileStatus()>& f) {
  if (::geteuid() != 0) return f();
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    (void)::lchown(e.path().c_str(), nobody, nobody);
  }
  (void)::chown(dir.c_str(), nobody, nobody);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(99);
    }
    const auto s = f();
    ::_exit((s.code[0] - '0') * 10 + (s.code[1] - '0'));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  return {static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
}

}  // namespace runtime::testing
