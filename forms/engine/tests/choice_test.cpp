// The pop-up choice list.
#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

namespace keys = platform::pc::keys;

class Choice : public EngineTest {
 protected:
  // "1010" asks for direct output and the mouse, without pictures, so the tests see plain
  // characters.
  void SetUp() override { ASSERT_EQ(start("1010"), "00"); }
  // fdchoice with a definition of list attribute 0x70, highlight 0x0F; the chosen number.
  std::string choose(std::string_view place_and_items, std::string_view first = "01",
                     std::string_view timeout = "0000") {
    // Attributes are decimal, three digits each: 112 is 0x70 and 015 is 0x0F. The number of the
    // first highlighted item follows, then row, column and the items separated by #.
    F<512> def("112015" + std::string(first) + std::string(place_and_items));
    // The presets show what fdchoice leaves alone: "--" means that no number was written, "ok"
    // that the status was not touched.
    number = F<2>("--");
    st = F<2>("ok");
    e.fdchoice(*st, *F<4>(timeout), *def, *number);
    return number.str();
  }
  F<2> number;
};

TEST_F(Choice, KeysMoveTheHighlightAndEnterChooses) {
  h.key(keys::page_up);
  h.run([&] { choose("0510Datei#Bearbeiten#Ende"); });
  EXPECT_EQ(h.text(5, 10, 15), "╔════════════╗ ");
  // The longest item sets the width: 10 characters, 2 blanks before them and 2 frame columns make
  // 14, so column 15 of the text is blank.
  EXPECT_EQ(h.text(6, 10, 15), "║  Datei     ║ ");
  EXPECT_EQ(h.text(7, 10, 15), "║  Bearbeiten║ ");
  EXPECT_EQ(h.text(8, 10, 15), "║  Ende      ║ ");
  EXPECT_EQ(h.text(9, 10, 15), "╚════════════╝ ");
  EXPECT_EQ(h.attrs(8, 10, 14), "70 70 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 70");  // PgUp wrapped to the last
  EXPECT_EQ(h.attrs(6, 11, 3), "70 70 70");

  // PgUp wraps from item 1 to 3; the search for "b" then goes on from the top and stops at 2.
  h.key(keys::page_up).type("b").key(keys::enter);
  EXPECT_EQ(choose("0510Datei#Bearbeiten#Ende"), "02");
  EXPECT_EQ(st.str(), "ok");  // success leaves the status as it was
  h.keys({keys::page_down, keys::page_down, keys::page_down, keys::enter});
  EXPECT_EQ(choose("0510Datei#Bearbeiten#Ende"), "01");  // PgDn wraps from the last to the first
  h.keys({keys::ctrl_page_down, keys::enter});
  EXPECT_EQ(choose("0510Datei#Bearbeiten#Ende"), "03");
  h.keys({keys::ctrl_page_up, keys::enter});
  EXPECT_EQ(choose("0510Datei#Bearbeiten#Ende", "03"), "01");
  h.key(keys::esc);
  EXPECT_EQ(choose("0510Datei#Bearbeiten#Ende"), "00");
}

TEST_F(Choice, AHeadingIsNotSelectable) {
  // The text before ##$ is the heading. It gets a rule below it and no number: Ja is 01 and Nein
  // 02.
  h.run([&] { choose("0301Titel##$Ja#Nein"); });
  EXPECT_EQ(h.text(4, 1, 9), "║  Titel║");
  EXPECT_EQ(h.text(5, 1, 9), "║───────║");
  EXPECT_EQ(h.text(6, 1, 9), "║  Ja   ║");
  EXPECT_EQ(h.attrs(6, 3, 2), "0f 0f");
  EXPECT_EQ(h.attrs(4, 3, 2), "70 70");
  EXPECT_EQ(h.text(8, 1, 9), "╚═══════╝");
  h.keys({keys::page_down, keys::enter});
  EXPECT_EQ(choose("0301Titel##$Ja#Nein"), "02");
  h.keys({keys::page_down, keys::page_down, keys::enter});
  EXPECT_EQ(choose("0301Titel##$Ja#Nein"), "01");  // PgDn never lands on the heading
}

