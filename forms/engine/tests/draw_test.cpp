// Drawing: windows, boxes, shadows, buttons, numbers, choice items, the fit check,
// hidden drawing and the two output paths.
#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

using mask::box_flags::edges_3d;
using mask::box_flags::filled;
using mask::box_flags::shadow;
using mask::box_flags::shadow_alt;
using mask::box_flags::sunken;

class Draw : public EngineTest {
 protected:
  // The first option character picks the output path: "1010" draws directly and "0010" goes
  // through the BIOS, a difference that the comparison of both paths further down relies on. A
  // failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(start("1010"), "00"); }
  // Fills the screen with dots in 0x1E, so that shadows have something to recolour.
  void background() {
    auto page = h.machine().video().page(0);
    for (std::size_t i = 0; i < page.size(); i += 2) {
      page[i] = '.';
      page[i + 1] = 0x1E;
    }
  }
};

TEST_F(Draw, AWindowIsAFilledBoxInTheHeaderAttribute) {
  background();
  // Record positions count from 1 within the window: with the origin at row 3, column 5, the text
  // at 2,3 lands on row 3+2-1 = 4, column 5+3-1 = 7. The reads take 14 cells for a window of 12,
  // so a dot on either side shows that nothing was drawn beside it.
  auto m = mask_of(R"(
      header height 4 width 12 flags 0x40 attribute 0x70 frame double
      colour 0x74
      text 2,3 "Datei"
      end)");
  ASSERT_EQ(show(m, "0305"), "00");
  EXPECT_EQ(h.text(3, 4, 14), ".╔══════════╗.");
  EXPECT_EQ(h.text(4, 4, 14), ".║ Datei    ║.");
  EXPECT_EQ(h.text(5, 4, 14), ".║          ║.");
  EXPECT_EQ(h.text(6, 4, 14), ".╚══════════╝.");
  EXPECT_EQ(h.attrs(4, 5, 4), "70 70 74 74");
  EXPECT_EQ(h.text(7, 5, 1), ".");
}

// An edge keeps the background in the high four bits of the attribute and changes the foreground
// alone: 0x70 gives 0x7F for the lit sides and 0x78 for the dark ones. A sunken box uses the same
// two attributes with their places exchanged.
TEST_F(Draw, ThreeDEdgesAreDerivedFromTheBackground) {
  struct Case {
    std::uint8_t attr;
    std::uint8_t light;
    std::uint8_t dark;
  };
  // Background 1: 9 and 0; 7: 15 and 8; 8: 7 and 0; 0: 8 and 0; 12: 15 and 4.
  const Case cases[] = {
      {0x1E, 0x19, 0x10}, {0x70, 0x7F, 0x78}, {0x8E, 0x87, 0x80}, {0x07, 0x08, 0x00}, {0xC0, 0xCF, 0xC4}};
  for (const auto& c : cases) {
    for (bool in : {false, true}) {
      const std::uint8_t flags = edges_3d | filled | (in ? sunken : 0);
      auto m =
          mask_of(format("header height 5 width 10\n"
                         "colour %d\n"
                         "box 1,1 height 3 width 6 frame single flags %d\n"
                         "end",
                         c.attr, flags));
      ASSERT_EQ(show(m), "00");
      const std::uint8_t lit = in ? c.dark : c.light;
      const std::uint8_t shade = in ? c.light : c.dark;
      auto hex = [](std::initializer_list<std::uint8_t> v) {
        std::string s;
        for (auto a : v) {
          char b[4];
          std::snprintf(b, sizeof b, "%02x", a);
          s += (s.empty() ? "" : " ") + std::string(b);
        }
        return s;
      };
      const auto ctx = ::testing::Message() << "attr " << int{c.attr} << " sunken " << in;
      // Top: light, right corner dark; middle: light, fill, dark; bottom: left corner light.
      EXPECT_EQ(h.attrs(1, 1, 6), hex({lit, lit, lit, lit, lit, shade})) << ctx;
      EXPECT_EQ(h.attrs(2, 1, 6), hex({lit, c.attr, c.attr, c.attr, c.attr, shade})) << ctx;
      EXPECT_EQ(h.attrs(3, 1, 6), hex({lit, shade, shade, shade, shade, shade})) << ctx;
    }
  }
}

