// ordamask help ... and ordamask ref ...: what a help author does, and every refusal
// with the file and the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <vector>

#include "platform/testing/test_files.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {
namespace {

using platform::testing::TempDir;
using platform::testing::write_file;

// What one call leaves behind: exit code, standard output and standard error, kept apart so that a
// test can tell a result from a warning.
struct Run {
  int code;
  std::string out;
  std::string err;
};

// Calls run in this process, as main does after parsing; --help and --version belong to that
// parsing and cannot be tested through here. The views point into `args`, which lives until the
// call returns.
Run ordamask(std::vector<std::string> args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  const int code = run(views, out, err);
  return {code, out.str(), err.str()};
}

// Two help masks where rechner links to zahlen with the key Z and zahlen links to nothing. Adding
// or removing them one at a time therefore leaves a link without a target, which the tests below
// rely on.
constexpr std::string_view two_masks = R"(
mask rechner
header height 8 width 30 flags 0x4e attribute 0x1f frame block
entry 1,1 "move" " ↔ "
button 4,3 "zahlen" " Z:Zahlen "
entry 5,5 "zahlen" "Z"
entry 2,25 "pos" "0512"
end

mask zahlen
header height 6 width 30 flags 0x4e attribute 0x1f frame block
entry 1,1 "move" " ↔ "
text 3,3 "Wie beim Taschenrechner."
entry 2,25 "pos" "0612"
end
)";

// A fresh directory for each test with three sources: both masks, zahlen alone and rechner alone.
// Libraries and reference files do not exist at first; the add commands create them.
struct Files {
  Files() {
    write_file(dir / "hilfe.mask", std::string(two_masks));
    // Cut from the text above, so zahlen has the same bytes from either source and the sizes
    // expected below hold for both.
    write_file(dir / "zahlen2.mask", std::string(two_masks.substr(two_masks.find("mask zahlen"))) + "\n");
    // rechner as in two_masks, written out again because it is needed without zahlen. A change to
    // one copy must be made in the other, or the 71 bytes expected after add and after replace no
    // longer agree.
    write_file(dir / "einzeln.mask",
               "mask rechner\nheader height 8 width 30 flags 0x4e attribute 0x1f frame block\n"
               "entry 1,1 \"move\" \" ↔ \"\nbutton 4,3 \"zahlen\" \" Z:Zahlen \"\nentry 5,5 \"zahlen\" \"Z\"\n"
               "entry 2,25 \"pos\" \"0512\"\nend\n");
  }
  // Gives a string, not a path, since the result is used both as an argument and as the start of
  // an expected message.
  [[nodiscard]] std::string operator/(const std::string& name) const { return (dir / name).string(); }
  TempDir dir;
};

