#pragma once
// A hot journal for an indexed file: what SQLite leaves beside a database when a writer
// dies after it has written part of a change into the file and before the change is
// committed. The next connection that reads the file rolls it back, whoever wrote it.
//
//   const std::string journal = platform::testing::hot_journal(db, layout, injected, other);
//   write_file(db.string() + "-journal", journal);  // the next read puts `injected` into db
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/runtime/indexed_file.h"
#include "platform/testing/test_files.h"

namespace platform::testing {

using runtime::IndexedFile;
using runtime::IndexedLayout;

// Made on a copy of `database` into which the record `injected` was rewritten first: a
// child process then starts to rewrite it as `other` (of the same key and length), writes
// the changed pages out, and dies. Rolled back into `database`, the journal puts `injected`
// into it. Empty when the journal cannot be made.
inline std::string hot_journal(const std::filesystem::path& database, const IndexedLayout& layout,
                               const std::string& injected, const std::string& other) {
  const TempDir scratch;
  const auto copy = scratch / "db";
  std::filesystem::copy_file(database, copy);
  {
    IndexedFile f(copy, layout);
    if (!f.open_io().ok() || !f.rewrite(injected).ok()) return {};
  }
  const pid_t writer = ::fork();
  if (writer == 0) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const bool started =
        sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "UPDATE rec SET r = ?1 WHERE k = ?2", -1, &stmt, nullptr) == SQLITE_OK;
    const bool written =
        started &&
        sqlite3_bind_blob(stmt, 1, other.data(), static_cast<int>(other.size()), SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_bind_blob(stmt, 2, other.data(), static_cast<int>(layout.key_length), SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) == 1 && sqlite3_db_cacheflush(db) == SQLITE_OK;
    ::_exit(written ? 0 : 1);  // dies in the middle of the change
  }
  int status = 0;
  ::waitpid(writer, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return read_file(copy.string() + "-journal");
}

// `bytes` as a new file that everyone may write, as another account puts one into a folder
// it may write to (run it as that account). 0 when the file is there.
inline int new_world_writable_file(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  const bool written =
      ::fchmod(fd, 0666) == 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written ? 0 : 1;
}

}  // namespace platform::testing
