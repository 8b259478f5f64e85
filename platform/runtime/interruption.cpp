#include "platform/runtime/interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::runtime::interruption {

namespace {
std::atomic<bool> asked{false};
std::atomic<int> wake_read{-1};
std::atomic<int> wake_write{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
}  // namespace

void arm() {
  disarm();
  asked.store(false);
  int p[2] = {-1, -1};
  if (::pipe2(p, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wake_write.store(p[1]);
  wake_read.store(p[0]);
}

void disarm() {
  if (const int w = wake_write.exchange(-1); w >= 0) ::close(w);
  if (const int r = wake_read.exchange(-1); r >= 0) ::close(r);
}

void request() noexcept {
  const int saved_errno = errno;
  asked.store(true);
  if (const int fd = wake_write.load(); fd >= 0) {
    const char byte = 0;
    const ssize_t written = ::write(fd, &byte, 1);  // never read: one byte says it for good
    (void)written;
  }
  errno = saved_errno;
}

bool requested() noexcept { return asked.load(); }

int wake_fd() noexcept { return wake_read.load(); }

}  // namespace platform::runtime::interruption
