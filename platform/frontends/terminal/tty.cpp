/*
 * Switches a terminal between the settings it was found with and raw mode, with or without the
 * screen modes on top. The constructor saves the settings, enter_raw() derives the raw ones from
 * that copy, and leave() puts the copy back. The flags raw_ and entered_ record how far the
 * terminal was taken, so leave() undoes just that much. Whenever raw settings are applied, the
 * emergency restore is armed with the matching undo.
 */
#include "platform/frontends/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/frontends/terminal/signals.h"

namespace platform::frontends::terminal {

namespace {
std::string leave_sequence(bool keyboard_protocols) {
  std::string s;
  if (keyboard_protocols) s.append(modes::leave_keyboard);
  s.append(modes::leave_input);
  s.append(modes::leave_screen);
  return s;
}
}  // namespace

Tty::Tty(int fd, bool own_fd, bool keyboard_protocols)
    : fd_(fd), own_fd_(own_fd), keyboard_protocols_(keyboard_protocols) {
  // If the settings cannot be read, enter_raw() and leave() do not touch them, but the screen
  // sequences are still written.
  original_valid_ = ::tcgetattr(fd_, &original_) == 0;
}

Tty::~Tty() {
  leave();
  if (own_fd_ && fd_ >= 0) ::close(fd_);
}

std::optional<int> Tty::open_controlling(std::string& error) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || !::isatty(fd)) {
    if (fd >= 0) ::close(fd);
    error = "Kein Terminal: das Programm muss in einem Terminalfenster gestartet werden.";
    return std::nullopt;
  }
  return fd;
}

void Tty::enter_raw() {
  if (original_valid_) {
    termios raw = original_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read waits for at least one byte and has no timer of its own.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSANOW, &raw);
    arm_emergency_restore(fd_, original_, entered_ ? leave_sequence(keyboard_protocols_) : std::string());
  }
  raw_ = true;
}

void Tty::enter() {
  // Set before enter_raw(), which arms the emergency restore with the leave sequence only if
  // entered_ is already true.
  entered_ = true;
  enter_raw();
  std::string seq(modes::enter_screen);
  seq.append(modes::enter_input);
  if (keyboard_protocols_) seq.append(modes::enter_keyboard);
  // Asked once: the answer stays true, and a reply is never answered.
  if (keyboard_protocols_ && !probed_) seq.append(modes::probe_sync);
  probed_ = true;
  write_all(seq);
}

void Tty::leave() {
  // Makes a second call harmless, such as the destructor's after an explicit leave().
  if (!raw_) return;
  raw_ = false;
  if (entered_) write_all(leave_sequence(keyboard_protocols_));
  entered_ = false;
  if (original_valid_) ::tcsetattr(fd_, TCSANOW, &original_);
  // Disarmed last, so a crash earlier in leave() still finds the restore armed.
  disarm_emergency_restore();
}

TerminalSize Tty::size() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

bool Tty::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking terminal with a full buffer gets up to one second to make room before the
      // write is given up.
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0) continue;
    }
    return false;
  }
  return true;
}

}  // namespace platform::frontends::terminal
