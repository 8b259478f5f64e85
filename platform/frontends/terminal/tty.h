#pragma once
// The user's terminal as a device: raw mode (no echo, no line editing, no signals from
// Ctrl+C/Z/\, no flow control from Ctrl+S/Q, no output processing), the screen modes we
// need (alternate screen, autowrap off, mouse, bracketed paste, keyboard protocols), and
// their exact undoing in reverse order: on a normal end, on error exits, on terminating
// signals and, through an async-signal-safe emergency path, on crashes.
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::frontends::terminal {

// The sequences that set the terminal up and undo it, in reverse.
namespace modes {
inline constexpr std::string_view enter_screen =
    "\x1b[?1049h"  // alternate screen
    "\x1b[?7l"     // autowrap off
    "\x1b[?25l";   // cursor hidden until a frame shows it
inline constexpr std::string_view enter_input =
    "\x1b[?1036h"                         // Alt sends ESC
    "\x1b[?2004h"                         // bracketed paste
    "\x1b[?1000h\x1b[?1002h\x1b[?1006h";  // mouse: buttons, drags, SGR coordinates
inline constexpr std::string_view enter_keyboard =
    "\x1b[>4;1m"                                                // xterm: modifyOtherKeys
    "\x1b[>1u";                                                 // kitty: disambiguated keys
inline constexpr std::string_view probe_sync = "\x1b[?2026$p";  // DECRQM: synchronized output?
inline constexpr std::string_view leave_keyboard =
    "\x1b[<u"
    "\x1b[>4;0m";
inline constexpr std::string_view leave_input =
    "\x1b[?1006l\x1b[?1002l\x1b[?1000l"
    "\x1b[?2004l"
    "\x1b[?1036l";
inline constexpr std::string_view leave_screen =
    "\x1b[?2026l"  // a frame cut short by a signal
    "\x1b[0m"
    "\x1b[?25h"
    "\x1b[?7h"
    "\x1b[?1049l";
}  // namespace modes

struct TerminalSize {
  int rows = 0;  // 0: unknown
  int cols = 0;
};

class Tty {
 public:
  // `fd` is a terminal; with `own_fd` it is closed with the Tty. `keyboard_protocols`:
  // ask for modifyOtherKeys and kitty keys (not on the Linux console).
  Tty(int fd, bool own_fd, bool keyboard_protocols);
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Opens the controlling terminal; nullopt with `error` set when there is none.
  [[nodiscard]] static std::optional<int> open_controlling(std::string& error);

  // Raw mode alone, the screen left as it is: text written now stays on the terminal's
  // normal screen. Arms the emergency restore of the settings.
  void enter_raw();
  // Raw mode and the screen modes; arms the emergency restore. Again after a stop.
  void enter();
  // Undoes what was entered, in reverse; disarms the emergency restore.
  void leave();
  [[nodiscard]] bool entered() const { return entered_; }

  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] TerminalSize size() const;
  // The terminal's Backspace sends ^H (its erase character as the terminal was found).
  [[nodiscard]] bool backspace_sends_bs() const { return original_valid_ && original_.c_cc[VERASE] == 0x08; }
  // Writes all bytes (retrying short writes); false when the terminal is gone.
  bool write_all(std::string_view bytes);

 private:
  int fd_;
  bool own_fd_;
  bool keyboard_protocols_;
  bool raw_ = false;
  bool entered_ = false;  // the screen modes
  bool probed_ = false;
  bool original_valid_ = false;
  termios original_{};
};

}  // namespace platform::frontends::terminal
