#pragma once
// Small helpers over POSIX file descriptors for the file modules of the run-time support.
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigset_t
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::runtime::posix {

// Owns a file descriptor; closes it unless it was closed (and checked) explicitly.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int release();
  // Closes and reports errno (0 on success). Never retried: the descriptor is gone anyway.
  int close();

 private:
  int fd_ = -1;
};

// open(2), retried on EINTR. Returns the descriptor or -1 with errno set.
int open_retry(const char* path, int flags, mode_t mode = 0);

// Writes all bytes, looping over partial writes and EINTR. Returns 0 or the errno. When
// the descriptor is non-blocking, waits (poll) up to `timeout_ms` for room, then ETIMEDOUT;
// gives up with ECANCELED as soon as the run is asked to end (platform/runtime/interruption.h).
int write_all(int fd, const void* data, std::size_t size, int timeout_ms = -1);
// For a pipe: waits until its reader has taken every byte written to it, at most
// `timeout_ms` (ETIMEDOUT); EPIPE when the reader went with bytes left unread, ECANCELED
// when the run is asked to end. 0 at once for anything that is not a pipe. The pipe tells
// nobody when it runs empty, so it is looked at every few milliseconds while bytes wait; a
// reader that leaves wakes the wait at once.
int wait_taken(int fd, int timeout_ms);
// The same with pwrite(2), from `offset` on (a regular file).
int write_all_at(int fd, const void* data, std::size_t size, off_t offset);

// While it exists, SIGPIPE is held back from this thread: a write to a pipe whose reader
// is gone fails with EPIPE instead of ending the program, whatever the signal's handling.
// A SIGPIPE that such a write raised is taken away again before the signal is let through.
class SigpipeHeld {
 public:
  SigpipeHeld();
  ~SigpipeHeld();
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t old_{};
  bool was_pending_ = false;
};

// fsync(2), once (a failed fsync is never retried). Returns 0 or the errno.
int sync(int fd);
// fsync of the directory `dir` ("" is the current directory). Returns 0 or the errno;
// file systems that cannot sync a directory (EINVAL) count as success.
int sync_directory(const std::filesystem::path& dir);

// lstat/stat: nullopt with errno set when it fails.
std::optional<struct stat> stat_of(const std::filesystem::path& path);

// The directory of `path` for directory operations ("." for a bare name).
std::filesystem::path directory_of(const std::filesystem::path& path);

// The process's file creation mask, read without changing it for longer than a moment.
mode_t current_umask();

}  // namespace platform::runtime::posix
