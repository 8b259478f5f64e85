// Waiting for keys and mouse events, and user entry into every kind of object.
#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

namespace keys = platform::pc::keys;

class Keys : public EngineTest {
 protected:
  void SetUp() override { ASSERT_EQ(start("1010"), "00"); }
  struct Got {
    std::string status, function, exit, value, pointer;
  };
  // The outputs start with marks such as "xxx" and "?", so a field that fdgetkey leaves unwritten
  // shows up in the comparison. The default time "0000" sets no limit: the wait goes on until an
  // event ends it.
  Got getkey(std::string_view timeout = "0000") {
    F<3> function("xxx"), code("xxx");
    F<1> value("?");
    pointer = F<4>("----");
    e.fdgetkey(*st, *F<4>(timeout), *value, *function, *code, *pointer);
    return {st.str(), function.str(), code.str(), value.str(), pointer.str()};
  }
  void setkey(std::string_view key, std::string_view extended, std::string_view function) {
    e.fdsetkey(*st, *F<3>(key), *F<1>(extended), *F<3>(function));
    ASSERT_EQ(st.str(), "00");
  }
};

// A function number above 255 stands for an exit code: function comes back as 000 and exit as the
// number less 255, so 263 gives 008 and 262 gives 007. value holds the character for keys that
// type one and a blank for the others here.
TEST_F(Keys, FdgetkeyReportsFunctionsAndExitCodes) {
  setkey("059", "J", "263");  // F1: exit code 8
  setkey("009", "N", "262");  // Tab: exit code 7
  struct Case {
    platform::pc::KeyStroke key;
    std::string_view function;
    std::string_view exit;
    std::string_view value;
  };
  const Case cases[] = {
      {keys::character('a'), "000", "000", "a"},
      {keys::character(0x81), "000", "000", "\x81"},
      {keys::enter, "200", "000", " "},
      {keys::esc, "000", "001", " "},
      {keys::page_up, "000", "002", " "},
      {keys::ctrl_page_down, "000", "005", " "},
      {keys::f(1), "000", "008", " "},
      {keys::f(2), "255", "000", " "},
      {keys::tab, "000", "007", " "},
      {keys::home, "003", "000", " "},
      {keys::ctrl_backspace, "106", "000", " "},
      {keys::ctrl_ins, "100", "000", " "},
      {keys::up, "008", "000", " "},
      {keys::ins, "002", "000", " "},
  };
  for (const auto& c : cases) {
    h.key(c.key);
    const auto g = getkey();
    EXPECT_EQ(g.status, "00") << c.key;
    EXPECT_EQ(g.function, c.function) << c.key;
    EXPECT_EQ(g.exit, c.exit) << c.key;
    EXPECT_EQ(g.value, c.value) << c.key;
  }
}

TEST_F(Keys, FdgetkeyNeverChangesTheInsertMode) {
  auto& kb = h.machine().keyboard();
  h.key(keys::ins).key(keys::shift_ins).key(keys::ins);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(getkey().function, "002");
    // The flag is read after each key, because two toggles would cancel out and hide a change.
    EXPECT_EQ(kb.shift_flags() & platform::pc::shift::insert_lock, 0) << i;
  }
}

TEST_F(Keys, FdsetkeyAddressesTheWholeTable) {
  // Key 000 counts as 256 and "J" adds another 256: "000" with "N" is entry 256, with "J" it is
  // entry 512.
  setkey("000", "J", "300");  // entry 512, which no key reaches
  setkey("000", "N", "200");  // entry 256: character 0 without a scan code
  h.key({0, 0});
  EXPECT_EQ(getkey().function, "200");
  e.fdsetkey(*st, *F<3>("9x9"), *F<1>("N"), *F<3>("200"));  // not a key: nothing changes
  h.key(keys::character('9'));
  EXPECT_EQ(getkey().function, "000");
}

TEST_F(Keys, MouseEventsEndTheWait) {
  h.press(5, 10).release(5, 10);
  auto g = getkey();
  EXPECT_EQ(g.status, "11");
  EXPECT_EQ(g.pointer, "0510");
  EXPECT_EQ(g.function + g.exit, "000000");
  g = getkey();
  EXPECT_EQ(g.status, "15");
  EXPECT_EQ(g.pointer, "0510");
  // Moving without a button is no event; moving with one held reports every new cell.
  h.move(6, 6).press(7, 7).move(7, 7).move(8, 9).release(8, 9).key(keys::enter);
  g = getkey();
  EXPECT_EQ(g.status + g.pointer, "110707");
  g = getkey();
  EXPECT_EQ(g.status + g.pointer, "130809");
  EXPECT_EQ(getkey().status, "15");
  EXPECT_EQ(getkey().function, "200");
}

