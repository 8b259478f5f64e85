#include "platform/runtime/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signal mask
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/file_errors.h"

namespace runtime {
namespace {

namespace fs = platform::file_status;

std::string temporary_prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".ordalis-";
}

// The process id in a temporary's name, or 0 when the name is not one of ours.
pid_t owner_of(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const auto dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || name.size() < dash + 1 + 6) return 0;
  const auto rest = name.substr(dash + 1 + 6);  // after the six random characters
  if (!rest.empty() && rest != "-journal") return 0;
  long pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100'000'000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void remove_stale_temporaries(const std::filesystem::path& target) {
  const auto dir = posix::directory_of(target);
  const std::string prefix = temporary_prefix(target);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const pid_t pid = owner_of(e->d_name, prefix);
    if (pid <= 0 || pid == ::getpid() || !process_gone(pid)) continue;
    struct stat st {};
    const auto path = dir / e->d_name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(d);
}

std::optional<std::filesystem::path> create_temporary_beside(const std::filesystem::path& target, posix::Fd& fd) {
  std::string name = (posix::directory_of(target) / temporary_prefix(target)).string();
  name += std::to_string(::getpid()) + "-XXXXXX";
  for (;;) {
    const int raw = ::mkostemp(name.data(), O_CLOEXEC);
    if (raw >= 0) {
      fd = posix::Fd(raw);
      return std::filesystem::path(name);
    }
    if (errno != EINTR) return std::nullopt;
    name.replace(name.size() - 6, 6, "XXXXXX");
  }
}

int probe_writable(const std::filesystem::path& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return 0;
  posix::Fd fd(posix::open_retry(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return errno;
  return 0;
}

FileStatus ReplacementFile::fail(int err) {
  abort();
  failed_ = status_for_errno(err);
  return failed_;
}

FileStatus ReplacementFile::begin(const std::filesystem::path& path) {
  abort();
  failed_ = fs::success;
  const auto resolved = posix::resolve_links(path);
  if (!resolved) return fail(errno);
  target_ = *resolved;

  mode_t mode = 0666 & ~posix::current_umask();
  if (const auto st = posix::stat_of(target_)) {
    if (const int err = probe_writable(target_, *st); err != 0) return fail(err);
    if (!S_ISREG(st->st_mode)) return fail(EINVAL);  // devices are written directly, not replaced
    mode = st->st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail(errno);
  }

  remove_stale_temporaries(target_);
  const auto temp = create_temporary_beside(target_, fd_);
  if (!temp) return fail(errno);
  temp_ = *temp;
  if (::fchmod(fd_.get(), mode) != 0) return fail(errno);
  return fs::success;
}

FileStatus ReplacementFile::write_bytes(const void* data, std::size_t size) {
  if (!failed_.ok()) return failed_;
  if (!active()) return fs::not_open_output;
  if (const int err = posix::write_all(fd_.get(), data, size); err != 0) return fail(err);
  return fs::success;
}

FileStatus ReplacementFile::write(std::string_view bytes) { return write_bytes(bytes.data(), bytes.size()); }
FileStatus ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  return write_bytes(bytes.data(), bytes.size());
}

FileStatus ReplacementFile::commit() {
  if (!failed_.ok()) return failed_;
  if (!active()) return fs::not_open;
  if (const int err = posix::sync(fd_.get()); err != 0) return fail(err);
  if (const int err = fd_.close(); err != 0) return fail(err);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
  temp_.clear();
  // The new name is in place; the directory sync makes the rename itself durable.
  if (const int err = posix::sync_directory(posix::directory_of(target_)); err != 0) {
    failed_ = status_for_errno(err);
    return failed_;
  }
  return fs::success;
}

void ReplacementFile::abort() {
  (void)fd_.close();
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

FileStatus rewrite_file(const std::filesystem::path& path, std::string_view bytes) {
  ReplacementFile f;
  if (const auto s = f.begin(path); !s.ok()) return s;
  if (const auto s = f.write(bytes); !s.ok()) return s;
  return f.commit();
}

}  // namespace runtime
