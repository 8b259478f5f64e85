#pragma once
// Helpers for the file tests: a temporary directory, whole-file reads and writes, a reader
// on a FIFO, running a piece of code as an unprivileged user (the tests may run as root,
// for whom file permissions do not apply), and a throwaway second user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/file_status.h"

namespace platform::testing {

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

// A reader on a FIFO in a thread of its own, as `cat fifo > file` run once: there from the
// start (so that a writer's open succeeds), it takes what comes until the writer closes,
// or leaves after `leave_after` bytes. It gives up after ten seconds without anything, so
// that a test never hangs.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo, std::size_t leave_after = std::string::npos)
      : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    thread_ = std::thread([this, leave_after] {
      constexpr int patience_ms = 10'000;
      std::array<char, 4096> buffer{};
      while (bytes_.size() < leave_after) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, patience_ms) <= 0) break;
        const std::size_t want = std::min(buffer.size(), leave_after - bytes_.size());
        const ssize_t n = ::read(fd_, buffer.data(), want);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;  // the writer closed
        if (n > 0) bytes_.append(buffer.data(), static_cast<std::size_t>(n));
      }
      ::close(std::exchange(fd_, -1));
    });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() { (void)taken(); }

  // What it took, once it has left.
  const std::string& taken() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  int fd_;
  std::thread thread_;
  std::string bytes_;
};

// Whether anyone opened the FIFO for writing since `reader` opened it for reading
// (O_NONBLOCK): a writer that came and went leaves a hang-up behind, a writer still there
// or its bytes make it readable.
inline bool written_to(int reader) {
  pollfd p{reader, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

inline constexpr uid_t nobody = 65534;

// Runs `f` in a child process as `uid` and `gid` (without supplementary groups) and returns
// its exit code; 99 when the ids cannot be taken. Only root can take another's ids.
inline int run_as(uid_t uid, gid_t gid, const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
      ::_exit(99);
    }
    ::_exit(f() & 0xFF);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// The same for a piece of code that produces a file status.
inline runtime::FileStatus status_as(uid_t uid, gid_t gid, const std::function<runtime::FileStatus()>& f) {
  const int code = run_as(uid, gid, [&] {
    const auto s = f();
    return (s.code[0] - '0') * 10 + (s.code[1] - '0');
  });
  return {static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
}

// Runs `f` in a child process as the user nobody (when this process is root) and returns
// the file status it produced. `dir` is handed to nobody first.
inline runtime::FileStatus as_unprivileged(const std::filesystem::path& dir,
                                           const std::function<runtime::FileStatus()>& f) {
  if (::geteuid() != 0) return f();
  std::error_code ec;
  // A file not handed over would fail nobody's access for a reason the test is not about.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (::lchown(e.path().c_str(), nobody, nobody) != 0) ADD_FAILURE() << "lchown " << e.path();
  }
  if (::chown(dir.c_str(), nobody, nobody) != 0) ADD_FAILURE() << "chown " << dir;
  return status_as(nobody, nobody, f);
}

// A user account of its own for a test (with a group of the same name), made with useradd
// when this process is root and removed again at the end. Otherwise, or when useradd is
// missing or fails, made() is false and why() says why, for the test to skip.
class ThrowawayUser {
 public:
  ThrowawayUser() {
    if (::geteuid() != 0) {
      why_ = "not running as root: no second user can be made";
      return;
    }
    static int made_here = 0;  // several users in one test process get names of their own
    name_ = "ordt" + std::to_string(::getpid()) + "x" + std::to_string(++made_here);
    // useradd waits for nobody: another test that changes the user database at the same
    // moment makes it fail, so it is tried a few times.
    for (int attempt = 0; attempt < 20 && !made_; ++attempt) {
      if (attempt > 0) ::usleep(100'000);
      made_ = run({"/usr/sbin/useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
                   "--shell", "/usr/sbin/nologin", name_}) == 0;
    }
    if (!made_) {
      why_ = "useradd " + name_ + " failed";
      return;
    }
    const passwd* pw = ::getpwnam(name_.c_str());
    if (pw == nullptr) {
      why_ = "user " + name_ + " made but not found";
      return;
    }
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
  }
  ~ThrowawayUser() {
    if (!made_) return;
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (run({"/usr/sbin/userdel", name_}) == 0) return;
      ::usleep(100'000);
    }
  }
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;

  [[nodiscard]] bool made() const { return made_ && uid_ != 0; }
  [[nodiscard]] const std::string& why() const { return why_; }
  [[nodiscard]] uid_t uid() const { return uid_; }
  [[nodiscard]] gid_t gid() const { return gid_; }

  // `f` in a child process as this user.
  [[nodiscard]] int run(const std::function<int()>& f) const { return run_as(uid_, gid_, f); }
  [[nodiscard]] runtime::FileStatus status(const std::function<runtime::FileStatus()>& f) const {
    return status_as(uid_, gid_, f);
  }

 private:
  // Runs a command without a shell, its output dropped; its exit code.
  static int run(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      std::vector<char*> args;
      args.reserve(argv.size() + 1);
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  std::string name_;
  bool made_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string why_;
};

}  // namespace platform::testing
