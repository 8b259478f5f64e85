#pragma once
// Terminal input to PC input: bytes as the terminal sends them (xterm, tmux, screen, the
// Linux console, terminals with the kitty keyboard protocol) become keystrokes with the
// BIOS character and scan codes, mouse events in screen cells, and the few replies the
// terminal gives to our own queries. No I/O here: the caller hands in one read() at a
// time with the time it arrived, and asks when pending bytes must be settled.
//
//   InputDecoder d;
//   std::vector<TerminalEvent> out;
//   d.feed("\x1b[1;5D", now_ms, out);   // -> keys::ctrl_left
//   d.feed("\x1b", now_ms, out);        // nothing yet: a lone ESC or the start of a sequence
//   d.expire(*d.deadline_ms(), out);    // -> keys::esc
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc/input.h"

namespace platform::frontends::terminal {

using pc::KeyStroke;
using pc::MouseEvent;

// An answer of the terminal to a query we sent (never a key).
struct TerminalReply {
  enum class Kind : std::uint8_t {
    sync_output_supported,    // DECRQM for mode 2026: the terminal knows synchronized output
    sync_output_unsupported,  // DECRQM for mode 2026: it does not
    cursor_position,          // CPR: where the cursor is (row, col), for rows other than 1
  };
  Kind kind = Kind::sync_output_unsupported;
  int row = 0;
  int col = 0;
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};
std::ostream& operator<<(std::ostream&, const TerminalReply&);

using TerminalEvent = std::variant<KeyStroke, MouseEvent, TerminalReply>;
std::ostream& operator<<(std::ostream&, const TerminalEvent&);

struct DecoderOptions {
  // The terminal's Backspace key sends 0x08 (its erase character is ^H). Normally it sends
  // 0x7F and 0x08 is Ctrl+Backspace.
  bool backspace_sends_bs = false;
  // A lone ESC at the end of a read becomes the ESC key when nothing follows within this.
  std::int64_t escape_timeout_ms = 20;
  // A paste whose end marker never comes ends after this much silence.
  std::int64_t paste_timeout_ms = 500;
};

class InputDecoder {
 public:
  // Characters typed by one paste at most; the rest of a larger paste is dropped.
  static constexpr std::size_t max_paste_chars = 4096;

  explicit InputDecoder(DecoderOptions options = {});

  // Decodes the bytes of one read() that arrived at `now_ms`.
  void feed(std::string_view bytes, std::int64_t now_ms, std::vector<TerminalEvent>& out);
  // When expire() must be called if no further bytes arrive (nullopt: nothing pending).
  [[nodiscard]] std::optional<std::int64_t> deadline_ms() const;
  // Settles what is pending once its deadline has passed: a lone ESC becomes the key, an
  // unfinished sequence is dropped, a paste without its end marker is over.
  void expire(std::int64_t now_ms, std::vector<TerminalEvent>& out);

  // Mouse buttons held as far as the terminal told us (bit 0 left, 1 right, 2 middle).
  [[nodiscard]] std::uint8_t buttons() const { return buttons_; }
  [[nodiscard]] bool in_paste() const { return paste_; }

 private:
  struct Step {
    std::size_t used = 0;     // bytes taken
    bool incomplete = false;  // needs more bytes (nothing taken)
  };
  void run(std::vector<TerminalEvent>& out, bool final);
  Step step(std::string_view s, bool final, std::vector<TerminalEvent>& out);
  Step step_paste(std::string_view s, bool final, std::vector<TerminalEvent>& out);
  Step escape(std::string_view s, bool final, std::vector<TerminalEvent>& out);
  Step csi(std::string_view s, std::size_t start, bool alt, std::vector<TerminalEvent>& out);
  Step ss3(std::string_view s, bool alt, bool final, std::vector<TerminalEvent>& out);
  Step x10_mouse(std::string_view s, std::vector<TerminalEvent>& out);
  void mouse(int code, int x, int y, bool release, std::vector<TerminalEvent>& out);
  void paste_char(std::uint8_t code, std::vector<TerminalEvent>& out);
  void key(std::optional<KeyStroke> k, std::vector<TerminalEvent>& out);

  DecoderOptions options_;
  std::string pending_;  // bytes not yet decoded: an unfinished sequence (bounded)
  std::int64_t last_input_ms_ = 0;
  std::uint8_t buttons_ = 0;
  int last_mouse_row_ = 0;
  int last_mouse_col_ = 0;
  bool paste_ = false;
  bool paste_break_ = false;  // a line break inside the paste, typed as a blank before the next character
  std::size_t paste_chars_ = 0;
};

}  // namespace platform::frontends::terminal
