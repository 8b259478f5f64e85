/*
 * Runs the mask tool's commands inside the test process and checks exit code, standard output and
 * error text. A small helper turns each command line into a result of these three parts, so the
 * tests share no state and can run in any order. Listing, dumping, showing and drawing are
 * compared with known masks, and the coloured drawing is also played through a terminal emulator
 * and compared with the plain one. The last tests feed in a damaged mask file and wrong arguments.
 */
#include "tools/ordamask/ordamask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "masks/contract.h"
#include "platform/testing/vterm_screen.h"

namespace ordamask {
namespace {

struct Run {
  int code;
  std::string out;
  std::string err;
};

Run ordamask(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  const int code = run(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(Ordamask, ListsEveryMaskWithProgramAndSize) {
  const auto r = ordamask({"list"});
  EXPECT_EQ(r.code, exit_ok);
  // The first three lines are 26, 27 and 26 characters long with their line ends, 79 together.
  EXPECT_EQ(r.out.substr(0, 79),
            "TERMPR   statuszeile  208\n"
            "ORDALIS  anfang       2277\n"
            "ORDALIS  ordalis      827\n");
  EXPECT_NE(r.out.find("\nPICTOAID erklaerung   686\n"), std::string::npos) << r.out;
  // One line per mask, so a heading or a total would break this count.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(builtin_masks().size()));
}

TEST(Ordamask, DumpWritesTheExactBytes) {
  const auto r = ordamask({"dump", "druck-fehl"});
  EXPECT_EQ(r.code, exit_ok);
  const auto& m = masks::contract::druck_fehl;
  EXPECT_EQ(r.out, std::string(m.begin(), m.end()));
}

TEST(Ordamask, ShowListsTheRecordsAsSource) {
  const auto r = ordamask({"show", "druckmaske"});
  EXPECT_EQ(r.code, exit_ok);
  // The number after # is the record's offset in the mask. The header takes 12 bytes, a colour 2
  // and a text 4 plus its characters: the line of 40 starts at 46 and ends before 46 + 4 + 40 =
  // 90. The end byte at 164 makes the size 165.
  EXPECT_EQ(r.out,
            "mask druckmaske size 165\n"
            "header height 14 width 44 flags 0x4f attribute 0x90 frame single\n"
            "colour 0x9f                                                 # 12\n"
            "text 3,8 \" D R U C K  -  M A N A G E R\"                     # 14\n"
            "text 5,3 \"─\"*40                                             # 46\n"
            "text 8,5 \"Ihre Berechnung wird soeben gedruckt.\"            # 90\n"
            "text 11,9 \"Bitte haben Sie etwas Geduld!\"                   # 131\n"
            "end                                                         # 164\n");
}

TEST(Ordamask, RenderDrawsTheMaskWithTheEngine) {
  // The position is row and column, two digits each and counted from 1, so 0719 puts the top edge
  // in rows[6] after 18 blanks.
  const auto r = ordamask({"render", "druck-fehl", "0719"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  std::vector<std::string> rows;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[6], std::string(18, ' ') + "┌──────────────────────────────────────────┐");
  EXPECT_EQ(rows[8], std::string(18, ' ') + "│              A C H T U N G !             │");
  EXPECT_EQ(rows[12], std::string(18, ' ') + "│  Ihr Drucker ist nicht betriebsbereit !  │");

  // In colour, as the terminal front end writes it: a terminal shows the same characters,
  // the title in yellow on red (PC attribute 0x4e), the frame in black on red (0x40).
  const auto coloured = ordamask({"render", "druck-fehl", "--ansi", "0719"});
  EXPECT_EQ(coloured.code, exit_ok);
  platform::testing::VtermScreen vt;
  std::string bytes;
  // A terminal's line feed moves down without returning to the first column, so each line end gets
  // a carriage return.
  for (const char c : coloured.out) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  vt.feed(bytes.substr(0, bytes.size() - 2));  // the last line end would scroll
  for (int row = 0; row < 25; ++row) {
    std::string plain = rows[static_cast<std::size_t>(row)];
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    EXPECT_EQ(vt.row_text(row), plain) << "row " << row + 1;
  }
  // Cells count from 0. The frame starts at column 18, so the A follows at 18 + 1 + 14 = 33, and
  // the right edge of the 44-column window is at 18 + 43 = 61.
  const auto title = vt.cell(8, 33), frame = vt.cell(8, 61);
  EXPECT_EQ(title.ch, U'A');
  // Terminals number red and blue the other way round from the PC: yellow 14 becomes 11 and red 4
  // becomes 1.
  EXPECT_EQ(title.fg, 11);  // bright yellow
  EXPECT_EQ(title.bg, 1);   // red
  EXPECT_EQ(frame.ch, U'│');
  EXPECT_EQ(frame.fg, 0);
  EXPECT_EQ(frame.bg, 1);
}

TEST(Ordamask, RenderMovesAMaskThatDoesNotFit) {
  // The mask is 44 columns wide, so from column 70 it would run past column 80.
  const auto r = ordamask({"render", "druck-fehl", "2070"});
  EXPECT_NE(r.err.find("does not fit at 2070"), std::string::npos) << r.err;
}

TEST(Ordamask, ShowCopesWithACorruptMaskFile) {
  const std::string path = ::testing::TempDir() + "corrupt.msk";
  {
    // The inner block closes the file, and so flushes it, before the tool reads it.
    std::ofstream f(path, std::ios::binary);
    // The length is 17 bytes: a 12-byte header, a colour record at 12, and at 14 the byte X, which
    // is no record type. Showing lists what came before it and succeeds, while drawing fails.
    f << std::string("\x05\x14\x40\x1f        F\x1eX\x01\x02", 17);
  }
  const auto r = ordamask({"show", path});
  EXPECT_EQ(r.code, exit_ok);
  EXPECT_NE(r.out.find("colour 0x1e"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# bad record at offset 14: unknown type byte 0x58"), std::string::npos) << r.out;
  const auto drawn = ordamask({"render", path});
  EXPECT_EQ(drawn.code, exit_failed);
  EXPECT_NE(drawn.err.find("status 02"), std::string::npos) << drawn.err;
}

// A wrong command line gives exit_usage. An unknown mask name is a well-formed call that can't be
// carried out, hence exit_failed.
TEST(Ordamask, BadArgumentsGetAMessageAndAFailingExit) {
  struct Case {
    std::vector<std::string_view> args;
    int code;
    std::string_view message;
  };
  const Case cases[] = {
      {{}, exit_usage, "ordamask: ein Befehl fehlt (ordamask --help zeigt den Aufruf)\n"},
      {{"frobnicate"}, exit_usage, "unbekannter Befehl „frobnicate“"},
      {{"dump"}, exit_usage, "dump braucht einen Maskennamen"},
      {{"dump", "a", "b"}, exit_usage, "dump braucht einen Maskennamen"},
      {{"list", "x"}, exit_usage, "list nimmt keine Argumente"},
      {{"dump", "nosuchmask"}, exit_failed, "unknown mask 'nosuchmask'"},
      {{"render", "radedu", "52"}, exit_usage, "ungültiges Argument „52“"},
      {{"render", "radedu", "--bold"}, exit_usage, "unbekannte Option „--bold“"},
  };
  for (const auto& c : cases) {
    const auto r = ordamask(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace ordamask
