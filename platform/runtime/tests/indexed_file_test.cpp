/*
 * Exercises record files with keys that are stored in SQLite databases, through the status each
 * operation returns. A file object is opened for output, input or I-O, and that mode decides which
 * of reading, writing, rewriting, erasing and scanning succeed; closing ends it and the same
 * object can be opened again. The later tests put the file into trouble: other contents, missing
 * permissions, locks, garbled pages and foreign side files. They check the status and, where it
 * matters, that the bytes on disk stayed the same.
 */
#include "platform/runtime/indexed_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/file_errors.h"
#include "platform/runtime/tests/hot_journal.h"
#include "platform/testing/test_files.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A help reference record: 42 key bytes (program, mask, field) and a 12-byte mask name.
std::string reference(const std::string& key, const std::string& mask) {
  std::string r = key;
  // Resizing pads with blanks but also cuts, so a key beyond 42 bytes or a mask name beyond 12
  // would be shortened silently.
  r.resize(42, ' ');
  r += mask;
  r.resize(54, ' ');
  return r;
}

// Goes to SQLite directly, around the class under test, and creates the database if there is none.
// A failed assertion leaves only this helper; the calling test continues.
void run_sql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(IndexedFile, WriteReadRewriteDelete) {
  TempDir dir;
  IndexedFile f(dir / "ordaref.idd", help_reference_layout);
  ASSERT_EQ(f.open_output(), fs::success);
  const std::string k1 = "ORDALIS ordalis1    F010", k2 = "ORDALIS ordalis1    F020";
  EXPECT_EQ(f.write(reference(k1, "hilfe1")), fs::success);
  EXPECT_EQ(f.write(reference(k2, "hilfe2")), fs::success);
  EXPECT_EQ(f.write(reference(k1, "other")), fs::duplicate_key);
  // The key is a duplicate too, yet the answer is the wrong length: 53 bytes where this layout
  // wants exactly 54.
  EXPECT_EQ(f.write(reference(k1, "x").substr(0, 53)), fs::bad_record_length);
  EXPECT_EQ(f.close(), fs::success);

  ASSERT_EQ(f.open_input(), fs::success);
  std::string record(54, '?');
  EXPECT_EQ(f.read(k1, record).status, fs::success);
  EXPECT_EQ(record, reference(k1, "hilfe1"));
  EXPECT_EQ(f.read("ORDALIS", record).status, fs::not_found);  // blank-padded, no such key
  // Input mode allows reading only. Each refused call, even the second open, leaves the file open
  // as it was, which the successful close afterwards confirms.
  EXPECT_EQ(f.write(reference("A", "B")), fs::not_open_output);
  EXPECT_EQ(f.rewrite(reference(k1, "B")), fs::not_open_io);
  EXPECT_EQ(f.erase(k1), fs::not_open_io);
  EXPECT_EQ(f.open_io(), fs::already_open);
  EXPECT_EQ(f.close(), fs::success);
  EXPECT_EQ(f.close(), fs::not_open);

  ASSERT_EQ(f.open_io(), fs::success);
  EXPECT_EQ(f.rewrite(reference(k1, "neu")), fs::success);
  // Rewriting needs an existing record and does not insert a missing one.
  EXPECT_EQ(f.rewrite(reference("ORDALIS", "neu")), fs::not_found);
  // The key read from the record area itself.
  record = reference(k1, "");
  // Key and buffer are the same memory, so the key must have been used before the record found is
  // copied over it. The argument is also longer than the 42 key bytes.
  EXPECT_EQ(f.read(record, record).status, fs::success);
  EXPECT_EQ(record, reference(k1, "neu"));
  EXPECT_EQ(f.erase(k2), fs::success);
  EXPECT_EQ(f.erase(k2), fs::not_found);
  EXPECT_EQ(f.read(k2, record).status, fs::not_found);
  EXPECT_EQ(f.close(), fs::success);

  // Output empties an existing file of ours.
  ASSERT_EQ(f.open_output(), fs::success);
  // Output mode allows writing only, so the read is refused before the question whether the record
  // exists; the input open below shows that it is gone.
  EXPECT_EQ(f.read(k1, record).status, fs::not_open_input);
  EXPECT_EQ(f.close(), fs::success);
  ASSERT_EQ(f.open_input(), fs::success);
  EXPECT_EQ(f.read(k1, record).status, fs::not_found);
  EXPECT_EQ(f.close(), fs::success);
}

