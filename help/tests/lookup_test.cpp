// Help in user mode: the lookup on the three levels, help masks on the screen, links by
// click and by letter, dragging, and the end of help with the caller's screen restored.
#include <gtest/gtest.h>

#include "help/tests/fixture.h"

namespace help::testing {
namespace {

// A help mask titled `title` at `pos` (no "pos" field when empty), with links.
std::string help_source(std::string_view title, std::string_view pos) {
  return help_window(title, pos, R"(
    entry 4,3 "tasten" "T"
    entry 4,8 "rechner" "r"
    entry 4,13 "umlaut" "Ü"
    entry 4,18 "doppelt" "AB"
  )",
                     7, 30);
}

// The levels' help masks and the topics they link to.
void standard_masks(HelpRun& r) {
  r.help_mask("programm", help_source("Programmhilfe", "0510"));
  r.help_mask("maske", help_source("Maskenhilfe", "0820"));
  r.help_mask("feld", help_source("Feldhilfe", "1030"));
  r.help_mask("tasten", help_source("Tasten", ""));
  r.help_mask("rechner", help_source("Rechner", "0305"));
  r.help_mask("umlaut", help_source("Umlaute", "    "));
  r.help_mask("doppelt", help_source("Doppelt", "0101"));
}

// Where the help window's title stands, "" when no help is on the screen.
std::string title_seen(HelpRun& r) {
  for (const char* title : {"Programmhilfe", "Maskenhilfe", "Feldhilfe", "Tasten", "Rechner", "Umlaute", "Doppelt"}) {
    const int n = static_cast<int>(std::string_view(title).size());
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col + n - 1 <= 80; ++col) {
        if (r.h.text(row, col, n) == title)
          return std::string(title) + " at " + std::to_string(row) + "," + std::to_string(col);
      }
    }
  }
  return "";
}

TEST(Lookup, TheMostSpecificLevelWinsAndBlankPartsSkipTheirLevel) {
  struct Case {
    std::vector<std::array<const char*, 3>> references;  // program, mask, field
    std::array<const char*, 3> asked;
    const char* seen;
  };
  const std::array<const char*, 3> all{"ORDALIS", "kunde", "F010"};
  const std::vector<std::array<const char*, 3>> three{
      {"ORDALIS", "", ""}, {"ORDALIS", "kunde", ""}, {"ORDALIS", "kunde", "F010"}};
  for (const Case& c : {
           Case{three, all, "Feldhilfe at 11,32"},
           Case{{{"ORDALIS", "", ""}, {"ORDALIS", "kunde", ""}}, all, "Maskenhilfe at 9,22"},
           Case{{{"ORDALIS", "", ""}}, all, "Programmhilfe at 6,12"},
           Case{three, {"ORDALIS", "kunde", ""}, "Maskenhilfe at 9,22"},       // no field: the field level is skipped
           Case{three, {"ORDALIS", "", "F010"}, "Programmhilfe at 6,12"},      // no mask: nor is the mask level read
           Case{{{"ORDALIS", "kunde", "F020"}, {"RADEDU", "", ""}}, all, ""},  // nothing for this place
       }) {
    HelpRun r;
    standard_masks(r);
    for (const auto& ref : c.references) {
      const char* help = ref[2][0] != '\0' ? "feld" : ref[1][0] != '\0' ? "maske" : "programm";
      r.reference(ref[0], ref[1], ref[2], help);
    }
    r.call(c.asked[0], c.asked[1], c.asked[2]);
    EXPECT_EQ(r.ended.has_value(), !std::string_view(c.seen).empty()) << c.seen;  // help waits while it shows
    EXPECT_EQ(title_seen(r), c.seen) << c.asked[0] << "/" << c.asked[1] << "/" << c.asked[2];
  }
}

