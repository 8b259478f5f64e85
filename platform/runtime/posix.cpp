#include "platform/runtime/posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/runtime/interruption.h"

namespace platform::runtime::posix {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    (void)close();
    fd_ = other.release();
  }
  return *this;
}

Fd::~Fd() { (void)close(); }

int Fd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int Fd::close() {
  if (fd_ < 0) return 0;
  const int rc = ::close(fd_);
  fd_ = -1;
  // EINTR: on Linux the descriptor is released anyway; the data already went to the kernel.
  return rc == 0 || errno == EINTR ? 0 : errno;
}

int open_retry(const char* path, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

namespace {

std::int64_t now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Waits until `fd` takes data, at most `timeout_ms` in all (-1: no limit), or until the run
// is asked to end. Returns 0, ETIMEDOUT, ECANCELED or the errno of poll.
int wait_writable(int fd, int timeout_ms) {
  const std::int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    if (interruption::requested()) return ECANCELED;
    int left = -1;
    if (deadline >= 0) {
      left = static_cast<int>(std::max<std::int64_t>(deadline - now_ms(), 0));
      if (left == 0) return ETIMEDOUT;
    }
    // The wake-up descriptor becomes readable when an end is asked for, so that a signal
    // between the look above and poll() is not missed.
    std::array<pollfd, 2> fds{{{fd, POLLOUT, 0}, {interruption::wake_fd(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds[1].fd >= 0 ? 2 : 1, left);
    if (ready < 0 && errno != EINTR) return errno;
    if (ready > 0 && fds[0].revents != 0) return 0;  // room, or an error the next write reports
  }
}

}  // namespace

int write_all(int fd, const void* data, std::size_t size, int timeout_ms) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n > 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int err = wait_writable(fd, timeout_ms); err != 0) return err;
      continue;
    }
    return n < 0 ? errno : EIO;  // a write of 0 bytes for a non-empty buffer
  }
  return 0;
}

int wait_taken(int fd, int timeout_ms) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return 0;
  constexpr int look_every_ms = 5;
  const std::int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    int unread = 0;
    if (::ioctl(fd, FIONREAD, &unread) != 0) return errno;
    if (unread == 0) return 0;
    if (interruption::requested()) return ECANCELED;
    int wait = look_every_ms;
    if (deadline >= 0) {
      const auto left = deadline - now_ms();
      if (left <= 0) return ETIMEDOUT;
      wait = static_cast<int>(std::min<std::int64_t>(left, look_every_ms));
    }
    // No events asked for: poll() still reports POLLERR, which a pipe without a reader
    // gives its writer, and the wake-up descriptor says an end was asked for.
    std::array<pollfd, 2> fds{{{fd, 0, 0}, {interruption::wake_fd(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds[1].fd >= 0 ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) return errno;
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0) {
      if (::ioctl(fd, FIONREAD, &unread) != 0) return errno;
      return unread == 0 ? 0 : EPIPE;
    }
  }
}

SigpipeHeld::SigpipeHeld() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  was_pending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  ::pthread_sigmask(SIG_BLOCK, &pipe, &old_);
}

SigpipeHeld::~SigpipeHeld() {
  if (!was_pending_) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{};
    while (::sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

int write_all_at(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, offset);
    if (n > 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
      offset += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? errno : EIO;
  }
  return 0;
}

int sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int sync_directory(const std::filesystem::path& dir) {
  const std::string name = dir.empty() ? std::string(".") : dir.string();
  Fd fd(open_retry(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  const int err = sync(fd.get());
  const int close_err = fd.close();
  if (err == EINVAL || err == ENOTSUP) return close_err;
  return err != 0 ? err : close_err;
}

std::optional<struct stat> stat_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

std::filesystem::path directory_of(const std::filesystem::path& path) {
  const auto dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace platform::runtime::posix