TEST(IndexedFile, SequentialReadingInKeyOrder) {
  TempDir dir;
  IndexedFile f(dir / "ordahlp.frm", help_library_layout);
  ASSERT_EQ(f.open_output(), fs::success);
  // Written out of order on purpose. Keys sort by unsigned byte value: Z (0x5A), a (0x61), t
  // (0x74), then 0x81, so the capital comes first and the umlaut last.
  for (const char* name : {"tasten", "Zahlen", "anschrift",
                           "\x81"
                           "bersicht"}) {
    std::string r = name;
    r.resize(12, ' ');
    EXPECT_EQ(f.write(r + "mask of " + name), fs::success);
  }
  std::string record(40, '?');
  EXPECT_EQ(f.start(), fs::not_open_input);
  EXPECT_EQ(f.close(), fs::success);

  ASSERT_EQ(f.open_io(), fs::success);
  // Opening sets no position for sequential reading; without a start the first read is refused.
  EXPECT_EQ(f.read_next(record).status, fs::no_prior_read);
  ASSERT_EQ(f.start(), fs::success);
  std::vector<std::string> names;
  for (ReadResult r = f.read_next(record); r.status.ok(); r = f.read_next(record)) {
    names.push_back(record.substr(0, 12));
    // The length is that of the stored record without the padding in the buffer, so it marks where
    // the text ends.
    EXPECT_EQ(record.substr(12, r.length - 12), "mask of " + record.substr(0, record.find(' ')));
    // A record removed behind the one just read is not met any more.
    if (names.size() == 1) {
      // The scan stands on Zahlen at this moment and has yet to reach tasten. Its absence from the
      // names shows that the scan follows the current contents, not a list fixed at the start.
      EXPECT_EQ(f.erase("tasten"), fs::success);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Zahlen      ", "anschrift   ",
                                             "\x81"
                                             "bersicht   "}));
  // The loop has already met the end once; reading on gives a status of its own instead of
  // starting over.
  EXPECT_EQ(f.read_next(record).status, fs::read_after_end);
  // A record longer than the buffer is cut, and its length told.
  ASSERT_EQ(f.start(), fs::success);
  std::string shorter(5, '?');
  const ReadResult cut = f.read_next(shorter);
  EXPECT_EQ(cut.status, fs::record_length);
  // The length told is that of the whole record, 12 key bytes plus 14 of text, although only five
  // bytes fit. A caller can size a new buffer from it.
  EXPECT_EQ(cut.length, 26u);
  EXPECT_EQ(shorter, "Zahle");
  EXPECT_EQ(f.close(), fs::success);
}

TEST(IndexedFile, VariableLengthRecordsWithBinaryKeys) {
  TempDir dir;
  IndexedFile lib(dir / "ordahlp.frm", help_library_layout);
  ASSERT_EQ(lib.open_output(), fs::success);
  // Explicit lengths keep the NUL bytes in the key; both keys are exactly 12 bytes long.
  const std::string nul_key("mask\0\0\0\0\0\0\0\0", 12), high_key("m\x84sk\xFF       ", 12);
  const std::string big = high_key + std::string(5008 - 12, '\xDB');
  // A record may consist of its key alone. Lengths from 12 to 5008 are accepted, and the refused
  // 11 and 5009 below lie just outside.
  EXPECT_EQ(lib.write(nul_key), fs::success);
  EXPECT_EQ(lib.write(big), fs::success);
  EXPECT_EQ(lib.write(std::string(11, 'k')), fs::bad_record_length);
  EXPECT_EQ(lib.write(std::string(5009, 'k')), fs::bad_record_length);
  EXPECT_EQ(lib.write(std::string("mask") + std::string(8, ' ')), fs::success);  // blanks differ from NULs
  EXPECT_EQ(lib.close(), fs::success);
  ASSERT_EQ(lib.open_io(), fs::success);

  std::string buffer(5008, '?');
  auto r = lib.read(nul_key, buffer);
  EXPECT_EQ(r.status, fs::success);
  EXPECT_EQ(r.length, 12U);
  // The rest of the buffer is filled with blanks, so nothing of an earlier, longer record remains
  // behind a short one.
  EXPECT_TRUE(buffer == nul_key + std::string(5008 - 12, ' '));
  r = lib.read(high_key, buffer);
  EXPECT_EQ(r.length, 5008U);
  EXPECT_TRUE(buffer == big);
  std::string short_buffer(100, '?');
  r = lib.read(high_key, short_buffer);
  EXPECT_EQ(r.status, fs::record_length);
  EXPECT_EQ(r.length, 5008U);
  EXPECT_TRUE(short_buffer == big.substr(0, 100));
  // A rewrite may change the length: the record shrinks from 5008 bytes to 12 + 5 = 17.
  EXPECT_EQ(lib.rewrite(high_key + "short"), fs::success);
  EXPECT_EQ(lib.read(high_key, buffer).length, 17U);
  EXPECT_EQ(lib.close(), fs::success);
}