TEST_F(Draw, AnUnfilledBoxKeepsWhatWasInside) {
  background();
  auto m = mask_of(R"(
      header height 5 width 10
      box 1,1 height 4 width 5
      end)");
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(h.text(1, 1, 6), "┌───┐.");
  EXPECT_EQ(h.text(2, 1, 6), "│...│.");
  EXPECT_EQ(h.text(4, 1, 6), "└───┘.");
  EXPECT_EQ(h.attrs(2, 1, 5), "07 1e 1e 1e 07");
}

// This kind of shadow changes attributes and leaves characters alone. On the right it is up to two
// columns wide and starts one row below the top of the box; below the box it starts two columns
// in. For the box at column 10 the bottom shadow covers columns 12 to 41.
TEST_F(Draw, RecolouredShadowsStayOnTheScreen) {
  struct Case {
    int col;  // left column of a 30-wide box
    std::uint8_t flags;
    int row;
    std::string_view right;                // attributes of the two columns right of the box on its second row
    std::string_view below;                // attributes of row + 3 from the box's column + 1 on
    std::string_view below_end = "08 1e";  // the last shadow cell of that row and the one after
  };
  const Case cases[] = {
      {10, shadow, 5, "08 08", "1e 08 08"},
      {10, shadow | shadow_alt, 5, "80 80", "1e 80 80", "80 1e"},
      {50, shadow, 5, "08", ""},      // ends at column 79: one shadow column
      {51, shadow, 5, "", ""},        // ends at column 80: none
      {10, shadow, 23, "08 08", ""},  // last screen row: no bottom row
  };
  for (const auto& c : cases) {
    background();
    auto m =
        mask_of(format("header height 25 width 80\n"
                       "colour 0x70\n"
                       "box %d,%d height 3 width 30 flags %d\n"
                       "end",
                       c.row, c.col, c.flags | filled));
    ASSERT_EQ(show(m), "00");
    const int right = c.col + 30;
    // Number of shadow columns, taken from the length of the expected string: "08 08" has 5
    // characters and gives (5+1)/3 = 2, "08" gives 1 and the empty string 0.
    const int k = static_cast<int>((c.right.size() + 1) / 3);
    const auto ctx = ::testing::Message() << "col " << c.col << " row " << c.row;
    if (k > 0) {
      EXPECT_EQ(h.attrs(c.row + 1, right, k), c.right) << ctx;
    }
    EXPECT_EQ(h.attr(c.row, right), right <= 80 ? 0x1E : 0x70) << ctx;  // the top row casts none
    if (right + k <= 80) {
      EXPECT_EQ(h.attr(c.row + 1, right + k), 0x1E) << ctx;
    }
    if (!c.below.empty()) {
      EXPECT_EQ(h.attrs(c.row + 3, c.col + 1, 3), c.below) << ctx;
      EXPECT_EQ(h.attrs(c.row + 3, right + k - 1, 2), c.below_end) << ctx;
    }
    EXPECT_EQ(h.text(c.row + 1, right, k), std::string(static_cast<std::size_t>(k), '.')) << ctx;
  }
}

