#pragma once
// Opening files by name so that the kernel resolves every path and a symbolic link that
// another account may have planted is never followed.
//
//   auto place = platform::runtime::place_of("VERTRAG.DAT");  // the folder, held open, and the name in it
//   auto file = place ? platform::runtime::open_existing(*place, O_RDONLY | O_CLOEXEC) : std::nullopt;
//   if (!file) return status_for_errno(errno);     // EACCES for a refused link
//
// A symbolic link as the last name of a path is followed only when link_may_be_followed()
// says so: the link belongs to the user or to root, or nobody else may write into its
// folder. Any other link (one made by another account in /tmp or in a shared folder) is
// refused with EACCES, as the kernel's protected-symlinks rule refuses such links in sticky
// world-writable folders, here in every folder others may write to. A name that is not a
// link is opened with O_NOFOLLOW, so a link swapped in after the look is not followed
// either. Links in the folder part of a path are the kernel's to resolve, and to refuse.
// Files are judged the same way (file_may_be_used()): in a folder others may write to, a
// file, FIFO or device of an account that is neither the user, root nor the folder's owner
// is refused with EACCES, as the kernel's protected-regular and protected-FIFOs rules
// refuse them for opens with O_CREAT.
// New files are only ever created with O_CREAT | O_EXCL | O_NOFOLLOW.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/runtime/posix.h"

namespace platform::runtime {

// The folder of a path, opened by the kernel (O_PATH), and the last name in it ("." when
// the path names a folder itself, such as "/tmp/").
struct Place {
  posix::Fd folder;
  std::string name;
};

// nullopt with errno when the folder cannot be opened.
[[nodiscard]] std::optional<Place> place_of(const std::filesystem::path& path);

// Whether someone but `user` and root may write into the folder: through its group or other
// bits, or as its owner. Then any name in it may have been put there by someone else.
[[nodiscard]] bool others_may_write(const struct stat& folder, uid_t user);

// Whether `user` may follow the symbolic link `link` found in the folder `folder`: a link of
// the user's own or of root's, or one in a folder that only the user and root may write to.
[[nodiscard]] bool link_may_be_followed(const struct stat& link, const struct stat& folder, uid_t user);

// Whether `user` may read or write the file `file` (a regular file, a FIFO, a device) found
// in the folder `folder`: what the kernel's protected-regular and protected-FIFOs rules
// mean, also for opens without O_CREAT, where the kernel does not apply them. A file of the
// user's own, of root's or of the folder's owner may be used; so may any file in a folder
// that nobody else may write to. In a folder that others may write to, a file of yet
// another account may have been planted there and is not ours; except in a folder shared
// by its group and not sticky (group_shared()), where colleagues save each other's files
// by design: for the user when it belongs to that group (`in_folder_group`) or owns the
// folder. For anyone else such a folder is one that strangers write to.
[[nodiscard]] bool file_may_be_used(const struct stat& file, const struct stat& folder, uid_t user,
                                    bool in_folder_group);

// The same for this process: its effective user and its groups.
[[nodiscard]] bool file_may_be_used(const struct stat& file, const struct stat& folder);

// A folder that its group shares: writable by the group, not by others, and not sticky.
[[nodiscard]] bool group_shared(const struct stat& folder);

// Whether this process belongs to the group `group` (effective or supplementary).
[[nodiscard]] bool in_group(gid_t group);

// 0 when the path's last name does not exist, or is a file that may be used; EACCES for a
// file planted by another account, or another errno when the folder cannot be looked at.
// Links are not followed here (check_links() is for them).
[[nodiscard]] int check_owner(const std::filesystem::path& path);

struct OpenFile {
  posix::Fd fd;
  struct stat st {};  // of the file that was opened
  bool through_link = false;
  bool created = false;  // made now, through a link (ThroughLink::create)
};

// What open_existing() does with a symbolic link that may be followed but names no file.
enum class ThroughLink : bool {
  open,    // ENOENT, like any missing file
  create,  // the kernel creates the file the link names (O_CREAT without O_EXCL)
};

// What open_existing() opens besides folders.
enum class Kinds : bool {
  any,      // regular files, FIFOs, devices
  regular,  // regular files only: anything else is refused (EINVAL) before it is opened,
            // so that a FIFO's reader sees no writer come and go
};

// Opens the existing name with `flags` (without O_CREAT). nullopt with errno: ENOENT when
// there is no such name, EACCES for a link that may not be followed or for a file that may
// not be used (file_may_be_used(), looked at before the open, so that a planted FIFO is not
// even opened, and again on the descriptor). Through a link the file is judged in its own
// folder where that can be told (a regular file, place_of_open_file()); a FIFO or device
// behind a link of the user's own or of root's is the user's choice.
[[nodiscard]] std::optional<OpenFile> open_existing(const Place& place, int flags,
                                                    ThroughLink dangling = ThroughLink::open, Kinds kinds = Kinds::any);
[[nodiscard]] std::optional<OpenFile> open_existing(const std::filesystem::path& path, int flags,
                                                    Kinds kinds = Kinds::any);

// 0 when the path's last name is not a symbolic link or one that may be followed (also when
// there is no such name); EACCES for a link that may not be followed, or another errno
// when the folder cannot be looked at. For files that a library opens by name.
[[nodiscard]] int check_links(const std::filesystem::path& path);

// Where an open regular file lies: the folder and the name the kernel keeps for it. Only
// believed when that name in that folder is this very file (same device and inode), so
// nothing is resolved by hand; nullopt when that cannot be told (no /proc, the file was
// removed or renamed meanwhile).
[[nodiscard]] std::optional<Place> place_of_open_file(int fd);

// Creates a new file `name` in the folder with O_CREAT | O_EXCL | O_NOFOLLOW and O_CLOEXEC.
// Returns the descriptor or -1 with errno.
[[nodiscard]] int create_new(const Place& place, const std::string& name, int flags, mode_t mode);

// fsync of the folder: 0 or the errno; file systems that cannot sync a folder count as
// success.
[[nodiscard]] int sync_folder(const Place& place);

}  // namespace platform::runtime
