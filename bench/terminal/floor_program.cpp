// The least a terminal program can spend on a key, as the yardstick of the CPU figures:
// it sets the terminal raw, waits in poll() on the terminal and a pipe (as ORDALIS waits
// on the terminal and its signal pipe), reads the key and answers every key with the 19
// bytes ORDALIS writes for a typed character (the character, its colours and the
// program's own cursor cell). Nothing else: no screen, no decoding, no rendering.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string_view>

int main() {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return 1;
  termios t{};
  ::tcgetattr(tty, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(tty, TCSANOW, &t);
  int signals[2];
  if (::pipe2(signals, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  constexpr std::string_view ready = "\x1b[2J";
  constexpr std::string_view typed = "\b\x1b[30;46mx\x1b[36;40m ";
  static_assert(typed.size() == 19);
  if (::write(tty, ready.data(), ready.size()) < 0) return 1;
  std::array<char, 4096> buf;
  for (;;) {
    std::array<pollfd, 2> fds{{{tty, POLLIN, 0}, {signals[0], POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) return 1;
    if (::read(tty, buf.data(), buf.size()) <= 0) return 0;
    if (::write(tty, typed.data(), typed.size()) < 0) return 1;
  }
}
