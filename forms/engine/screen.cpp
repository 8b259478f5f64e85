/*
 * Reads and writes the text screen by cell number or as a whole image, and keeps copies of it in
 * other video pages. Drawing goes to the drawing page, even while another page is displayed.
 * Whatever touches that page's contents first lifts the overlay, so that its characters are
 * neither overwritten nor copied. The whole-page operations do nothing without video memory.
 */
#include "forms/engine/screen.h"

#include <algorithm>

namespace forms::detail {

namespace {
constexpr bool on_screen(int cell) { return cell >= 1 && cell <= screen_cells; }
// Cells count from 1 and take two bytes, character then attribute: cell 81 starts at byte 160.
constexpr std::size_t byte_offset(int cell) { return static_cast<std::size_t>(cell - 1) * 2; }
}  // namespace

void Screen::put(int cell, Cell c) {
  lift();
  put_cell(cell, c);
}

void Screen::put_cell(int cell, Cell c) {
  // Cells off the screen are dropped silently, so callers may draw past the edges.
  if (!on_screen(cell)) return;
  if (path_ == OutputPath::direct) {
    auto page = video_.page(draw_page);
    page[byte_offset(cell)] = c.ch;
    page[byte_offset(cell) + 1] = c.attr;
    return;
  }
  // Video BIOS: set the cursor (02h), write one character with its attribute (09h).
  const auto row = static_cast<std::uint8_t>((cell - 1) / screen_cols);
  const auto col = static_cast<std::uint8_t>((cell - 1) % screen_cols);
  video_.set_cursor(draw_page, {row, col});
  video_.write_char_attr(draw_page, c.ch, c.attr, 1);
}

// Lifts once for the whole line. Nothing stops at the end of a row: the line runs on into the next
// one, and only cells beyond the last are dropped.
void Screen::write(int cell, const CellLine& line) {
  lift();
  for (std::size_t i = 0; i < line.size; ++i) put_cell(cell + static_cast<int>(i), {line.ch[i], line.attr[i]});
}

Cell Screen::read(int cell) const {
  if (!on_screen(cell)) return {};
  lift();
  const auto page = video_.page(draw_page);
  return {page[byte_offset(cell)], page[byte_offset(cell) + 1]};
}

void Screen::hide() {
  lift();
  if (!video_memory_) return;
  const auto from = video_.page(draw_page);
  std::copy(from.begin(), from.end(), video_.page(hidden_page).begin());
  // The cursor is copied too, so the displayed copy keeps it where it was.
  video_.set_cursor(hidden_page, video_.cursor(draw_page));
  video_.set_active_page(hidden_page);
}

void Screen::show() {
  if (!video_memory_) return;
  video_.set_active_page(draw_page);
}

void Screen::save_start_screen() {
  lift();
  if (!video_memory_) return;
  const auto from = video_.page(draw_page);
  std::copy(from.begin(), from.end(), video_.page(saved_page).begin());
}

void Screen::restore_start_screen() {
  lift();
  if (!video_memory_) return;
  // The saved page is shown while it is copied back, so the copying is not seen.
  video_.set_active_page(saved_page);
  const auto from = video_.page(saved_page);
  std::copy(from.begin(), from.end(), video_.page(draw_page).begin());
  video_.set_active_page(draw_page);
}

void Screen::get_image(std::span<std::uint8_t, platform::pc::video::screen_bytes> image) const {
  lift();
  // The caller's image stays unchanged in this case.
  if (!video_memory_) return;
  const auto from = video_.page(draw_page);
  std::copy(from.begin(), from.end(), image.begin());
}

void Screen::put_image(std::span<const std::uint8_t, platform::pc::video::screen_bytes> image) {
  lift();
  if (!video_memory_) return;
  std::copy(image.begin(), image.end(), video_.page(draw_page).begin());
}

}  // namespace forms::detail
