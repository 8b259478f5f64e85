#include "platform/runtime/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signal mask
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

#include "platform/runtime/file_errors.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;

constexpr std::size_t random_length = 6;

std::string temporary_prefix(std::string_view target_name) { return "." + std::string(target_name) + ".ordalis-"; }

// The process id in a temporary's name, or 0 when the name is not one of ours.
pid_t owner_of(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const auto dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || name.size() < dash + 1 + random_length) return 0;
  const auto rest = name.substr(dash + 1 + random_length);
  if (!rest.empty() && rest != "-journal") return 0;
  long pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100'000'000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::string random_suffix(int attempt) {
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, random_length> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
    // No entropy yet: the name only has to be new, and O_EXCL makes sure it is.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto seed = static_cast<std::uint64_t>(now.tv_nsec) * 2654435761U + static_cast<std::uint64_t>(attempt);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 6));
  }
  std::string s;
  for (const unsigned char b : bytes) s += alphabet[b % alphabet.size()];
  return s;
}

bool may_write_in_place_instead(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Whether a file lies on the device file system (/dev, where the system keeps it apart).
bool on_device_filesystem(const struct stat& file) {
  struct stat dev {
  }, root{};
  return ::stat("/dev", &dev) == 0 && ::stat("/", &root) == 0 && dev.st_dev != root.st_dev && file.st_dev == dev.st_dev;
}

}  // namespace

void remove_stale_temporaries(const Place& target) {
  const std::string prefix = temporary_prefix(target.name);
  const int fd = ::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    const pid_t pid = owner_of(e->d_name, prefix);
    if (pid <= 0 || pid == ::getpid() || !process_gone(pid)) continue;
    struct stat st {};
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) ::unlinkat(fd, e->d_name, 0);
  }
  ::closedir(d);
}

void remove_stale_temporaries(const std::filesystem::path& target) {
  if (const auto place = place_of(target)) remove_stale_temporaries(*place);
}

