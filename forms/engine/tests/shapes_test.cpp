// Redefined character shapes in the engine on an adapter with a character generator:
// the pictures of check boxes and radio buttons, their focus look and tick, the text
// cursor, the graphic pointer, the shape check and the shapes given back at the end.
#include "forms/engine/shapes.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "forms/engine/pictures.h"
#include "forms/engine/pointer.h"
#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

namespace keys = platform::pc::keys;
namespace pictures = detail::pictures;
using detail::ChoiceCells;
using detail::Picture;

using Glyph = platform::pc::CharacterGenerator::Glyph;
using Glyphs = std::array<Glyph, 256>;

class Shapes : public EngineTest {
 protected:
  Shapes()
      : EngineTest(platform::frontends::headless::Options{.adapter = platform::pc::AdapterKind::vga}),
        rom(all_glyphs()) {}

  void SetUp() override {
    ASSERT_EQ(start("1111"), "00");
    ASSERT_EQ(show(m), "00");
  }
  [[nodiscard]] ChoiceCells cells(int row, int col = 1) const {
    return {h.ch(row, col), h.ch(row, col + 1), h.ch(row, col + 2)};
  }
  [[nodiscard]] platform::pc::CharacterGenerator& font() { return *h.front_end().character_generator(); }
  [[nodiscard]] Glyphs all_glyphs() {
    Glyphs g{};
    for (std::size_t c = 0; c < g.size(); ++c) g[c] = font().read_glyph(static_cast<std::uint8_t>(c));
    return g;
  }
  [[nodiscard]] Picture loaded(const ChoiceCells& codes) {
    return {font().read_glyph(codes[0]), font().read_glyph(codes[1]), font().read_glyph(codes[2])};
  }
  // What each frame showed while the engine waited: the cells of a row from `col` and
  // the glyphs they had at that moment, with the virtual time.
  struct Seen {
    std::int64_t t;
    ChoiceCells cells;
    Picture glyphs;
  };
  const std::vector<Seen>& watch(int row, int col = 1) {
    seen_.clear();
    h.front_end().on_present = [this, row, col](const platform::pc::Frame&, std::int64_t now) {
      seen_.push_back({now, cells(row, col), loaded(cells(row, col))});
    };
    return seen_;
  }
  // One part of what was seen (the cells or the glyphs), repeats dropped.
  template <class T>
  static std::vector<T> changes(const std::vector<Seen>& seen, T Seen::*what) {
    std::vector<T> out;
    for (const auto& s : seen)
      if (out.empty() || out.back() != s.*what) out.push_back(s.*what);
    return out;
  }
  std::vector<Seen> seen_;
  const Glyphs rom;  // the ROM font, as found before the engine started

  std::vector<std::uint8_t> m = mask_of(R"(
      header height 6 width 40
      colour 0x1e
      entry 1,1 "F010" 5 "ABCDE"
      choice 2,1 "F020" check "N"
      choice 3,1 "F030" radio "J"
      choice 4,1 "F031" radio "N"
      text 5,3 "╔══╗"
      end)");
};

TEST_F(Shapes, TheOptionsDecideBetweenPicturesAndThePlainForms) {
  struct Case {
    std::string_view options;
    ChoiceCells box;
  };
  for (const Case c : {Case{"1111", detail::picture_choice::box_off}, Case{"1110", detail::plain_choice::box_off},
                       Case{"0111", detail::plain_choice::box_off}}) {
    ASSERT_EQ(start(c.options), "00");
    ASSERT_EQ(show(m), "00");
    EXPECT_EQ(cells(2), c.box) << c.options;
  }
  ASSERT_EQ(start("1111"), "00");
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(cells(3), detail::picture_choice::circle_on);
  EXPECT_EQ(cells(4), detail::picture_choice::circle_off);
  for (const auto& set : detail::picture_sets) EXPECT_EQ(loaded(set.codes), *set.picture);
}

TEST_F(Shapes, EveryRedefinedShapeIsGivenBackAtTheEnd) {
  auto use_everything = [&] {
    ASSERT_EQ(start("1111"), "00");
    ASSERT_EQ(show(m), "00");
    h.move(5, 3).type("x").key(keys::enter);  // the pointer over the box, the cursor in the field
    ASSERT_EQ(entry(m, "F010"), "00");
    h.key(keys::space).key(keys::enter);  // focus look and tick
    ASSERT_EQ(entry(m, "F020"), "00");
    ASSERT_NE(all_glyphs(), rom);
  };
  use_everything();
  e.fdend(*st);
  EXPECT_EQ(all_glyphs(), rom);
  use_everything();
  e.fd2ndend(*st);
  EXPECT_EQ(all_glyphs(), rom);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(std::count(detail::pointer::codes.begin(), detail::pointer::codes.end(), h.ch(row, col)), 0);
  use_everything();
  ASSERT_EQ(start("0010"), "00");  // started again through the BIOS: nothing redefined any more
  EXPECT_EQ(all_glyphs(), rom);
}

