/*
 * Checks the renderer from two sides. Some tests feed its output to an emulated terminal,
 * VtermScreen, and compare the picture there with the Screen that was asked for; others compare
 * the bytes themselves, exactly or against a second renderer. A renderer writes the difference
 * from the frame it drew before, so within a test the order of frames matters, and the terminal
 * must receive each output that the renderer counts as shown. The last tests cover the repeat
 * probe and the conversion of video memory into a Screen.
 */
#include "platform/frontends/terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/frontends/terminal/repeat_probe.h"
#include "platform/testing/vterm_screen.h"

namespace platform::frontends::terminal {
namespace {

using testing::VtermScreen;

// `name` becomes the suffix of the test names, where GoogleTest accepts only letters, digits and
// underscores.
struct NamedProfile {
  const char* name;
  TerminalProfile profile;
};
const NamedProfile profiles[] = {
    {"xterm", terminal_profile("xterm-256color", "")},
    {"tmux", terminal_profile("tmux-256color", "")},
    {"linux", terminal_profile("linux", "")},
    {"truecolour", terminal_profile("xterm-256color", "truecolor")},
};

// Every CP437 code and every attribute on one screen.
Screen all_codes_and_attributes() {
  Screen s;
  for (int i = 0; i < screen_cells; ++i) {
    auto& c = s.cells[static_cast<std::size_t>(i)];
    c.ch = static_cast<std::uint8_t>(i % 256);
    if (c.ch == 0) c.ch = ' ';  // the front end shows 0x00 as a blank
    // Each block of 256 cells moves the attributes on by 91, so that a code meets a different
    // attribute every time it comes round. Cell 44 has code 44 and attribute 44; cell 300 has code
    // 44 again, but attribute (300 + 91) % 256 = 135.
    c.attr = static_cast<std::uint8_t>((i + (i / 256) * 91) % 256);
  }
  // The bottom right cell, counted from 0. It is an awkward place for the cursor, since printing
  // in the last column does not move a terminal's cursor on as it does elsewhere.
  s.cursor = {24, 79};
  s.cursor_visible = true;
  return s;
}

// Rows and columns count from 0 and nothing is clipped, so the rectangle must lie within the 25 x
// 80 screen.
void fill(Screen& s, int row, int col, int h, int w, std::uint8_t ch, std::uint8_t attr) {
  for (int r = row; r < row + h; ++r)
    for (int c = col; c < col + w; ++c) s.at(r, c) = Cell{ch, attr, 0};
}

// One byte is one cell and is taken as a CP437 code, without UTF-8 decoding; an ü has to be
// written as \x81.
void put(Screen& s, int row, int col, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    s.at(row, col + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr, 0};
}

class RendererOnProfile : public ::testing::TestWithParam<NamedProfile> {};

TEST_P(RendererOnProfile, ReproducesEveryCodeAndAttributeThenEachPartialUpdate) {
  const TerminalProfile profile = GetParam().profile;
  Renderer r(profile);
  VtermScreen vt;
  vt.feed("\x1b[?7l");  // autowrap off, as the front end sets it
  std::string out;
  Screen s = all_codes_and_attributes();
  r.render(s, out);
  vt.feed(out);
  // ASSERT, because the frames below are drawn as changes to this one and would mean nothing on a
  // wrong start.
  ASSERT_EQ(vt.differences(s, profile), "");

  // A sequence of partial updates: a form drawn over it, single cells, a pop-up opened and
  // closed, a bar moved, the cursor moved and hidden.
  std::mt19937 rng(7);
  std::vector<Screen> frames;
  Screen form;
  fill(form, 0, 0, 25, 80, ' ', 0x1F);
  fill(form, 0, 0, 3, 80, 0xCD, 0x1F);
  put(form, 1, 30, " Kaufvertrag ", 0x1E);
  fill(form, 5, 15, 1, 20, ' ', 0x30);
  fill(form, 24, 0, 1, 80, ' ', 0x4C);
  put(form, 24, 1, "F1 Hilfe  F6 Rechner", 0x4C);
  form.cursor = {5, 15};
  form.cursor_visible = true;
  frames.push_back(form);
  // Typing into the field: one cell changes and the cursor moves on to the next one, from column
  // 16 up to 21.
  for (int i = 0; i < 6; ++i) {
    Screen t = frames.back();
    t.at(5, 15 + i) = Cell{static_cast<std::uint8_t>("Müller"[i]), 0x30, 0};
    t.cursor = {5, static_cast<std::uint8_t>(16 + i)};
    frames.push_back(t);
  }
  Screen popup = frames.back();
  // The pop-up covers columns 18 to 61 of row 5 and so hides part of the input field in columns 15
  // to 34. Closing it must bring back those cells with their own colours, and the cursor with
  // them.
  fill(popup, 5, 18, 14, 44, ' ', 0x70);
  fill(popup, 5, 18, 1, 44, 0xCD, 0x70);
  fill(popup, 18, 18, 1, 44, 0xCD, 0x70);
  // The literal is split after \x81 because the c that follows is a hex digit and would be read as
  // part of the escape.
  put(popup, 5, 34,
      " R\x81"
      "ckfrage ",
      0x70);
  popup.cursor_visible = false;
  frames.push_back(popup);
  // The last frame but one is the form as it was before the pop-up.
  frames.push_back(frames[frames.size() - 2]);  // closed again
  for (int bar = 0; bar < 4; ++bar) {
    Screen t = frames.back();
    fill(t, 12 + bar, 2, 1, 76, ' ', 0x0F);
    // The row the bar has left gets its old colour back, so two rows change at a step; at the
    // first step there is none to reset.
    if (bar > 0) fill(t, 11 + bar, 2, 1, 76, ' ', 0x1F);
    put(t, 12 + bar, 4, "Pos. 1  Schreibtisch", 0x0F);
    frames.push_back(t);
  }
  for (int i = 0; i < 20; ++i) {  // scattered cells of any code and attribute
    Screen t = frames.back();
    for (int k = 0; k < 30; ++k) {
      auto& c = t.cells[rng() % screen_cells];
      // Gives 1 to 255. Code 0 is left out because it is shown as a blank and could not be
      // compared as itself. The fixed seed gives the same frames on every run.
      c.ch = static_cast<std::uint8_t>(rng() % 255 + 1);
      c.attr = static_cast<std::uint8_t>(rng());
    }
    t.cursor = {static_cast<std::uint8_t>(rng() % 25), static_cast<std::uint8_t>(rng() % 80)};
    t.cursor_visible = (rng() % 3) != 0;
    frames.push_back(t);
  }
  // The renderer and the terminal both carry on from the frame before, and `out` is cleared so
  // that no bytes are fed twice. The loop stops at the first difference, as later frames would
  // build on a wrong picture.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    out.clear();
    r.render(frames[i], out);
    vt.feed(out);
    ASSERT_EQ(vt.differences(frames[i], profile), "") << "after frame " << i;
  }
}

TEST_P(RendererOnProfile, RepaintsEverythingAfterInvalidate) {
  const TerminalProfile profile = GetParam().profile;
  Renderer r(profile);
  std::string out;
  Screen s = all_codes_and_attributes();
  r.render(s, out);
  // The first output never reaches a terminal, but the renderer counts it as shown. Without this
  // call the second render of the same screen would write nothing and the junk below would stay.
  r.invalidate();
  VtermScreen vt;  // a terminal that lost everything, with some rendition left set
  vt.feed("\x1b[?7l\x1b[1;5;4;31;42mjunk everywhere");
  out.clear();
  r.render(s, out);
  vt.feed(out);
  EXPECT_EQ(vt.differences(s, profile), "");
}

// The suite also takes in the TEST_P that follows, as GoogleTest combines tests and parameters
// when it starts up.
INSTANTIATE_TEST_SUITE_P(Profiles, RendererOnProfile, ::testing::ValuesIn(profiles),
                         [](const auto& p) { return std::string(p.param.name); });

// Told which rows may have changed (those that did, and some more), the renderer writes
// exactly what it writes when it looks at every row.
TEST_P(RendererOnProfile, CandidateRowsGiveTheSameBytes) {
  Renderer all(GetParam().profile), told(GetParam().profile);
  // Switched on in both, so that the choice of bracketing a frame is compared as well.
  all.set_synchronized(true);
  told.set_synchronized(true);
  std::mt19937 rng(11);
  Screen s = all_codes_and_attributes();
  for (int frame = 0; frame < 200; ++frame) {
    const Screen before = s;
    // About one frame in four gets 40 changes, the others none to three, so both crowded and
    // nearly empty frames occur.
    const int changes = static_cast<int>(rng() % 4) == 0 ? 40 : static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      auto& c = s.cells[rng() % screen_cells];
      c.ch = static_cast<std::uint8_t>(rng() % 255 + 1);
      c.attr = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0x1F);
    }
    s.cursor = {static_cast<std::uint8_t>(rng() % 25), static_cast<std::uint8_t>(rng() % 80)};
    s.cursor_visible = rng() % 2 == 0;
    RowSet rows;
    // Compares with the old screen instead of noting the cells written, since a random write may
    // put back what was there. On the first frame this set names only a few rows, yet nothing has
    // been drawn so far, so the renderer must still paint them all.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        if (!(before.at(r, c) == s.at(r, c))) rows.set(static_cast<std::size_t>(r));
    rows.set(rng() % 25);  // one more that did not change
    // Happens at frames 17, 67, 117 and 167, in the middle of the run, when both renderers have a
    // picture to forget.
    if (frame % 50 == 17) {
      all.invalidate();
      told.invalidate();
      rows.reset();  // after invalidate every row counts anyway
    }
    std::string a, b;
    all.render(s, a);
    told.render(s, b, rows);
    ASSERT_EQ(a, b) << "frame " << frame;
  }
}

