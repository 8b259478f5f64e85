// Start and end of the engine, bounds, environment and screen images.
#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

namespace video = platform::pc::video;

class Start : public EngineTest {};

TEST_F(Start, EveryEntryPointAnswers01BeforeRarevozAndAfterFdend) {
  auto m = mask_of(R"(
    header height 1 width 10
    entry 1,1 "F010" 5 "abc"
    end)");
  // Round 0 calls an engine that was never started, round 1 one that was started and then ended;
  // both must refuse in the same way.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      ASSERT_EQ(start(), "00");
      e.fdend(*st);
      ASSERT_EQ(st.str(), "00");
    }
    // Filled with other characters first, so that the "000" expected in each of the two key fields
    // below can only come from the call.
    F<3> function("123"), code("456");
    F<1> value("x");
    F<4> t("0000");
    const auto screen = h.screen();
    // A status no call returns: without it a "01" left from earlier would hide a call that does
    // not set the status.
    st = F<2>("xx");
    e.fdgetkey(*st, *t, *value, *function, *code, *pointer);
    EXPECT_EQ(st.str(), "01");
    EXPECT_EQ(function.str() + code.str(), "000000");
    const std::vector<std::function<void()>> calls = {
        [&] { e.fdend(*st); },
        [&] { e.fd2ndend(*st); },
        [&] { e.fdshowform(*st, *pos, m); },
        [&] { e.fdfindstart(*st); },
        [&] { e.fdfindnext(*st, *pos, m, *name, *kind); },
        [&] { e.fdhidescreen(*st); },
        [&] { e.fdstartenv(*st); },
        [&] { e.fdchoice(*st, *t, *F<512>("007112010101Ja#Nein"), *F<2>("00")); },
        [&] { entry(m, "F010"); },
    };
    // The lambdas hold the fixture's status by reference, so presetting it here reaches each call,
    // and the message names the call by its index and the round.
    for (std::size_t i = 0; i < calls.size(); ++i) {
      st = F<2>("xx");
      calls[i]();
      EXPECT_EQ(st.str(), "01") << "call " << i << " round " << round;
    }
    // The picture was taken at the start of the round, so none of the refused calls may have drawn
    // anything.
    EXPECT_EQ(h.screen(), screen);
  }
}

TEST_F(Start, RarevozSavesTheScreenAndFdendRestoresIt) {
  auto& v = h.machine().video();
  // Marks the top left cell of page 0. After the start the same character is expected on page 2,
  // where the engine keeps the screen it found.
  v.page(0)[0] = 'A';
  v.set_cursor(0, {4, 9});
  v.set_cursor_shape({6, 7});
  ASSERT_EQ(start("1010"), "00");
  EXPECT_EQ(v.page(2)[0], 'A');
  EXPECT_FALSE(v.blink());
  EXPECT_TRUE(v.cursor_shape().hidden());  // the engine shows its own cursor
  EXPECT_EQ(v.mode(), video::mode_colour_text);
  EXPECT_EQ(h.machine().mouse().sensitivity().v, 50);

  // The form's frame covers the marked cell, so the "A" read after the end must come from the
  // saved screen.
  auto m = mask_of(R"(
      header height 3 width 10 flags 0x40 attribute 0x1f frame double
      end)");
  ASSERT_EQ(show(m), "00");
  // Moved away from row 4, column 9, so that the position checked after the end is a restored one
  // and not one merely left alone.
  v.set_cursor(0, {20, 1});
  e.fdend(*st);
  EXPECT_EQ(st.str(), "00");
  EXPECT_EQ(h.row(1).substr(0, 1), "A");
  EXPECT_EQ(v.active_page(), 0);
  EXPECT_TRUE(v.blink());
  EXPECT_EQ(v.cursor_shape(), (platform::pc::CursorShape{6, 7}));
  EXPECT_EQ(v.cursor(0), (platform::pc::CursorPos{4, 9}));
  // The first call has already ended the engine, so a second one is refused like a call before the
  // start.
  e.fdend(*st);
  EXPECT_EQ(st.str(), "01");
}

TEST_F(Start, RarevozAgainRestoresTheCursorAndSavesTheScreenAnew) {
  auto& v = h.machine().video();
  v.set_cursor(0, {4, 9});
  v.set_cursor_shape({6, 7});
  ASSERT_EQ(start("1010"), "00");
  auto first = mask_of(R"(
      header height 1 width 5
      text 1,1 "Hallo"
      end)");
  ASSERT_EQ(show(first), "00");
  // The cursor now differs from the place the first start found, which shows that the second start
  // puts it back.
  v.set_cursor(0, {20, 1});
  // Started again with no fdend in between: the cursor goes back to where it was before the first
  // start, but the screen is saved as it stands, with "Hallo" on it.
  ASSERT_EQ(start("1010"), "00");
  EXPECT_EQ(v.cursor(0), (platform::pc::CursorPos{4, 9}));
  EXPECT_EQ(v.page(2)[0], 'H');  // the screen found by the second start
  auto second = mask_of(R"(
      header height 1 width 5
      text 1,1 "Welt!"
      end)");
  ASSERT_EQ(show(second), "00");
  // Gives back the screen of the second start, so "Hallo" returns and not the screen from before
  // the first.
  e.fdend(*st);
  EXPECT_EQ(h.text(1, 1, 5), "Hallo");
  EXPECT_EQ(v.cursor(0), (platform::pc::CursorPos{4, 9}));
  EXPECT_EQ(v.cursor_shape(), (platform::pc::CursorShape{6, 7}));
}