TEST_F(Shapes, AnotherProgramReloadingTheFontBeepsOnceAndThePicturesComeBack) {
  const Glyph other{0x55, 0xAA, 0x55, 0xAA};
  struct Case {
    std::string_view what;
    std::function<void()> reload;
    Glyph letter_after;  // the glyph of "A" when the engine has ended
  };
  const Case cases[] = {
      {"the ROM font through the BIOS", [&] { h.machine().video().load_rom_font(0); }, rom['A']},
      {"a font of its own",
       [&] {
         for (int c = 0; c < 256; ++c) font().write_glyph(static_cast<std::uint8_t>(c), other);
       },
       other},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(start("1111"), "00");
    const int beeps = h.front_end().beeps();
    c.reload();
    h.key(keys::character('a')).key(keys::character('b'));
    F<3> function, code;
    F<1> value;
    e.fdgetkey(*st, *F<4>("0000"), *value, *function, *code, *pointer);
    EXPECT_EQ(h.front_end().beeps(), beeps + 1) << c.what;
    EXPECT_EQ(loaded(detail::picture_choice::box_off), pictures::thin_box) << c.what;
    EXPECT_EQ(loaded(detail::picture_choice::circle_on), pictures::thin_circle_dot) << c.what;
    e.fdgetkey(*st, *F<4>("0000"), *value, *function, *code, *pointer);
    EXPECT_EQ(h.front_end().beeps(), beeps + 1) << c.what;
    // The shapes given back at the end are still those found at the start.
    e.fdend(*st);
    EXPECT_EQ(font().read_glyph(0xCA), rom[0xCA]) << c.what;
    EXPECT_EQ(font().read_glyph('A'), c.letter_after) << c.what;
    h.machine().video().load_rom_font(0);
  }
}

TEST_F(Shapes, TheItemInFocusBlinksEveryQuarterSecond) {
  const auto& seen = watch(2);
  h.after(60).key(keys::enter);
  ASSERT_EQ(entry(m, "F020"), "00");
  ASSERT_EQ(seen.size(), 3u);
  const auto t0 = seen[0].t;
  const Seen expected[] = {{t0, detail::picture_choice::slot, pictures::bold_box},
                           {t0 + 25, detail::picture_choice::box_off, pictures::thin_box},
                           {t0 + 50, detail::picture_choice::slot, pictures::bold_box}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].t, expected[i].t) << i;
    EXPECT_EQ(seen[i].cells, expected[i].cells) << i;
    EXPECT_EQ(seen[i].glyphs, expected[i].glyphs) << i;
  }
  EXPECT_EQ(cells(2), detail::picture_choice::box_off);  // the normal look at the end
}

TEST_F(Shapes, CheckingABoxShowsTheTickThenTheCross) {
  const auto& seen = watch(2);
  h.key(keys::space).key(keys::enter);
  ASSERT_EQ(entry(m, "F020"), "00");
  EXPECT_EQ(changes(seen, &Seen::glyphs),
            (std::vector<Picture>{pictures::bold_box, pictures::bold_box_tick, pictures::bold_box_cross}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].t - seen[1].t, 25);  // the tick shows for 25 hundredths
  EXPECT_EQ(cells(2), detail::picture_choice::box_on);
  // Turning it off again plays nothing.
  h.key(keys::space).key(keys::enter);
  const auto t0 = h.clock().monotonic_cs();
  ASSERT_EQ(entry(m, "F020"), "00");
  EXPECT_EQ(h.clock().monotonic_cs(), t0);
  EXPECT_EQ(cells(2), detail::picture_choice::box_off);
}

TEST_F(Shapes, ARadioButtonInFocusShowsItsBoldCircle) {
  const auto& seen = watch(4);
  h.key(keys::space).key(keys::enter);
  ASSERT_EQ(entry(m, "F031"), "00");
  EXPECT_EQ(changes(seen, &Seen::glyphs), (std::vector<Picture>{pictures::bold_circle, pictures::bold_circle_dot}));
  EXPECT_EQ(cells(4), detail::picture_choice::circle_on);
  EXPECT_EQ(cells(3), detail::picture_choice::circle_off);
}

TEST_F(Shapes, FdputvalueJDollarChecksTheBoxWithTheThinTick) {
  struct Case {
    std::string_view before, value;
    bool ticks;
    ChoiceCells after;  // on the screen
  };
  const Case cases[] = {
      {"N", "J$", true, detail::picture_choice::box_on},
      {"N", "J", false, detail::picture_choice::box_off},  // the state only; the caller redraws
      {"N", "J$x", false, detail::picture_choice::box_off},
      {"J", "J$", false, detail::picture_choice::box_off},
  };
  for (const auto& c : cases) {
    find(m, "F020");
    put(m, "N");
    e.fdshowfield(*st, m);
    put(m, c.before);
    const auto& seen = watch(2);
    const auto t0 = h.clock().monotonic_cs();
    put(m, c.value);
    h.front_end().on_present = nullptr;
    EXPECT_EQ(get(m), "J") << c.value;
    EXPECT_EQ(h.clock().monotonic_cs() - t0, c.ticks ? 25 : 0) << c.value;
    ASSERT_EQ(seen.size(), c.ticks ? 1u : 0u) << c.value;
    if (c.ticks) {
      EXPECT_EQ(seen[0].cells, detail::picture_choice::slot);
      EXPECT_EQ(seen[0].glyphs, pictures::thin_box_tick);
    }
    EXPECT_EQ(cells(2), c.after) << c.before << " " << c.value;
  }
}