TEST(Lookup, F1InEntryAsksForTheFieldAndAKeyWaitForTheMask) {
  for (const bool in_entry : {true, false}) {
    HelpRun r;
    standard_masks(r);
    r.reference("ORDALIS", "kunde", "F010", "feld");
    r.reference("ORDALIS", "kunde", "", "maske");
    r.h.key(keys::f(1));
    if (in_entry) {
      r.entry();
    } else {
      r.wait();
    }
    EXPECT_EQ(title_seen(r), in_entry ? "Feldhilfe at 11,32" : "Maskenhilfe at 9,22");
  }
}

TEST(Lookup, AFirstCallCreatesBothFilesEmptyAndShowsNothing) {
  HelpRun before;
  before.entry();
  HelpRun r;
  r.h.key(keys::f(1)).type("x");
  r.entry();
  EXPECT_TRUE(std::filesystem::exists(r.reference_path()));
  EXPECT_TRUE(std::filesystem::exists(r.library_path()));
  EXPECT_EQ(r.referenced("ORDALIS", "kunde", "F010"), std::nullopt);
  // Help ended at once; the caller went on with the next key.
  EXPECT_EQ(first_difference(before.visible(), r.visible()), "row 2 col 10");
  EXPECT_EQ(r.h.text(2, 10, 6), "xMeier");
}

TEST(Lookup, ABlankLibraryNameWritesTwoConsoleLinesAndTouchesNothingElse) {
  HelpRun before;
  before.entry();
  HelpRun r;
  r.tm.help.library.blank();
  r.call("ORDALIS", "kunde", "F010");
  EXPECT_FALSE(r.ended);  // no wait at all
  EXPECT_EQ(r.h.machine().console().transcript(),
            "Dieses Programm ist das Hilfeprogramm f\x81r Pictora.\r\nAufruf nur durch Pictora!.\r\n");
  EXPECT_FALSE(std::filesystem::exists(r.reference_path()));
}

}  // namespace
}  // namespace help::testing

