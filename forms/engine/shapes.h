#pragma once
// Redefined character shapes: check boxes and radio buttons as small pictures, the text
// cursor drawn into the character under it, and a mouse pointer that moves pixel by
// pixel. All of it needs direct output and an adapter whose character generator can be
// read and written (EGA or VGA).
//
// This is the one place that decides whether shapes are in use. Without them the engine
// draws the plain forms "[ ]", "[X]", "( )", "(", 0x0F, ")", shows the text cursor by
// exchanging the cell's colours (or with the hardware cursor in BIOS output), and uses
// the mouse driver's own pointer.
//
// Every character the engine redefines keeps the shape it had before, and gets it back
// when the engine ends (or starts again).
#include <array>
#include <bitset>
#include <cstdint>

#include "forms/engine/font_service.h"
#include "forms/engine/mask.h"
#include "forms/engine/pictures.h"
#include "platform/pc/video.h"

namespace forms::detail {

// The three cells of a choice item.
using ChoiceCells = std::array<std::uint8_t, 3>;

namespace plain_choice {
inline constexpr ChoiceCells box_off{'[', ' ', ']'};
inline constexpr ChoiceCells box_on{'[', 'X', ']'};
inline constexpr ChoiceCells circle_off{'(', ' ', ')'};
inline constexpr ChoiceCells circle_on{'(', 0x0F, ')'};
}  // namespace plain_choice

// The characters that carry the pictures once they are loaded. The left and middle
// characters lie within C0h-DFh, whose ninth pixel column repeats the eighth, so that
// the lines of a picture run on without gaps.
namespace picture_choice {
inline constexpr ChoiceCells box_off{0xCA, 0xCB, 0xE5};
inline constexpr ChoiceCells box_on{0xCC, 0xCE, 0xE6};
inline constexpr ChoiceCells circle_off{0xC6, 0xC7, 0xE8};
inline constexpr ChoiceCells circle_on{0xCF, 0xD0, 0xE9};
// The item in focus and the tick animation: whatever picture they need at the time.
inline constexpr ChoiceCells slot{0xD6, 0xD7, 0xE7};
}  // namespace picture_choice

// The text cursor, composed from the character under it.
inline constexpr std::uint8_t cursor_code = 0xEA;
// Behind the last position of a field the last character is marked at its right edge
// and shown through the first slot character, so that the mark runs on into the ninth
// pixel column.
inline constexpr std::uint8_t end_of_field_code = picture_choice::slot[0];

struct PictureSet {
  ChoiceCells codes;
  const Picture* picture;  // loaded at start
};
inline constexpr std::array<PictureSet, 5> picture_sets{{
    {picture_choice::box_off, &pictures::thin_box},
    {picture_choice::box_on, &pictures::thin_box_cross},
    {picture_choice::circle_off, &pictures::thin_circle},
    {picture_choice::circle_on, &pictures::thin_circle_dot},
    {picture_choice::slot, &pictures::thin_box_tick},
}};

// The shape check looks at this character: when it no longer shows this glyph, another
// program has reset the character set.
inline constexpr std::uint8_t check_code = picture_choice::circle_on[0];
inline constexpr const Glyph& check_glyph = pictures::thin_circle_dot[0];

enum class CursorMark : std::uint8_t {
  bar,           // insert mode: pixel columns 0 and 1
  frame,         // overwrite mode in an entry field: columns 0 and 7, scan lines 0 and 15
  end_of_field,  // behind the field: column 7 of its last character
};
[[nodiscard]] constexpr Glyph marked(Glyph g, CursorMark mark) {
  constexpr std::uint8_t columns_0_1 = 0xC0, columns_0_7 = 0x81, column_7 = 0x01, full_line = 0xFF;
  for (auto& line : g) {
    switch (mark) {
      case CursorMark::bar: line |= columns_0_1; break;
      case CursorMark::frame: line |= columns_0_7; break;
      case CursorMark::end_of_field: line |= column_7; break;
    }
  }
  if (mark == CursorMark::frame) g.front() = g.back() = full_line;
  return g;
}

class Shapes {
 public:
  explicit Shapes(platform::pc::VideoAdapter& video) : video_(video) {}

  // rarevoz with direct output: the adapter test; then, where the adapter can load
  // shapes, the pointer characters are saved (`pointer_wanted`: option byte 3) and the
  // pictures saved and loaded (`pictures_wanted`: option byte 4).
  void start(bool pictures_wanted, bool pointer_wanted);
  // No mouse driver answered: the driver's own pointer serves after all.
  void no_mouse() { pointer_ = false; }
  // Every redefined character gets its former shape back; nothing is in use any more.
  void stop();

  [[nodiscard]] platform::pc::AdapterKind capability() const { return capability_; }
  // Check boxes, radio buttons and the text cursor drawn with the pictures.
  [[nodiscard]] bool pictures() const { return pictures_; }
  // The pixel pointer instead of the driver's own.
  [[nodiscard]] bool graphic_pointer() const { return pointer_; }

  [[nodiscard]] ChoiceCells choice(mask::ChoiceKind kind, bool on) const {
    const bool box = kind == mask::ChoiceKind::check_box;
    if (pictures_)
      return box ? (on ? picture_choice::box_on : picture_choice::box_off)
                 : (on ? picture_choice::circle_on : picture_choice::circle_off);
    return box ? (on ? plain_choice::box_on : plain_choice::box_off)
               : (on ? plain_choice::circle_on : plain_choice::circle_off);
  }

  // The shape check: the pictures are still in the character generator.
  [[nodiscard]] bool intact();
  // Loads the pictures again after another program reset the character set. The shapes
  // saved at start stay the ones given back at the end.
  void reload();

  // The slot loaded with `picture`; the three characters that show it.
  ChoiceCells slot(const Picture& picture);
  // The bold picture of a choice item in focus.
  [[nodiscard]] static const Picture& focus_picture(mask::ChoiceKind kind, bool on);
  // The text cursor drawn into the glyph of `under`: the character that shows it.
  std::uint8_t cursor(std::uint8_t under, CursorMark mark);

 private:
  void save(std::uint8_t code);
  void load_pictures();
  void load(const ChoiceCells& codes, const Picture& picture);

  platform::pc::VideoAdapter& video_;
  platform::pc::AdapterKind capability_ = platform::pc::AdapterKind::none;
  bool pictures_ = false;
  bool pointer_ = false;
  std::array<Glyph, 256> saved_{};
  std::bitset<256> is_saved_;
};

}  // namespace forms::detail
