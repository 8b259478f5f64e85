#pragma once
// The engine's side of the screen: cell output through one of the two paths (direct
// video memory or the video BIOS, cell by cell), reading cells back from video memory,
// hidden drawing on a second display page and the screen saved at start.
//
// Cells are numbered linearly as the masks count them: cell = (row - 1) * 80 + column,
// 1 = row 1 column 1, so output beyond column 80 continues on the next row. Cells
// outside 1..2000 are never written, whatever a mask asks for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pc/video.h"

namespace forms::detail {

inline constexpr int screen_rows = platform::pc::video::rows;
inline constexpr int screen_cols = platform::pc::video::cols;
inline constexpr int screen_cells = screen_rows * screen_cols;
inline constexpr std::uint8_t draw_page = 0;    // every output goes here
inline constexpr std::uint8_t hidden_page = 1;  // shows the copy while drawing is hidden
inline constexpr std::uint8_t saved_page = 2;   // the screen found at start (offset 0x2000)

[[nodiscard]] constexpr int cell_of(int row, int col) { return (row - 1) * screen_cols + col; }

enum class OutputPath : std::uint8_t { direct, bios };

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = platform::pc::video::default_attribute;
};

// One output line: up to 80 characters with their attributes, written to consecutive
// cells.
struct CellLine {
  static constexpr std::size_t capacity = screen_cols;
  std::array<std::uint8_t, capacity> ch{};
  std::array<std::uint8_t, capacity> attr{};
  std::size_t size = 0;

  void clear() { size = 0; }
  void push(std::uint8_t c, std::uint8_t a) {
    if (size < capacity) {
      ch[size] = c;
      attr[size] = a;
      ++size;
    }
  }
  void fill(std::size_t n, std::uint8_t c, std::uint8_t a) {
    for (std::size_t i = 0; i < n; ++i) push(c, a);
  }
  void text(std::span<const std::uint8_t> s, std::uint8_t a) {
    for (std::uint8_t c : s) push(c, a);
  }
};

// Something the engine draws over the screen by itself (the graphic mouse pointer). It is
// lifted before anything is drawn or read under it, and drawn again when the engine
// waits for input.
class Overlay {
 public:
  virtual void lift() = 0;

 protected:
  ~Overlay() = default;
};

class Screen {
 public:
  explicit Screen(platform::pc::VideoAdapter& video) : video_(video) {}

  // Set by rarevoz: the output path and whether video memory can be reached (modes 2,
  // 3 and 7), which hidden drawing, the saved screen and screen images need.
  void configure(OutputPath path, bool video_memory) {
    path_ = path;
    video_memory_ = video_memory;
  }
  [[nodiscard]] OutputPath path() const { return path_; }
  [[nodiscard]] bool video_memory() const { return video_memory_; }
  [[nodiscard]] platform::pc::VideoAdapter& video() { return video_; }
  // Every access below lifts the overlay first.
  void set_overlay(Overlay* overlay) { overlay_ = overlay; }

  void write(int cell, const CellLine& line);
  void put(int cell, Cell c);
  // Reads video memory of the drawing page, whatever the output path; outside the
  // screen a blank.
  [[nodiscard]] Cell read(int cell) const;

  // Hidden drawing: the drawing page is copied to the hidden page, which becomes visible.
  void hide();
  void show();

  // The start screen: page 0 saved to page 2, and back.
  void save_start_screen();
  void restore_start_screen();

  // The 4000-byte screen image of the drawing page.
  void get_image(std::span<std::uint8_t, platform::pc::video::screen_bytes> image) const;
  void put_image(std::span<const std::uint8_t, platform::pc::video::screen_bytes> image);

 private:
  platform::pc::VideoAdapter& video_;
  OutputPath path_ = OutputPath::direct;
  bool video_memory_ = false;
  Overlay* overlay_ = nullptr;

  void put_cell(int cell, Cell c);

  void lift() const {
    if (overlay_ != nullptr) overlay_->lift();
  }
};

}  // namespace forms::detail