TEST_F(Keys, TheTimeOutCountsHundredthsOnTheVirtualClock) {
  const auto t0 = h.machine().clock().monotonic_cs();
  EXPECT_EQ(getkey("0050").status, "09");
  EXPECT_EQ(h.machine().clock().monotonic_cs() - t0, 51);  // more than 50 hundredths
  // A key within the time: no time-out.
  h.after(30).key(keys::enter);
  EXPECT_EQ(getkey("0050").function, "200");
}

TEST_F(Keys, WaitingWithoutInputBlocksInsteadOfPolling) {
  const int before = h.front_end().presents();
  // With the script empty nothing can end the wait, so run stops it and returns the exit. At most
  // two presents in between mean that the engine blocked and did not redraw in a loop.
  const auto ended = h.run([&] { getkey(); });
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->exit_code, platform::frontends::headless::script_exhausted_exit_code);
  EXPECT_LE(h.front_end().presents() - before, 2);
}

TEST_F(Keys, WaitingShowsAHiddenScreenAndTheDriversPointer) {
  e.fdhidescreen(*st);
  h.key(keys::enter);
  getkey();
  EXPECT_EQ(h.machine().video().active_page(), 0);
  EXPECT_TRUE(h.front_end().last_frame_info().pointer_visible);
  // A second hide would answer 14 if the screen still counted as hidden, so 00 shows that the wait
  // ended the hiding.
  e.fdhidescreen(*st);
  EXPECT_EQ(st.str(), "00");
}

TEST_F(Keys, FdclearkeyDiscardsWaitingKeys) {
  for (auto k : keys::typing("abc")) h.machine().input().push(platform::pc::InputEvent{k});
  h.key(keys::enter);
  e.fdclearkey(*st);
  EXPECT_EQ(st.str(), "00");
  EXPECT_FALSE(h.machine().keyboard().check());
  EXPECT_EQ(getkey().function, "200");  // what comes later is kept
}

class Entry : public Keys {
 protected:
  std::vector<std::uint8_t> m = mask_of(R"(
      header height 10 width 60
      colour 0x30
      entry 1,1 "F010" 10
      entry 2,1 "F011" 5 "ABCDE"
      numeric 3,1 "F020" 2 flags 0x10
      decimal 4,1 "F030" 6+2
      numeric 5,1 "F040" 5 flags 0x01
      choice 6,1 "F050" check "N"
      choice 7,1 "F060" radio "J"
      choice 8,1 "F061" radio "N"
      button 1,40 "#ESC" "Ende"
      end)");
  void SetUp() override {
    Keys::SetUp();
    ASSERT_EQ(show(m), "00");
  }
  std::string value(std::string_view object) {
    find(m, object);
    return get(m);
  }
  // Walks the records in the mask bytes without the engine, so neither the current object nor the
  // search position moves, unlike value, which goes through find. An unreadable record or the end
  // of the mask gives "?", and the stored blanks are part of the result.
  std::string raw(std::string_view object) {
    std::size_t off = mask::first_record;
    for (;;) {
      const auto r = mask::decode(m, off);
      if (!r || r->type == mask::RecordType::end) return "?";
      if (r->is_object() && mask::name(m, *r) == object) return content(m, r->content_offset, r->content_length);
      off += r->size;
    }
  }
};

TEST_F(Entry, TypingIntoAnEntryField) {
  h.type("Müller").key(keys::enter);
  EXPECT_EQ(entry(m, "F010"), "00");
  EXPECT_EQ(exit_code.str(), "000");
  EXPECT_EQ(kind.str(), "1");
  EXPECT_EQ(raw("F010"), "Müller    ");
  EXPECT_EQ(index.str(), "06");
  EXPECT_EQ(h.text(1, 1, 10), "Müller    ");
  EXPECT_EQ(h.attrs(1, 6, 2), "30 30");  // no cursor left behind
  // The entry index is where the cursor starts next time.
  index = F<2>("02");
  // Starting at index 02, the x goes in before the third character: "Mü", x, "ller". Esc reports
  // exit code 1 but keeps the edit.
  h.key(keys::character('x')).key(keys::esc);
  EXPECT_EQ(entry(m, "F010"), "00");
  EXPECT_EQ(exit_code.str(), "001");
  EXPECT_EQ(raw("F010"), "Müxller   ");
}

TEST_F(Entry, AFullFieldInInsertModeTakesNothingAndDoesNotBeep) {
  index = F<2>("01");
  h.key(keys::character('x')).key(keys::enter);
  EXPECT_EQ(entry(m, "F011"), "00");
  EXPECT_EQ(raw("F011"), "ABCDE");
  EXPECT_EQ(h.front_end().beeps(), 0);
  // In overwrite mode (Ins) typing the fifth character ends the input by itself.
  index = F<2>("00");
  h.key(keys::ins).type("vwxyz");
  EXPECT_EQ(entry(m, "F011"), "00");
  EXPECT_EQ(exit_code.str(), "000");
  EXPECT_EQ(raw("F011"), "vwxyz");
}