TEST_F(Start, Fd2ndendKeepsTheScreenAndTheCursorPosition) {
  auto& v = h.machine().video();
  ASSERT_EQ(start("1010"), "00");
  auto m = mask_of(R"(
      header height 3 width 10 flags 0x40 attribute 0x1f frame double
      end)");
  ASSERT_EQ(show(m), "00");
  // Unlike fdend, this ending must leave both the form and this position as they are; only the
  // hidden cursor becomes visible again.
  v.set_cursor(0, {7, 7});
  e.fd2ndend(*st);
  EXPECT_EQ(st.str(), "00");
  EXPECT_EQ(h.text(1, 1, 3), "╔══");
  EXPECT_EQ(v.cursor(0), (platform::pc::CursorPos{7, 7}));
  EXPECT_FALSE(v.cursor_shape().hidden());
  EXPECT_FALSE(e.initialised());
}

TEST_F(Start, FdexpWaitsTwoSecondsThenEnds) {
  ASSERT_EQ(start("1010"), "00");
  auto m = mask_of(R"(
      header height 3 width 10 flags 0x40 attribute 0x1f frame double
      end)");
  ASSERT_EQ(show(m), "00");
  const auto t0 = h.machine().time_of_day_cs();
  e.fdexp();
  // The clock counts hundredths of a second, so two seconds are 200.
  EXPECT_EQ(h.machine().time_of_day_cs() - t0, 200);
  EXPECT_FALSE(e.initialised());
  // The frame is gone from the top left corner: this way of ending restores the screen as fdend
  // does.
  EXPECT_EQ(h.text(1, 1, 3), "   ");
}

TEST_F(Start, WithoutAMouseDriverOptionByte3BecomesZero) {
  platform::frontends::headless::Options o;
  o.mouse = false;
  platform::frontends::headless::Headless nomouse(o);
  // The fixture's machine has a mouse, so this test needs a machine and an engine of its own; only
  // the status field is shared.
  Rarevoz engine(nomouse.machine());
  F<4> options("1010");
  engine.rarevoz(*st, *options);
  EXPECT_EQ(st.str(), "00");
  // The third character is written back into the caller's options: "1010" comes back as "1000",
  // and the start still succeeds.
  EXPECT_EQ(options.str(), "1000");
}

TEST_F(Start, TheMouseIsResetInTheDriversGraphicsMode) {
  ASSERT_EQ(start("1010"), "00");
  EXPECT_TRUE(h.machine().mouse().installed());
  EXPECT_EQ(h.machine().video().mode(), video::mode_colour_text);  // the mode byte is back
  // With a driver present the options come back unchanged, the third character included.
  EXPECT_EQ(opts.str(), "1010");
}

TEST_F(Start, VideoModes) {
  struct Case {
    std::uint8_t mode;
    std::string_view options;
    std::string_view status;
  };
  // Mode 0x13 is refused with "1010" but accepted with "0010", so the first option character
  // decides whether such a mode can be used.
  const Case cases[] = {
      {video::mode_colour_text, "1010", "00"},
      {video::mode_bw_text, "1010", "00"},
      {video::mode_mono_text, "1011", "00"},
      {0x13, "1010", "10"},
      {0x13, "0010", "00"},
      {0x01, "1010", "10"},
  };
  for (const auto& c : cases) {
    // A fresh machine for each case, so that neither the mode nor a started engine carries over to
    // the next.
    platform::frontends::headless::Headless m;
    m.machine().video().set_mode(c.mode);
    Rarevoz engine(m.machine());
    F<4> options(c.options);
    engine.rarevoz(*st, *options);
    EXPECT_EQ(st.str(), c.status) << int{c.mode};
    EXPECT_EQ(engine.initialised(), c.status == "00") << int{c.mode};
  }
}

