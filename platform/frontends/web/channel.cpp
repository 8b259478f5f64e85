/*
 * Passes whole messages over a packet socket, one message a packet: a send may wait for room, a
 * receive returns at once, and failures come back in the result.
 */
#include "platform/frontends/web/channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/interruption.h"

namespace platform::frontends::web {

bool is_channel(int fd) {
  int type = 0;
  int domain = 0;
  socklen_t len = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_SEQPACKET) return false;
  len = sizeof domain;
  return ::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &len) == 0 && domain == AF_UNIX;
}

bool send_message(int fd, std::string_view message) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error here instead of a SIGPIPE, which
    // by default ends the process.
    const ssize_t n = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    if (n >= 0) return static_cast<std::size_t>(n) == message.size();
    // A terminating signal ends the wait for a server that takes nothing.
    if (errno != EINTR || runtime::interruption::requested()) return false;
  }
}

Received receive_message(int fd, std::size_t limit) {
  Received r;
  std::string buffer(limit + 1, '\0');
  for (;;) {
    // MSG_TRUNC makes recv return the packet's real length: with a limit of 4, a 10-byte packet
    // copies 5 bytes but gives n = 10 and counts as oversized.
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (n > 0) {
      if (static_cast<std::size_t>(n) > limit) {
        r.oversized = true;
        return r;
      }
      buffer.resize(static_cast<std::size_t>(n));
      r.message = std::move(buffer);
      return r;
    }
    if (n == 0) {
      r.closed = true;  // seqpacket: an empty read is the end (empty messages are never sent)
      return r;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) r.closed = true;
    return r;
  }
}

}  // namespace platform::frontends::web
