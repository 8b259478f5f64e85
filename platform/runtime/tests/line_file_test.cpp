/*
 * Exercises LineSequentialFile on real files in a temporary directory, comparing returned
 * statuses, padded records and the exact bytes on disk. Reading goes through read_all, which
 * collects the results of a whole file for comparison with a table, or through direct calls where
 * the record is large. Writing is checked by reading the raw file back, before and after the
 * close, because output to a regular file becomes visible only at close. The remaining tests cover
 * misuse, permissions, file sizes, pipes and the append_line function that forms printed lines.
 */
#include "platform/runtime/line_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/file_size.h"
#include "platform/testing/test_files.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// One read as its status and the record text. Equality lets whole vectors be compared at once, and
// the stream operator makes a mismatch readable in the test output.
struct Record {
  FileStatus status;
  std::string text;
  friend bool operator==(const Record&, const Record&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Record& r) { return os << r.status << " '" << r.text << "'"; }
};

// Every read of the file until and including the first non-success status.
std::vector<Record> read_all(const std::filesystem::path& path, std::size_t record_length) {
  LineSequentialFile f(path);
  std::vector<Record> out;
  // A failed open becomes the only entry, so it shows up as a mismatch with the expected records.
  if (const auto s = f.open_input(); !s.ok()) return {{s, ""}};
  std::string record(record_length, '?');
  // The limit ends the loop even if the end is never reported. The longest cases below need three
  // reads: two records and the end.
  for (int i = 0; i < 10; ++i) {
    const auto s = f.read(record);
    // A record cut to its length still has status class 0, so its text is kept and compared. For
    // other classes the buffer's content is not part of the expectation.
    out.push_back({s, s.status_class() == '0' ? record : ""});
    if (s.status_class() != '0') break;
  }
  out.push_back({f.read(record), ""});  // after the end
  EXPECT_EQ(f.close(), fs::success);
  return out;
}

