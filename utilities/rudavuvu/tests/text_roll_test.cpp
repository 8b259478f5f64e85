// RUDAVUVU and RODEZUZ1: the calibration, the glyphs rolled on an adapter with a
// character generator and given back, and the cells rolled where there is none.
#include "utilities/rudavuvu/text_roll.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "forms/engine/rarevoz.h"
#include "forms/maskc/maskc.h"
#include "platform/frontends/headless/headless.h"

namespace utilities {
namespace {

using Glyph = platform::pc::CharacterGenerator::Glyph;

TEST(Calibration, CountsTheLoopsOfATenthOfASecond) {
  struct Case {
    std::uint32_t start, end;
    std::uint32_t elapsed, per_tenth, step_wait;
  };
  const Case cases[] = {
      {1000, 1000, 0, 1000000, 62500},  // too fast to measure: the dividend itself
      {1000, 1001, 1, 1000000, 62500},  // one tick of the clock
      {1000, 1003, 3, 333330, 20833},   // integer division before the factor 10
      {1000, 1005, 5, 200000, 12500},   // a clock of 5-hundredth ticks
      {0, 100000, 100000, 10, 0},       // very slow: the step waits nothing
      {0, 100001, 100001, 0, 0},        // slower still
      {8639990, 5, 4286327311u, 0, 0},  // past midnight: no waiting at all
      {8639999, 8639999, 0, 1000000, 62500},
  };
  for (const auto& c : cases) {
    const auto got = calibrate(c.start, c.end);
    EXPECT_EQ(got.elapsed_cs, c.elapsed) << c.start << " -> " << c.end;
    EXPECT_EQ(got.per_tenth, c.per_tenth) << c.start << " -> " << c.end;
    EXPECT_EQ(got.step_wait, c.step_wait) << c.start << " -> " << c.end;
  }
}

TEST(Calibration, TheLoopsAreSleptAsTheTimeTheyStandFor) {
  // A pass of 32 steps at C, 2C and 4C loops: 0.2, 0.4 and 0.8 seconds.
  for (const auto& [per_tenth, step] : {std::pair{1000000u, 62500u}, {200000u, 12500u}, {333330u, 20833u}}) {
    LoopClock clock(per_tenth);
    std::vector<std::int64_t> pass_cs;
    for (std::uint32_t wait = step; pass_cs.size() < 3; wait *= 2) {
      std::int64_t sum = 0;
      for (int s = 0; s < 32; ++s) sum += clock.wait_cs(wait);
      pass_cs.push_back(sum);
    }
    EXPECT_NEAR(pass_cs[0], 20, 1) << per_tenth;
    EXPECT_NEAR(pass_cs[1], 40, 1) << per_tenth;
    EXPECT_NEAR(pass_cs[2], 80, 1) << per_tenth;
  }
  LoopClock full_speed(0);
  EXPECT_EQ(full_speed.wait_cs(62500), 0);
}

// A screen with the company name in codes at row 6, column 30, drawn hidden as the
// maker window does, and below it a code whose table entry is a blank.
class TextRoll : public ::testing::Test {
 protected:
  explicit TextRoll(platform::pc::AdapterKind adapter)
      : h(platform::frontends::headless::Options{.adapter = adapter}), e(h.machine()) {
    register_text_roll(h.machine(), e);
  }
  void SetUp() override {
    std::array<char, 2> st{};
    std::array<char, 4> opts{'1', '1', '1', '1'}, pos{'0', '6', '3', '0'};
    e.rarevoz(st, opts);
    ASSERT_EQ(std::string(st.begin(), st.end()), "00");
    e.fdhidescreen(st);
    e.fdshowform(st, pos, mask);
    ASSERT_EQ(std::string(st.begin(), st.end()), "00");
  }
  void call(std::string_view name) { ASSERT_TRUE(h.machine().programs().call(name)); }
  [[nodiscard]] std::int64_t now() { return h.clock().monotonic_cs(); }