class RendererBytes : public ::testing::Test {
 protected:
  Renderer r{terminal_profile("xterm-256color", "")};
  std::string out;
  Screen s;
  // Returns the bytes for this step alone, while `r` remembers the frames before it. The first
  // call in a test paints the whole screen and usually just sets the starting point.
  std::string frame(const Screen& next) {
    out.clear();
    r.render(next, out);
    return out;
  }
};

TEST_F(RendererBytes, AnUnchangedFrameWritesNothing) {
  fill(s, 0, 0, 25, 80, ' ', 0x1F);
  frame(s);
  EXPECT_EQ(frame(s), "");
}

TEST_F(RendererBytes, TypingWithTheCursorInPlaceCostsTheCharacterAlone) {
  fill(s, 0, 0, 25, 80, ' ', 0x1F);
  fill(s, 5, 15, 1, 20, ' ', 0x30);
  s.cursor = {5, 15};
  s.cursor_visible = true;
  frame(s);
  s.at(5, 15) = Cell{'M', 0x30, 0};
  s.cursor = {5, 16};
  EXPECT_EQ(frame(s), "M");  // the field was drawn last: its colours are still set
  // One cell, but two bytes in UTF-8. As before, printing it moves the terminal's cursor to where
  // the screen wants it, so no move is written.
  s.at(5, 16) = Cell{0x81, 0x30, 0};
  s.cursor = {5, 17};
  EXPECT_EQ(frame(s), "\xc3\xbc");
  s.at(5, 17) = Cell{'l', 0x30, 0};
  s.cursor = {5, 18};
  EXPECT_EQ(frame(s), "l");
}