// Here the shadow replaces characters too. The first box covers rows 2 to 4 and columns 3 to 7, so
// column 8 gets a lower half block beside the top row and full blocks below it, and row 5 gets
// upper half blocks in columns 4 to 8. The attribute keeps background 1 of 0x1E with foreground 0,
// which makes 0x10.
TEST_F(Draw, HalfBlockShadowsBlackenTheForeground) {
  background();
  auto m = mask_of(R"(
      header height 25 width 80
      colour 0x70
      box 2,3 height 3 width 5 flags 0x50  # half-block shadow, filled
      end)");
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(h.text(2, 3, 6), "┌───┐▄");
  EXPECT_EQ(h.text(3, 3, 6), "│   │█");
  EXPECT_EQ(h.text(4, 3, 6), "└───┘█");
  EXPECT_EQ(h.text(5, 3, 7), ".▀▀▀▀▀.");
  EXPECT_EQ(h.attrs(5, 3, 7), "1e 10 10 10 10 10 1e");
  EXPECT_EQ(h.attr(2, 8), 0x10);
  // At the right screen edge there is no column for it, and the bottom row is one shorter.
  background();
  auto edge = mask_of(R"(
      header height 25 width 80
      colour 0x70
      box 2,76 height 3 width 5 flags 0x50
      end)");
  ASSERT_EQ(show(edge), "00");
  EXPECT_EQ(h.text(5, 76, 5), ".▀▀▀▀");
}

TEST_F(Draw, ButtonsAreRaisedAndFdbutdownPressesThem) {
  auto m = mask_of(R"(
      header height 6 width 30
      colour 0x70
      button 1,1 "#ESC" "Ende"
      button 1,10 "#CR" " OK " state 1
      button 4,1 "#F1" "Hilfe" state 0x08  # with a shadow
      end)");
  ASSERT_EQ(show(m, "0101"), "00");
  EXPECT_EQ(h.text(1, 1, 15), "┌────┐   ╔════╗");
  EXPECT_EQ(h.text(2, 1, 15), "│Ende│   ║ OK ║");
  EXPECT_EQ(h.text(3, 1, 15), "└────┘   ╚════╝");
  EXPECT_EQ(h.attrs(1, 1, 6), "7f 7f 7f 7f 7f 78");
  EXPECT_EQ(h.attrs(2, 1, 6), "7f 70 70 70 70 78");
  EXPECT_EQ(h.attrs(3, 1, 6), "7f 78 78 78 78 78");
  EXPECT_EQ(h.attrs(5, 8, 2), "08 08");  // the shadow of the third button

  F<256> n("#ESC");
  e.fdbutdown(*st, *pos, m, *n);
  EXPECT_EQ(st.str(), "00");
  EXPECT_EQ(h.attrs(1, 1, 6), "78 78 78 78 78 7f");
  EXPECT_EQ(h.attrs(2, 1, 6), "78 70 70 70 70 7f");
  EXPECT_EQ(h.attrs(3, 1, 6), "78 7f 7f 7f 7f 7f");
  // The pressed button is the current object and the search stands on it.
  EXPECT_EQ(next(m), "#ESC");
  // Without this rewind the next search step would go on behind "#ESC". After it the first object
  // is found again and becomes the current one, which fdshowfield then draws raised, so the
  // pressed look does not outlast a redraw.
  e.fdfindstart(*st);
  EXPECT_EQ(next(m), "#ESC");
  e.fdshowfield(*st, m);
  EXPECT_EQ(h.attrs(1, 1, 6), "7f 7f 7f 7f 7f 78");

  // The name must match in full: "#ES" is just the start of "#ESC" and counts as unknown, status
  // 05. In the mask below, the search meets an unreadable record first and reports 02 instead.
  e.fdbutdown(*st, *pos, m, *F<256>("#ES"));
  EXPECT_EQ(st.str(), "05");
  auto bad = mask_of(R"(
      header height 6 width 30
      raw "X"
      end)");
  e.fdbutdown(*st, *pos, bad, *n);
  EXPECT_EQ(st.str(), "02");
}

