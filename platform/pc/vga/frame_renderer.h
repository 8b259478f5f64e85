#pragma once
// The VGA's picture of a text screen: 720 x 400 pixels, 80 x 25 cells of 9 x 16, drawn
// from the character generator's glyphs as the adapter draws them. One renderer serves
// the window and the headless VGA variant (which writes the picture as PNG).
//
//   vga::Picture pic;
//   vga::render_frame(machine.frame(), *machine.video().character_generator(),
//                     vga::blink_phase(now_ms), pic);
//
// Pixels are colour numbers 0-15 of the text-mode palette (video::palette).
#include <array>
#include <cstdint>

#include "platform/pc/frontend.h"
#include "platform/pc/video.h"

namespace platform::pc::vga {

inline constexpr int cell_width = 9;
inline constexpr int cell_height = 16;
inline constexpr int frame_width = video::cols * cell_width;    // 720
inline constexpr int frame_height = video::rows * cell_height;  // 400

// Codes whose eighth pixel column is repeated into the ninth (line graphics), so that
// horizontal frame lines run on without gaps. Every other code has a blank ninth column.
[[nodiscard]] constexpr bool repeats_ninth_column(std::uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

// What blinks is on or off at a given moment. The adapter counts vertical retraces
// (70 per second in the 400-line text modes): the cursor changes every 8 of them, text
// with the blink bit every 16.
inline constexpr int retraces_per_second = 70;
inline constexpr int cursor_retraces = 8;
inline constexpr int text_blink_retraces = 16;
struct BlinkPhase {
  bool cursor_on = true;
  bool text_on = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};
[[nodiscard]] BlinkPhase blink_phase(std::int64_t ms);
// The next moment (in ms, after `ms`) at which the phase changes.
[[nodiscard]] std::int64_t next_blink_change_ms(std::int64_t ms);
// Whether anything of the frame blinks: the visible cursor, or a blinking character while
// the blink switch says blink. Without either the picture stays as it is.
[[nodiscard]] bool frame_blinks(const Frame& frame);

// The scan lines (0-15) the cursor covers, or none when its start lies below its end. A
// shape given in the 8-line form the BIOS keeps for compatible programs (both lines below
// 8) is stretched onto the 16 lines of the cell, so that 6-7 stays the bottom quarter.
struct CursorLines {
  int first = 0;
  int last = -1;  // first > last: no cursor
};
[[nodiscard]] CursorLines cursor_lines(CursorShape shape);

struct Picture {
  std::array<std::uint8_t, static_cast<std::size_t>(frame_width) * frame_height> pixels{};
  [[nodiscard]] std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * frame_width + x)]; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

void render_frame(const Frame& frame, const CharacterGenerator& font, BlinkPhase phase, Picture& out);

}  // namespace platform::pc::vga
