// Reference frames of the engine's character pictures on the VGA: check boxes and radio
// buttons in their normal and focus looks, the text cursor in its three looks, and the
// mouse pointer at three pixel offsets over the corner of a box.
#include <functional>
#include <memory>

#include "forms/engine/pointer.h"
#include "forms/engine/shapes.h"
#include "forms/engine/tests/fixture.h"
#include "platform/testing/reference_frame.h"

namespace forms::testing {
namespace {

namespace keys = platform::pc::keys;
using platform::testing::matches_reference;
using platform::testing::picture_of;

std::string frame(std::string_view name) { return "forms/engine/tests/frames/" + std::string(name) + ".png"; }

class Frames : public EngineTest {
 protected:
  Frames()
      : EngineTest(platform::frontends::headless::Options{.mouse = false, .adapter = platform::pc::AdapterKind::vga}) {}
  void SetUp() override {
    ASSERT_EQ(start("1111"), "00");
    ASSERT_EQ(show(m, "0412"), "00");
  }
  // The picture of the editing look of `object`, after the keys `first`: the last frame
  // shown before Enter, a tenth of a second in, before the look first blinks.
  std::unique_ptr<platform::pc::vga::Picture> editing(std::string_view object,
                                                      std::initializer_list<platform::pc::KeyStroke> first = {}) {
    std::unique_ptr<platform::pc::vga::Picture> pic;
    for (const auto& k : first) h.key(k);
    h.front_end().on_present = [&](const platform::pc::Frame&, std::int64_t) { pic = picture_of(h.machine()); };
    h.after(10).key(keys::enter);
    EXPECT_EQ(entry(m, object), "00");
    h.front_end().on_present = nullptr;
    return pic;
  }

  std::vector<std::uint8_t> m = mask_of(R"(
      header height 12 width 50 flags 0x4f attribute 0x1f frame single
      colour 0x1f
      text 2,3 "Anzahlung erhalten:"
      choice 2,24 "F010" check "N"
      text 2,28 "nein"
      choice 3,24 "F020" check "J"
      text 3,28 "ja"
      text 5,3 "Liefertermin:"
      choice 5,24 "F030" radio "N"
      text 5,28 "Termin ca."
      choice 6,24 "F031" radio "J"
      text 6,28 "Fixtermin"
      text 8,3 "Kunde:"
      text 10,3 "Skonto:"
      colour 0x30
      entry 8,11 "F040" 20 "Müller Büromaschinen"
      entry 10,11 "F050" 6 "003,00"
      colour 0x1f
      box 8,40 height 3 width 8 frame double
      end)");
};

TEST_F(Frames, CheckBoxesAndRadioButtons) {
  EXPECT_TRUE(matches_reference(*picture_of(h.machine()), frame("choices")));
  struct Case {
    std::string_view object, name;
  };
  for (const auto& c : {Case{"F010", "focus_box_off"}, Case{"F020", "focus_box_on"}, Case{"F030", "focus_radio_off"},
                        Case{"F031", "focus_radio_on"}}) {
    const auto pic = editing(c.object);
    ASSERT_TRUE(pic) << c.name;
    EXPECT_TRUE(matches_reference(*pic, frame(c.name))) << c.name;
  }
}

TEST_F(Frames, TheTextCursor) {
  auto& kb = h.machine().keyboard();
  index = F<2>("03");
  kb.set_shift_flags(0);
  auto pic = editing("F040");
  ASSERT_TRUE(pic);
  EXPECT_TRUE(matches_reference(*pic, frame("cursor_insert")));
  index = F<2>("03");
  kb.set_shift_flags(platform::pc::shift::insert_lock);
  pic = editing("F040");
  ASSERT_TRUE(pic);
  EXPECT_TRUE(matches_reference(*pic, frame("cursor_overwrite")));
  kb.set_shift_flags(0);
  index = F<2>("00");
  pic = editing("F050", {keys::end});
  ASSERT_TRUE(pic);
  EXPECT_TRUE(matches_reference(*pic, frame("cursor_end_of_field")));
}

TEST_F(Frames, ThePointerOverTheCornerOfABox) {
  // The pointer as the engine draws it, with its tip in the box's top left cell (row 11,
  // column 51) at pixel offsets 0, 3 and 5.
  auto& video = h.machine().video();
  detail::Shapes shapes(video);
  shapes.start(false, true);
  detail::GraphicPointer arrow(video, shapes);
  constexpr int x = (51 - 1) * 8, y = (11 - 1) * 8 + 3;
  for (const int offset : {0, 3, 5}) {
    arrow.reset(x, y);
    arrow.follow(offset, 0, x, y);
    arrow.show();
    ASSERT_EQ(detail::pointer_cell(arrow.motion().scan_line(), arrow.motion().pixel_col()).pixel_offset, offset);
    EXPECT_TRUE(matches_reference(*picture_of(h.machine()), frame("pointer_offset_" + std::to_string(offset))))
        << offset;
    arrow.lift();
  }
  shapes.stop();
}

}  // namespace
}  // namespace forms::testing
