// Help masks, help references and the help of ORDALIS as it is shipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "forms/maskc/maskc.h"
#include "platform/testing/test_files.h"
#include "tools/helpfiles/files.h"
#include "tools/helpfiles/help_set.h"
#include "tools/ordamask/ordamask.h"

namespace helpfiles {
namespace {

using platform::testing::read_file;
using platform::testing::TempDir;

// A sound help mask; the cases below break it one way at a time.
constexpr std::string_view sound = R"(
  mask rechner
  header height 8 width 34 flags 0x4e attribute 0x1f frame block
  colour 0xf1
  entry 1,1 "move" " ↔ "
  entry 1,29 "#ESC" " ESC "
  colour 0x1f
  text 3,3 "F6 holt den Rechner."
  button 4,3 "zahlen" " Z:Zahlen "
  entry 5,5 "zahlen" "z"
  button 4,16 "übersicht" " Ü:Übersicht "
  entry 5,18 "übersicht" "ü"
  colour 0x11
  entry 2,29 "pos" "0512"
  end
)";

// Compiles mask source text to its mask bytes and hands back the first mask. A source that doesn't
// compile fails the test with the compiler's message. The check is an EXPECT because an ASSERT
// can't return from a function that yields a value, so the empty vector keeps masks[0] from being
// read when there is no mask.
std::vector<std::uint8_t> bytes_of(std::string_view source) {
  auto c = forms::maskc::compile(source);
  EXPECT_TRUE(c.ok()) << c.error_text();
  return c.masks.empty() ? std::vector<std::uint8_t>{} : c.masks[0].bytes;
}

// Replaces the first place where `from` occurs, and just that one, so a name that stands in both a
// button and an entry needs two calls with longer patterns. A pattern that is not found fails the
// test instead of quietly leaving the source as it was.
std::string replaced(std::string_view source, std::string_view from, std::string_view to) {
  std::string s(source);
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // std::string::replace throws out_of_range when the position is npos, so an unmatched pattern
  // returns the text unchanged after the failure has been recorded.
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(HelpMask, ASoundOneTellsItsPositionAndLinksWithTheirLetters) {
  const auto look = inspect(bytes_of(sound));
  // The text after << is evaluated when the check fails, and then there is at least one problem,
  // so front() is never called on an empty list here.
  EXPECT_TRUE(look.problems.empty()) << look.problems.front();
  EXPECT_EQ(look.position, "0512");
  EXPECT_TRUE(look.movable);
  ASSERT_EQ(look.links.size(), 2u);
  EXPECT_EQ(look.links[0].target, "zahlen");
  EXPECT_EQ(look.links[0].letter, 'Z');  // typed letters are compared upper-cased
  // The name is in the mask's own character set, where ü is the byte 0x81. The literal is split
  // because b and e are hex digits: "\x81bersicht" in one piece would be read as the escape
  // \x81be.
  EXPECT_EQ(look.links[1].target,
            "\x81"
            "bersicht");
  EXPECT_EQ(look.links[1].letter, '\x9A');  // ü chosen by Ü
}

// Breaks the sound mask by one replacement per case and expects the matching message. Several
// cases are set just past a limit. The 20-character text covers columns 17 to 36 from column 17,
// beyond the width of 34, but columns 15 to 34 from column 15, where it meets the frame.
TEST(HelpMask, EveryFaultIsNamed) {
  struct Case {
    std::string_view from, to, problem;
  };
  // A key button takes more room than its text: " Z:Zahlen " is 10 characters in one row, yet a
  // button at 6,14 overlaps the one at 4,3, and a button at 7,3 leaves a window 8 rows high. For
  // the position 0546, columns 46 to 79 would hold the 34 columns of the window but not its
  // shadow.
  const Case cases[] = {
      {R"(entry 2,29 "pos" "0512")", "", "no entry field \"pos\""},
      {R"("pos" "0512")", R"("pos" "05x2")", "'05x2', not a position RRCC"},
      {R"("pos" "0512")", R"("pos" "    ")", "'    ', not a position RRCC"},
      {R"("pos" "0512")", R"("pos" "2012")", "does not fit on the screen at 2012"},
      {R"("pos" "0512")", R"("pos" "0546")", "(8 rows, 34 columns, with its shadow) does not fit"},
      {R"(entry 2,29 "pos" "0512")", R"(numeric 2,29 "pos" 4)", "\"pos\" at 2,29 is a numeric field"},
      {R"(entry 1,1 "move" " ↔ ")", "", "no \"move\" object"},
      {R"(text 3,3 "F6)", R"(text 3,17 "F6)", "text at 3,17 reaches beyond the window"},
      {R"(text 3,3 "F6)", R"(text 3,15 "F6)", "text at 3,15 covers the window's frame"},
      {R"(button 4,3 "zahlen")", R"(button 7,3 "zahlen")", "key button at 7,3 reaches beyond"},
      {R"(button 4,16 "übersicht")", R"(button 6,14 "übersicht")", "key button at 6,14 overlaps the one at 4,3"},
      {R"("#ESC" " ESC ")", R"("#F8" " F8 ")", "\"#F8\" means nothing to the help module"},
      {R"(entry 5,5 "zahlen" "z")", R"(entry 5,5 "zahlenundmehr" "z")",
       "the link \"zahlenundmehr\" at 5,5 is longer than the 12 characters"},
      {R"(entry 5,18 "übersicht" "ü")", R"(entry 5,18 "übersicht" "Z")", "typing 'Z' chooses \"zahlen\", never"},
      {R"(entry 1,1 "move" " ↔ ")", R"(entry 1,1 "move" "M")", "typing 'M' would look for a help mask named \"move\""},
      {"  end\n", "  raw \"X\"\n  end\n", "a bad record at offset"},
  };
  for (const auto& c : cases) {
    const auto look = inspect(bytes_of(replaced(sound, c.from, c.to)));
    std::string all;
    for (const auto& p : look.problems) all += p + "\n";
    // The problems are searched as one joined text, so a change may cause further problems without
    // failing its case.
    EXPECT_NE(all.find(c.problem), std::string::npos) << "expected: " << c.problem << "\ngot:\n" << all;
  }
  // A value "AB" is never chosen by a key, so it is no letter; nor is a blank one.
  const auto two = inspect(bytes_of(replaced(sound, R"(entry 5,5 "zahlen" "z")", R"(entry 5,5 "zahlen" "AB")")));
  EXPECT_TRUE(two.problems.empty());
  EXPECT_EQ(two.links[0].letter, 0);

  // Longer than the help module's mask buffer (as a library record may be): texts
  // appended in place of the end byte.
  auto big = bytes_of(sound);
  // These bytes are put together by hand after compiling. Each round adds 6 bytes, so the loop
  // stops at 4100 to 4105, and the end byte makes it 4101 to 4106, always above 4096.
  big.pop_back();
  while (big.size() < 4100) big.insert(big.end(), {'0', 3, 3, 1, 'a', 'b'});
  big.push_back(' ');
  const auto look = inspect(big);
  // Has to be an ASSERT, since front() below needs an element. The length is expected as the first
  // problem, ahead of whatever else the texts cause.
  ASSERT_FALSE(look.problems.empty());
  EXPECT_EQ(look.problems.front(),
            "it is " + std::to_string(big.size()) + " bytes long; the help module shows at most 4096");
}

TEST(HelpReferences, SourceLinesWithTheirErrors) {
  const auto refs = parse_references(R"(# comment
ORDALIS  -        -     programm
-        anfang   -     titel      # the title comes before the program's name
ORDALIS  ordalis  F070  lieferadr
ORDALIS  ordalis  F070  other
ORDALIS  ordalis  F070
-        -        -     nothing
ORDALIS  ordalis  F0700000000000000000000  long
TOOLONGNAME ordalis - x
ORDALIS "or#da" "-" "q\"uoted"
)",
                                     "ordalis.ref");
  ASSERT_EQ(refs.references.size(), 4u);
  EXPECT_EQ(refs.references[0].level(), Level::program);
  EXPECT_EQ(refs.references[1].level(), Level::mask);
  EXPECT_EQ(refs.references[1].program, "");
  EXPECT_EQ(refs.references[2].level(), Level::field);
  // A bare - stands for a blank part, while "-" in quotes is the name itself. Quotes also keep the
  // # in "or#da" from starting a comment.
  EXPECT_EQ(refs.references[3].field, "-");  // quoted, a name like any other
  EXPECT_EQ(refs.references[3].help_mask, "q\"uoted");
  // A record is four blank-padded names of 8, 12, 22 and 12 characters, 54 in all, without
  // separators. The program name fills 7 of its 8 places, so one blank follows it.
  EXPECT_EQ(refs.references[2].record(), "ORDALIS ordalis     F070                  lieferadr   ");
  EXPECT_EQ(Reference::from_record(refs.references[2].record()).place(), "ORDALIS ordalis F070");

  std::string errors;
  for (const auto& e : refs.errors) errors += e.message() + "\n";
  EXPECT_EQ(errors,
            "ordalis.ref:5: a second reference for ORDALIS ordalis F070 (the first is on line 4)\n"
            "ordalis.ref:6: a reference is four names: PROGRAM MASK FIELD HELPMASK (\"-\" for a blank part), not 3\n"
            "ordalis.ref:7: program, mask and field are all blank: the help module never looks such a reference up\n"
            "ordalis.ref:8: the field name 'F0700000000000000000000' is longer than 22 characters\n"
            "ordalis.ref:9: the program name 'TOOLONGNAME' is longer than 8 characters\n");

  // Listed references read back as they were.
  const auto again = parse_references(reference_lines(refs.references), "listed");
  EXPECT_TRUE(again.ok()) << again.errors.front().message();
  // Stops here if the counts differ, because the loop indexes both lists with the same i.
  ASSERT_EQ(again.references.size(), refs.references.size());
  for (std::size_t i = 0; i < again.references.size(); ++i) {
    EXPECT_EQ(again.references[i].record(), refs.references[i].record());
  }
}

TEST(HelpSet, LinksReferencesAndPlacesAreCheckedTogether) {
  // The inner call renames the mask. The outer one changes the first "übersicht", which is the
  // button's, so the entry at 5,18 is changed separately below. The result links to zahlen and
  // rechner, which both exist, and so b.mask gives no error.
  const std::string second = replaced(replaced(sound, "mask rechner", "mask zahlen"), "\"übersicht\"", "\"rechner\"");
  const SourceFile masks[] = {
      {"a.mask", std::string(sound)},
      {"b.mask", replaced(second, R"(entry 5,18 "übersicht" "ü")", R"(entry 5,18 "rechner" "R")")},
      {"c.mask", replaced(std::string(sound), "mask rechner", "mask waise")},  // reached by nothing
      {"d.mask", std::string(sound)},                                          // a second "rechner"
  };
  const SourceFile refs{"x.ref", R"(ORDALIS - - rechner
ORDALIS ordalis - zahlen
ORDALIS ordalis F999 zahlen
ORDALIS ordalis9 - zahlen
NOSUCH - - zahlen
ORDALIS ordalis1 - fehlt
)"};
  const auto set = compile_help(masks, refs, ordamask::builtin_masks());
  // The duplicate in d.mask gets one line and none for its own broken link. The mask waise is
  // reported twice, since links are checked even in a mask that nothing reaches.
  EXPECT_EQ(set.error_text(),
            "d.mask:2: a second help mask 'rechner' (the first is in a.mask:2)\n"
            "a.mask:2: help mask 'rechner': the link \"übersicht\" names no help mask\n"
            "c.mask:2: help mask 'waise': the link \"übersicht\" names no help mask\n"
            "x.ref:3: the mask 'ordalis' has no field 'F999'\n"
            "x.ref:4: the mask 'ordalis9' is not one of ORDALIS's masks\n"
            "x.ref:5: no program NOSUCH has built-in masks\n"
            "x.ref:6: the help mask 'fehlt' is in none of the help mask sources\n"
            "c.mask:2: help mask 'waise' is neither referenced nor linked from one that is\n");
}

// The help of ORDALIS as the build made it beside the executable.
std::filesystem::path shipped(const char* name) {
  // Without the variable the files are looked for in the current directory.
  const char* dir = std::getenv("ORDALIS_BIN_DIR");
  return std::filesystem::path(dir != nullptr ? dir : ".") / name;
}

TEST(ShippedHelp, EveryMaskOfOrdalisWhereF1WorksHasItsHelp) {
  platform::runtime::IndexedFile refs(shipped("ordaref.idd"), platform::runtime::help_reference_layout);
  platform::runtime::IndexedFile lib(shipped("ordahlp.frm"), platform::runtime::help_library_layout);
  ASSERT_EQ(refs.open_input(), platform::runtime::file_status::success);
  ASSERT_EQ(lib.open_input(), platform::runtime::file_status::success);
  std::vector<Reference> all;
  std::vector<HelpMask> masks;
  ASSERT_EQ(read_references(refs, all), platform::runtime::file_status::success);
  ASSERT_EQ(read_library(lib, masks), platform::runtime::file_status::success);

  // The title picture is asked about before the program has named itself.
  const auto mask_level = [&](std::string_view program, std::string_view mask) {
    return std::any_of(all.begin(), all.end(),
                       [&](const Reference& r) { return r.program == program && r.mask == mask && r.field.empty(); });
  };
  EXPECT_TRUE(mask_level("", "anfang"));
  EXPECT_TRUE(mask_level("ORDALIS", ""));
  for (const auto& m : ordamask::builtin_masks()) {
    // The mask anfang was already checked above under the blank program name, so it is not
    // expected under ORDALIS.
    if (m.program != "ORDALIS" || m.name == "anfang" || m.name == "druckmaske") continue;  // no key waits there
    EXPECT_TRUE(mask_level("ORDALIS", m.name)) << m.name;
  }
  for (const auto& m : masks) EXPECT_TRUE(inspect(m.bytes).problems.empty()) << m.name;
}

// Reads the shipped records, reverses them, writes both files anew and compares them byte for byte
// with the shipped ones. This holds as long as the writers make the file independent of the order
// in which they are given the records.
TEST(ShippedHelp, TheSameSourcesGiveTheSameBytes) {
  TempDir dir;
  platform::runtime::IndexedFile lib(shipped("ordahlp.frm"), platform::runtime::help_library_layout);
  platform::runtime::IndexedFile refs(shipped("ordaref.idd"), platform::runtime::help_reference_layout);
  std::vector<HelpMask> masks;
  std::vector<Reference> all;
  ASSERT_EQ(lib.open_input(), platform::runtime::file_status::success);
  ASSERT_EQ(refs.open_input(), platform::runtime::file_status::success);
  ASSERT_EQ(read_library(lib, masks), platform::runtime::file_status::success);
  ASSERT_EQ(read_references(refs, all), platform::runtime::file_status::success);

  // Written again in another order, the records give the files of the build.
  std::reverse(masks.begin(), masks.end());
  std::reverse(all.begin(), all.end());
  ASSERT_EQ(write_new_library(dir / "ordahlp.frm", masks), platform::runtime::file_status::success);
  ASSERT_EQ(write_new_references(dir / "ordaref.idd", all), platform::runtime::file_status::success);
  EXPECT_EQ(read_file(dir / "ordahlp.frm"), read_file(shipped("ordahlp.frm")));
  EXPECT_EQ(read_file(dir / "ordaref.idd"), read_file(shipped("ordaref.idd")));
  EXPECT_EQ(platform::testing::entries(dir.path()), 2);  // no temporary left
}

}  // namespace
}  // namespace helpfiles