TEST_F(Start, AMonochromeAdapterDrawsThroughTheBios) {
  auto& v = h.machine().video();
  v.set_mode(video::mode_mono_text);
  ASSERT_EQ(start("1011"), "00");
  EXPECT_FALSE(v.cursor_shape().hidden());  // BIOS output keeps the hardware cursor
  auto m = mask_of(R"(
      header height 1 width 5
      text 1,1 "Hallo"
      end)");
  // Position "0301" is row 3, column 1, counted from 1.
  ASSERT_EQ(show(m, "0301"), "00");
  EXPECT_EQ(h.text(3, 1, 5), "Hallo");
  // Cursor positions count from 0: row 3 is 2, and column 4 is the cell of the fifth and last
  // letter.
  EXPECT_EQ(v.cursor(0), (platform::pc::CursorPos{2, 4}));  // the BIOS cursor went along
}

TEST_F(Start, FdsetbouStoresBoundsEvenWhenItRefusesThem) {
  ASSERT_EQ(start(), "00");
  e.fdsetbou(*st, *F<4>("2599"));
  EXPECT_EQ(st.str(), "03");
  // 99 columns: a mask of width 90 at column 5 now fits.
  auto m = mask_of(R"(
      header height 1 width 80
      text 1,1 "x"
      end)");
  // The mask compiler accepts widths only up to 80, so the width byte is changed after compiling.
  // From column 5 the mask reaches column 5 + 90 - 1 = 94, within the 99.
  m[mask::header::width] = 90;
  EXPECT_EQ(show(m, "0105"), "00");
  e.fdsetbou(*st, *F<4>("2080"));
  EXPECT_EQ(st.str(), "00");
  // One row more than the bound of 20 just set, so showing it even at row 1 is refused with "04".
  auto tall = mask_of(R"(
      header height 21 width 10
      end)");
  EXPECT_EQ(show(tall, "0101"), "04");
}

TEST_F(Start, TheEnvironmentIsReadStringByString) {
  platform::frontends::headless::Options o;
  // The middle string is longer than the 128 characters of the line field, so it must come back
  // cut to 128.
  o.environment = {"FDDISP=BIOS", std::string(140, 'x'), "FDGRAPH=TRUE"};
  platform::frontends::headless::Headless env(o);
  Rarevoz engine(env.machine());
  engine.rarevoz(*st, *opts);
  F<128> line;
  // Reading before fdstartenv has begun a pass is answered with "06".
  engine.fdreadenv(*st, *line);
  EXPECT_EQ(st.str(), "06");
  // A successful fdstartenv leaves the status alone, so the loop below would not run with the "06"
  // still in it.
  st = F<2>("00");
  engine.fdstartenv(*st);
  std::vector<std::string> got;
  // The limit of ten turns makes a status that never changes fail the test and not hang it.
  for (int i = 0; i < 10 && st.str() == "00"; ++i) {
    engine.fdreadenv(*st, *line);
    if (st.str() == "00") got.push_back(line.trimmed());
  }
  EXPECT_EQ(st.str(), "05");
  EXPECT_EQ(got, (std::vector<std::string>{"FDDISP=BIOS", std::string(128, 'x'), "FDGRAPH=TRUE"}));
  // Once the end was reported with "05", a further read counts as not started again and blanks the
  // line.
  engine.fdreadenv(*st, *line);
  EXPECT_EQ(st.str(), "06");
  EXPECT_EQ(line.trimmed(), "");
  // On success the status stays as the caller left it.
  st = F<2>("xx");
  engine.fdstartenv(*st);
  engine.fdreadenv(*st, *line);
  EXPECT_EQ(st.str(), "xx");
}

TEST_F(Start, ScreenImagesCopyPageZero) {
  ASSERT_EQ(start(), "00");
  auto m = mask_of(R"(
      header height 1 width 5
      colour 0x4e
      text 1,1 "Hallo"
      end)");
  ASSERT_EQ(show(m, "1001"), "00");
  // 25 rows of 80 cells, two bytes each: the character, then its attribute.
  std::array<std::uint8_t, 4000> image{};
  e.fdgetscreen(*st, image);
  EXPECT_EQ(st.str(), "00");
  // Row 10, column 1 begins after nine rows of 160 bytes, at offset 1440.
  EXPECT_EQ(image[9 * 160], 'H');
  EXPECT_EQ(image[9 * 160 + 1], 0x4E);
  image[0] = 'Z';
  e.fdputscreen(*st, image);
  EXPECT_EQ(h.text(1, 1, 1), "Z");
}

TEST_F(Start, WithoutVideoMemoryScreenImagesDoNothing) {
  h.machine().video().set_mode(0x13);
  ASSERT_EQ(start("0010"), "00");
  std::array<std::uint8_t, 4000> image{};
  // A pattern that neither a blank nor a cleared screen would give, so an untouched image can be
  // told from a copied one.
  image.fill(0xAA);
  e.fdgetscreen(*st, image);
  EXPECT_EQ(st.str(), "00");
  EXPECT_EQ(image[0], 0xAA);
}

}  // namespace
}  // namespace forms::testing
