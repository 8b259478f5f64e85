/*
 * Draws a text screen snapshot as colour numbers. For each cell the attribute becomes a pair of
 * pens, each glyph byte becomes nine pixels, and the cursor is laid over the result. render_frame
 * reads no clock: the blink state comes in as a BlinkPhase, so the same frame, font and phase give
 * the same picture. The other functions tell a caller which phase holds at a given time, when it
 * next changes and whether the frame blinks at all.
 */
#include "platform/pc/vga/frame_renderer.h"

#include <algorithm>

namespace platform::pc::vga {

namespace {

constexpr std::uint8_t blink_bit = 0x80;
constexpr std::uint8_t intensity_bit = 0x08;
// The driver's text pointer: the cell's colours inverted.
constexpr std::uint8_t pointer_toggle = 0x77;
constexpr int mono_underline_line = 14;

// Foreground and background colour numbers of a cell, and whether it is underlined.
struct Pens {
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool underline = false;
  bool blinking = false;
};

Pens colour_pens(std::uint8_t attr, bool blink) {
  Pens p{static_cast<std::uint8_t>(attr & 0x0F), static_cast<std::uint8_t>(attr >> 4), false, false};
  // Bit 7 means either blinking or a bright background. Attribute 0x9E is yellow (14) on
  // background 1, blinking, with the switch on, and on background 9, steady, with it off.
  if (blink) {
    p.blinking = (attr & blink_bit) != 0;
    p.bg &= 0x07;
  }
  return p;
}

// Mode 7: normal, intense, underlined and reverse video in the greys of a monochrome display.
Pens mono_pens(std::uint8_t attr, bool blink) {
  constexpr std::uint8_t black = 0, grey = 7, dark_grey = 8, white = 15;
  const std::uint8_t fg = attr & 0x07;
  const std::uint8_t bg = (attr >> 4) & 0x07;
  const bool intense = (attr & intensity_bit) != 0;
  const bool bright_back = !blink && (attr & blink_bit) != 0;
  Pens p;
  p.blinking = blink && (attr & blink_bit) != 0;
  // Only the two combinations with foreground 0 and background 7 or 0 are special, as reverse and
  // invisible text. The rest is light on dark whatever its colour bits: 0x4C gives white on black.
  if (fg == 0 && bg == 7) {
    p.fg = intense ? dark_grey : black;
    p.bg = bright_back ? white : grey;
  } else if (fg == 0 && bg == 0) {
    p.fg = black;
    p.bg = bright_back ? dark_grey : black;
  } else {
    p.fg = intense ? white : grey;
    p.bg = bright_back ? dark_grey : black;
    p.underline = fg == 1;
  }
  return p;
}

constexpr std::int64_t retrace_of(std::int64_t ms) { return ms * retraces_per_second / 1000; }

}  // namespace

BlinkPhase blink_phase(std::int64_t ms) {
  // Negative times count as 0; the retrace number is rounded down, so 114 ms is still retrace 7
  // and 115 ms is retrace 8.
  const std::int64_t n = retrace_of(std::max<std::int64_t>(ms, 0));
  return {(n / cursor_retraces) % 2 == 0, (n / text_blink_retraces) % 2 == 0};
}

std::int64_t next_blink_change_ms(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  // Looking for the next cursor change is enough, since the text period of 16 retraces is a
  // multiple of the cursor's 8. From 0 ms the next change is at retrace 8, which rounds up to 115
  // ms.
  const std::int64_t next_retrace = (retrace_of(ms) / cursor_retraces + 1) * cursor_retraces;
  // The first millisecond whose retrace count reaches next_retrace.
  return (next_retrace * 1000 + retraces_per_second - 1) / retraces_per_second;
}

bool frame_blinks(const Frame& frame) {
  // The cursor blinks whatever the blink switch says; the switch governs the text alone.
  if (frame.cursor_visible && cursor_lines(frame.cursor_shape).first <= cursor_lines(frame.cursor_shape).last)
    return true;
  if (!frame.blink) return false;
  // Attributes are the odd bytes of the character and attribute pairs.
  for (std::size_t i = 1; i < frame.cells.size(); i += 2)
    if (frame.cells[i] & blink_bit) return true;
  return false;
}

CursorLines cursor_lines(CursorShape shape) {
  int first = shape.start & 0x1F;
  int last = shape.end & 0x1F;
  if (first < 8 && last < 8) {
    first *= 2;
    last = last * 2 + 1;
  }
  last = std::min(last, cell_height - 1);
  return {first, last};
}

void render_frame(const Frame& frame, const CharacterGenerator& font, BlinkPhase phase, Picture& out) {
  // The pointer's row and column count from 1, the cursor's from 0.
  const bool pointer = frame.pointer_visible && frame.pointer_row >= 1 && frame.pointer_row <= video::rows &&
                       frame.pointer_col >= 1 && frame.pointer_col <= video::cols;
  const bool cursor =
      frame.cursor_visible && phase.cursor_on && frame.cursor.row < video::rows && frame.cursor.col < video::cols;
  const CursorLines lines = cursor_lines(frame.cursor_shape);
  for (int row = 0; row < video::rows; ++row) {
    for (int col = 0; col < video::cols; ++col) {
      const auto cell = static_cast<std::size_t>(row * video::cols + col) * 2;
      const std::uint8_t code = frame.cells[cell];
      std::uint8_t attr = frame.cells[cell + 1];
      // Done before the pens are chosen, so that colour and monochrome share it. 0x07 turns into
      // 0x70, while the intensity and blink bits keep their values.
      if (pointer && row == frame.pointer_row - 1 && col == frame.pointer_col - 1) attr ^= pointer_toggle;
      const Pens pens = frame.monochrome ? mono_pens(attr, frame.blink) : colour_pens(attr, frame.blink);
      const bool text_shown = !pens.blinking || phase.text_on;
      const bool cursor_here = cursor && row == frame.cursor.row && col == frame.cursor.col;
      const CharacterGenerator::Glyph glyph = font.read_glyph(code);
      const bool ninth = repeats_ninth_column(code);
      for (int line = 0; line < cell_height; ++line) {
        unsigned bits = text_shown ? glyph[static_cast<std::size_t>(line)] : 0u;
        // The underline belongs to the text and vanishes with it in the dark half of a blink.
        if (pens.underline && line == mono_underline_line && text_shown) bits = 0xFF;
        // A glyph byte of 0x01 becomes 0x003 for a line graphics code and 0x002 for others.
        unsigned wide = bits << 1 | (ninth ? (bits & 1) : 0);  // 9 pixels, bit 8 the leftmost
        // Comes last so that the cursor covers glyph and underline across all nine columns, even
        // while blinking text is dark.
        if (cursor_here && line >= lines.first && line <= lines.last) wide = 0x1FF;
        std::uint8_t* px =
            &out.pixels[static_cast<std::size_t>((row * cell_height + line) * frame_width + col * cell_width)];
        for (int x = 0; x < cell_width; ++x) px[x] = (wide >> (8 - x)) & 1 ? pens.fg : pens.bg;
      }
    }
  }
}

}  // namespace platform::pc::vga