TEST_F(Entry, ExitKeysEndTheInputWithTheirCode) {
  setkey("009", "N", "262");
  h.type("ab").key(keys::tab);
  EXPECT_EQ(entry(m, "F010"), "00");
  EXPECT_EQ(exit_code.str(), "007");
  EXPECT_EQ(raw("F010"), "ab        ");
  h.key(keys::page_down);
  EXPECT_EQ(entry(m, "F010"), "00");
  EXPECT_EQ(exit_code.str(), "003");
}

TEST_F(Entry, RefusedKeysBeep) {
  h.key(keys::end).key(keys::end).key(keys::enter);  // End at the end of the text beeps
  // A start index behind the field of 5 is accepted. The first End still moves the cursor, the
  // second has nowhere to go, which makes one beep.
  index = F<2>("09");
  EXPECT_EQ(entry(m, "F011"), "00");
  EXPECT_EQ(h.front_end().beeps(), 1);
}

TEST_F(Entry, TheClipboardSurvivesFromFieldToField) {
  index = F<2>("00");
  // Two steps to the right with Shift select "AB", Ctrl+Ins copies it, and Shift+Ins pastes it
  // into the other field behind "xy".
  h.keys({keys::right.with(platform::pc::shift::left_shift), keys::right.with(platform::pc::shift::left_shift),
          keys::ctrl_ins, keys::enter});
  EXPECT_EQ(entry(m, "F011"), "00");
  h.type("xy").key(keys::shift_ins).key(keys::enter);
  index = F<2>("00");
  EXPECT_EQ(entry(m, "F010"), "00");
  EXPECT_EQ(raw("F010"), "xyAB      ");
  EXPECT_EQ(h.machine().keyboard().shift_flags() & platform::pc::shift::insert_lock, 0);
}

TEST_F(Entry, TheCursorAndTheSelectionAreShownInTheCells) {
  index = F<2>("01");
  h.key(keys::right.with(platform::pc::shift::left_shift));
  // The script runs out while the entry waits, so the screen stays as it was in mid-input. The
  // attributes follow from 0x30: the selected cell is 0x30 ^ 0x88 = 0xb8, and the cursor cell has
  // its two hex digits swapped, 0x03.
  const auto ended = h.run([&] { entry(m, "F011"); });
  ASSERT_TRUE(ended);
  // While waiting: "B" selected (bits 7 and 3 inverted), the cursor on "C" shows its colours exchanged.
  EXPECT_EQ(h.attrs(2, 1, 4), "30 b8 03 30");
  EXPECT_TRUE(h.front_end().last_frame_info().cursor_visible == false);
}

TEST_F(Entry, BiosOutputUsesTheHardwareCursorAndHidesItAtTheEnd) {
  platform::frontends::headless::Headless bios;
  Rarevoz engine(bios.machine());
  F<4> options("0010");
  engine.rarevoz(*st, *options);
  ASSERT_EQ(st.str(), "00");
  auto& v = bios.machine().video();
  engine.fdshowform(*st, *pos, m);
  bios.type("ab");
  index = F<2>("00");
  F<4> t("0000");
  // Stops in mid-input after "ab". The BIOS cursor counts from 0, so {0, 2} is row 1, column 3,
  // and the cell there keeps 0x30, as the cursor is not painted into the attributes on this path.
  bios.run([&] { engine.fduserentry(*st, *t, *pos, m, *F<256>("F010"), *exit_code, *pointer, *index, *kind); });
  EXPECT_EQ(v.cursor(0), (platform::pc::CursorPos{0, 2}));
  EXPECT_FALSE(v.cursor_shape().hidden());
  EXPECT_EQ(bios.attrs(1, 1, 3), "30 30 30");
  bios.key(keys::enter);
  index = F<2>("00");
  engine.fduserentry(*st, *t, *pos, m, *F<256>("F010"), *exit_code, *pointer, *index, *kind);
  EXPECT_EQ(st.str(), "00");
  EXPECT_TRUE(v.cursor_shape().hidden());
}

