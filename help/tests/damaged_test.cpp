// Help files that cannot be used: not a database, cut short, another program's, read-only
// or locked. Each is reported on the status line, left as it is, and the caller goes on.
// A library record holding a corrupt mask is drawn as far as the engine can.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "help/tests/fixture.h"
#include "platform/runtime/tests/hot_journal.h"

namespace help::testing {
namespace {

using platform::testing::read_file;
using platform::testing::write_file;

std::string small_help() { return help_window("Hilfe", "0305"); }

// A help library of `count` masks of about 3 KB each, referenced on the mask level.
void big_library(HelpRun& r, int count) {
  for (int i = 0; i < count; ++i) {
    std::string source = "header height 20 width 70 flags 0x40 attribute 0x3f frame single\n";
    source += "entry 1,60 \"pos\" 4 \"0305\"\n";
    for (int row = 2; row <= 19; ++row)
      source += "text " + std::to_string(row) + ",2 \"" + std::string(60, static_cast<char>('a' + i % 26)) + "\"\n";
    source += "end\n";
    r.help_mask("m" + std::to_string(i), source);
  }
  r.reference("ORDALIS", "kunde", "", "m" + std::to_string(count - 1));
}

// F1 on the caller's field, a key for the message, and the caller types on.
void ask_and_go_on(HelpRun& r) {
  r.h.key(keys::f(1)).key(keys::character('x')).type("Y");
  r.entry();
}

// The status line as the message showed it: F1 alone, the run ends at the message.
std::string reported(const std::function<void(HelpRun&)>& damage) {
  HelpRun r;
  damage(r);
  r.h.key(keys::f(1));
  r.entry();
  if (r.h.attr(25, 1) != 0x4C) return "no message: " + r.h.text(25, 1, 40);
  std::string s = r.h.text(25, 1, 40);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

sqlite3* open_sqlite(const std::filesystem::path& p) {
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  return db;
}

TEST(DamagedFiles, EachIsReportedWithItsStatusAndTag) {
  struct Case {
    const char* what;
    std::function<void(HelpRun&)> damage;
    const char* message;
  };
  const auto foreign_database = [](const std::filesystem::path& p) {
    sqlite3* db = open_sqlite(p);
    sqlite3_exec(db, "CREATE TABLE kunden(name TEXT); INSERT INTO kunden VALUES('Meier');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  };
  for (const Case& c : {
           Case{"a text file as references",
                [](HelpRun& r) { write_file(r.reference_path(), "ORDALIS kunde F010 hilfe\n"); },
                "Dateifehler 30 bei Datei HREF"},
           Case{"a text file as library", [](HelpRun& r) { write_file(r.library_path(), std::string(3000, 'x')); },
                "Dateifehler 30 bei Datei HLIB"},
           Case{"an empty file", [](HelpRun& r) { write_file(r.library_path(), ""); }, "Dateifehler 30 bei Datei HLIB"},
           Case{"another program's database", [&](HelpRun& r) { foreign_database(r.reference_path()); },
                "Dateifehler 30 bei Datei HREF"},
           Case{"the library in place of the references",
                [](HelpRun& r) {
                  r.help_mask("hilfe", small_help());
                  std::filesystem::copy_file(r.library_path(), r.reference_path());
                },
                "Dateifehler 39 bei Datei HREF"},
           Case{"a library cut short",
                [](HelpRun& r) {
                  big_library(r, 12);
                  std::filesystem::resize_file(r.library_path(), std::filesystem::file_size(r.library_path()) / 2);
                },
                "Dateifehler 30 bei Datei HLIB"},
           Case{"references cut within the header",
                [](HelpRun& r) {
                  r.reference("ORDALIS", "kunde", "", "hilfe");
                  std::filesystem::resize_file(r.reference_path(), 60);
                },
                "Dateifehler 30 bei Datei HREF"},
       }) {
    EXPECT_EQ(reported(c.damage), c.message) << c.what;
  }
}

TEST(DamagedFiles, TheFileStaysAsItWasAndTheCallerGoesOn) {
  HelpRun r;
  write_file(r.library_path(), "keine Datenbank\n");
  r.reference("ORDALIS", "kunde", "", "hilfe");
  ask_and_go_on(r);
  EXPECT_EQ(read_file(r.library_path()), "keine Datenbank\n");
  EXPECT_EQ(r.h.text(25, 3, 3), "═══");  // the message is gone, the caller's screen back
  EXPECT_EQ(r.h.text(2, 10, 6), "YMeier");
  EXPECT_EQ(r.referenced("ORDALIS", "kunde", ""), "hilfe");
}

TEST(DamagedFiles, AReadOnlyFileIsReported) {
  // As root every file is writable: the check runs as an unprivileged user, with the
  // module from the folder handed to that user.
  platform::testing::TempDir handed;
  copy_module_into(handed.path());
  const auto status = platform::testing::as_unprivileged(handed.path(), [&] {
    HelpRun r({}, {}, handed.path());
    r.help_mask("hilfe", small_help());
    r.reference("ORDALIS", "kunde", "", "hilfe");
    ::chmod(r.reference_path().c_str(), 0444);
    r.h.key(keys::f(1));
    r.entry();
    const bool seen = r.h.text(25, 1, 30) == "Dateifehler 37 bei Datei HREF ";
    return seen ? platform::runtime::file_status::success : platform::runtime::file_status::permanent_error;
  });
  EXPECT_EQ(status, platform::runtime::file_status::success);
}

// Help files in a folder that others may write to (as /tmp): a hot journal another account
// put beside the library would roll its text into the user's help. It is refused and
// reported as the library's error; the library stays as it was, byte for byte.
TEST(DamagedFiles, AJournalAnotherAccountPutBesideTheLibraryIsRefused) {
  const platform::testing::ThrowawayUser other;
  if (!other.made()) GTEST_SKIP() << other.why();
  const platform::testing::TempDir dir;
  const auto shared = dir / "shared";
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  HelpRun r({}, shared);
  r.help_mask("hilfe", small_help());
  r.reference("ORDALIS", "kunde", "", "hilfe");
  const std::string record = r.library("hilfe").value_or("");
  std::string injected = record;
  ASSERT_NE(injected.find("Hilfe"), std::string::npos);
  injected.replace(injected.find("Hilfe"), 5, "Boese");
  const std::string journal =
      platform::testing::hot_journal(r.library_path(), platform::runtime::help_library_layout, injected, record);
  ASSERT_FALSE(journal.empty());
  const std::string before = read_file(r.library_path());
  const std::string planted = r.library_path().string() + "-journal";
  ASSERT_EQ(other.run([&] { return platform::testing::new_world_writable_file(planted, journal); }), 0);

  r.h.key(keys::f(1));
  r.entry();
  EXPECT_EQ(r.h.text(25, 1, 29), "Dateifehler 37 bei Datei HLIB");
  EXPECT_TRUE(read_file(r.library_path()) == before);
  EXPECT_TRUE(read_file(planted) == journal);  // left as it is
}

TEST(DamagedFiles, AFileAnotherProgramHoldsLockedIsReported) {
  HelpRun r({}, {}, short_wait_module_dir());
  r.help_mask("hilfe", small_help());
  r.reference("ORDALIS", "kunde", "", "hilfe");
  sqlite3* other = open_sqlite(r.library_path());
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  r.h.key(keys::f(1));
  r.entry();  // waits for the lock as long as the module does
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.h.text(25, 1, 29), "Dateifehler 61 bei Datei HLIB");
}

TEST(DamagedFiles, ACorruptMaskIsDrawnAsFarAsTheEngineCanAndTheErrorShown) {
  // A record of an unknown kind after the first text.
  const std::string corrupt = R"(
    header height 5 width 24 flags 0x40 attribute 0x3f frame single
    text 2,3 "Bis hier"
    raw "Z" 1 2 3
    text 3,3 "nicht mehr"
    end
  )";
  HelpRun r;
  r.help_mask("kaputt", corrupt);
  r.reference("ORDALIS", "kunde", "", "kaputt");
  r.h.key(keys::f(1));
  r.entry();
  EXPECT_EQ(r.h.text(25, 1, 18), "RAREVOZ ERROR: 02/");
  HelpRun after;
  after.help_mask("kaputt", corrupt);
  after.reference("ORDALIS", "kunde", "", "kaputt");
  after.h.key(keys::f(1)).key(keys::character('x'));
  after.entry();
  // The window stands in the bottom-right corner (no "pos"); the text before the bad
  // record is there, the one after it is not.
  EXPECT_EQ(after.h.text(22, 59, 8), "Bis hier");
  EXPECT_EQ(after.h.text(23, 59, 10), "          ");
}

TEST(DamagedFiles, AMaskThatFillsTheWholeRecordIsReadNoFurtherThanTheBuffer) {
  for (const std::size_t length : {std::size_t{5008}, std::size_t{4108}, std::size_t{4107}, std::size_t{13}}) {
    HelpRun r;
    std::string record = HelpRun::padded("voll", 12);
    record += std::string("\x05\x18\x40\x3f", 4) + std::string(8, '\xdb');
    while (record.size() < length) record += std::string("F\x1f", 2);  // colour records, never an end
    record.resize(length);
    r.library_record(record);
    r.reference("ORDALIS", "kunde", "", "voll");
    r.h.key(keys::f(1)).key(keys::character('x')).key(keys::esc).type("Y");
    r.entry();
    EXPECT_EQ(r.h.text(2, 10, 6), "YMeier") << length;
  }
}

}  // namespace
}  // namespace help::testing
