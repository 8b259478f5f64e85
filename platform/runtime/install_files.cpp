#include "platform/runtime/install_files.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"

namespace runtime {
namespace {

// The whole content of a file, or nullopt (errno set). `no_follow`: a symbolic link is
// not read through (ELOOP).
std::optional<std::string> read_whole(const std::filesystem::path& path, bool no_follow) {
  posix::Fd fd(posix::open_retry(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (no_follow ? O_NOFOLLOW : 0)));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > max_install_bytes) {
    errno = EINVAL;
    return std::nullopt;
  }
  std::string bytes;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    if (bytes.size() > max_install_bytes) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
}

// One file to be put in place: its content, its temporary and, once given its name,
// the identity that tells the copy from whatever may take the name later.
struct Pending {
  const FileCopy* copy = nullptr;
  std::string bytes;
  std::filesystem::path temp;
  dev_t dev = 0;
  ino_t ino = 0;
  bool placed = false;
};

// Writes the temporary beside the target: exclusive create, the mode a new file gets,
// the bytes, fsync.
int write_temporary(Pending& p) {
  posix::Fd fd;
  remove_stale_temporaries(p.copy->to);
  const auto temp = create_temporary_beside(p.copy->to, fd);
  if (!temp) return errno;
  p.temp = *temp;
  struct stat st {};
  if (::fchmod(fd.get(), 0666 & ~posix::current_umask()) != 0 || ::fstat(fd.get(), &st) != 0) return errno;
  p.dev = st.st_dev;
  p.ino = st.st_ino;
  if (const int err = posix::write_all(fd.get(), p.bytes.data(), p.bytes.size()); err != 0) return err;
  if (const int err = posix::sync(fd.get()); err != 0) return err;
  return fd.close();
}

// Gives the temporary its name without replacing anything: a hard link, or on a file
// system without them a rename that refuses an existing name.
int place(Pending& p) {
  if (::link(p.temp.c_str(), p.copy->to.c_str()) == 0) {
    p.placed = true;
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  if (::renameat2(AT_FDCWD, p.temp.c_str(), AT_FDCWD, p.copy->to.c_str(), RENAME_NOREPLACE) != 0) return errno;
  p.placed = true;
  p.temp.clear();
  return 0;
}

bool is_ours(const Pending& p) {
  struct stat st {};
  return ::lstat(p.copy->to.c_str(), &st) == 0 && st.st_dev == p.dev && st.st_ino == p.ino;
}

void clean_up(std::vector<Pending>& pending, bool take_back) {
  for (Pending& p : pending) {
    if (take_back && p.placed && is_ours(p)) ::unlink(p.copy->to.c_str());
    if (!p.temp.empty()) ::unlink(p.temp.c_str());
  }
}

}  // namespace

InstallResult install_copies(std::span<const FileCopy> copies) {
  std::vector<Pending> pending;
  for (const FileCopy& c : copies) {
    auto bytes = read_whole(c.from, false);
    if (!bytes) return {InstallOutcome::source_missing, errno};
    struct stat st {};
    if (::lstat(c.to.c_str(), &st) == 0) {
      // There already: only the very bytes of the shipped file let the set go on.
      const auto there = S_ISREG(st.st_mode) ? read_whole(c.to, true) : std::nullopt;
      if (!there || *there != *bytes) return {InstallOutcome::present, 0};
      continue;
    }
    if (errno != ENOENT) return {InstallOutcome::present, errno};
    pending.push_back({&c, std::move(*bytes), {}, 0, 0, false});
  }
  if (pending.empty()) return {InstallOutcome::present, 0};

  for (Pending& p : pending) {
    if (const int err = write_temporary(p); err != 0) {
      clean_up(pending, false);
      return {InstallOutcome::failed, err};
    }
  }
  for (Pending& p : pending) {
    if (const int err = place(p); err != 0) {
      clean_up(pending, true);
      // A name that appeared meanwhile belongs to someone else: theirs stays.
      return {err == EEXIST ? InstallOutcome::present : InstallOutcome::failed, err};
    }
  }
  clean_up(pending, false);
  // The copies are complete and synced; the directory sync only makes their names
  // durable sooner, so its failure takes nothing back.
  for (const Pending& p : pending) (void)posix::sync_directory(posix::directory_of(p.copy->to));
  return {InstallOutcome::installed, 0};
}

}  // namespace runtime