TEST_F(Entry, MouseEventsAndTimeOutsEndTheInputKeepingTheEdits) {
  h.type("ab").press(9, 20);
  EXPECT_EQ(entry(m, "F010"), "11");
  EXPECT_EQ(pointer.str(), "0920");
  EXPECT_EQ(exit_code.str(), "000");
  EXPECT_EQ(raw("F010"), "ab        ");
  h.release(9, 20);
  EXPECT_EQ(entry(m, "F010"), "15");
  const auto t0 = h.machine().clock().monotonic_cs();
  h.type("c");  // at the entry index the mouse event left
  EXPECT_EQ(entry(m, "F010", "0050"), "09");
  EXPECT_EQ(raw("F010"), "abc       ");
  EXPECT_EQ(h.machine().clock().monotonic_cs() - t0, 51);
}

TEST_F(Entry, UnknownObjectsAndButtonsAreNotFound) {
  const auto before = m;
  // Not found and bad record share status 02 here. A button takes no input, a partial name does
  // not match, and these failed calls leave the mask as it was.
  EXPECT_EQ(entry(m, "F099"), "02");
  EXPECT_EQ(entry(m, "#ESC"), "02");
  EXPECT_EQ(entry(m, "F01"), "02");
  EXPECT_EQ(m, before);
  auto bad = mask_of(R"(
      header height 3 width 20
      entry 1,1 "F010" 4
      raw "Z"
      entry 2,1 "F020" 4
      end)");
  EXPECT_EQ(entry(bad, "F020"), "02");
}

TEST_F(Entry, NumericFieldsTakeDigitsLikeACalculator) {
  // Digits enter from the right: 1 gives " 1", the next entry goes on from there, 2 pushes it to
  // "12", and 3 is refused with a beep because both places are taken.
  h.type("1");
  h.run([&] { entry(m, "F020"); });
  EXPECT_EQ(raw("F020"), " 1");
  h.type("23").key(keys::enter);
  EXPECT_EQ(entry(m, "F020"), "00");
  EXPECT_EQ(raw("F020"), "12");
  EXPECT_EQ(h.front_end().beeps(), 1);  // the third digit did not fit
  EXPECT_EQ(value("F020"), "+000000000000000012");
  EXPECT_EQ(h.text(3, 1, 2), "12");
}

TEST_F(Entry, SignedFieldsTakeTheMinus) {
  h.type("-42").key(keys::enter);
  EXPECT_EQ(entry(m, "F040"), "00");
  EXPECT_EQ(raw("F040"), "  -42");
  // Minus reverses the sign already there: typed on -42 it gives 42, not a second minus.
  h.type("-").key(keys::enter);
  EXPECT_EQ(entry(m, "F040"), "00");
  EXPECT_EQ(raw("F040"), "   42");
  // An unsigned field refuses it.
  h.type("-").key(keys::enter);
  EXPECT_EQ(entry(m, "F020"), "00");
  EXPECT_EQ(h.front_end().beeps(), 1);
}

TEST_F(Entry, DecimalFieldsMoveToTheDecimalsAtTheSeparator) {
  // The comma moves the input to the decimals, where 5 takes the first place and 0 remains in the
  // second. The value read back has a sign and no separator, with the 5 right behind the 1.
  h.type("1,5").key(keys::enter);
  EXPECT_EQ(entry(m, "F030"), "00");
  EXPECT_EQ(raw("F030"), "     1,50");
  EXPECT_EQ(value("F030"), "+000000000000000001500000000000000");
  EXPECT_EQ(h.text(4, 1, 9), "     1,50");
  EXPECT_EQ(kind.str(), "3");
}

TEST_F(Entry, CheckBoxesToggleAndRadioButtonsSelect) {
  h.key(keys::space).key(keys::enter);
  EXPECT_EQ(entry(m, "F050"), "00");
  EXPECT_EQ(raw("F050"), "J");
  EXPECT_EQ(h.text(6, 1, 3), "[X]");
  // Esc ends the input with code 1 and does not take the toggle back: the box is "N" afterwards.
  h.key(keys::space).key(keys::esc);
  EXPECT_EQ(entry(m, "F050"), "00");
  EXPECT_EQ(exit_code.str(), "001");
  EXPECT_EQ(raw("F050"), "N");

  // Choosing F061 also clears F060, in the mask and on the screen, although the input names F061
  // alone.
  h.key(keys::space).key(keys::enter);
  EXPECT_EQ(entry(m, "F061"), "00");
  EXPECT_EQ(raw("F061"), "J");
  EXPECT_EQ(raw("F060"), "N");
  EXPECT_EQ(h.text(7, 1, 3), "( )");
  EXPECT_EQ(h.text(8, 1, 3), "(☼)");
  EXPECT_EQ(h.attrs(8, 1, 3), "30 30 30");  // the focus look is gone
  // Other keys are ignored; a time-out ends the input.
  h.key(keys::home);
  EXPECT_EQ(entry(m, "F050", "0010"), "09");
  EXPECT_EQ(raw("F050"), "N");
}

}  // namespace
}  // namespace forms::testing