std::optional<std::string> create_temporary_in(const Place& target, posix::Fd& fd) {
  const std::string prefix = temporary_prefix(target.name) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + random_suffix(attempt);
    const int raw = create_new(target, name, O_RDWR, 0600);
    if (raw >= 0) {
      fd = posix::Fd(raw);
      return name;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;  // errno EEXIST
}

std::optional<std::filesystem::path> create_temporary_beside(const std::filesystem::path& target, posix::Fd& fd) {
  const auto place = place_of(target);
  if (!place) return std::nullopt;
  const auto name = create_temporary_in(*place, fd);
  if (!name) return std::nullopt;
  return posix::directory_of(target) / *name;
}

FileStatus ReplacementFile::fail(int err) {
  abort();
  failed_ = status_for_errno(err);
  return failed_;
}

mode_t new_file_mode(NewFile kind, const struct stat& made, const struct stat& folder) {
  if (kind == NewFile::usual) return 0666 & ~posix::current_umask();
  const bool shared = group_shared(folder) && made.st_gid == folder.st_gid;
  return shared ? 0660 : 0600;
}

FileStatus ReplacementFile::begin(const std::filesystem::path& path, NewFile kind) {
  abort();
  failed_ = fs::success;
  in_place_ = false;
  pending_.clear();
  auto place = place_of(path);
  if (!place) return fail(errno);

  // A device is written directly, never replaced: it is not even opened here (EINVAL). A
  // planted file is refused (EACCES). Without waiting, for a FIFO that turns up after the
  // look.
  std::optional<OpenFile> old =
      open_existing(*place, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, ThroughLink::create, Kinds::regular);
  if (old && old->created && on_device_filesystem(old->st)) {
    // A link to a device that is not there (a printer unplugged) never becomes a file.
    if (const auto made = place_of_open_file(old->fd.get())) ::unlinkat(made->folder.get(), made->name.c_str(), 0);
    return fail(ENOENT);
  }
  if (old) {
    if (old->through_link) {
      // The file the link names is replaced in its own folder; the link stays.
      auto where = place_of_open_file(old->fd.get());
      if (!where) return begin_in_place(std::move(*old));
      place = std::move(where);
    }
    // A file the link made just now is as new as the temporary.
    if (old->created) old.reset();
  } else if (errno != ENOENT) {
    return fail(errno);
  }
  target_ = std::move(*place);
  return begin_temporary(old, kind);
}

FileStatus ReplacementFile::begin_temporary(std::optional<OpenFile>& old, NewFile kind) {
  remove_stale_temporaries(target_);
  const auto temp = create_temporary_in(target_, fd_);
  if (!temp) {
    const int err = errno;
    // A folder that takes no new file (read-only, no write permission): the old file itself
    // may still be writable.
    if (old && may_write_in_place_instead(err)) return begin_in_place(std::move(*old));
    return fail(err);
  }
  temp_ = *temp;
  struct stat made {};
  if (::fstat(fd_.get(), &made) != 0) return fail(errno);
  mode_t mode = 0;
  if (old) {
    mode = old->st.st_mode & 07777;
    if ((made.st_uid != old->st.st_uid || made.st_gid != old->st.st_gid) &&
        ::fchown(fd_.get(), old->st.st_uid, old->st.st_gid) != 0) {
      const int err = errno;
      // Another account saves: it may not give the file away, so it writes into it.
      if (err == EPERM || err == EINVAL) return begin_in_place(std::move(*old));
      return fail(err);
    }
  } else {
    struct stat folder {};
    if (::fstat(target_.folder.get(), &folder) != 0) return fail(errno);
    mode = new_file_mode(kind, made, folder);
  }
  // After fchown, which drops the set-id bits.
  if (::fchmod(fd_.get(), mode) != 0) return fail(errno);
  return fs::success;
}

FileStatus ReplacementFile::begin_in_place(OpenFile old) {
  abort();
  fd_ = std::move(old.fd);
  in_place_ = true;
  return fs::success;
}

FileStatus ReplacementFile::write_bytes(const void* data, std::size_t size) {
  if (!failed_.ok()) return failed_;
  if (!active()) return fs::not_open_output;
  if (in_place_) {
    pending_.append(static_cast<const char*>(data), size);
    return fs::success;
  }
  if (const int err = posix::write_all(fd_.get(), data, size); err != 0) return fail(err);
  return fs::success;
}

FileStatus ReplacementFile::write(std::string_view bytes) { return write_bytes(bytes.data(), bytes.size()); }
FileStatus ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  return write_bytes(bytes.data(), bytes.size());
}

FileStatus ReplacementFile::commit_in_place() {
  in_place_ = false;
  const std::string content = std::exchange(pending_, {});
  // Written from the start and only then cut: a crash in between leaves the new content
  // followed by the old file's tail, never less than the new content.
  if (const int err = posix::write_all_at(fd_.get(), content.data(), content.size(), 0); err != 0) return fail(err);
  if (::ftruncate(fd_.get(), static_cast<off_t>(content.size())) != 0) return fail(errno);
  if (const int err = posix::sync(fd_.get()); err != 0) return fail(err);
  if (const int err = fd_.close(); err != 0) return fail(err);
  return fs::success;
}

FileStatus ReplacementFile::commit() {
  if (!failed_.ok()) return failed_;
  if (!active()) return fs::not_open;
  if (in_place_) return commit_in_place();
  if (const int err = posix::sync(fd_.get()); err != 0) return fail(err);
  if (const int err = fd_.close(); err != 0) return fail(err);
  const int folder = target_.folder.get();
  if (::renameat(folder, temp_.c_str(), folder, target_.name.c_str()) != 0) return fail(errno);
  temp_.clear();
  // The new name is in place; the folder sync makes the rename itself durable.
  if (const int err = sync_folder(target_); err != 0) {
    failed_ = status_for_errno(err);
    return failed_;
  }
  return fs::success;
}

void ReplacementFile::abort() {
  (void)fd_.close();
  if (!temp_.empty()) {
    ::unlinkat(target_.folder.get(), temp_.c_str(), 0);
    temp_.clear();
  }
  in_place_ = false;
  pending_.clear();
}

FileStatus rewrite_file(const std::filesystem::path& path, std::string_view bytes) {
  ReplacementFile f;
  if (const auto s = f.begin(path); !s.ok()) return s;
  if (const auto s = f.write(bytes); !s.ok()) return s;
  return f.commit();
}

}  // namespace platform::runtime
