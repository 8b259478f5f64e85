// Help in user mode: the lookup on the three levels, help masks on the screen, links by
// click and by letter, dragging, and the end of help with the caller's screen restored.
#include <gtest/gtest.h>

#include "help/tests/fixture.h"

namespace help::testing {
namespace {

// A help mask titled `title` at `pos` (no "pos" field when empty), with links.
std::string help_source(std::string_view title, std::string_view pos) {
  std::string s = R"(
    header height 7 width 30 flags 0x40 attribute 0x3f frame single
    entry 1,1 "move" " \x1D "
  )";
  if (!pos.empty()) s += "entry 1,26 \"pos\" 4 \"" + std::string(pos) + "\"\n";
  s += "text 2,3 \"" + std::string(title) + "\"\n";
  s += R"(
    entry 4,3 "tasten" "T"
    entry 4,8 "rechner" "r"
    entry 4,13 "umlaut" "ü"
    entry 4,18 "doppelt" "AB"
    end
  )";
  return s;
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
    EXPECT_EQ(r.ended.has_value(), std::string_view(c.seen) != "") << c.seen;  // help waits while it shows
    EXPECT_EQ(title_seen(r), c.seen) << c.asked[0] << "/" << c.asked[1] << "/" << c.asked[2];
  }
}

TEST(Lookup, F1InEntryAsksForTheFieldAndAKeyWaitForTheMask) {
  HelpRun entry;
  standard_masks(entry);
  entry.reference("ORDALIS", "kunde", "F010", "feld");
  entry.reference("ORDALIS", "kunde", "", "maske");
  entry.h.key(keys::f(1));
  entry.entry();
  EXPECT_EQ(title_seen(entry), "Feldhilfe at 11,32");

  HelpRun wait;
  standard_masks(wait);
  wait.reference("ORDALIS", "kunde", "F010", "feld");
  wait.reference("ORDALIS", "kunde", "", "maske");
  wait.h.key(keys::f(1));
  wait.wait();
  EXPECT_EQ(title_seen(wait), "Maskenhilfe at 9,22");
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
