#pragma once
// Redefined character shapes: check boxes and radio buttons as small pictures, the text
// cursor drawn into the character under it, and a mouse pointer that moves pixel by
// pixel. All of it needs an adapter that can load character shapes and a front end that
// draws the glyphs it is given.
//
// This is the one place that decides whether shapes are in use. Without them the engine
// draws the plain forms "[ ]", "[X]", "( )", "(", 0x0F, ")", shows the text cursor by
// exchanging the cell's colours (or with the hardware cursor in BIOS output), and uses
// the mouse driver's own pointer.
#include <array>
#include <cstdint>

#include "forms/engine/mask.h"
#include "platform/video.h"

namespace forms::detail {

// The three cells of a choice item.
using ChoiceCells = std::array<std::uint8_t, 3>;

namespace plain_choice {
inline constexpr ChoiceCells box_off{'[', ' ', ']'};
inline constexpr ChoiceCells box_on{'[', 'X', ']'};
inline constexpr ChoiceCells circle_off{'(', ' ', ')'};
inline constexpr ChoiceCells circle_on{'(', 0x0F, ')'};
}  // namespace plain_choice

// The characters that carry the pictures once they are loaded.
namespace picture_choice {
inline constexpr ChoiceCells box_off{0xCA, 0xCB, 0xE5};
inline constexpr ChoiceCells box_on{0xCC, 0xCE, 0xE6};
inline constexpr ChoiceCells circle_off{0xC6, 0xC7, 0xE8};
inline constexpr ChoiceCells circle_on{0xCF, 0xD0, 0xE9};
}  // namespace picture_choice

class Shapes {
 public:
  // rarevoz, with direct output: the adapter test. `pictures_wanted` is option byte 4.
  // Loading the pictures needs an adapter with a character generator that a front end
  // draws from; without one the plain forms serve, whatever the option says.
  void start(const platform::VideoAdapter& video, bool pictures_wanted) {
    capability_ = video.adapter();
    pictures_ = pictures_wanted && capability_ != platform::AdapterKind::none && load_pictures(video);
  }
  // rarevoz with BIOS output, and the end of the engine: nothing redefined any more.
  void stop() { pictures_ = false; }

  [[nodiscard]] platform::AdapterKind capability() const { return capability_; }
  // Check boxes, radio buttons and the text cursor drawn with the pictures.
  [[nodiscard]] bool pictures() const { return pictures_; }
  // The pixel pointer instead of the driver's own.
  [[nodiscard]] bool graphic_pointer() const { return pictures_; }

  [[nodiscard]] ChoiceCells choice(mask::ChoiceKind kind, bool on) const {
    const bool box = kind == mask::ChoiceKind::check_box;
    if (pictures_)
      return box ? (on ? picture_choice::box_on : picture_choice::box_off)
                 : (on ? picture_choice::circle_on : picture_choice::circle_off);
    return box ? (on ? plain_choice::box_on : plain_choice::box_off)
               : (on ? plain_choice::circle_on : plain_choice::circle_off);
  }

 private:
  // The picture set is not carried by this build: no front end draws redefined glyphs.
  static bool load_pictures(const platform::VideoAdapter&) { return false; }

  platform::AdapterKind capability_ = platform::AdapterKind::none;
  bool pictures_ = false;
};

}  // namespace forms::detail