TEST_F(Shapes, TheTextCursorIsDrawnIntoTheCharacterUnderItAndBlinks) {
  auto mark = [&](std::uint8_t ch, std::uint8_t columns, bool frame = false) {
    Glyph g = rom[ch];
    for (auto& line : g) line |= columns;
    if (frame) g.front() = g.back() = 0xFF;
    return g;
  };
  struct Case {
    std::string_view name;
    bool overwrite;
    std::string_view index;
    bool end_key;
    int col;
    std::uint8_t code;
    Glyph glyph;
  };
  const Case cases[] = {
      {"insert: a bar", false, "01", false, 2, detail::cursor_code, mark('B', 0xC0)},
      {"overwrite: a frame", true, "02", false, 3, detail::cursor_code, mark('C', 0x81, true)},
      {"behind the field", false, "00", true, 5, detail::end_of_field_code, mark('E', 0x01)},
  };
  for (const auto& c : cases) {
    h.machine().keyboard().set_shift_flags(c.overwrite ? platform::pc::shift::insert_lock : 0);
    index = F<2>(c.index);
    if (c.end_key) h.key(keys::end);
    const auto& seen = watch(1, c.col);
    h.after(60).key(keys::enter);
    ASSERT_EQ(entry(m, "F010"), "00") << c.name;
    h.front_end().on_present = nullptr;
    const std::uint8_t own = static_cast<std::uint8_t>("ABCDE"[c.col - 1]);
    EXPECT_EQ(seen.back().cells[0], c.code) << c.name;
    const auto looks = changes(seen, &Seen::cells);
    ASSERT_GE(looks.size(), 3u) << c.name;
    EXPECT_EQ(looks[looks.size() - 3][0], c.code) << c.name;
    EXPECT_EQ(looks[looks.size() - 2][0], own) << c.name;  // 25 hundredths later the cell's own character
    EXPECT_EQ(font().read_glyph(c.code), c.glyph) << c.name;
    EXPECT_EQ(h.text(1, 1, 5), "ABCDE") << c.name;  // the normal look at the end
  }
}

TEST_F(Shapes, ThePointerIsLiftedBeforeTheScreenIsReadAndShownWhileWaiting) {
  h.move(5, 3).key(keys::enter);  // over the corner of the box
  F<3> function, code;
  F<1> value;
  e.fdgetkey(*st, *F<4>("0000"), *value, *function, *code, *pointer);
  EXPECT_EQ(h.ch(5, 3), detail::pointer::left_top);
  EXPECT_EQ(h.ch(5, 4), 0xCD);  // pixel offset 0: the cell to the right keeps its character
  EXPECT_FALSE(h.front_end().last_frame_info().pointer_visible);  // not the driver's pointer
  std::array<std::uint8_t, 4000> image{};
  e.fdgetscreen(*st, image);
  EXPECT_EQ(image[((4 * 80) + 2) * 2], 0xC9);
  EXPECT_EQ(h.ch(5, 3), 0xC9);
}

TEST_F(Shapes, ThePointerFollowsTheMouseToThePixel) {
  // A mouse that reports finer than the cell (the window): from the driver's place after
  // the reset (320, 96) to 5 pixels into column 3 and one driver line into row 5.
  platform::pc::MouseDetail to{21, 33, 21 - 320, (33 - 96) * 2};
  h.front_end().script(
      platform::pc::InputEvent{platform::pc::MouseEvent{platform::pc::MouseAction::move, 0, 5, 3, to}});
  h.key(keys::enter);
  F<3> function, code;
  F<1> value;
  e.fdgetkey(*st, *F<4>("0000"), *value, *function, *code, *pointer);
  // Pixel offset 5: the arrow reaches into the cell to the right, over the ═ of the box.
  EXPECT_EQ(h.ch(5, 3), detail::pointer::left_top);
  EXPECT_EQ(h.ch(5, 4), detail::pointer::right_top);
  EXPECT_EQ(h.ch(6, 3), detail::pointer::left_bottom);
  EXPECT_EQ(h.ch(6, 4), detail::pointer::plain_bottom);
  const detail::FourGlyphs covered{rom[0xC9], rom[0xCD], rom[' '], rom[' ']};
  const auto drawn = detail::draw_arrow(covered, 2, 5);  // scan line 66: row 5, line 2
  EXPECT_EQ(font().read_glyph(detail::pointer::left_top), drawn[detail::quarter::top_left]);
  EXPECT_EQ(font().read_glyph(detail::pointer::right_top), drawn[detail::quarter::top_right]);
}

}  // namespace
}  // namespace forms::testing