TEST_F(Draw, NumbersInEveryFormat) {
  struct Case {
    std::string_view content;
    std::uint8_t flags;
    std::string_view drawn;
  };
  // Where digits are grouped, the drawn number is wider than its content by one cell for each
  // possible separator, used or not: 10 characters have room for (10-1)/3 = 3 points, so "
  // -1234" fills 13 cells. With 0x10 a zero turns blank, while -12 does not change.
  const Case numeric[] = {
      {" 0", 0x10, "  "},
      {" 0", 0x00, " 0"},
      {"  -12", 0x00, "  -12"},
      {"  -12", 0x10, "  -12"},
      {"   12", 0x04, "00012"},
      {"1234567", 0x40, "1.234.567"},
      {"1234567", 0x50, "1.234.567"},
      {"     -1234", 0x40, "       -1.234"},
      {" 1234", 0x01, "+1234"},
      {"  123", 0x01, "  123"},
  };
  for (const auto& c : numeric) {
    // Blanks the cell behind the number, since the cases share row 10 and a longer number drawn
    // earlier could still stand there. A row has 160 bytes: for "+1234" this is byte 9*160+2*5 =
    // 1450, column 6.
    h.machine().video().page(0)[9 * 160 + 2 * c.drawn.size()] = ' ';
    auto m = mask_of(format("header height 1 width 20\nnumeric 1,1 \"F020\" %zu flags %d \"%s\"\nend", c.content.size(),
                            c.flags, std::string(c.content).c_str()));
    ASSERT_EQ(show(m, "1001"), "00");
    EXPECT_EQ(h.text(10, 1, static_cast<int>(c.drawn.size()) + 1), std::string(c.drawn) + " ")
        << "'" << c.content << "' flags " << int{c.flags};
  }
  const Case decimal[] = {
      {"     0,00", 0x40, "      0,00"},
      {" 1234,56", 0x40, " 1.234,56"},
      {"    -1,50", 0x00, "    -1,50"},
      {"     0,00", 0x10, "      ,00"},
  };
  for (const auto& c : decimal) {
    // The comma splits the content into the two lengths of the field: in "     0,00" it stands at
    // index 6, which leaves 9-6-1 = 2 decimals, written as 6+2.
    const int i = static_cast<int>(c.content.find(','));
    const int d = static_cast<int>(c.content.size()) - i - 1;
    h.machine().video().page(0)[9 * 160 + 2 * c.drawn.size()] = ' ';
    auto m = mask_of(format("header height 1 width 20\ndecimal 1,1 \"F050\" %d+%d flags %d \"%s\"\nend", i, d, c.flags,
                            std::string(c.content).c_str()));
    ASSERT_EQ(show(m, "1001"), "00");
    EXPECT_EQ(h.text(10, 1, static_cast<int>(c.drawn.size()) + 1), std::string(c.drawn) + " ")
        << "'" << c.content << "' flags " << int{c.flags};
  }
}

TEST_F(Draw, ChoiceItemsInThePlainForms) {
  auto m = mask_of(R"(
      header height 2 width 20
      choice 1,1 "F090" check "N"
      choice 1,5 "F091" check "J"
      choice 2,1 "F100" radio "N"
      choice 2,5 "F101" radio "J"
      end)");
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(h.text(1, 1, 7), "[ ] [X]");
  EXPECT_EQ(h.text(2, 1, 7), "( ) (☼)");
  EXPECT_EQ(h.ch(2, 6), 0x0F);
}

// Row and column are corrected separately. A window of 10 rows can start no lower than 25-10+1 =
// 16, one of 20 columns no further right than 80-20+1 = 61, and 0 becomes 1. For a size beyond the
// screen the excess plus 1 comes back: width 90 gives column 11, height 26 gives row 2.
TEST_F(Draw, TheFitCheckCorrectsTheOriginAndDrawsNothing) {
  struct Case {
    int height;
    int width;
    std::string_view at;
    std::string_view corrected;
  };
  const Case cases[] = {
      {10, 20, "2001", "1601"}, {5, 90, "0101", "0111"}, {5, 20, "0070", "0161"},
      {25, 80, "0000", "0101"}, {5, 20, "    ", "2161"},  // blank: to the bottom-right corner
      {26, 10, "0101", "0201"},
  };
  for (const auto& c : cases) {
    const auto before = h.screen();
    auto m = mask_of("header height 1 width 1 flags 0x40 attribute 0x70 frame double\nend");
    m[mask::header::height] = static_cast<std::uint8_t>(c.height);  // also sizes no screen can hold
    m[mask::header::width] = static_cast<std::uint8_t>(c.width);
    EXPECT_EQ(show(m, c.at), "04") << c.at;
    EXPECT_EQ(pos.str(), c.corrected) << c.at;
    EXPECT_EQ(h.screen(), before) << c.at;
  }
  auto m = mask_of(R"(
      header height 10 width 20 flags 0x40 attribute 0x70 frame double
      end)");
  EXPECT_EQ(show(m, "1601"), "00");
  EXPECT_EQ(h.text(16, 1, 1), "╔");
  EXPECT_EQ(h.text(25, 20, 1), "╝");
}