TEST_F(RendererBytes, CursorMovesAndVisibilityAreMinimal) {
  s.cursor = {0, 0};
  s.cursor_visible = false;
  frame(s);
  struct Case {
    int row, col;
    const char* bytes;
  } cases[] = {
      // a few cells in the current colours are cheaper to print again than to move over
      {0, 1, " "},         {0, 0, "\r"},          {3, 0, "\n\n\n"}, {4, 0, "\n"},   {3, 0, "\x1bM"},
      {3, 40, "\x1b[40C"}, {20, 5, "\x1b[21;6H"}, {21, 0, "\r\n"},  {21, 3, "   "},
  };
  s.cursor_visible = true;
  bool first = true;
  // The order of the cases counts, as each move starts where the last one ended: "\x1bM" goes up
  // from row 4 to row 3. Rows and columns count from 0 here but from 1 in the sequences, so 20,5
  // becomes "\x1b[21;6H".
  for (const auto& c : cases) {
    s.cursor = {static_cast<std::uint8_t>(c.row), static_cast<std::uint8_t>(c.col)};
    // The cursor was hidden before the loop, so the first frame also shows it, after the move;
    // later frames must not repeat that.
    const std::string expected = std::string(c.bytes) + (first ? "\x1b[?25h" : "");
    EXPECT_EQ(frame(s), expected) << "to " << c.row << "," << c.col;
    first = false;
  }
  s.cursor_visible = false;
  EXPECT_EQ(frame(s), "\x1b[?25l");
}

