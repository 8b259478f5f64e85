// Drawing a mask with the engine on a headless machine, for `ordamask render`.
#include <algorithm>
#include <array>

#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/frontends/terminal/screen.h"
#include "platform/frontends/terminal/sequences.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {

namespace {

// The visible page in colour, written the way the terminal front end writes it: its
// screen conversion (blink bit, monochrome attributes), its renditions and SGR encoder in
// the 16 ANSI colours, its CP437 glyphs; every row from a reset, all of its cells.
std::string ansi_screen(const platform::pc::VideoAdapter& video) {
  using namespace platform::frontends::terminal;
  platform::pc::Frame frame{video.page(video.active_page())};
  frame.blink = video.blink();
  frame.monochrome = video.mode() == platform::pc::video::mode_mono_text;
  const Screen screen = screen_from_frame(frame);
  std::string out;
  ByteWriter w{out};
  for (int r = 0; r < platform::pc::video::rows; ++r) {
    Pen pen = unknown_pen;
    for (int c = 0; c < platform::pc::video::cols; ++c) {
      const Cell& cell = screen.at(r, c);
      const Pen next = make_pen(cell.attr, (cell.flags & cell_flags::underline) != 0, ColourMode::ansi16);
      write_sgr(pen, next, ColourMode::ansi16, w);
      pen = next;
      w.put(glyphs[cell.ch].view());
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace

Rendering render(std::span<const std::uint8_t> mask, std::string_view position, bool ansi) {
  platform::frontends::headless::Headless h;
  forms::Rarevoz engine(h.machine());
  // Direct video, no mouse pointer, no redefined character shapes.
  std::array<char, 2> status{'0', '0'};
  std::array<char, 4> options{'1', '0', '0', '0'};
  engine.rarevoz(status, options);
  Rendering result;
  result.position = std::string(position);
  if (std::string_view(status.data(), status.size()) == forms::status::ok) {
    std::array<std::uint8_t, forms::mask::buffer_size> buffer{};
    buffer.fill(' ');
    std::copy_n(mask.begin(), std::min(mask.size(), buffer.size()), buffer.begin());
    std::array<char, 4> where{};
    std::copy_n(position.begin(), std::min(position.size(), where.size()), where.begin());
    engine.fdshowform(status, where, buffer);
    if (std::string_view(status.data(), status.size()) == forms::status::does_not_fit) {
      engine.fdshowform(status, where, buffer);  // at the position the engine corrected
    }
    result.position = std::string(where.begin(), where.end());
  }
  result.status = std::string(status.begin(), status.end());
  const auto& video = h.machine().video();
  const auto page = video.page(video.active_page());
  std::copy_n(page.begin(), result.cells.size(), result.cells.begin());
  result.screen = ansi ? ansi_screen(video) : h.screen() + "\n";
  return result;
}

}  // namespace ordamask