TEST_F(Draw, ABadRecordStopsTheDrawingAndLeavesWhatWasDrawn) {
  auto m = mask_of(R"(
      header height 3 width 20
      text 1,1 "vorher"
      raw "X"
      text 2,1 "nachher"
      end)");
  EXPECT_EQ(show(m), "02");
  EXPECT_EQ(h.text(1, 1, 6), "vorher");
  EXPECT_EQ(h.text(2, 1, 7), "       ");
  // The drawing is done while page 1 is shown, so the failure path has to switch back to page 0
  // too, or the caller would be left looking at the old picture.
  EXPECT_EQ(h.machine().video().active_page(), 0);
  // A mask that runs off its span without an end byte is bad in the same way.
  auto open = mask_of(R"(
      header height 3 width 20
      text 1,1 "offen"
      end)");
  open.pop_back();  // without its end byte the mask runs to the end of its span
  EXPECT_EQ(show(open), "02");
  std::vector<std::uint8_t> tiny{3, 3};
  EXPECT_EQ(show(tiny), "02");
}

// Text wraps at the right edge and is cut off at the end of the page: "abcde" at column 78 puts
// three characters on row 1 and two on row 2, while on row 25 "uvw" has nowhere to go. The last
// text follows the box in the mask and so overwrites its cells there.
TEST_F(Draw, OutputContinuesOnTheNextRowButNeverLeavesTheScreen) {
  auto m = mask_of(R"(
      header height 25 width 80
      box 24,79 height 5 width 10 flags 0x48
      text 1,78 "abcde"
      text 25,78 "xyzuvw"
      end)");
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(h.text(1, 78, 3), "abc");
  EXPECT_EQ(h.text(2, 1, 2), "de");
  EXPECT_EQ(h.text(24, 79, 2), "┌─");
  EXPECT_EQ(h.text(25, 78, 3), "xyz");
  // A corrupt mask with huge positions and lengths draws nothing outside the page.
  auto huge = mask_of(R"(
      header height 1 width 1
      box 255,255 height 255 width 255 flags 0x49
      entry 250,250 "F" 255
      end)");
  EXPECT_EQ(show(huge, "0101"), "00");
}

TEST_F(Draw, HiddenDrawingShowsPageOneUntilFdshowscreen) {
  auto& v = h.machine().video();
  auto first = mask_of(R"(
      header height 1 width 5
      text 1,1 "alt"
      end)");
  ASSERT_EQ(show(first), "00");
  // Hiding shows a copy of the picture on page 1 while the drawing goes on in page 0, which is why
  // text, reading the shown page, still finds "alt" after the second mask was drawn. A second call
  // while hidden is refused with 14.
  e.fdhidescreen(*st);
  EXPECT_EQ(st.str(), "00");
  e.fdhidescreen(*st);
  EXPECT_EQ(st.str(), "14");
  EXPECT_EQ(v.active_page(), 1);
  auto second = mask_of(R"(
      header height 1 width 5
      text 1,1 "neu"
      end)");
  ASSERT_EQ(show(second), "00");
  EXPECT_EQ(v.active_page(), 1);  // fdshowform leaves a hiding caller's page alone
  EXPECT_EQ(h.text(1, 1, 3), "alt");
  EXPECT_EQ(h.page_row(0, 1).substr(0, 3), "neu");
  EXPECT_EQ(h.page_row(2, 1).substr(0, 3), "   ");  // the start screen stays on page 2
  e.fdshowscreen(*st);
  EXPECT_EQ(st.str(), "00");
  EXPECT_EQ(v.active_page(), 0);
  EXPECT_EQ(h.text(1, 1, 3), "neu");
  e.fdhidescreen(*st);
  EXPECT_EQ(st.str(), "00");
}

