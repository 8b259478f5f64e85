#include "platform/runtime/posix.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/interruption.h"

namespace runtime::posix {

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

// Waits until `fd` takes data, at most `timeout_ms` in all (-1: no limit), or until the run
// is asked to end. Returns 0, ETIMEDOUT, ECANCELED or the errno of poll.
int wait_writable(int fd, int timeout_ms) {
  const auto now_ms = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
  };
  const std::int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    if (platform::interruption::requested()) return ECANCELED;
    int left = -1;
    if (deadline >= 0) {
      left = static_cast<int>(std::max<std::int64_t>(deadline - now_ms(), 0));
      if (left == 0) return ETIMEDOUT;
    }
    // The wake-up descriptor becomes readable when an end is asked for, so that a signal
    // between the look above and poll() is not missed.
    std::array<pollfd, 2> fds{{{fd, POLLOUT, 0}, {platform::interruption::wake_fd(), POLLIN, 0}}};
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

}  // namespace runtime::posix