  platform::frontends::headless::Headless h;
  forms::Rarevoz e;
  std::vector<std::uint8_t> mask = forms::maskc::compile_or_die(R"(
      header height 2 width 14
      colour 0x1e
      entry 1,1 "F010" "\x01\x02\x03\x03\x04\x05\x06\x07 \x08\x02\x01\x09\x03"
      text 2,1 "\x0A"
      end)");
};

class OnAnAdapterWithGlyphs : public TextRoll {
 protected:
  OnAnAdapterWithGlyphs() : TextRoll(platform::pc::AdapterKind::vga) {}
  [[nodiscard]] Glyph glyph(std::uint8_t code) { return h.front_end().character_generator()->read_glyph(code); }
  [[nodiscard]] static Glyph rom(std::uint8_t code) {
    static const platform::pc::CharacterGenerator font;
    return font.read_glyph(code);
  }
  // What each frame showed: the visible page and the glyphs of codes 1 to 14.
  struct Seen {
    std::int64_t t;
    std::uint8_t page;
    std::array<Glyph, 14> glyphs;
  };
  const std::vector<Seen>& watch() {
    h.front_end().on_present = [this](const platform::pc::Frame&, std::int64_t now) {
      Seen s{now, h.machine().video().active_page(), {}};
      for (std::uint8_t k = 0; k < 14; ++k) s.glyphs[k] = glyph(static_cast<std::uint8_t>(k + 1));
      seen_.push_back(s);
    };
    return seen_;
  }
  std::vector<Seen> seen_;
};

// A glyph after `s` steps of a pass (1..32): up by one scan line in each of the first 16,
// down by one in each of the others.
Glyph turned(const Glyph& g, int s) {
  const int shift = s <= 16 ? s : 32 - s;
  Glyph out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = g[(i + static_cast<std::size_t>(shift)) % 16];
  return out;
}

TEST_F(OnAnAdapterWithGlyphs, RollsTheCodesGlyphsThreeTimesAndGivesThemBack) {
  const auto& seen = watch();
  const auto t0 = now();
  call(rudavuvu_name);
  // A step waits 6.25 ms in the first pass, 12.5 and 25 in the others; a frame is shown
  // after each step that completes another hundredth of a second.
  std::vector<int> steps;
  std::int64_t waited_us = 0;
  for (const std::int64_t step_us : {6250, 12500, 25000}) {
    for (int s = 1; s <= 32; ++s) {
      const std::int64_t before = waited_us / 10000;
      waited_us += step_us;
      if (waited_us / 10000 > before) steps.push_back(s);
    }
  }
  ASSERT_EQ(seen.size(), steps.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].page, 0) << "the caller's hidden drawing is shown";
    for (std::uint8_t k = 0; k < 14; ++k) {
      const Glyph letter = rom(static_cast<std::uint8_t>(rudavuvu_table[k]));
      ASSERT_EQ(seen[i].glyphs[k], turned(letter, steps[i])) << "code " << k + 1 << ", frame " << i;
    }
  }
  EXPECT_EQ(seen[20].t, t0 + 20);  // the second pass starts after 32 x 6.25 ms
  EXPECT_EQ(seen[52].t, t0 + 60);  // the third after 32 x 12.5 ms more
  EXPECT_EQ(now(), t0 + 140);
  EXPECT_EQ(h.front_end().beeps(), 3);
  for (std::uint8_t code = 1; code <= 14; ++code) EXPECT_EQ(glyph(code), rom(code)) << "the former glyph back";
}

TEST_F(OnAnAdapterWithGlyphs, EachCodeShowsItsTableCharacter) {
  for (const auto& [name, table] : {std::pair{rudavuvu_name, rudavuvu_table}, {rodezuz1_name, rodezuz1_table}}) {
    seen_.clear();
    const auto& seen = watch();
    call(name);
    ASSERT_FALSE(seen.empty());
    for (std::uint8_t k = 0; k < 14; ++k)  // the first frame shows the second step
      EXPECT_EQ(seen[0].glyphs[k], turned(rom(static_cast<std::uint8_t>(table[k])), 2)) << name << " code " << k + 1;
  }
  // The digit 1 of the date line twice; the blanks of the company table show blank.
  EXPECT_EQ(rodezuz1_table[4 - 1], '1');
  EXPECT_EQ(rodezuz1_table[11 - 1], '1');
  EXPECT_EQ(rom(' '), Glyph{});
  EXPECT_EQ(rudavuvu_table.substr(9), "     ");
}

class InTheTerminal : public TextRoll {
 protected:
  InTheTerminal() : TextRoll(platform::pc::AdapterKind::none) {}
};

TEST_F(InTheTerminal, TheCodedCellsRollTheLettersInStep) {
  std::vector<std::string> frames;  // row 6 from column 30, and the cell below
  bool codes_seen = false;
  h.front_end().on_present = [&](const platform::pc::Frame& f, std::int64_t) {
    for (std::size_t i = 0; i < f.cells.size(); i += 2) codes_seen |= f.cells[i] >= 1 && f.cells[i] <= 14;
    std::string row;
    for (int c = 0; c < 14; ++c) row.push_back(static_cast<char>(f.cells[((5 * 80) + 29 + c) * 2]));
    row.push_back(static_cast<char>(f.cells[((6 * 80) + 29) * 2]));
    frames.push_back(row);
  };
  const auto t0 = now();
  call(rudavuvu_name);
  EXPECT_FALSE(codes_seen) << "a code showed as itself";
  ASSERT_FALSE(frames.empty());
  std::string first_letter;  // the T at column 30, change by change
  for (const auto& f : frames) {
    EXPECT_EQ(f[2], f[3]) << "the three N roll in step";
    EXPECT_EQ(f[2], f[13]);
    EXPECT_EQ(f[0], f[11]);  // the two T
    EXPECT_EQ(f[8], ' ');    // blanks stay blanks
    EXPECT_EQ(f[14], ' ');   // a code whose table entry is a blank
    if (first_letter.empty() || first_letter.back() != f[0]) first_letter.push_back(f[0]);
  }
  const std::string up = "\xDF\xDC"
                         "T",
                    down =
                        "\xDC\xDF"
                        "T";  // ▀ ▄ T, ▄ ▀ T
  EXPECT_EQ(first_letter, "T" + up + down + up + down + up + down);
  EXPECT_EQ(frames.back().substr(0, 14), "TANNHOLM DATEN");
  EXPECT_EQ(h.front_end().beeps(), 3);
  EXPECT_EQ(now() - t0, 140);
  // The cells hold their codes again for the caller to overwrite.
  EXPECT_EQ(h.ch(6, 30), 1);
  EXPECT_EQ(h.ch(6, 43), 3);
  EXPECT_EQ(h.ch(7, 30), 10);
}

TEST_F(InTheTerminal, WithoutATextScreenNothingHappens) {
  std::array<char, 2> st{};
  e.fdend(st);
  h.machine().video().set_mode(0x12);  // 640 x 480 graphics
  const auto t0 = now();
  call(rudavuvu_name);
  EXPECT_EQ(h.front_end().beeps(), 0);
  EXPECT_EQ(now(), t0);
}

}  // namespace
}  // namespace utilities