TEST_F(Draw, FdshowformHidesItsOwnDrawing) {
  auto& v = h.machine().video();
  // The cursor gets a recognisable place first, so that its copy on page 1 can be told from a
  // default. Row 1 of page 1 is blank at the end because the picture was copied before "neu" was
  // drawn.
  v.set_cursor(0, {3, 4});
  auto m = mask_of(R"(
      header height 1 width 5
      text 1,1 "neu"
      end)");
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(v.active_page(), 0);
  EXPECT_EQ(v.cursor(1), (platform::pc::CursorPos{3, 4}));  // page 1 was shown with page 0's cursor
  EXPECT_EQ(h.page_row(1, 1).substr(0, 3), "   ");
}

TEST_F(Draw, BiosAndDirectOutputDrawTheSameScreen) {
  auto m = mask_of(R"(
      header height 12 width 40 flags 0x49 attribute 0x1f frame double
      colour 0x1e
      text 2,3 "Kunde:"
      colour 0x30
      entry 2,10 "F010" 20 "Müller"
      numeric 3,10 "F020" 7 flags 0x40 "  -1234"
      decimal 4,10 "F030" 6+2 flags 0x41 "  1234,50"
      choice 5,10 "F040" check "J"
      choice 6,10 "F050" radio "J"
      colour 0x70
      button 8,3 "#ESC" "Abbruch" state 0x08
      box 7,20 height 4 width 15 flags 0x91
      end)");
  std::vector<std::uint8_t> screens[2];
  for (int path = 0; path < 2; ++path) {
    platform::frontends::headless::Headless other;
    Rarevoz engine(other.machine());
    F<4> options(path == 0 ? "1010" : "0010");
    engine.rarevoz(*st, *options);
    ASSERT_EQ(st.str(), "00");
    F<4> at("0305");
    engine.fdshowform(*st, *at, m);
    ASSERT_EQ(st.str(), "00");
    const auto page = other.machine().video().page(0);
    // The page belongs to a machine that ends with this pass of the loop, so its bytes have to be
    // copied out.
    screens[path].assign(page.begin(), page.end());
  }
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(platform::frontends::headless::screen_text(std::span<const std::uint8_t, 4000>(screens[0].data(), 4000)),
            platform::frontends::headless::screen_text(std::span<const std::uint8_t, 4000>(screens[1].data(), 4000)));
}

TEST_F(Draw, FdshowrestDrawsFromTheSearchPositionWithoutTheWindow) {
  auto m = mask_of(R"(
      header height 3 width 20 flags 0x40 attribute 0x70 frame double
      entry 2,2 "F010" 4 "eins"
      entry 2,8 "F020" 4 "zwei"
      end)");
  ASSERT_EQ(show(m), "00");
  // The first record starts at 12 and its content 9 bytes further, at 21. With 4 bytes of content
  // the record is 13 long, so the second starts at 25 and its content at 34.
  m[12 + 4 + 4 + 1] = 'E';  // change both contents
  m[12 + 13 + 9] = 'Z';
  h.machine().video().page(0)[0] = 'x';  // the window corner
  e.fdshowrest(*st, *pos, m);
  EXPECT_EQ(st.str(), "07");  // no current object yet
  EXPECT_EQ(next(m), "F010");
  // After the search has found F010, drawing goes on with the record behind it: "Zwei" is new on
  // the screen, while "eins" stays although the mask now says "Eins".
  e.fdshowrest(*st, *pos, m);
  EXPECT_EQ(st.str(), "00");
  EXPECT_EQ(h.text(2, 2, 10), "eins  Zwei");
  EXPECT_EQ(h.text(1, 1, 1), "x");
  pos = F<4>("2401");
  e.fdshowrest(*st, *pos, m);
  EXPECT_EQ(st.str(), "04");
  EXPECT_EQ(pos.str(), "2301");
}

}  // namespace
}  // namespace forms::testing