TEST(LineSequentialFile, ReadsLinesIntoBlankPaddedRecords) {
  struct Case {
    std::string name, content;
    std::vector<Record> records;  // followed by "10" and "46"
  };
  // The length is given because a string built from the bare literal would stop at the leading NUL
  // and be empty.
  const std::string nul_and_eof("\0\x1A", 2);
  // The bound counts the characters beyond the record. With exactly long_line_limit of them the
  // rest is skipped and "xy" is still read; with one more the cut record is delivered and the next
  // read reports the end, though "xy" follows in the file.
  const std::vector<Case> cases = {
      {"crlf and lf", "abc\r\nde\n", {{fs::success, "abc  "}, {fs::success, "de   "}}},
      {"too long", "abcdefgh\nxy", {{fs::record_length, "abcde"}, {fs::success, "xy   "}}},
      {"lone cr is data", "a\rb\r\n", {{fs::success, "a\rb  "}}},
      {"cr at the end is data", "abc\r", {{fs::success, "abc\r "}}},
      {"nul and 0x1a are data", nul_and_eof + "\n", {{fs::success, nul_and_eof + "   "}}},
      {"empty lines", "\n\r\n", {{fs::success, "     "}, {fs::success, "     "}}},
      {"empty file", "", {}},
      {"exact length", "12345\n", {{fs::success, "12345"}}},
      // A line that goes on and on is given up at a bound; the rest of the file is not read.
      {"long, within the bound",
       "abcde" + std::string(long_line_limit, 'x') + "\nxy",
       {{fs::record_length, "abcde"}, {fs::success, "xy   "}}},
      {"long, past the bound",
       "abcde" + std::string(long_line_limit + 1, 'x') + "\nxy",
       {{fs::record_length, "abcde"}}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    write_file(dir / "f", c.content);
    auto expected = c.records;
    expected.push_back({fs::end_of_file, ""});
    expected.push_back({fs::read_after_end, ""});
    EXPECT_EQ(read_all(dir / "f", 5), expected) << c.name;
  }
}

TEST(LineSequentialFile, LinesAcrossTheReadBuffer) {
  TempDir dir;
  // A CR LF split over the 4096-byte buffer, and a line far longer than the record.
  const std::string first(4095, 'a'), second(20000, 'b');
  // The CR is the 4096th byte and the LF the 4097th, so the pair must be recognised across two
  // buffer fills.
  write_file(dir / "f", first + "\r\n" + second + "\nz");
  LineSequentialFile f(dir / "f");
  ASSERT_EQ(f.open_input(), fs::success);
  std::string record(5000, '?');
  EXPECT_EQ(f.read(record), fs::success);
  // 4095 characters and 905 blanks fill the 5000. Comparing inside EXPECT_TRUE keeps a failure
  // from printing both long strings.
  EXPECT_TRUE(record == first + std::string(905, ' '));
  // The other 15000 characters are skipped, so the next read starts at "z". This needs a
  // long_line_limit of at least 15000.
  EXPECT_EQ(f.read(record), fs::record_length);
  EXPECT_TRUE(record == std::string(5000, 'b'));
  EXPECT_EQ(f.read(record), fs::success);
  EXPECT_EQ(record.substr(0, 2), "z ");
  EXPECT_EQ(f.read(record), fs::end_of_file);
}

TEST(LineSequentialFile, WritesRecordsWithoutTrailingBlanks) {
  TempDir dir;
  LineSequentialFile f(dir / "f");
  ASSERT_EQ(f.open_output(), fs::success);
  EXPECT_EQ(f.write("abc   "), fs::success);
  EXPECT_EQ(f.write("      "), fs::success);
  // Only trailing blanks go; the leading one stays, as the file content below shows.
  EXPECT_EQ(f.write(" bold  ", LineEnd::cr), fs::success);
  EXPECT_EQ(f.write(std::string("\x84\xC4 ", 3), LineEnd::form_feed), fs::success);
  EXPECT_EQ(read_file(dir / "f"), "");  // the file appears as a whole at close
  EXPECT_EQ(f.close(), fs::success);
  EXPECT_EQ(read_file(dir / "f"), "abc\r\n\r\n bold\r\x84\xC4\x0C");
  EXPECT_EQ(testing::entries(dir.path()), 1);

  // Extend appends; a record written and read back gives the same record.
  ASSERT_EQ(f.open_extend(), fs::success);
  // The text follows the form feed directly: extending adds no line end of its own before the
  // first record.
  EXPECT_EQ(f.write("more"), fs::success);
  EXPECT_EQ(f.close(), fs::success);
  EXPECT_EQ(read_file(dir / "f"), "abc\r\n\r\n bold\r\x84\xC4\x0Cmore\r\n");
}

TEST(LineSequentialFile, OutputNeverClosedKeepsTheOldContent) {
  TempDir dir;
  write_file(dir / "f", "old\r\n");
  {
    // The inner block destroys the object without a close. The new record must then be dropped and
    // no temporary may remain beside the old file.
    LineSequentialFile f(dir / "f");
    ASSERT_EQ(f.open_output(), fs::success);
    EXPECT_EQ(f.write("new"), fs::success);
  }
  EXPECT_EQ(read_file(dir / "f"), "old\r\n");
  EXPECT_EQ(testing::entries(dir.path()), 1);
}

TEST(LineSequentialFile, StatusesOfMisuseAndMissingFiles) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  // The last path lies in a directory that does not exist, which gives a permanent error on
  // output, unlike a merely absent file on input.
  LineSequentialFile absent(dir / "absent"), directory(dir / "sub"), nowhere(dir / "no" / "f");
  EXPECT_EQ(absent.open_input(), fs::file_absent);
  EXPECT_EQ(absent.open_extend(), fs::file_absent);
  EXPECT_EQ(directory.open_input(), fs::permission_denied);
  EXPECT_EQ(directory.open_output(), fs::permission_denied);
  EXPECT_EQ(directory.open_extend(), fs::permission_denied);
  EXPECT_EQ(nowhere.open_output(), fs::permanent_error);
  std::filesystem::create_symlink("/dev/zero", dir / "endless");
  LineSequentialFile endless(dir / "endless");
  EXPECT_EQ(endless.open_input(), fs::permanent_error);  // one line without an end

  // One object goes through closed, output and input. A refused call leaves the state alone: after
  // already_open the file is still open for output, and its close succeeds.
  LineSequentialFile f(dir / "f");
  std::array<char, 4> record{};
  EXPECT_EQ(f.read(record), fs::not_open_input);
  EXPECT_EQ(f.write("x"), fs::not_open_output);
  EXPECT_EQ(f.close(), fs::not_open);
  ASSERT_EQ(f.open_output(), fs::success);
  EXPECT_EQ(f.open_input(), fs::already_open);
  EXPECT_EQ(f.read(record), fs::not_open_input);
  EXPECT_EQ(f.close(), fs::success);
  ASSERT_EQ(f.open_input(), fs::success);
  EXPECT_EQ(f.write("x"), fs::not_open_output);
  EXPECT_EQ(f.close(), fs::success);
}

