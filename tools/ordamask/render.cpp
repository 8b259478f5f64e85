// Drawing a mask with the engine on a headless machine, for `ordamask render`.
#include <algorithm>
#include <array>
#include <cstdio>

#include "forms/engine/rarevoz.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {

namespace {

constexpr int rows = 25;
constexpr int columns = 80;

// PC colour numbers (blue = 1, red = 4) to ANSI colour numbers (red = 1, blue = 4); the
// high bit of a PC colour selects the bright variant.
constexpr std::array<int, 8> ansi_colour{0, 4, 2, 6, 1, 5, 3, 7};
static_assert(ansi_colour.size() == 8);

std::string sgr(std::uint8_t attribute) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x0F;  // blinking is off while the engine runs
  std::array<char, 32> buf{};
  std::snprintf(buf.data(), buf.size(), "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + ansi_colour[fg & 7],
                (bg & 8 ? 100 : 40) + ansi_colour[bg & 7]);
  return buf.data();
}

std::string ansi_screen(const platform::headless::Headless& h) {
  std::string out;
  for (int r = 1; r <= rows; ++r) {
    int last = -1;
    for (int c = 1; c <= columns; ++c) {
      const std::uint8_t a = h.attr(r, c);
      if (a != last) out += sgr(a);
      last = a;
      platform::cp437::append_utf8(out, platform::cp437::to_unicode(h.ch(r, c)));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace

Rendering render(std::span<const std::uint8_t> mask, std::string_view position, bool ansi) {
  platform::headless::Headless h;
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
  result.screen = ansi ? ansi_screen(h) : h.screen() + "\n";
  return result;
}

}  // namespace ordamask
