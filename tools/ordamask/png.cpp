// Screens as VGA pictures, for `ordamask render --png` and `ordamask png`.
#include "platform/pc/vga/png.h"

#include <memory>

#include "platform/pc/vga/frame_renderer.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {

// Draws the cells into a frame and encodes that as PNG. With blink off, the top attribute bit is
// part of the background colour: 0x9f is white on bright blue instead of blinking white on blue.
bool write_screen_png(std::span<const std::uint8_t, platform::pc::video::screen_bytes> cells,
                      const std::filesystem::path& file, std::string& error) {
  platform::pc::Frame frame{cells};
  frame.cursor_visible = false;
  frame.blink = false;
  const platform::pc::CharacterGenerator rom_font;
  auto picture = std::make_unique<platform::pc::vga::Picture>();
  platform::pc::vga::render_frame(frame, rom_font, {}, *picture);
  return platform::pc::vga::write_png(*picture, file, error);
}

}  // namespace ordamask