TEST(CursorMoves, RowCostsAreWhatIsWritten) {
  for (int a = 0; a < 80; ++a)
    for (int b = 0; b < 80; ++b) {
      // Keeps the computed cost in step with the writer: for each of the 80 x 80 pairs of columns
      // within one row it must equal the number of bytes written. A change to one of the two
      // functions needs the same change in the other.
      std::string bytes;
      ByteWriter w{bytes};
      write_move({7, a, true}, 7, b, w);
      ASSERT_EQ(row_move_cost(a, b), static_cast<int>(bytes.size())) << a << " -> " << b;
    }
}

TEST_F(RendererBytes, SynchronizedOutputBracketsOnlyFramesOfSeveralRows) {
  r.set_synchronized(true);
  const std::string first = frame(s);
  EXPECT_EQ(first.substr(0, 8), "\x1b[?2026h");
  EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
  // One changed row goes out without brackets; the two rows changed next, 4 and 9, bring them
  // back. The opening and closing sequences are 8 bytes each, hence the substr lengths.
  s.at(3, 3).ch = 'x';
  EXPECT_EQ(frame(s).find("2026"), std::string::npos);
  s.at(4, 3).ch = 'y';
  s.at(9, 3).ch = 'z';
  EXPECT_EQ(frame(s).substr(0, 8), "\x1b[?2026h");
}

TEST_F(RendererBytes, RunsUseRepeatAndEraseWhereTheTerminalHasThem) {
  fill(s, 0, 0, 25, 80, ' ', 0x07);
  frame(s);
  fill(s, 2, 0, 1, 80, 0xCD, 0x1F);
  const std::string rep = frame(s);
  // The character is printed once and repeated 79 times, which makes the 80 cells of the row.
  EXPECT_NE(rep.find("\xe2\x95\x90\x1b[79b"), std::string::npos) << rep;
  fill(s, 2, 0, 1, 80, ' ', 0x1F);
  // Eighty blanks written out would take at least 80 bytes, so this limit holds only if the row is
  // cleared or repeated by a sequence.
  EXPECT_LT(frame(s).size(), 12u);

  Renderer plain(terminal_profile("tmux-256color", ""));
  std::string bytes;
  plain.render(s, bytes);
  // The screen holds nothing but blanks by now, so a 'b' in the output could only be the end of a
  // repeat sequence.
  EXPECT_EQ(bytes.find('b'), std::string::npos);
}

