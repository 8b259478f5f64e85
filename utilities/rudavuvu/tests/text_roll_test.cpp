// RUDAVUVU and RODEZUZ1: the calibration, the glyphs rolled on an adapter with a
// character generator and given back, and the cells rolled where there is none.
#include "utilities/rudavuvu/text_roll.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "forms/engine/rarevoz.h"
#include "forms/engine/tests/glyph_table.h"
#include "platform/headless/headless.h"
#include "tools/maskc/maskc.h"

namespace utilities {
namespace {

using forms::testing::GlyphTable;
using Glyph = forms::testing::Glyph;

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

struct Font {
  GlyphTable font;
};

// A screen with the company name in codes at row 6, column 30, drawn hidden as the
// maker window does, and below it a code whose table entry is a blank.
class TextRoll : protected Font, public ::testing::Test {
 protected:
  explicit TextRoll(bool vga) : h(options(vga ? &font : nullptr)), e(h.machine()) {
    register_text_roll(h.machine(), e);
  }
  static platform::headless::Options options(GlyphTable* font) {
    platform::headless::Options o;
    if (font != nullptr) {
      o.adapter = platform::AdapterKind::vga;
      o.character_generator = font;
    }
    return o;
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

  platform::headless::Headless h;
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
  OnAnAdapterWithGlyphs() : TextRoll(true) {}
};

// Line i of a glyph after `up` steps up and then `down` steps down.
Glyph turned(const Glyph& g, int up, int down) {
  Glyph out{};
  for (int i = 0; i < 16; ++i)
    out[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(((i + up - down) % 16 + 16) % 16)];
  return out;
}

TEST_F(OnAnAdapterWithGlyphs, RollsTheCodesGlyphsThreeTimesAndGivesThemBack) {
  struct Write {
    Glyph glyph;
    std::uint8_t visible_page;
    std::int64_t t;
  };
  std::array<std::vector<Write>, 15> writes;  // by code
  font.on_write = [&](std::uint8_t code, const Glyph& g) {
    if (code >= 1 && code <= 14) writes[code].push_back({g, h.machine().video().active_page(), now()});
  };
  const auto t0 = now();
  call(rudavuvu_name);
  for (std::uint8_t code = 1; code <= 14; ++code) {
    const auto& w = writes[code];
    ASSERT_EQ(w.size(), 1u + 3 * 32 + 1) << int(code);
    const Glyph letter = GlyphTable::standard(static_cast<std::uint8_t>(rudavuvu_table[code - 1]));
    EXPECT_EQ(w[0].glyph, letter) << int(code);
    EXPECT_EQ(w[0].visible_page, 1) << "the letters are in place before the screen is shown";
    for (int pass = 0; pass < 3; ++pass) {
      for (int s = 1; s <= 32; ++s) {
        const auto& step = w[static_cast<std::size_t>(pass * 32 + s)];
        EXPECT_EQ(step.glyph, turned(letter, std::min(s, 16), std::max(s - 16, 0)))
            << int(code) << " pass " << pass << " step " << s;
        EXPECT_EQ(step.visible_page, 0);
      }
    }
    EXPECT_EQ(w.back().glyph, GlyphTable::standard(code)) << "the former glyph back";
    // 32 steps of 6, 12 and 25 milliseconds.
    EXPECT_EQ(w[1].t, t0);
    EXPECT_EQ(w[1 + 32].t, t0 + 20);
    EXPECT_EQ(w[1 + 64].t, t0 + 60);
    EXPECT_EQ(w.back().t, t0 + 140);
  }
  EXPECT_EQ(h.front_end().beeps(), 3);
  for (std::uint8_t code = 1; code <= 14; ++code) EXPECT_EQ(font.read_glyph(code), GlyphTable::standard(code));
}

TEST_F(OnAnAdapterWithGlyphs, EachCodeShowsItsTableCharacter) {
  for (const auto& [name, table] : {std::pair{rudavuvu_name, rudavuvu_table}, {rodezuz1_name, rodezuz1_table}}) {
    std::array<Glyph, 15> first{};
    std::array<bool, 15> seen{};
    font.on_write = [&](std::uint8_t code, const Glyph& g) {
      if (code >= 1 && code <= 14 && !seen[code]) first[code] = g, seen[code] = true;
    };
    call(name);
    for (std::uint8_t code = 1; code <= 14; ++code)
      EXPECT_EQ(first[code], GlyphTable::standard(static_cast<std::uint8_t>(table[code - 1])))
          << name << " code " << int(code);
  }
  // The digit 1 of the date line twice; the blanks of the company table show blank.
  EXPECT_EQ(rodezuz1_table[4 - 1], '1');
  EXPECT_EQ(rodezuz1_table[11 - 1], '1');
  EXPECT_EQ(rudavuvu_table.substr(9), "     ");
}

class InTheTerminal : public TextRoll {
 protected:
  InTheTerminal() : TextRoll(false) {}
};

TEST_F(InTheTerminal, TheCodedCellsRollTheLettersInStep) {
  std::vector<std::string> frames;  // row 6 from column 30, and the cell below
  bool codes_seen = false;
  h.front_end().on_present = [&](const platform::Frame& f, std::int64_t) {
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
