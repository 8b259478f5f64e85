#pragma once
// The channel between a run and the server that started it: a pair of connected
// sequenced-packet sockets (AF_UNIX, SOCK_SEQPACKET), one message a packet, so that
// neither side cuts or joins messages. The run finds its end at run_channel_fd.
#include <optional>
#include <string>
#include <string_view>

namespace platform::frontends::web {

// Where a run finds its end of the channel (the server puts it there before the run
// starts).
inline constexpr int run_channel_fd = 3;

// Whether `fd` is a connected AF_UNIX sequenced-packet socket.
[[nodiscard]] bool is_channel(int fd);

// Sends one message whole; false when the other side is gone. Blocks while the other
// side has not taken what came before (the server forwards one message at a time), but
// not past a terminating signal (platform/runtime/interruption.h).
bool send_message(int fd, std::string_view message);

// Receives one message without waiting: the message, an empty optional when none is
// there, or `closed` set when the other side is gone. A message longer than `limit` is
// taken and dropped (`oversized` set).
struct Received {
  std::optional<std::string> message;
  bool closed = false;
  bool oversized = false;
};
[[nodiscard]] Received receive_message(int fd, std::size_t limit);

}  // namespace platform::frontends::web
