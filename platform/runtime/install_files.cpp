#include "platform/runtime/install_files.h"

#include <fcntl.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): renameat2 is declared only here
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"
#include "platform/runtime/safe_open.h"

namespace platform::runtime {
namespace {

// The whole content of an open file, or nullopt (errno set).
std::optional<std::string> read_whole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > max_install_bytes) {
    errno = EINVAL;
    return std::nullopt;
  }
  std::string bytes;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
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

// A shipped file, opened the way every file of ours is (no planted link followed).
std::optional<std::string> read_source(const std::filesystem::path& path) {
  auto file = open_existing(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (!file) return std::nullopt;
  return read_whole(file->fd.get());
}

// One file to be put in place: its content, its folder, its temporary there and, once
// written, the identity that tells the copy from whatever may take the name later.
struct Pending {
  std::string bytes;
  Place place;
  std::string temp;
  dev_t dev = 0;
  ino_t ino = 0;
  bool placed = false;
};

// Writes the temporary beside the target: created exclusively, the mode a new file gets,
// the bytes, fsync.
int write_temporary(Pending& p) {
  posix::Fd fd;
  remove_stale_temporaries(p.place);
  const auto temp = create_temporary_in(p.place, fd);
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
  const int folder = p.place.folder.get();
  if (::linkat(folder, p.temp.c_str(), folder, p.place.name.c_str(), 0) == 0) {
    p.placed = true;
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  if (::renameat2(folder, p.temp.c_str(), folder, p.place.name.c_str(), RENAME_NOREPLACE) != 0) return errno;
  p.placed = true;
  p.temp.clear();
  return 0;
}

bool is_ours(const Pending& p) {
  struct stat st {};
  return ::fstatat(p.place.folder.get(), p.place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == p.dev &&
         st.st_ino == p.ino;
}

void clean_up(std::vector<Pending>& pending, bool take_back) {
  for (Pending& p : pending) {
    const int folder = p.place.folder.get();
    if (take_back && p.placed && is_ours(p)) ::unlinkat(folder, p.place.name.c_str(), 0);
    if (!p.temp.empty()) ::unlinkat(folder, p.temp.c_str(), 0);
  }
}

// Whether the name in the folder holds exactly `bytes`: a plain file, not a link.
bool holds(const Place& place, const std::string& bytes) {
  posix::Fd fd(::openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (!fd.valid()) return false;
  const auto there = read_whole(fd.get());
  return there && *there == bytes;
}

}  // namespace

InstallResult install_copies(std::span<const FileCopy> copies) {
  std::vector<Pending> pending;
  for (const FileCopy& c : copies) {
    auto bytes = read_source(c.from);
    if (!bytes) return {InstallOutcome::source_missing, errno};
    auto where = place_of(c.to);
    if (!where) return {InstallOutcome::failed, errno};
    struct stat st {};
    if (::fstatat(where->folder.get(), where->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      // There already: only the very bytes of the shipped file let the set go on.
      if (!S_ISREG(st.st_mode) || !holds(*where, *bytes)) return {InstallOutcome::present, 0};
      continue;
    }
    if (errno != ENOENT) return {InstallOutcome::present, errno};
    pending.push_back({std::move(*bytes), std::move(*where), {}, 0, 0, false});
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
  // The copies are complete and synced; the folder sync only makes their names durable
  // sooner, so its failure takes nothing back.
  for (const Pending& p : pending) (void)sync_folder(p.place);
  return {InstallOutcome::installed, 0};
}

}  // namespace platform::runtime
