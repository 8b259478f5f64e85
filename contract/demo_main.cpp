// A demo of the platform layer in the terminal, until the contract application takes its
// place: a framed screen that lists every key with its character, scan code and shift
// flags, and every mouse event with its cell and buttons. ESC twice or Alt+X ends it.
#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/terminal/session.h"

namespace {

using platform::Machine;
namespace video = platform::video;

// In a text attribute the high hex digit is the background and the low one the foreground: 0x1F is
// bright white on blue, 0x70 black on light grey.
constexpr std::uint8_t screen_attr = 0x1F;
constexpr std::uint8_t title_attr = 0x1E;
constexpr std::uint8_t hint_attr = 0x17;
constexpr std::uint8_t status_attr = 0x70;
constexpr int log_top = 5;      // first row of the event list
constexpr int log_bottom = 23;  // last row
// Key codes carry the scan code in the high byte and the character in the low one. Alt+X has no
// character, so its low byte is 00.
constexpr std::uint16_t esc_key = 0x011B;
constexpr std::uint16_t alt_x_key = 0x2D00;

class DemoScreen {
 public:
  explicit DemoScreen(platform::VideoAdapter& v) : v_(v) {}

  // Rows and columns count from 1. Text past the right edge is cut, not wrapped, but the row is
  // not checked and must lie on the page. A cell is two bytes, character then attribute: with 80
  // columns, row 2, column 3 is cell 82, bytes 164 and 165.
  void put(int row, int col, std::string_view cp437, std::uint8_t attr) {
    auto page = v_.page(0);
    for (std::size_t i = 0; i < cp437.size() && col + static_cast<int>(i) <= video::cols; ++i) {
      const auto cell = static_cast<std::size_t>((row - 1) * video::cols + col - 1 + static_cast<int>(i));
      page[cell * 2] = static_cast<std::uint8_t>(cp437[i]);
      page[cell * 2 + 1] = attr;
    }
  }
  void fill(int row, int col, int width, std::uint8_t ch, std::uint8_t attr) {
    put(row, col, std::string(static_cast<std::size_t>(width), static_cast<char>(ch)), attr);
  }

  // The order matters: blanks first, then the horizontal lines across the full width, then the
  // corners over the ends of those lines.
  void draw_frame() {
    for (int r = 1; r <= video::rows; ++r) fill(r, 1, video::cols, ' ', screen_attr);
    fill(1, 1, video::cols, 0xCD, screen_attr);
    fill(3, 1, video::cols, 0xCD, screen_attr);
    put(1, 1, "\xC9", screen_attr);
    put(1, video::cols, "\xBB", screen_attr);
    put(2, 1, "\xBA", screen_attr);
    put(2, video::cols, "\xBA", screen_attr);
    put(3, 1, "\xC8", screen_attr);
    put(3, video::cols, "\xBC", screen_attr);
    const std::string title = platform::cp437::from_utf8("ORDALIS \xC2\xB7 Tasten und Maus der Plattform");
    // Converted before it is measured, so that one byte is one cell. The 39 characters start at
    // column (80 - 39) / 2 + 1 = 21 on an 80-column screen.
    put(2, (video::cols - static_cast<int>(title.size())) / 2 + 1, title, title_attr);
    put(4, 3, platform::cp437::from_utf8("Drücken Sie Tasten oder klicken und ziehen Sie mit der Maus."), hint_attr);
    fill(video::rows, 1, video::cols, ' ', status_attr);
    put(video::rows, 2, "ESC zweimal oder Alt+X: Ende", status_attr);
  }

  void log(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > static_cast<std::size_t>(log_bottom - log_top + 1)) lines_.pop_front();
    int row = log_top;
    for (const auto& l : lines_) {
      // Blanks the row first, since the line that stood here before the list moved up may have
      // been longer.
      fill(row, 3, video::cols - 4, ' ', screen_attr);
      put(row, 3, l, screen_attr);
      ++row;
    }
  }

 private:
  platform::VideoAdapter& v_;
  std::deque<std::string> lines_;
};

std::string key_line(std::uint16_t ax, std::uint8_t flags) {
  const auto ch = static_cast<std::uint8_t>(ax & 0xFF);
  const auto scan = static_cast<std::uint8_t>(ax >> 8);
  std::array<char, 80> buf{};
  std::snprintf(buf.data(), buf.size(), "Taste   Zeichen %02Xh  Scan %02Xh  Umschalt %02Xh  ", ch, scan, flags);
  std::string line = buf.data();
  // Control characters and DEL are left out, and so is E0h, which the BIOS returns in place of a
  // character for the grey cursor keys.
  if (ch >= 0x20 && ch != 0x7F && ch != 0xE0) {
    line += "'";
    line += static_cast<char>(ch);
    line += "'";
  }
  return line;
}

std::string mouse_line(const platform::MouseDriver::State& s) {
  std::array<char, 80> buf{};
  // Mouse positions are in pixels, 8 to a cell: x = 632 is column 80.
  std::snprintf(buf.data(), buf.size(), "Maus    Zeile %2d  Spalte %2d  Tasten %u", s.y / 8 + 1, s.x / 8 + 1,
                static_cast<unsigned>(s.buttons));
  return buf.data();
}

int demo(Machine& m) {
  auto& v = m.video();
  v.set_mode(video::mode_colour_text);
  v.set_cursor_shape({platform::CursorShape::hidden_bit, 0});
  DemoScreen screen(v);
  screen.draw_frame();
  m.mouse().reset();
  m.mouse().show_pointer();
  bool last_was_esc = false;
  for (;;) {
    m.wait_for_input(std::nullopt);
    if (m.keyboard().check()) {
      const std::uint16_t ax = m.keyboard().read();
      screen.log(key_line(ax, m.keyboard().shift_flags()));
      if (ax == alt_x_key || (ax == esc_key && last_was_esc)) return 0;
      // Mouse events leave this flag alone, so two ESC still end the demo with a click between
      // them; another key in between resets it.
      last_was_esc = ax == esc_key;
    } else {
      screen.log(mouse_line(m.mouse().read()));
    }
  }
}

}  // namespace

int main() {
  platform::MemoryPrinter printer;
  return platform::terminal::run_session(demo, printer);
}