TEST_F(RendererBytes, AsciiOnlyRepeatLeavesOtherCharactersAsPlainCells) {
  r.set_repeat(Repeat::ascii);
  fill(s, 0, 0, 25, 80, ' ', 0x07);
  frame(s);
  // Rows 2 and 3 share one attribute, so no colour change can put an escape sequence behind the ═
  // run and upset the search below.
  fill(s, 2, 0, 1, 80, 0xCD, 0x1F);   // ═ x 80
  fill(s, 3, 0, 1, 80, '-', 0x1F);    // - x 80
  fill(s, 4, 10, 1, 30, 0x81, 0x1F);  // ü x 30
  const std::string bytes = frame(s);
  EXPECT_NE(bytes.find("-\x1b[79b"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\xe2\x95\x90\x1b["), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\xc3\xbc\x1b["), std::string::npos) << bytes;
  VtermScreen vt;
  vt.feed("\x1b[?7l");
  // A new renderer, because `r` has already spent its full paint on output that this terminal did
  // not get.
  Renderer fresh(terminal_profile("xterm-256color", ""));
  fresh.set_repeat(Repeat::ascii);
  std::string all;
  fresh.render(s, all);
  vt.feed(all);
  EXPECT_EQ(vt.differences(s, fresh.profile()), "");
}

// Each kind of character is repeated only when the terminal has answered that it repeats
// it, and nothing before both answers are in.
TEST(RepeatProbe, RepeatsOnlyWhatTheAnswersProve) {
  using K = TerminalReply::Kind;
  // The row tells which question an answer belongs to, and the column tells the result: 3 means
  // the character was printed and repeated once, 2 that it was printed but not repeated.
  constexpr int box = RepeatProbe::box_row, ascii = RepeatProbe::ascii_row;
  struct Case {
    const char* terminal;
    std::vector<TerminalReply> replies;
    Repeat expected;
  } cases[] = {
      {"repeats both", {{K::cursor_position, box, 3}, {K::cursor_position, ascii, 3}}, Repeat::all},
      {"tmux: ASCII only", {{K::cursor_position, box, 2}, {K::cursor_position, ascii, 3}}, Repeat::ascii},
      {"no REP", {{K::cursor_position, box, 2}, {K::cursor_position, ascii, 2}}, Repeat::none},
      {"box drawing only", {{K::cursor_position, box, 3}, {K::cursor_position, ascii, 2}}, Repeat::none},
      {"one answer", {{K::cursor_position, ascii, 3}}, Repeat::none},
      {"no answer", {}, Repeat::none},
      {"other reports", {{K::cursor_position, 5, 3}, {K::sync_output_supported, 0, 0}}, Repeat::none},
      {"a second answer is not taken",
       {{K::cursor_position, box, 3}, {K::cursor_position, ascii, 3}, {K::cursor_position, ascii, 2}},
       Repeat::all},
  };
  for (const auto& c : cases) {
    RepeatProbe probe;
    for (const auto& reply : c.replies) probe.take(reply);
    EXPECT_EQ(probe.result(), c.expected) << c.terminal;
  }
}

TEST(ScreenFromFrame, BlinkBitPointerAndMonochrome) {
  // Video memory holds pairs of bytes, first the character and then its attribute, so cells[2] and
  // cells[3] are the second cell of the first row.
  std::array<std::uint8_t, pc::video::screen_bytes> cells{};
  cells[0] = 'A';
  cells[1] = 0x9E;  // blinking (or bright background) yellow on blue
  cells[2] = 0x00;  // code 0 shows as a blank
  cells[3] = 0x07;
  Frame f{cells};
  // With blinking on, the top bit of the attribute is not a colour and is taken off: 0x9E becomes
  // 0x1E. With it off, the bit belongs to the background and 0x9E stays.
  f.blink = true;
  EXPECT_EQ(screen_from_frame(f).at(0, 0), (Cell{'A', 0x1E, 0}));
  EXPECT_EQ(screen_from_frame(f).at(0, 1), (Cell{' ', 0x07, 0}));
  f.blink = false;
  EXPECT_EQ(screen_from_frame(f).at(0, 0), (Cell{'A', 0x9E, 0}));
  f.pointer_visible = true;
  // The pointer counts from 1, so 1,1 is the cell at(0, 0). It is drawn by flipping attribute
  // bits, and the character stays readable.
  f.pointer_row = 1;
  f.pointer_col = 1;
  EXPECT_EQ(screen_from_frame(f).at(0, 0).attr, 0x9E ^ pointer_toggle);
  f.pointer_row = 26;  // off the screen: nothing drawn
  EXPECT_EQ(screen_from_frame(f).at(0, 0).attr, 0x9E);

  // A foreground of 1 means underline on a monochrome screen: 0x01 becomes 0x07 with the flag, and
  // 0x09, which has the bright bit as well, becomes 0x0F with it.
  struct Mono {
    std::uint8_t attr;
    Cell expected;
  } mono[] = {
      {0x07, {'x', 0x07, 0}}, {0x0F, {'x', 0x0F, 0}}, {0x01, {'x', 0x07, cell_flags::underline}},
      {0x70, {'x', 0x70, 0}}, {0x00, {'x', 0x00, 0}}, {0x09, {'x', 0x0F, cell_flags::underline}},
  };
  // int{} makes a failure print the attribute as a number; a uint8_t would come out as a
  // character.
  for (const auto& m : mono) EXPECT_EQ(monochrome_cell('x', m.attr, true), m.expected) << int{m.attr};
}

}  // namespace
}  // namespace platform::frontends::terminal
