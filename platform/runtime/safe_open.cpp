/*
 * Looks a name up, judges its owner, opens it and judges the opened descriptor once more.
 * place_of() comes first and pins the folder as a descriptor; the steps after it name one
 * component relative to that descriptor, so renaming the folder meanwhile does not lead them
 * elsewhere. The predicates on struct stat hold the rules, and both check functions and
 * open_existing() share them. Failures leave their reason in errno or return it, so a caller of
 * the optional results has to read errno before its next system call.
 */
#include "platform/runtime/safe_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

namespace platform::runtime {
namespace {

// Opening a FIFO can block and be interrupted by a signal, hence the loop. `mode` counts only when
// `flags` contains O_CREAT.
int openat_retry(int folder, const char* name, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::openat(folder, name, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Inode numbers are unique only within one device, so both fields must match.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<Place> place_of(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  std::filesystem::path folder = path.parent_path();
  // "/tmp/" has an empty last name, and "a/.." would name a folder other than its parent "a". In
  // both cases the whole path becomes the folder and "." the name, so the name handed on is one
  // component and not "..". A bare "VERTRAG.DAT" has no parent and gets "." as its folder below.
  if (name.empty() || name == "." || name == "..") {
    folder = path;
    name = ".";
  }
  if (folder.empty()) folder = ".";
  // O_PATH asks for no read permission on the folder itself. Such a descriptor serves fstat and
  // the *at calls but not fsync, which is why sync_folder() opens the folder again.
  posix::Fd fd(posix::open_retry(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  return Place{std::move(fd), std::move(name)};
}

bool others_may_write(const struct stat& folder, uid_t user) {
  constexpr uid_t root = 0;
  // For user 1000, a folder of mode 0755 owned by 1000 gives false; 01777 gives true, and so does
  // 0755 owned by 1001, whose owner can write there. The sticky bit makes no difference here.
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (folder.st_uid != user && folder.st_uid != root);
}

bool link_may_be_followed(const struct stat& link, const struct stat& folder, uid_t user) {
  constexpr uid_t root = 0;
  if (link.st_uid == user || link.st_uid == root) return true;
  return !others_may_write(folder, user);
}

bool group_shared(const struct stat& folder) {
  const mode_t m = folder.st_mode;
  // 0775 and 02770 count as shared; 0777 and 01770 do not.
  return (m & S_IWGRP) != 0 && (m & (S_IWOTH | S_ISVTX)) == 0;
}

bool in_group(gid_t group) {
  // getgroups() need not list the effective group, so it is compared separately.
  if (::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  // `got` is tested first because -1 must not be added to begin().
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

bool file_may_be_used(const struct stat& file, const struct stat& folder, uid_t user, bool in_folder_group) {
  constexpr uid_t root = 0;
  if (file.st_uid == user || file.st_uid == root || file.st_uid == folder.st_uid) return true;
  // In a 0775 folder of account 1000, a file of 1001 may be used by 1002 only as a member of the
  // folder's group, while 1000 needs no membership.
  if (group_shared(folder)) return in_folder_group || folder.st_uid == user;
  // Folders that are not group-shared end up here: 0755 passes, 01777 and 01770 are refused.
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool file_may_be_used(const struct stat& file, const struct stat& folder) {
  const uid_t user = ::geteuid();
  // The group is asked for only where it decides.
  const bool member = group_shared(folder) && in_group(folder.st_gid);
  return file_may_be_used(file, folder, user, member);
}

int check_owner(const std::filesystem::path& path) {
  const auto place = place_of(path);
  if (!place) return errno == ENOENT ? 0 : errno;
  struct stat seen {
  }, folder{};
  if (::fstatat(place->folder.get(), place->name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISLNK(seen.st_mode) || S_ISDIR(seen.st_mode)) return 0;
  if (::fstat(place->folder.get(), &folder) != 0) return errno;
  return file_may_be_used(seen, folder) ? 0 : EACCES;
}

std::optional<OpenFile> open_existing(const Place& place, int flags, ThroughLink dangling, Kinds kinds) {
  struct stat seen {
  }, folder{};
  if (::fstatat(place.folder.get(), place.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (::fstat(place.folder.get(), &folder) != 0) return std::nullopt;
  const bool link = S_ISLNK(seen.st_mode);
  if (link && !link_may_be_followed(seen, folder, ::geteuid())) {
    errno = EACCES;
    return std::nullopt;
  }
  if (!link && !S_ISDIR(seen.st_mode) && !file_may_be_used(seen, folder)) {
    errno = EACCES;
    return std::nullopt;
  }
  if (kinds == Kinds::regular) {
    // Behind a link, what the link names (a look only; the open below decides).
    struct stat named = seen;
    // A failed look, as with a dangling link, is no error yet: the open below reports it or
    // creates the file. Folders pass this check and the later one, so the caller has to look at
    // `st` if it wants none.
    const bool named_seen = !link || ::fstatat(place.folder.get(), place.name.c_str(), &named, 0) == 0;
    if (named_seen && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
      errno = EINVAL;
      return std::nullopt;
    }
  }
  OpenFile f;
  // O_NOFOLLOW has to be left out for a link that was approved above, or the open would fail with
  // ELOOP.
  f.fd = posix::Fd(openat_retry(place.folder.get(), place.name.c_str(), flags | (link ? 0 : O_NOFOLLOW)));
  if (!f.fd.valid() && link && errno == ENOENT && dangling == ThroughLink::create) {
    constexpr mode_t new_file_mode = 0666;  // less the umask, as any new file
    // O_EXCL cannot be added here: together with O_CREAT it makes the kernel refuse a name that is
    // a symbolic link.
    f.fd = posix::Fd(openat_retry(place.folder.get(), place.name.c_str(), flags | O_CREAT, new_file_mode));
    f.created = f.fd.valid();
  }
  if (!f.fd.valid()) {
    if (!link && errno == ELOOP) errno = EACCES;  // a link put there after the look
    return std::nullopt;
  }
  if (::fstat(f.fd.get(), &f.st) != 0) return std::nullopt;
  if (kinds == Kinds::regular && !S_ISREG(f.st.st_mode) && !S_ISDIR(f.st.st_mode)) {
    errno = EINVAL;
    return std::nullopt;
  }
  f.through_link = link;
  // Judged again on what was opened: another file may have taken the name after the look.
  if (!S_ISDIR(f.st.st_mode) && !f.created) {
    // Stays true when place_of_open_file() yields nothing; then the approval of the link decides.
    bool may = true;
    if (!link) {
      may = file_may_be_used(f.st, folder);
    } else if (const auto there = place_of_open_file(f.fd.get())) {
      struct stat its_folder {};
      // The link's own folder says nothing about the file behind it: for a link in /home/u to
      // /srv/x/f, /srv/x is judged. If that folder cannot be examined, the file is refused.
      may = ::fstat(there->folder.get(), &its_folder) == 0 && file_may_be_used(f.st, its_folder);
    }
    if (!may) {
      errno = EACCES;
      return std::nullopt;
    }
  }
  return f;
}

std::optional<OpenFile> open_existing(const std::filesystem::path& path, int flags, Kinds kinds) {
  const auto place = place_of(path);
  if (!place) return std::nullopt;
  return open_existing(*place, flags, ThroughLink::open, kinds);
}

int check_links(const std::filesystem::path& path) {
  const auto place = place_of(path);
  if (!place) return errno == ENOENT ? 0 : errno;
  struct stat seen {
  }, folder{};
  if (::fstatat(place->folder.get(), place->name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (!S_ISLNK(seen.st_mode)) return 0;
  if (::fstat(place->folder.get(), &folder) != 0) return errno;
  return link_may_be_followed(seen, folder, ::geteuid()) ? 0 : EACCES;
}

std::optional<Place> place_of_open_file(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  std::array<char, 4096> name{};
  const ssize_t n = ::readlink(proc.c_str(), name.data(), name.size());
  // readlink() adds no terminator and cuts long names silently, so a full buffer counts as cut. A
  // name without a leading slash is no path that could be looked up.
  if (n <= 0 || static_cast<std::size_t>(n) >= name.size() || name[0] != '/') return std::nullopt;
  auto place = place_of(std::filesystem::path(std::string_view(name.data(), static_cast<std::size_t>(n))));
  if (!place) return std::nullopt;
  struct stat there {};
  if (::fstatat(place->folder.get(), place->name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(there, file)) {
    return std::nullopt;
  }
  return place;
}

int create_new(const Place& place, const std::string& name, int flags, mode_t mode) {
  return openat_retry(place.folder.get(), name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int sync_folder(const Place& place) {
  // Opening "." relative to the held descriptor reaches the same folder even after a rename, but
  // needs read permission on it.
  posix::Fd fd(openat_retry(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  const int err = posix::sync(fd.get());
  const int close_err = fd.close();
  if (err == EINVAL || err == ENOTSUP) return close_err;
  // The sync error takes precedence over one from close.
  return err != 0 ? err : close_err;
}

}  // namespace platform::runtime
