/*
 * Builds the update message for the screen and reads it back. screen_state() packs cursor, pointer
 * and flags of a frame into bytes, encode_update() writes that state and the runs of changed
 * cells, and apply_update() walks the same layout and copies it into a screen. The caller keeps
 * the screen last sent and passes it in, since nothing is remembered here. Cells are pairs of
 * character and attribute throughout, so cell n starts at byte 2 * n.
 */
#include "platform/frontends/web/screen_update.h"

#include <algorithm>

#include "platform/pc/vga/frame_renderer.h"

namespace platform::frontends::web {

namespace {

constexpr std::size_t cell_count = pc::video::screen_bytes / 2;
// The first cell and the count, two bytes each.
constexpr std::size_t run_header_bytes = 4;
// Unchanged cells between two changed ones that are sent rather than starting a new run.
constexpr std::size_t bridged_gap = 1;

void put_u16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
unsigned u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<unsigned>(b[at] | b[at + 1] << 8);
}

}  // namespace

ScreenState screen_state(const Frame& frame) {
  const auto lines = pc::vga::cursor_lines(frame.cursor_shape);
  ScreenState s;
  // The order of these fields is the order on the wire. Values are limited to 0..255 where the
  // narrowing to a byte could otherwise wrap.
  s.fields = {frame.cursor.row,
              frame.cursor.col,
              static_cast<std::uint8_t>(lines.first),
              static_cast<std::uint8_t>(std::max(lines.last, 0)),
              static_cast<std::uint8_t>(std::clamp(frame.pointer_row, 0, 255)),
              static_cast<std::uint8_t>(std::clamp(frame.pointer_col, 0, 255))};
  // A last line of -1 was raised to 0 above, and with a first line of 0 that would read as a
  // cursor of one line. 0xFF keeps first above last.
  if (lines.first > lines.last) s.fields[2] = 0xFF;  // no cursor lines
  if (frame.cursor_visible) s.bits |= state_bit::cursor_visible;
  if (frame.blink) s.bits |= state_bit::blink;
  if (frame.monochrome) s.bits |= state_bit::monochrome;
  if (frame.pointer_visible) s.bits |= state_bit::pointer_visible;
  if (frame.mouse_installed) s.bits |= state_bit::mouse_installed;
  return s;
}

std::string encode_update(Cells now, const ScreenState& now_state, Cells shown, const ScreenState& shown_state,
                          bool everything) {
  const bool state = everything || now_state != shown_state;
  std::string out{static_cast<char>(ToPage::update), static_cast<char>(state ? 1 : 0)};
  if (state) {
    out.append(now_state.fields.begin(), now_state.fields.end());
    out.push_back(static_cast<char>(now_state.bits));
  }
  // With `everything` the old cells are not looked at, so their contents do not matter.
  const auto changed = [&](std::size_t cell) {
    return everything || now[cell * 2] != shown[cell * 2] || now[cell * 2 + 1] != shown[cell * 2 + 1];
  };
  bool any = false;
  for (std::size_t cell = 0; cell < cell_count;) {
    if (!changed(cell)) {
      ++cell;
      continue;
    }
    // The run: changed cells and gaps no wider than bridged_gap.
    std::size_t last = cell;
    // The limit moves along with `last`. With cells 5, 7 and 10 changed, the run starts at 5 and
    // looks as far as 7, then as far as 9, finds nothing and ends: it is 5 to 7, count 3, and 10
    // starts a run of its own.
    for (std::size_t next = cell + 1; next < cell_count && next <= last + 1 + bridged_gap; ++next)
      if (changed(next)) last = next;
    const std::size_t count = last - cell + 1;
    put_u16(out, static_cast<unsigned>(cell));
    put_u16(out, static_cast<unsigned>(count));
    out.append(reinterpret_cast<const char*>(now.data() + cell * 2), count * 2);
    any = true;
    cell = last + 1;
  }
  // An update with only the state is still sent; the bare two-byte header is not.
  if (!state && !any) return {};
  return out;
}

// Changes are applied while reading, so after a false the state and earlier runs may already have
// been written. A caller that needs the old screen must work on a copy.
bool apply_update(std::span<const std::uint8_t> m, std::span<std::uint8_t, pc::video::screen_bytes> cells,
                  ScreenState& state) {
  // Flags other than bit 0 are refused, as their meaning for the rest of the message is unknown.
  if (m.size() < 2 || m[0] != static_cast<std::uint8_t>(ToPage::update) || m[1] > 1) return false;
  std::size_t at = 2;
  if (m[1] & 1) {
    if (m.size() < at + state_bytes) return false;
    std::copy_n(m.begin() + static_cast<std::ptrdiff_t>(at), state.fields.size(), state.fields.begin());
    state.bits = m[at + state.fields.size()];
    at += state_bytes;
  }
  while (at < m.size()) {
    if (m.size() < at + run_header_bytes) return false;
    const std::size_t first = u16_at(m, at);
    const std::size_t count = u16_at(m, at + 2);
    at += run_header_bytes;
    // The sum is formed in size_t, so two 16-bit values cannot wrap round, and it bounds the copy
    // into `cells`. A count of 0 is refused, though encode_update() would not write one.
    if (count == 0 || first + count > cell_count || m.size() < at + count * 2) return false;
    std::copy_n(m.begin() + static_cast<std::ptrdiff_t>(at), count * 2,
                cells.begin() + static_cast<std::ptrdiff_t>(first * 2));
    at += count * 2;
  }
  return true;
}

}  // namespace platform::frontends::web
