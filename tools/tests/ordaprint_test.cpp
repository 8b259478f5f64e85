/*
 * Checks the conversion of a print stream to PDF, mostly by calling the tool's run function with
 * string streams in place of the standard ones. Each test that needs files makes its own temporary
 * folder, so none depends on another's output. Failures are compared as whole messages together
 * with the exit code, and successful PDFs are read back for their text, title and permissions. The
 * font test starts the built executable instead, because it needs an environment of its own.
 */
#include "tools/ordaprint/ordaprint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/pdf_tools.h"
#include "platform/testing/test_files.h"

namespace ordaprint {
namespace {

using platform::testing::read_file;
using platform::testing::TempDir;
using platform::testing::write_file;

struct Run {
  int code;
  std::string out;
  std::string err;
};

// `terminal` tells run whether standard output counts as a terminal, so that case can be tested
// without one. The views point into args, which lives until the call is over.
Run ordaprint(std::vector<std::string> args, const std::string& in = {}, bool terminal = false) {
  std::istringstream input(in);
  std::ostringstream out, err;
  const std::vector<std::string_view> views(args.begin(), args.end());
  const int code = run(views, {input, out, err, terminal});
  return {code, out.str(), err.str()};
}

// The options are the command line's (tools/ordaprint/main.cpp); the names are checked here.
TEST(Ordaprint, BadNamesAreOneLineUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {
           Case{{}, "ordaprint: zwei Namen erwartet: DRUCKDATEI und AUSGABE.pdf"},
           Case{{"LPT1.PRN"}, "ordaprint: zwei Namen erwartet: DRUCKDATEI und AUSGABE.pdf"},
           Case{{"a", "b", "c"}, "ordaprint: zwei Namen erwartet: DRUCKDATEI und AUSGABE.pdf"},
           Case{{"", "x.pdf"}, "ordaprint: leerer Dateiname"},
       }) {
    const auto r = ordaprint(c.args);
    EXPECT_EQ(r.code, exit_usage);
    EXPECT_EQ(r.err, c.message + " (ordaprint --help zeigt den Aufruf)\n");
    EXPECT_TRUE(r.out.empty());
  }
}

// The first four cases have a faulty stream, and the last two pair a good stream with an output
// that can't be written. The messages name the file at fault, so the input in the former and the
// output in the latter.
TEST(Ordaprint, StreamsThatGiveNoPdfAreNamed) {
  TempDir dir;
  write_file(dir / "leer.prn", "");
  write_file(dir / "blanks.prn", "   \r\n\r\n");
  write_file(dir / "gut.prn", "Vertrag\r\n\f");
  std::filesystem::create_directory(dir / "ordner");
  struct Case {
    std::string from, to, message;
  };
  const std::string s = dir.path().string();
  for (const Case& c : {
           Case{s + "/fehlt.prn", s + "/x.pdf", s + "/fehlt.prn: Datei nicht gefunden"},
           Case{s + "/ordner", s + "/x.pdf", s + "/ordner: ist ein Verzeichnis"},
           Case{s + "/leer.prn", s + "/x.pdf",
                s + "/leer.prn: keine Seite zu drucken (leer oder nur Leerzeichen und Zeilenenden)"},
           Case{s + "/blanks.prn", s + "/x.pdf",
                s + "/blanks.prn: keine Seite zu drucken (leer oder nur Leerzeichen und Zeilenenden)"},
           Case{s + "/gut.prn", s + "/ordner", s + "/ordner: Zugriff verweigert (37)"},
           Case{s + "/gut.prn", s + "/fehlt/x.pdf", s + "/fehlt/x.pdf: Ordner nicht gefunden"},
       }) {
    const auto r = ordaprint({c.from, c.to});
    EXPECT_EQ(r.code, exit_failed) << c.message;
    EXPECT_EQ(r.err, "ordaprint: " + c.message + "\n");
  }
  // The four cases with a faulty stream name this file as output, so none of them may leave even
  // an empty PDF behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));
}

TEST(Ordaprint, FileToFileAndStandardInputToStandardOutput) {
  // Stands first because the PDF is read back with Poppler's tools. Without them the whole test is
  // skipped, including the parts that don't use them.
  ORDALIS_SKIP_WITHOUT_POPPLER();
  TempDir dir;
  // The bytes are in the PC character set: 0x94 is ö, 0xE1 is ß and 0xC4 is the line ─. The
  // literal is split before the e, which would otherwise be read as part of the escape \xE1.
  const std::string stream =
      "   Kdnr.: 4711\r\n   Gr\x94\xE1"
      "e \xC4\xC4\xC4\r\n\f";
  write_file(dir / "LPT1.PRN", stream);
  const auto to_file = ordaprint({(dir / "LPT1.PRN").string(), (dir / "vertrag.pdf").string()});
  EXPECT_EQ(to_file.code, exit_ok) << to_file.err;
  EXPECT_EQ(platform::testing::layout_rows(dir / "vertrag.pdf", 1),
            (std::vector<std::string>{std::string(13, ' ') + "Kdnr.: 4711", std::string(13, ' ') + "Größe ───"}));
  // The title is not given anywhere as such: the number comes from the "Kdnr.:" line of the
  // stream.
  EXPECT_EQ(platform::testing::pdf_info(dir / "vertrag.pdf", "Title:"), "Vertrag 4711");

  const auto piped = ordaprint({"-", "-"}, stream);
  EXPECT_EQ(piped.code, exit_ok) << piped.err;
  EXPECT_TRUE(piped.out.starts_with("%PDF-"));
  // Compares the length and not the bytes, so contents that differ at equal length would pass.
  EXPECT_EQ(piped.out.size(), read_file(dir / "vertrag.pdf").size());

  // The same call as before, now with standard output marked as a terminal: it must fail before a
  // single byte is written there.
  const auto terminal = ordaprint({"-", "-"}, stream, true);
  EXPECT_EQ(terminal.code, exit_failed);
  EXPECT_TRUE(terminal.out.empty());
  EXPECT_EQ(terminal.err,
            "ordaprint: -: ein PDF wird nicht auf das Terminal geschrieben: eine Ausgabedatei nennen oder die Ausgabe "
            "umleiten\n");
}

// The output may not be the stream itself, under its own name or another: like cp, the
// stream is kept and the run fails with one line. A new PDF is the user's alone.
TEST(Ordaprint, TheStreamIsNeverItsOwnOutput) {
  TempDir dir;
  const std::string stream = "   Kdnr.: 4711\r\n\f";
  const auto prn = dir / "LPT1.PRN";
  write_file(prn, stream);
  // The link's target is relative to the folder the link is in. A hard link has no target to
  // follow, so comparing resolved paths would not reveal that hard.prn is the same file.
  std::filesystem::create_symlink("LPT1.PRN", dir / "link.prn");
  std::filesystem::create_hard_link(prn, dir / "hard.prn");
  for (const auto& to : {prn, dir / "." / "LPT1.PRN", dir / "link.prn", dir / "hard.prn"}) {
    const auto r = ordaprint({prn.string(), to.string()});
    EXPECT_EQ(r.code, exit_failed) << to;
    EXPECT_EQ(r.err,
              "ordaprint: " + to.string() + ": ist dieselbe Datei wie " + prn.string() + ", nichts geschrieben\n");
    // Read again after every attempt, since an output opened for writing would already have
    // emptied the stream.
    EXPECT_EQ(read_file(prn), stream) << to;
  }
  // The link itself must survive too and not be replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.prn"));

  // With this mask a new file would usually be readable by everyone, so the owner-only permissions
  // below must come from the tool. The mask belongs to the whole process and is put back before
  // any check.
  const mode_t old_mask = ::umask(022);
  const auto r = ordaprint({prn.string(), (dir / "vertrag.pdf").string()});
  ::umask(old_mask);
  EXPECT_EQ(r.code, exit_ok) << r.err;
  EXPECT_EQ(std::filesystem::status(dir / "vertrag.pdf").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The fonts are looked up through fontconfig; a configuration without them is a machine
// without fonts-dejavu-core.
TEST(Ordaprint, MissingFontsAreNamedWithTheirPackage) {
  const char* bin = std::getenv("ORDALIS_BIN_DIR");
  // Building the path from a null pointer would be undefined behaviour, so the test stops here if
  // the variable is not set.
  ASSERT_NE(bin, nullptr);
  TempDir dir;
  // This configuration names a cache folder but no font folder, so fontconfig finds no fonts,
  // whatever the machine has installed. The cache stays inside the temporary folder.
  write_file(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + (dir / "cache").string() +
                                     "</cachedir></fontconfig>\n");
  write_file(dir / "LPT1.PRN", "Vertrag\r\n\f");
  // The variable is passed to the child process alone, which leaves the fonts of the test process
  // as they are.
  const auto r = platform::testing::run_tool(
      {std::string(bin) + "/ordaprint", (dir / "LPT1.PRN").string(), (dir / "v.pdf").string()},
      {"FONTCONFIG_FILE=" + (dir / "fonts.conf").string()});
  EXPECT_EQ(r.exit_code, exit_failed);
  EXPECT_EQ(r.err, "ordaprint: " + (dir / "LPT1.PRN").string() +
                       ": Schrift DejaVu Sans Mono (normal und fett) nicht gefunden: Paket fonts-dejavu-core "
                       "installieren\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "v.pdf"));
}

}  // namespace
}  // namespace ordaprint