// One library through its whole life; the steps build on each other and cannot be reordered. It
// starts with a link that leads nowhere, completes it, replaces both masks and ends with the
// target removed again.
TEST(OrdamaskHelp, AddListReplaceRemove) {
  Files f;
  const std::string lib = f / "ordahlp.frm";

  // A link to a mask not yet stored is allowed, with a warning; the file is created.
  auto r = ordamask({"help", "add", lib, f / "einzeln.mask"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  EXPECT_EQ(r.out, "stored rechner (71 bytes)\n");
  // The warning goes to standard error while the code stays exit_ok, so the masks of a library can
  // be added in any order.
  EXPECT_NE(r.err.find(lib + ": warning: help mask 'rechner' links to \"zahlen\", which is not in this library yet"),
            std::string::npos)
      << r.err;
  r = ordamask({"help", "list", lib});
  // The same open link that was a warning for add makes list fail, so list can serve as the check
  // of a finished library.
  EXPECT_EQ(r.code, exit_failed);  // the missing link is a problem
  EXPECT_NE(r.out.find("    problem: the link \"zahlen\" names no help mask of this library"), std::string::npos)
      << r.out;

  r = ordamask({"help", "add", lib, f / "zahlen2.mask"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  r = ordamask({"help", "list", lib});
  EXPECT_EQ(r.code, exit_ok) << r.out;
  // 0512 and 0612 come from the "pos" entries; "Z zahlen" is the key and the target from rechner's
  // entry at 5,5.
  EXPECT_EQ(r.out, "# " + lib +
                       ": 2 help masks\n"
                       "rechner         71  at 0512  links Z zahlen\n"
                       "zahlen          65  at 0612\n");

  // Both masks of a source: one is there, so neither is stored.
  r = ordamask({"help", "add", lib, f / "hilfe.mask"});
  EXPECT_EQ(r.code, exit_failed);
  // add stores a source completely or not at all, and the message names the command that does
  // overwrite.
  EXPECT_EQ(r.err, "ordamask: " + lib + ": help mask 'rechner' is there already (help replace changes it)\n");
  r = ordamask({"help", "replace", lib, f / "hilfe.mask"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  EXPECT_EQ(r.out, "replaced rechner (71 bytes)\nreplaced zahlen (65 bytes)\n");

  // The stored mask is drawn as the help module would find it.
  // The stored mask is drawn where the help module shows it: at its "pos", row 6 column 12.
  r = ordamask({"render", lib + ":zahlen"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  // Column 12 means 11 blanks, then the frame in the mask's column 1, a blank in column 2 and the
  // text in column 3. The leading line break ties the count to the start of a row; the row number
  // itself is not checked.
  EXPECT_NE(r.out.find("\n" + std::string(11, ' ') + "█ Wie beim Taschenrechner."), std::string::npos) << r.out;

  r = ordamask({"help", "remove", lib, "zahlen"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  // Removing a mask that others link to is allowed, and the warning names the mask left with the
  // open link.
  EXPECT_EQ(r.err, "ordamask: " + lib + ": warning: help mask 'rechner' still links to it\n");
  r = ordamask({"help", "remove", lib, "zahlen"});
  EXPECT_EQ(r.code, exit_failed);
  EXPECT_EQ(r.err, "ordamask: " + lib + ": no help mask 'zahlen'\n");
  r = ordamask({"help", "replace", lib, f / "zahlen2.mask"});
  // replace never creates: zahlen was removed above, so it is refused and add is pointed out.
  EXPECT_EQ(r.err, "ordamask: " + lib + ": no help mask 'zahlen' to replace (help add stores a new one)\n");
}

// References are identified by program, mask and field together; the help mask is what they lead
// to. None of the help masks named here has to exist, as ref add looks at no library.
TEST(OrdamaskRef, AddListRemove) {
  Files f;
  const std::string refs = f / "ordaref.idd";
  for (const auto& args : std::vector<std::vector<std::string>>{{"ORDALIS", "-", "-", "programm"},
                                                                {"ORDALIS", "ordalis", "F070", "lieferadr"},
                                                                {"-", "anfang", "-", "titel"}}) {
    std::vector<std::string> all{"ref", "add", refs};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = ordamask(all);
    EXPECT_EQ(r.code, exit_ok) << r.err;
  }
  auto r = ordamask({"ref", "add", refs, "ORDALIS", "ordalis", "F070", "telefon"});
  EXPECT_EQ(r.code, exit_failed);
  // Same three parts but another help mask: the old reference stays, and the message shows where
  // it leads.
  EXPECT_EQ(r.err, "ordamask: " + refs +
                       ": there is a reference for ORDALIS ordalis F070 already, to 'lieferadr' (ref remove takes it "
                       "away)\n");

  r = ordamask({"ref", "list", refs});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  // Sorted by the key, not by the order of adding: the reference with a blank program was added
  // last and is listed first, because blanks sort before letters.
  EXPECT_EQ(r.out, "# " + refs +
                       ": 3 references (program, mask, field, help mask; - for a blank part)\n"
                       "-        anfang       -      titel\n"
                       "ORDALIS  -            -      programm\n"
                       "ORDALIS  ordalis      F070   lieferadr\n");

  r = ordamask({"ref", "remove", refs, "ORDALIS", "ordalis", "F070"});
  EXPECT_EQ(r.code, exit_ok) << r.err;
  EXPECT_EQ(r.out, "removed ORDALIS ordalis F070\n");
  r = ordamask({"ref", "remove", refs, "ORDALIS", "ordalis", "F070"});
  EXPECT_EQ(r.code, exit_failed);
  // The second removal of the same reference fails, which also shows that the first one took
  // effect.
  EXPECT_EQ(r.err, "ordamask: " + refs + ": no reference for ORDALIS ordalis F070\n");
}

// Runs a table of refused commands against one valid library and one valid reference file, then
// checks that they left nothing behind.
TEST(OrdamaskHelp, EveryRefusalNamesTheFileAndTheReason) {
  Files f;
  const std::string lib = f / "ordahlp.frm", refs = f / "ordaref.idd";
  ASSERT_EQ(ordamask({"help", "add", lib, f / "hilfe.mask"}).code, exit_ok);
  ASSERT_EQ(ordamask({"ref", "add", refs, "ORDALIS", "-", "-", "rechner"}).code, exit_ok);
  write_file(f.dir / "text.frm", "no database\n");
  write_file(f.dir / "fehler.mask", "mask kaputt\nheader height 5 width 20\ntext 2,2 \"€\"\nend\n");
  // Compiles, but has no "pos" entry, so it reaches the separate check that a mask is usable as a
  // help mask.
  write_file(f.dir / "mangel.mask", "mask mangel\nheader height 5 width 20\ntext 2,2 \"x\"\nend\n");

  struct Case {
    std::vector<std::string> args;
    // A part of the expected output, not all of it. A refused source writes two messages, one with
    // the line and one that nothing was stored, so such a source stands in the table twice.
    std::string message;
  };
  // The limits are tested from above: ORDALISXX has 9 characters where 8 are allowed,
  // helpmaskname13 has 14 where 12 are.
  const Case cases[] = {
      {{"help", "list", f / "fehlt.frm"}, f / "fehlt.frm" + ": cannot be opened: no such file"},
      {{"help", "list", f / "text.frm"},
       f / "text.frm" + ": cannot be opened: not a help mask library (another kind of file, or damaged)"},
      {{"help", "list", refs},
       refs + ": cannot be opened: an indexed file with other records (a help reference file?)"},
      {{"ref", "list", lib}, lib + ": cannot be opened: an indexed file with other records (a help mask library?)"},
      {{"help", "remove", f / "fehlt.frm", "x"}, f / "fehlt.frm" + ": cannot be opened: no such file"},
      {{"help", "add", f / "text.frm", f / "hilfe.mask"},
       f / "text.frm" + ": cannot be opened: not a help mask library (another kind of file, or damaged)"},
      {{"help", "add", lib, f / "fehlt.mask"}, f / "fehlt.mask" + ": no such file"},
      {{"help", "add", lib, f.dir.path().string()}, f.dir.path().string() + ": not a file"},
      {{"help", "add", lib, f / "fehler.mask"}, "fehler.mask:3: character U+20AC '€' has no code in code page 437"},
      {{"help", "add", lib, f / "fehler.mask"}, f / "fehler.mask" + ": not stored: the source has errors"},
      {{"help", "add", lib, f / "mangel.mask"}, "mangel.mask:1: help mask 'mangel': no entry field \"pos\""},
      {{"help", "add", lib, f / "mangel.mask"}, f / "mangel.mask" + ": not stored: a help mask has problems"},
      {{"help", "remove", lib, "einname mit blank"}, lib + ": 'einname mit blank' is not a help mask name"},
      {{"ref", "add", refs, "-", "-", "-", "x"},
       refs + ": no reference for - - -: program, mask and field are all blank"},
      {{"ref", "add", refs, "ORDALISXX", "-", "-", "x"},
       refs + ": no reference for ORDALISXX - -: the program name 'ORDALISXX' is longer than 8 characters"},
      {{"ref", "add", refs, "ORDALIS", "-", "-", "helpmaskname13"},
       refs + ": no reference for ORDALIS - -: the help mask name 'helpmaskname13' is longer than 12 characters"},
      {{"ref", "add", refs, "ORDALIS", "€", "-", "x"},
       refs + ": '€' holds a character without a code in code page 437"},
      {{"ref", "remove", f / "fehlt.idd", "ORDALIS", "-", "-"}, f / "fehlt.idd" + ": cannot be opened: no such file"},
      {{"render", lib + ":fehlt"}, lib + ": no help mask 'fehlt'"},
  };
  for (const auto& c : cases) {
    const auto r = ordamask(c.args);
    // Names that are too long or cannot be encoded count as failures, code 1; code 2 is kept for
    // calls of the wrong shape, tested further down.
    EXPECT_EQ(r.code, exit_failed) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\ngot: " << r.err;
  }
  // Nothing was stored by the refusals, and no file was made where there was none.
  EXPECT_FALSE(std::filesystem::exists(f.dir / "fehlt.frm"));
  EXPECT_EQ(ordamask({"help", "list", lib}).out.find("mangel"), std::string::npos);

  // A library the author may only read.
  ::chmod(lib.c_str(), 0444);
  // Root may write a file of mode 0444 regardless, so the command has to run without privileges.
  // The callback answers with a file status, hence the message and the exit code are folded into
  // one value.
  const auto status = platform::testing::as_unprivileged(f.dir.path(), [&] {
    const auto r = ordamask({"help", "remove", lib, "zahlen"});
    const bool named = r.err.find(lib + ": cannot be opened: no permission to read and write it") != std::string::npos;
    return named && r.code == exit_failed ? platform::runtime::file_status::success
                                          : platform::runtime::file_status::permanent_error;
  });
  EXPECT_EQ(status, platform::runtime::file_status::success);
}

// Wrong argument counts and an unknown subcommand. The files named need not exist: the call is to
// be refused for its form, with code 2, not for a file that cannot be opened.
TEST(OrdamaskHelp, BadArgumentsAreUsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"help", "list"},
                                                                {"help", "add", "x.frm"},
                                                                {"help", "frobnicate", "x"},
                                                                {"ref"},
                                                                {"ref", "add", "x.idd", "ORDALIS", "-", "-"},
                                                                {"ref", "remove", "x.idd", "ORDALIS"}}) {
    const auto r = ordamask(args);
    EXPECT_EQ(r.code, exit_usage) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("(ordamask --help zeigt den Aufruf)"), std::string::npos) << r.err;
  }
  // help alone is a valid call, unlike ref alone in the table above.
  EXPECT_EQ(ordamask({"help"}).code, exit_ok);  // the usage itself
}

}  // namespace
}  // namespace ordamask