TEST_F(Choice, FirstLettersSearchForwardWithUmlauts) {
  const std::string items = "0101Anfang#" + platform::runtime::cp437::from_utf8("Übersicht") + "#Abbruch#Ende";
  struct Case {
    std::string_view typed;
    std::string_view chosen;
  };
  // Each case starts on item 1. "a" goes on to Abbruch (3), a second "a" wraps to Anfang (1), and
  // "x" matches nothing and stays. Both cases of the umlaut find item 2.
  const Case cases[] = {{"a", "03"}, {"aa", "01"}, {"ü", "02"}, {"Ü", "02"}, {"x", "01"}, {"e", "04"}};
  for (const auto& c : cases) {
    h.type(c.typed).key(keys::enter);
    EXPECT_EQ(choose(items), c.chosen) << c.typed;
  }
}

TEST_F(Choice, TheMouse) {
  // The frame takes row 4, so the items stand in rows 5 to 7 and row 6 is Zwei.
  h.click(6, 15);  // a press on the second item, inside the list, chooses it
  EXPECT_EQ(choose("0410Eins#Zwei#Drei"), "02");
  EXPECT_EQ(choose("0410Eins#Zwei#Drei"), "--");  // the release ends the next call
  EXPECT_EQ(st.str(), "15");
  h.press(1, 1).release(1, 1);  // a press elsewhere is ignored
  EXPECT_EQ(choose("0410Eins#Zwei#Drei"), "--");
  EXPECT_EQ(st.str(), "15");
  h.press(6, 12, 2);  // the right button cancels
  EXPECT_EQ(choose("0410Eins#Zwei#Drei"), "00");
  // Three events serve three calls: the release ends the unchecked one, the press chooses Zwei,
  // and the movement ends the third with 13.
  h.release(6, 12).press(6, 12).move(7, 12);
  choose("0410Eins#Zwei#Drei");
  EXPECT_EQ(choose("0410Eins#Zwei#Drei"), "02");
  EXPECT_EQ(choose("0410Eins#Zwei#Drei"), "--");
  EXPECT_EQ(st.str(), "13");
  // No event is left, so the time-out 0020 ends the call with 09.
  EXPECT_EQ(choose("0410Eins#Zwei#Drei", "01", "0020"), "--");
  EXPECT_EQ(st.str(), "09");
}

TEST_F(Choice, ListsOutsideTheScreenAreRefusedOrCut) {
  const auto before = h.screen();
  // From row 23 a frame around one item would reach row 25, which lists leave free; column 74
  // leaves room for only 3 characters; 00 and xx are not rows.
  for (std::string_view place : {"2301", "0174", "0001", "xx01"}) {
    choose(std::string(place) + "Ja#Nein");
    EXPECT_EQ(st.str(), "04") << place;
  }
  // A refused list has drawn nothing.
  EXPECT_EQ(h.screen(), before);
  // Column 73 leaves room for 4 characters; row 21 for 2 items.
  h.keys({keys::ctrl_page_down, keys::enter});
  // The items cut off cannot be chosen either: the last one is 2, not 4.
  EXPECT_EQ(choose("2173Erstens#Zweitens#Drittens#Viertens"), "02");
  EXPECT_EQ(h.text(21, 73, 8), "╔══════╗");
  EXPECT_EQ(h.text(22, 73, 8), "║  Erst║");
  EXPECT_EQ(h.text(23, 73, 8), "║  Zwei║");
  EXPECT_EQ(h.text(24, 73, 8), "╚══════╝");
  EXPECT_EQ(h.text(25, 73, 8), "        ");
}

TEST_F(Choice, MoreThan22ItemsFillTheLastOne) {
  std::string items = "0101";
  // Builds A#B#...#X. Rows 2 to 23 hold 22 items, so the 22nd, V, keeps the rest of the text with
  // its separators: V#W#X.
  for (int i = 1; i <= 24; ++i) items += (i > 1 ? "#" : "") + std::string(1, static_cast<char>('A' + i - 1));
  h.keys({keys::ctrl_page_down, keys::enter});
  h.run([&] { choose(items); });
  EXPECT_EQ(h.text(2, 1, 9), "║  A    ║");
  EXPECT_EQ(h.text(23, 1, 9), "║  V#W#X║");
}

}  // namespace
}  // namespace forms::testing