TEST(IndexedFile, OpenTellsAbsentForeignAndOtherLayouts) {
  TempDir dir;
  write_file(dir / "empty", "");
  write_file(dir / "text", "Dies ist keine Datenbank.\r\n");
  // Starts with the genuine SQLite signature, so a check of the first 16 bytes alone would take it
  // for a database.
  write_file(dir / "garbage", std::string("SQLite format 3\0", 16) + std::string(4080, '\xAA'));
  run_sql(dir / "foreign", "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
  std::filesystem::create_directory(dir / "dir");
  {
    IndexedFile library(dir / "library", help_library_layout);
    ASSERT_EQ(library.open_output(), fs::success);
  }
  // The decimal application id equals the 0x4F524441 checked at the end of this test. The file
  // therefore carries the right mark but another user version, and is reported as a conflict
  // rather than as a foreign file.
  run_sql(dir / "newer", "PRAGMA application_id = 1330791489; PRAGMA user_version = 7;");

  struct Case {
    std::string name;
    FileStatus input, io;
  };
  for (const Case& c : {Case{"absent", fs::file_absent, fs::file_absent},
                        {"empty", fs::permanent_error, fs::permanent_error},
                        {"text", fs::permanent_error, fs::permanent_error},
                        {"garbage", fs::permanent_error, fs::permanent_error},
                        {"foreign", fs::permanent_error, fs::permanent_error},
                        {"dir", fs::permission_denied, fs::permission_denied},
                        {"library", fs::attribute_conflict, fs::attribute_conflict},
                        {"newer", fs::attribute_conflict, fs::attribute_conflict}}) {
    // Each file is opened with the reference layout, so the library, a good file in itself, has
    // the wrong record layout here.
    IndexedFile f(dir / c.name, help_reference_layout);
    EXPECT_EQ(f.open_input(), c.input) << c.name;
    EXPECT_EQ(f.open_io(), c.io) << c.name;
    EXPECT_FALSE(f.is_open()) << c.name;
    EXPECT_FALSE(c.name == "absent" && std::filesystem::exists(dir / c.name)) << "open created the file";
  }
  EXPECT_EQ(read_file(dir / "text"), "Dies ist keine Datenbank.\r\n");

  // The help program's way: I-O fails, so output creates the file, then I-O works.
  for (const std::string name : {"absent", "empty", "text", "library"}) {
    IndexedFile f(dir / name, help_reference_layout);
    // Output mode replaces what it finds, be it nothing, an empty file, plain text or a file with
    // another layout. The I-O open that follows proves the new layout is in place.
    EXPECT_EQ(f.open_output(), fs::success) << name;
    EXPECT_EQ(f.close(), fs::success);
    EXPECT_EQ(f.open_io(), fs::success) << name;
    EXPECT_EQ(f.write(reference("k", "m")), fs::success) << name;
    EXPECT_EQ(f.close(), fs::success);
  }
  // Seven entries made by the setup plus the file absent, which the output open created.
  EXPECT_EQ(testing::entries(dir.path()), 8);  // no temporaries or journals left

  // Marks and settings on disk.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "absent").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(stmt, 0), 0x4F524441);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(IndexedFile, PermissionsAndLocks) {
  TempDir dir;
  const auto path = dir / "ordaref.idd";
  {
    IndexedFile f(path, help_reference_layout);
    ASSERT_EQ(f.open_output(), fs::success);
    ASSERT_EQ(f.write(reference("k", "m")), fs::success);
  }
  ::chmod(path.c_str(), 0444);
  // Run under an account without privileges because root is not held back by mode bits, and the
  // refusal would not show.
  EXPECT_EQ(testing::as_unprivileged(dir.path(),
                                     [&] {
                                       IndexedFile f(path, help_reference_layout);
                                       const auto in = f.open_input();
                                       if (!in.ok()) return in;
                                       (void)f.close();
                                       return f.open_io();
                                     }),
            fs::permission_denied);
  EXPECT_EQ(testing::as_unprivileged(dir.path(),
                                     [&] {
                                       IndexedFile f(path, help_reference_layout);
                                       return f.open_output();  // a read-only file is not replaced
                                     }),
            fs::permission_denied);
  ::chmod(path.c_str(), 0644);

  // Another program holds the file: no endless wait, a status that says so.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // An exclusive transaction keeps other connections from reading as well as writing, so even the
  // open below cannot look into the file.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  IndexedFile f(path, help_reference_layout, 0);
  EXPECT_EQ(f.open_io(), file_locked);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // A failed open leaves the object closed but usable; it opens normally once the lock is gone.
  ASSERT_EQ(f.open_io(), fs::success);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Here the lock arrives while the file is open. The refused write stores nothing, or the
  // repeated write below would report a duplicate key, and the file need not be opened again.
  EXPECT_EQ(f.write(reference("k2", "m")), file_locked);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  EXPECT_EQ(f.write(reference("k2", "m")), fs::success);
  EXPECT_EQ(f.close(), fs::success);
  sqlite3_close(other);
}

TEST(IndexedFile, ADamagedFileGivesAStatusNotACrash) {
  TempDir dir;
  const auto path = dir / "ordahlp.frm";
  {
    IndexedFile f(path, help_library_layout);
    ASSERT_EQ(f.open_output(), fs::success);
    // The numbers have exactly 12 digits, the key length of this layout. Two hundred records of
    // 312 bytes are over 62000 bytes, enough to fill many pages behind the first three.
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(f.write(std::to_string(100000000000 + i) + std::string(300, 'x')), fs::success);
  }
  std::string bytes = read_file(path);
  // Guards the test itself: the damage starts at byte 12288, and a smaller file could be left
  // whole.
  ASSERT_GT(bytes.size(), 20000U);
  // Pages 1 to 3 (header, record table root, layout) stay; the record pages behind are garbled.
  for (std::size_t i = 3 * 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  write_file(path, bytes);
  IndexedFile f(path, help_library_layout);
  // Opening must succeed, so that the damage is first met when records are read.
  ASSERT_EQ(f.open_io(), fs::success);
  std::string buffer(5008, ' ');
  FileStatus worst = fs::success;
  for (int i = 0; i < 200; ++i) {
    const auto s = f.read(std::to_string(100000000000 + i), buffer).status;
    // Some records may still be readable, so one permanent error among the 200 reads is enough.
    if (s.permanent()) worst = s;
  }
  EXPECT_EQ(worst, fs::permanent_error);
  EXPECT_TRUE(f.rewrite(std::to_string(100000000000) + "y").permanent());
}

// Files another account puts beside an indexed file in a folder others may write to, under
// the names SQLite gives the files it takes for part of the database. Nothing of them is
// read: the file is refused with "37", and every file stays as it was.
TEST(IndexedFile, SideFilesAnotherAccountPutBesideTheFileAreRefused) {
  // Needs a second account on the machine; where none can be made the test is skipped, not failed.
  const testing::ThrowawayUser other;
  if (!other.made()) GTEST_SKIP() << other.why();
  const TempDir dir;
  const auto shared = dir / "shared", group = dir / "group";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the other account reaches the folders in it
  std::filesystem::create_directory(shared);
  std::filesystem::create_directory(group);
  // Everyone may create files here, but the sticky bit lets only the owner of a file, the owner of
  // the folder or root remove it.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);  // as /tmp
  ASSERT_EQ(::chown(group.c_str(), 0, other.gid()), 0);
  ASSERT_EQ(::chmod(group.c_str(), 0770), 0);  // shared by a group the other account is in
  // Same key and same length of 312 bytes, as the journal helper requires; only the filler letter
  // tells which version a read has returned.
  const std::string key = "anschrift   ", mask = key + std::string(300, 'a'), injected = key + std::string(300, 'b');
  {
    IndexedFile f(shared / "ordahlp.frm", help_library_layout);
    ASSERT_EQ(f.open_output(), fs::success);
    ASSERT_EQ(f.write(mask), fs::success);
  }
  // A byte-for-byte copy, so the one journal matches both databases and one saved image serves for
  // comparing either.
  std::filesystem::copy_file(shared / "ordahlp.frm", group / "ordahlp.frm");
  const std::string journal = testing::hot_journal(shared / "ordahlp.frm", help_library_layout, injected, mask);
  ASSERT_FALSE(journal.empty());
  const std::string before = read_file(shared / "ordahlp.frm");

  using Plant = std::function<int(const std::string&)>;
  // Each plant returns 0 on success, as the system calls below do, so the loop can check them
  // alike.
  const Plant regular = [&](const std::string& name) { return testing::new_world_writable_file(name, journal); };
  const Plant fifo = [](const std::string& name) { return ::mkfifo(name.c_str(), 0666); };
  // The relative target is resolved in the folder of the link, so the journal name leads to the
  // database itself.
  const Plant link = [](const std::string& name) { return ::symlink("ordahlp.frm", name.c_str()); };
  const Plant folder = [](const std::string& name) { return ::mkdir(name.c_str(), 0777); };
  struct Case {
    const char* what;
    std::filesystem::path folder;
    const char* suffix;
    Plant plant;
  };
  const Case cases[] = {
      {"a hot journal", shared, "-journal", regular},
      {"a write-ahead log", shared, "-wal", regular},
      {"a shared-memory index", shared, "-shm", regular},
      {"a FIFO as journal", shared, "-journal", fifo},
      {"a link as journal", shared, "-journal", link},
      {"a folder as journal", shared, "-journal", folder},
      {"a colleague's hot journal in a folder shared by its group", group, "-journal", regular},
  };
  for (const Case& c : cases) {
    const auto path = c.folder / "ordahlp.frm";
    const std::string side = path.string() + c.suffix;
    ASSERT_EQ(other.run([&] { return c.plant(side); }), 0) << c.what;
    struct stat planted {};
    // Looks at the entry itself without following a link, so the comparison below concerns the
    // planted object and not its target.
    ASSERT_EQ(::lstat(side.c_str(), &planted), 0);
    // All three ways to open must refuse, output included, though it would otherwise replace the
    // file. A new object for each keeps the attempts independent.
    for (const auto open : {&IndexedFile::open_input, &IndexedFile::open_io, &IndexedFile::open_output}) {
      IndexedFile f(path, help_library_layout);
      EXPECT_EQ((f.*open)(), fs::permission_denied) << c.what;
    }
    EXPECT_TRUE(read_file(path) == before) << c.what;  // byte for byte
    struct stat after {};
    // Same inode, size and modification time: the entry was neither written to nor removed and
    // made again.
    EXPECT_TRUE(::lstat(side.c_str(), &after) == 0 && after.st_ino == planted.st_ino &&
                after.st_size == planted.st_size && after.st_mtim.tv_nsec == planted.st_mtim.tv_nsec)
        << c.what;
    // The database and the planted entry.
    EXPECT_EQ(testing::entries(c.folder), 2) << c.what;  // no temporary left behind
    // Cleared for the next case, which may use the same name in the same folder and counts two
    // entries again.
    std::filesystem::remove(side);
  }

  // One that appears while the file is open is refused at the next operation.
  const auto path = shared / "ordahlp.frm";
  std::string record(5008, ' ');
  IndexedFile open_file(path, help_library_layout);
  ASSERT_EQ(open_file.open_io(), fs::success);
  // Planted after a successful open, so a check made only while opening would miss it.
  ASSERT_EQ(other.run([&] { return regular(path.string() + "-journal"); }), 0);
  EXPECT_EQ(open_file.read(key, record).status, fs::permission_denied);
  EXPECT_TRUE(read_file(path) == before);
  std::filesystem::remove(path.string() + "-journal");
  // The refusal does not spoil the open file: once the journal is gone, the same object reads on
  // without being opened again.
  EXPECT_EQ(open_file.read(key, record).status, fs::success);
  EXPECT_EQ(record.substr(0, mask.size()), mask);
  EXPECT_EQ(open_file.close(), fs::success);

  // The same journal as one of the user's own is rolled back, as after a crash: it is a
  // hot journal indeed.
  write_file(path.string() + "-journal", journal);
  IndexedFile f(path, help_library_layout);
  ASSERT_EQ(f.open_io(), fs::success);
  EXPECT_EQ(f.read(key, record).status, fs::success);
  // The buffer still held the original record from the read before, so these bytes can only come
  // from the rollback. Without this proof the refusals above might concern a journal that has no
  // effect.
  EXPECT_EQ(record.substr(0, injected.size()), injected);
}

}  // namespace
}  // namespace platform::runtime
