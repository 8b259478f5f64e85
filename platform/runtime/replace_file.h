#pragma once
// Replacing a small file as a whole, safely: the new content goes into a temporary file
// beside the old one and is renamed over it only when it is complete and on disk. A
// failure or a crash at any moment leaves either the old or the new file, never a mix.
//
//   platform::runtime::ReplacementFile f;
//   if (f.begin("VERTRAG.DAT").ok() && f.write(line).ok()) status = f.commit();
//
// begin():  opens the old file for writing, the way safe_open.h does (a symbolic link only
//           when it may be followed; a link of the user's own is followed to the file it
//           names, and that file is replaced beside itself, the link stays); refuses a
//           target that is a directory or cannot be written ("37"), as opening it for
//           output would; removes temporaries of ours that a dead process left; creates
//           the temporary ("." name ".ordalis-" pid "-" random, O_CREAT | O_EXCL |
//           O_NOFOLLOW) with the old file's owner, group and mode (for a new file the mode
//           NewFile asks for).
//           A file that another account planted in a folder others may write to
//           (file_may_be_used() in safe_open.h) is refused with "37" before anything is
//           written or given away.
//           Where the owner or group cannot be given (another account saves), where the
//           folder takes no new file although the file is writable, or where the file
//           behind a link cannot be placed, the file is written in place instead: the new
//           content is kept in memory and written over the old one at commit(). Into
//           another account's file that happens only where that account's file may be used
//           at all: the folder is nobody else's to write into, or its group shares it
//           (colleagues keep each other's owner), or the file is root's or the folder
//           owner's.
// write():  complete writes, retried on EINTR; the first failure sticks.
// commit(): fsync, close, rename over the target, fsync the folder (in place: one write
//           from the start, the file cut to the new length, fsync).
// On any failure, and when the object goes away uncommitted, the temporary is removed
// and the old file stays. ENOSPC/EDQUOT give "34", permissions "37", others "30".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/file_status.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/safe_open.h"

namespace platform::runtime {

// The mode a new file gets.
enum class NewFile : std::uint8_t {
  usual,     // 0666 less the umask, as any new file
  personal,  // a buyer's name and address: the user's alone (0600); in a folder its
             // group shares (group_shared()) and whose group the new file got, the
             // group's too (0660), so that a colleague can print again. The umask does
             // not change these: the usual 022 would take the group's write.
};

// The mode for the new file `made` (just created, empty) in the folder `folder`.
[[nodiscard]] mode_t new_file_mode(NewFile kind, const struct stat& made, const struct stat& folder);

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { abort(); }

  FileStatus begin(const std::filesystem::path& path, NewFile kind = NewFile::usual);
  FileStatus write(std::string_view bytes);
  FileStatus write(std::span<const std::uint8_t> bytes);
  FileStatus commit();
  // Drops the new content; the old file stays as it was.
  void abort();

  [[nodiscard]] bool active() const { return fd_.valid(); }
  // Whether the new content goes over the old file in place (no temporary).
  [[nodiscard]] bool in_place() const { return in_place_; }

 private:
  FileStatus fail(int err);
  FileStatus write_bytes(const void* data, std::size_t size);
  FileStatus begin_in_place(OpenFile old);
  // The temporary beside the target, with the old file's owner, group and mode.
  FileStatus begin_temporary(std::optional<OpenFile>& old, NewFile kind);
  FileStatus commit_in_place();

  posix::Fd fd_;  // the temporary, or the old file when written in place
  Place target_;  // the folder of the file that is replaced, and its name there
  std::string temp_;
  bool in_place_ = false;
  std::string pending_;  // in place: the new content
  FileStatus failed_{};
};

// Replaces the file's content with `bytes` in one step (begin, write, commit).
FileStatus rewrite_file(const std::filesystem::path& path, std::string_view bytes);

// Temporary files of ours beside `target` whose process is gone are removed. Called by
// begin(); the indexed files use it too.
void remove_stale_temporaries(const std::filesystem::path& target);
void remove_stale_temporaries(const Place& target);

// Creates an empty temporary file of ours beside `target` (mode 0600, O_CREAT | O_EXCL |
// O_NOFOLLOW) and returns its name in the target's folder, or nullopt with errno.
std::optional<std::string> create_temporary_in(const Place& target, posix::Fd& fd);
// The same for a path; the name comes back with the path's folder.
std::optional<std::filesystem::path> create_temporary_beside(const std::filesystem::path& target, posix::Fd& fd);

}  // namespace platform::runtime
