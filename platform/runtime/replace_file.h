#pragma once
// Replacing a small file as a whole, safely: the new content goes into a temporary file
// beside the old one and is renamed over it only when it is complete and on disk. A
// failure or a crash at any moment leaves either the old or the new file, never a mix.
//
//   runtime::ReplacementFile f;
//   if (f.begin("VERTRAG.DAT").ok() && f.write(line).ok()) status = f.commit();
//
// begin():  follows a symbolic link once, to the file it names, and works beside that;
//           refuses a target that is a directory or cannot be written ("37"), as opening
//           it for output would; removes temporaries of ours that a dead process left;
//           creates the temporary ("." name ".ordalis-" pid "-" random, O_CLOEXEC) with
//           the old file's mode (0666 less the umask for a new file).
// write():  complete writes, retried on EINTR; the first failure sticks.
// commit(): fsync, close, rename over the target, fsync the directory.
// On any failure, and when the object goes away uncommitted, the temporary is removed
// and the old file stays. ENOSPC/EDQUOT give "34", permissions "37", others "30".
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/file_status.h"
#include "platform/runtime/posix.h"

namespace runtime {

using platform::FileStatus;

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { abort(); }

  FileStatus begin(const std::filesystem::path& path);
  FileStatus write(std::string_view bytes);
  FileStatus write(std::span<const std::uint8_t> bytes);
  FileStatus commit();
  // Drops the new content; the old file stays as it was.
  void abort();

  [[nodiscard]] bool active() const { return fd_.valid(); }
  // The file that commit() replaces (the symbolic link resolved).
  [[nodiscard]] const std::filesystem::path& target() const { return target_; }

 private:
  FileStatus fail(int err);
  FileStatus write_bytes(const void* data, std::size_t size);

  posix::Fd fd_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  FileStatus failed_{};
};

// Replaces the file's content with `bytes` in one step (begin, write, commit).
FileStatus rewrite_file(const std::filesystem::path& path, std::string_view bytes);

// Temporary files of ours beside `target` whose process is gone are removed. Called by
// begin(); the indexed files use it too.
void remove_stale_temporaries(const std::filesystem::path& target);

// Creates an empty temporary file of ours beside `target` (mode 0600) and returns its
// name, or nullopt with errno set.
std::optional<std::filesystem::path> create_temporary_beside(const std::filesystem::path& target, posix::Fd& fd);

// Whether a file that exists could be opened for writing: 0 or the errno (EISDIR for a
// directory). Opens nothing for a file that is not a regular file.
int probe_writable(const std::filesystem::path& path, const struct stat& st);

}  // namespace runtime