TEST(LineSequentialFile, PermissionDenied) {
  TempDir dir;
  write_file(dir / "ro", "old\r\n");
  write_file(dir / "secret", "x\r\n");
  ::chmod((dir / "ro").c_str(), 0444);
  ::chmod((dir / "secret").c_str(), 0200);
  EXPECT_EQ(testing::as_unprivileged(dir.path(),
                                     [&] {
                                       // Mode 0444 allows reading but not writing. The denial has
                                       // to come at the open, before records are written.
                                       LineSequentialFile f(dir / "ro");
                                       return f.open_output();
                                     }),
            fs::permission_denied);
  EXPECT_EQ(read_file(dir / "ro"), "old\r\n");
  EXPECT_EQ(testing::as_unprivileged(dir.path(),
                                     [&] {
                                       // Mode 0200 is the reverse, write without read. Root would
                                       // pass these mode checks, hence the other account.
                                       LineSequentialFile f(dir / "secret");
                                       return f.open_input();
                                     }),
            fs::permission_denied);
  ::chmod(dir.path().c_str(), 0500);  // a directory nobody may write into
  EXPECT_EQ(testing::as_unprivileged(dir.path(),
                                     [&] {
                                       LineSequentialFile f(dir / "new");
                                       return f.open_output();
                                     }),
            fs::permission_denied);
}

TEST(LineSequentialFile, FileSizeTellsAbsentFromEmpty) {
  TempDir dir;
  write_file(dir / "empty", "");
  write_file(dir / "line", "abc\r\n");
  // An empty optional is unequal to 0, so an absent file cannot pass for an empty one. A directory
  // has no size here either.
  EXPECT_EQ(size_of_file(dir / "empty"), 0U);
  EXPECT_EQ(size_of_file(dir / "line"), 5U);
  EXPECT_EQ(size_of_file(dir / "absent"), std::nullopt);
  EXPECT_EQ(size_of_file(dir.path()), std::nullopt);
}

TEST(LineSequentialFile, OutputToAPipeArrivesAsItIsWritten) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // The reader must come first: without one, opening a pipe for writing blocks or fails.
  // O_NONBLOCK lets this open return before there is a writer.
  posix::Fd reader(::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.valid());
  LineSequentialFile f(dir / "pipe");
  ASSERT_EQ(f.open_output(), fs::success);
  EXPECT_EQ(f.write("line  "), fs::success);
  std::array<char, 16> got{};
  // Six bytes are "line" and CR LF. If nothing had arrived, the non-blocking read would return -1
  // instead of hanging.
  EXPECT_EQ(::read(reader.get(), got.data(), got.size()), 6);  // before the close
  EXPECT_EQ(std::string(got.data(), 6), "line\r\n");
  EXPECT_EQ(f.close(), fs::success);
}

TEST(LineEnds, RecordsBecomeTheLinesOfAPrintedPage) {
  std::string page;
  append_line(page, std::string(10, ' '), LineEnd::crlf);
  // A lone CR returns to the line's start without a feed, so the next record prints over this one.
  append_line(page, "   O R D A L I S   ", LineEnd::cr);
  append_line(page, "   O R D A L I S   ", LineEnd::crlf);
  append_line(page, "   Termin ca.  4 Wochen    ", LineEnd::form_feed);
  EXPECT_EQ(page, "\r\n   O R D A L I S\r   O R D A L I S\r\n   Termin ca.  4 Wochen\x0C");
}

}  // namespace
}  // namespace platform::runtime