namespace help::testing {
namespace {

// Help on the caller's mask: by default the help mask "programm" at "0510".
struct MaskHelp : HelpRun {
  explicit MaskHelp(std::string_view help = "programm") {
    standard_masks(*this);
    reference("ORDALIS", "kunde", "", help);
  }
};

TEST(Display, AReferenceToAMissingHelpMaskSaysSoAndHelpGoesOnUntilEsc) {
  MaskHelp r("fehlt");
  r.h.key(keys::f(1));
  r.entry();
  EXPECT_EQ(r.h.text(25, 1, 30), "Maske: 'fehlt' nicht gefunden ");
  EXPECT_EQ(r.h.attr(25, 1), 0x4C);

  // After a key the message is gone and help waits on its empty window of one cell
  // (which draws nothing) until ESC.
  MaskHelp waits("fehlt");
  waits.h.key(keys::f(1)).key(keys::character('x')).type("T");
  waits.entry();
  EXPECT_EQ(waits.h.text(25, 1, 30), std::string(30, ' '));
  EXPECT_EQ(title_seen(waits), "");
  EXPECT_EQ(waits.h.text(2, 10, 5), "Meier");

  HelpRun before;
  before.entry();
  MaskHelp ended("fehlt");
  ended.h.key(keys::f(1)).key(keys::character('x')).key(keys::esc);
  ended.entry();
  EXPECT_EQ(first_difference(before.visible(), ended.visible()), "");
}

TEST(Display, TheWindowStandsWherePosSaysOrWhereTheLastOneStood) {
  // Without "pos" the first help mask of a call meets a blank position, which the engine
  // corrects to the bottom-right corner.
  MaskHelp first("tasten");
  first.h.key(keys::f(1));
  first.entry();
  EXPECT_EQ(title_seen(first), "Tasten at 20,53");

  // From "programm" at 0510 by letter to "tasten" (no "pos") and on to "umlaut" (blank
  // "pos"): both stay where "programm" stood.
  for (const char* typed : {"t", "tü"}) {
    MaskHelp r;
    r.h.key(keys::f(1)).type(typed);
    r.entry();
    EXPECT_EQ(title_seen(r), std::string_view(typed) == "t" ? "Tasten at 6,12" : "Umlaute at 6,12") << typed;
  }
}

TEST(Display, LinksAreFollowedByClickAndByTheirLetterAlone) {
  struct Case {
    const char* typed;
    std::optional<std::pair<int, int>> click;
    const char* seen;
  };
  // "programm" at 0510: its links "T" at 8,12, "r" at 8,17, "Ü" at 8,22, "AB" at 8,27.
  for (const Case& c : {
           Case{"r", {}, "Rechner at 4,7"},         // "r" chooses the value "r"
           Case{"R", {}, "Rechner at 4,7"},         // and so does "R"
           Case{"T", {}, "Tasten at 6,12"},         // no "pos": where "programm" stood
           Case{"ü", {}, "Umlaute at 6,12"},        // "ü" chooses "Ü"
           Case{"a", {}, "Programmhilfe at 6,12"},  // "AB" is never chosen by a key
           Case{"b", {}, "Programmhilfe at 6,12"}, Case{"", std::pair{8, 17}, "Rechner at 4,7"},
           Case{"", std::pair{8, 28}, "Doppelt at 2,3"},  // a click follows any link
       }) {
    MaskHelp r;
    r.h.key(keys::f(1)).type(c.typed);
    if (c.click) r.h.click(c.click->first, c.click->second);
    r.entry();
    EXPECT_EQ(title_seen(r), c.seen) << c.typed;
  }
}

TEST(Display, EscPosAndClicksBesideTheLinksEndHelpWithTheScreenRestored) {
  HelpRun before;
  before.entry();
  struct Case {
    const char* what;
    std::optional<std::pair<int, int>> click;
  };
  // "programm" at 0510: "pos" at 5,35, its title text at 6,12.
  for (const Case& c : {Case{"ESC", {}}, Case{"pos", std::pair{5, 36}}, Case{"a text", std::pair{6, 14}},
                        Case{"outside", std::pair{20, 70}}}) {
    MaskHelp r;
    r.h.key(keys::f(1));
    if (c.click) {
      r.h.click(c.click->first, c.click->second);
    } else {
      r.h.key(keys::esc);
    }
    r.entry();
    EXPECT_EQ(first_difference(before.visible(), r.visible()), "") << c.what;
  }
  // After a link and a drag too.
  MaskHelp r;
  r.h.key(keys::f(1)).type("r").press(3, 6).move(10, 40).move(12, 41).release(12, 41).key(keys::esc);
  r.entry();
  EXPECT_EQ(first_difference(before.visible(), r.visible()), "");
}

TEST(Display, TheWindowFollowsThePointerWhileMoveIsDragged) {
  MaskHelp r;
  const auto stored = r.library("programm");
  r.h.key(keys::f(1)).press(5, 11).move(7, 14).move(12, 41).release(12, 41);
  r.entry();
  EXPECT_EQ(title_seen(r), "Programmhilfe at 13,43");
  // The screen under its first places is the caller's again.
  EXPECT_EQ(r.h.text(6, 3, 10), "**********");
  // A drag in user mode stores nothing.
  EXPECT_EQ(r.library("programm"), stored);
}

}  // namespace
}  // namespace help::testing

namespace help::testing {
namespace {

TEST(Display, AnEscButtonEndsHelpAndOtherKeyButtonsDoNothing) {
  // "#ESC" ends help; "#F8" stands for no key of the help module and does nothing.
  const std::string source = help_window("Knöpfe", "0510", R"(
    button 2,12 "#F8" " F8 "
    button 4,12 "#ESC" " ESC "
  )",
                                         7, 30);
  HelpRun before;
  before.entry();
  for (const bool esc : {false, true}) {
    HelpRun r;
    r.help_mask("knoepfe", source);
    r.reference("ORDALIS", "kunde", "", "knoepfe");
    r.h.key(keys::f(1)).click(esc ? 9 : 7, 23);
    r.entry();
    if (esc) {
      EXPECT_EQ(first_difference(before.visible(), r.visible()), "");
    } else {
      EXPECT_EQ(r.h.text(6, 12, 6), "Knöpfe");
    }
  }
}

}  // namespace
}  // namespace help::testing
