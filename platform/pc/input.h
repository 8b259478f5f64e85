#pragma once
// Input as the PC delivers it: keystrokes as (character, scan code) pairs with the shift
// state of the moment, and mouse events in screen cells. Front ends produce these; the
// keyboard BIOS and the mouse driver hand them to the programs in arrival order.
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::pc {

// Keyboard flags of the BIOS data area at 0040:0017 (bit set = key held / lock on).
namespace shift {
inline constexpr std::uint8_t right_shift = 0x01;
inline constexpr std::uint8_t left_shift = 0x02;
inline constexpr std::uint8_t ctrl = 0x04;
inline constexpr std::uint8_t alt = 0x08;
inline constexpr std::uint8_t scroll_lock = 0x10;
inline constexpr std::uint8_t num_lock = 0x20;
inline constexpr std::uint8_t caps_lock = 0x40;
inline constexpr std::uint8_t insert_lock = 0x80;
inline constexpr std::uint8_t held_keys = right_shift | left_shift | ctrl | alt;
inline constexpr std::uint8_t any_shift = right_shift | left_shift;
}  // namespace shift

// One keystroke. `ch` 0 (or 0xE0 with a non-zero scan code) marks an extended key whose
// meaning is the scan code. `held` are the shift-flag bits of shift::held_keys that were
// down when the key was pressed; the keyboard BIOS shows them in the flags byte when the
// key is read.
struct KeyStroke {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint8_t held = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
  [[nodiscard]] constexpr bool extended() const { return ch == 0 || (ch == 0xE0 && scan != 0); }
  [[nodiscard]] constexpr KeyStroke with(std::uint8_t h) const {
    return {ch, scan, static_cast<std::uint8_t>(held | h)};
  }
};
std::ostream& operator<<(std::ostream&, const KeyStroke&);

enum class MouseAction : std::uint8_t { press, release, move };

// Where a front end knows the mouse finer than the cell (the window): the position in the
// driver's 640 x 200 units (8 x 8 a cell) and the device's motion in mickeys since the
// event before (8 a cell across, 16 down).
struct MouseDetail {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::int16_t mickeys_x = 0;
  std::int16_t mickeys_y = 0;
  friend bool operator==(const MouseDetail&, const MouseDetail&) = default;
};

// A mouse event at a screen cell (1-based row 1..25, column 1..80). `buttons` are the
// buttons held after the event: bit 0 left, bit 1 right, bit 2 middle.
struct MouseEvent {
  MouseAction action = MouseAction::move;
  std::uint8_t buttons = 0;
  int row = 1;
  int col = 1;
  std::optional<MouseDetail> detail{};
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};
std::ostream& operator<<(std::ostream&, const MouseEvent&);

using InputEvent = std::variant<KeyStroke, MouseEvent>;

// The keys by their BIOS codes. Grey cursor keys carry 0xE0 as the enhanced keyboard
// delivers them; function and Alt keys carry 0.
namespace keys {
inline constexpr KeyStroke esc{0x1B, 0x01};
inline constexpr KeyStroke backspace{0x08, 0x0E};
inline constexpr KeyStroke ctrl_backspace{0x7F, 0x0E, shift::ctrl};
inline constexpr KeyStroke tab{0x09, 0x0F};
inline constexpr KeyStroke shift_tab{0x00, 0x0F, shift::left_shift};
inline constexpr KeyStroke enter{0x0D, 0x1C};
inline constexpr KeyStroke space{0x20, 0x39};

inline constexpr KeyStroke home{0xE0, 0x47};
inline constexpr KeyStroke up{0xE0, 0x48};
inline constexpr KeyStroke page_up{0xE0, 0x49};
inline constexpr KeyStroke left{0xE0, 0x4B};
inline constexpr KeyStroke right{0xE0, 0x4D};
inline constexpr KeyStroke end{0xE0, 0x4F};
inline constexpr KeyStroke down{0xE0, 0x50};
inline constexpr KeyStroke page_down{0xE0, 0x51};
inline constexpr KeyStroke ins{0xE0, 0x52};
inline constexpr KeyStroke del{0xE0, 0x53};

inline constexpr KeyStroke ctrl_left{0xE0, 0x73, shift::ctrl};
inline constexpr KeyStroke ctrl_right{0xE0, 0x74, shift::ctrl};
inline constexpr KeyStroke ctrl_end{0xE0, 0x75, shift::ctrl};
inline constexpr KeyStroke ctrl_page_down{0xE0, 0x76, shift::ctrl};
inline constexpr KeyStroke ctrl_home{0xE0, 0x77, shift::ctrl};
inline constexpr KeyStroke ctrl_page_up{0xE0, 0x84, shift::ctrl};
inline constexpr KeyStroke ctrl_up{0xE0, 0x8D, shift::ctrl};
inline constexpr KeyStroke ctrl_down{0xE0, 0x91, shift::ctrl};
inline constexpr KeyStroke ctrl_ins{0xE0, 0x92, shift::ctrl};
inline constexpr KeyStroke ctrl_del{0xE0, 0x93, shift::ctrl};

inline constexpr KeyStroke shift_ins = ins.with(shift::left_shift);
inline constexpr KeyStroke shift_del = del.with(shift::left_shift);

// F1..F12, Shift+, Ctrl+ and Alt+F1..F12 (n = 1..12).
[[nodiscard]] constexpr KeyStroke f(int n) {
  return {0, static_cast<std::uint8_t>(n <= 10 ? 0x3A + n : 0x85 + (n - 11))};
}
[[nodiscard]] constexpr KeyStroke shift_f(int n) {
  return {0, static_cast<std::uint8_t>(n <= 10 ? 0x53 + n : 0x87 + (n - 11)), shift::left_shift};
}
[[nodiscard]] constexpr KeyStroke ctrl_f(int n) {
  return {0, static_cast<std::uint8_t>(n <= 10 ? 0x5D + n : 0x89 + (n - 11)), shift::ctrl};
}
[[nodiscard]] constexpr KeyStroke alt_f(int n) {
  return {0, static_cast<std::uint8_t>(n <= 10 ? 0x67 + n : 0x8B + (n - 11)), shift::alt};
}

// Scan codes of the letter keys A..Z (Alt+letter delivers character 0 and this code).
inline constexpr std::uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
[[nodiscard]] constexpr KeyStroke alt(char letter) {
  const char capital = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return {0, letter_scan[capital - 'A'], shift::alt};
}
// Ctrl+letter delivers the control character 1..26.
[[nodiscard]] constexpr KeyStroke ctrl(char letter) {
  const char capital = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return {static_cast<std::uint8_t>(capital - 'A' + 1), letter_scan[capital - 'A'], shift::ctrl};
}
// An ordinary character key delivering CP437 code `c` (scan code 0: only the character counts).
[[nodiscard]] constexpr KeyStroke character(std::uint8_t c) { return {c, 0}; }

// The keystrokes that type a UTF-8 text (CP437 characters; others are skipped).
[[nodiscard]] std::vector<KeyStroke> typing(std::string_view utf8);
}  // namespace keys

// Arrival-ordered input of the machine: the keyboard BIOS and the mouse driver take
// their events from the front of it, so a click and the key typed after it are seen in
// that order.
class InputQueue {
 public:
  void push(InputEvent e) { events_.push_back(e); }
  [[nodiscard]] bool empty() const { return events_.empty(); }
  [[nodiscard]] std::size_t size() const { return events_.size(); }
  [[nodiscard]] const InputEvent& front() const { return events_.front(); }
  void pop() { events_.pop_front(); }
  void clear() { events_.clear(); }

 private:
  std::deque<InputEvent> events_;
};

}  // namespace platform::pc
