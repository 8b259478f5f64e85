/*
 * Models the memory of a text-mode video adapter: pages of cells, each a character byte followed
 * by an attribute byte, with one cursor per page. Access to a page goes through page_index, which
 * keeps the offset inside the memory. Characters are written and read at the page's stored cursor,
 * which neither operation moves, and setting a mode puts pages, cursors and shape back to their
 * initial state.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
void clear_memory(std::span<std::uint8_t> mem) {
  for (std::size_t i = 0; i + 1 < mem.size(); i += 2) {
    mem[i] = ' ';
    mem[i + 1] = video::default_attribute;
  }
}
// Any number past the end means the last page, whereas set_active_page ignores such a number.
std::size_t page_index(std::uint8_t page) { return std::min<std::size_t>(page, video::page_count - 1); }
}  // namespace

// Attributes are compared along with characters, so a change of colour alone marks the row.
std::bitset<video::rows> video::changed_rows(std::span<const std::uint8_t, screen_bytes> a,
                                             std::span<const std::uint8_t, screen_bytes> b) {
  constexpr std::size_t row_bytes = cols * 2;
  std::bitset<rows> changed;
  for (std::size_t r = 0; r < rows; ++r)
    changed[r] = std::memcmp(a.data() + r * row_bytes, b.data() + r * row_bytes, row_bytes) != 0;
  return changed;
}

VideoAdapter::VideoAdapter(AdapterKind kind, CharacterGenerator* generator) : kind_(kind), generator_(generator) {
  clear_memory(memory_);
}

void VideoAdapter::set_mode(std::uint8_t mode) {
  mode_byte_ = mode;
  active_page_ = 0;
  cursors_.fill({});
  shape_ = {};
  clear_memory(memory_);
}

void VideoAdapter::set_active_page(std::uint8_t page) {
  if (page < video::page_count) active_page_ = page;
}

// The position is stored unchecked; the methods that use it have to keep to the screen themselves.
void VideoAdapter::set_cursor(std::uint8_t page, CursorPos pos) { cursors_[page_index(page)] = pos; }

CursorPos VideoAdapter::cursor(std::uint8_t page) const { return cursors_[page_index(page)]; }

// A run goes on into the next row: from the last column, a count of 3 fills that cell and the
// first two of the row below. It stops at the end of the screen, and a count of zero or less, or a
// cursor beyond the screen, writes nothing.
void VideoAdapter::write_char_attr(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, int count) {
  const CursorPos c = cursor(page);
  auto cells = this->page(page);
  std::size_t cell = static_cast<std::size_t>(c.row) * video::cols + c.col;
  for (int i = 0; i < count && cell < video::rows * video::cols; ++i, ++cell) {
    cells[cell * 2] = ch;
    cells[cell * 2 + 1] = attr;
  }
}

std::pair<std::uint8_t, std::uint8_t> VideoAdapter::read_char_attr(std::uint8_t page) const {
  const CursorPos c = cursor(page);
  // A cursor beyond the screen reads the last cell.
  const std::size_t cell =
      std::min<std::size_t>(static_cast<std::size_t>(c.row) * video::cols + c.col, video::rows * video::cols - 1);
  auto cells = this->page(page);
  return {cells[cell * 2], cells[cell * 2 + 1]};
}

std::optional<std::uint16_t> VideoAdapter::segment() const {
  switch (mode_byte_) {
    case video::mode_bw_text:
    case video::mode_colour_text: return video::colour_segment;
    case video::mode_mono_text: return video::mono_segment;
    default: return std::nullopt;
  }
}

// The span refers to the adapter's own memory, so writing through it changes the page. Pages start
// page_bytes apart, but only screen_bytes of each are covered.
std::span<std::uint8_t, video::screen_bytes> VideoAdapter::page(std::uint8_t page) {
  return std::span<std::uint8_t, video::screen_bytes>(memory_.data() + page_index(page) * video::page_bytes,
                                                      video::screen_bytes);
}

std::span<const std::uint8_t, video::screen_bytes> VideoAdapter::page(std::uint8_t page) const {
  return std::span<const std::uint8_t, video::screen_bytes>(memory_.data() + page_index(page) * video::page_bytes,
                                                            video::screen_bytes);
}

// Row and column count from 1 here, unlike the cursor's, and are clamped to the screen: 0, 0 reads
// the top left cell.
std::uint8_t VideoAdapter::char_at(std::uint8_t page, int row, int col) const {
  const auto cells = this->page(page);
  const auto cell = static_cast<std::size_t>(std::clamp(row, 1, video::rows) - 1) * video::cols +
                    static_cast<std::size_t>(std::clamp(col, 1, video::cols) - 1);
  return cells[cell * 2];
}

std::uint8_t VideoAdapter::attr_at(std::uint8_t page, int row, int col) const {
  const auto cells = this->page(page);
  const auto cell = static_cast<std::size_t>(std::clamp(row, 1, video::rows) - 1) * video::cols +
                    static_cast<std::size_t>(std::clamp(col, 1, video::cols) - 1);
  return cells[cell * 2 + 1];
}

}  // namespace platform
