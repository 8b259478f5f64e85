#include "platform/runtime/indexed_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/file_errors.h"
#include "platform/runtime/posix.h"
#include "platform/runtime/replace_file.h"
#include "platform/runtime/safe_open.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;

constexpr std::int64_t our_application_id = 0x4F524441;  // "ORDA"
constexpr std::int64_t our_format_version = 1;           // user_version: this table layout

// The low byte of an extended result code is its primary code, so the switch catches all variants
// of a kind: SQLITE_CONSTRAINT_PRIMARYKEY is 1555, and 1555 & 0xFF is 19, SQLITE_CONSTRAINT.
FileStatus status_for_sqlite(sqlite3* db, int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return fs::success;
    case SQLITE_FULL: return fs::disk_full;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return file_locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return fs::permission_denied;
    // Needs the whole code: only the primary key means a duplicate. The other constraints of the
    // table concern the lengths and the key inside the record.
    case SQLITE_CONSTRAINT: return rc == SQLITE_CONSTRAINT_PRIMARYKEY ? fs::duplicate_key : fs::bad_record_length;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: return db != nullptr ? status_for_errno(sqlite3_system_errno(db)) : fs::permanent_error;
    default:  // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_NOMEM, ...
      return fs::permanent_error;
  }
}

// --- the files SQLite keeps beside a database ---

// The rollback journal, the write-ahead log and its shared-memory index: SQLite finds them
// by name and takes them for part of the database. A hot journal or a log is rolled into
// the database the moment it is read, whoever wrote it.
constexpr auto side_suffixes = std::to_array<std::string_view>({"-journal", "-wal", "-shm"});
static_assert(side_suffixes.size() == 3);

// In a folder that others may write to, only a regular file of the user's own or of root's
// is ours; a colleague's journal in a folder shared by its group is not either, since it
// would write the colleague's pages into the user's file. In a folder of the user's own,
// whatever is there was put there by the user.
bool side_file_may_be_used(const struct stat& file, const struct stat& folder, uid_t user) {
  constexpr uid_t root = 0;
  if (!others_may_write(folder, user)) return true;
  return S_ISREG(file.st_mode) && (file.st_uid == user || file.st_uid == root);
}

// 0 when the side file `place` names may be used, ENOENT when there is none, EACCES when it
// may not, or the errno of a look that failed.
int side_file_state(const Place& place) {
  struct stat file {
  }, folder{};
  if (::fstatat(place.folder.get(), place.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (::fstat(place.folder.get(), &folder) != 0) return errno;
  return side_file_may_be_used(file, folder, ::geteuid()) ? 0 : EACCES;
}

// 0, or the errno for the first side file beside the database that may not be used.
int check_side_files(const std::filesystem::path& database) {
  auto place = place_of(database);
  if (!place) return errno == ENOENT ? 0 : errno;
  const std::string name = place->name;
  for (const std::string_view suffix : side_suffixes) {
    place->name = name + std::string(suffix);
    if (const int err = side_file_state(*place); err != 0 && err != ENOENT) return err;
  }
  return 0;
}

// SQLite's own file layer with one change: a journal or log is opened only when it may be
// used, also when one appears while the database is open (every transaction looks for a
// hot journal anew). A refused one fails the statement with SQLITE_CANTOPEN and errno
// EACCES; nothing is read from it, the database stays as it is. Registered once, as SQLite
// keeps its file layers; the layer below keeps all its files, locks and names.

int open_guarded(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
  if (name != nullptr && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0) {
    const auto place = place_of(name);
    int err = place ? side_file_state(*place) : errno;
    // A missing one is only ever created anew; one that is only to be read and is not there
    // now is not opened, so nothing put there after the look is read.
    if (err == ENOENT && (flags & SQLITE_OPEN_CREATE) != 0) err = 0;
    if (err != 0) {
      file->pMethods = nullptr;
      errno = err;
      return SQLITE_CANTOPEN;
    }
  }
  return base->xOpen(base, name, file, flags, out_flags);
}

// The help module carries a copy of this code and is unloaded after each call: each copy
// registers under a name of its own (its address) and takes its registration back when it
// is unloaded, so that SQLite never keeps a layer whose code is gone.
const char* guarded_vfs() {
  struct Guarded {
    sqlite3_vfs vfs{};
    std::string name;
    Guarded() : name("ordalis-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))) {
      sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
      vfs = *base;
      vfs.pNext = nullptr;
      vfs.zName = name.c_str();
      vfs.pAppData = base;
      vfs.xOpen = open_guarded;
      sqlite3_vfs_register(&vfs, 0);
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    ~Guarded() { sqlite3_vfs_unregister(&vfs); }
  };
  static const Guarded guarded;
  return guarded.vfs.zName;
}

// Owns one prepared statement. It cannot be copied, since two owners would finalize the same
// statement twice.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { reset(); }

  int prepare(sqlite3* db, const char* sql) {
    reset();
    return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  void reset() {
    // Finalizing a null statement does nothing, so reset() may be called before any prepare() and
    // repeatedly.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One transaction creates the tables, the layout row and both header marks, so a file never
// carries the marks without the tables. The checks make the table itself refuse a record of the
// wrong length or one that does not begin with its key; on blobs, length() and substr() count
// bytes.
std::string schema(const IndexedLayout& l) {
  const std::string k = std::to_string(l.key_length);
  const std::string min = std::to_string(l.min_record), max = std::to_string(l.max_record);
  return "BEGIN;"
         "CREATE TABLE rec(k BLOB PRIMARY KEY NOT NULL, r BLOB NOT NULL,"
         " CHECK (length(k) = " +
         k +
         "),"
         " CHECK (length(r) BETWEEN " +
         min + " AND " + max +
         "),"
         " CHECK (substr(r, 1, " +
         k +
         ") = k)) STRICT, WITHOUT ROWID;"
         "CREATE TABLE layout(key_length INTEGER NOT NULL, min_record INTEGER NOT NULL,"
         " max_record INTEGER NOT NULL) STRICT;"
         "INSERT INTO layout VALUES(" +
         k + ", " + min + ", " + max +
         ");"
         "PRAGMA application_id = " +
         std::to_string(our_application_id) +
         ";"
         "PRAGMA user_version = " +
         std::to_string(our_format_version) +
         ";"
         "COMMIT;";
}

}  // namespace

namespace detail {

// One SQLite connection with the statements of the record operations.
class IndexedDatabase {
 public:
  IndexedDatabase() = default;
  IndexedDatabase(const IndexedDatabase&) = delete;
  IndexedDatabase& operator=(const IndexedDatabase&) = delete;
  // Runs before the members are destroyed, so the statements are finalized while their connection
  // still exists.
  ~IndexedDatabase() { (void)close(); }

  FileStatus open(const std::filesystem::path& path, bool writable, int busy_timeout_ms) {
    (void)close();
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, guarded_vfs());
    if (rc != SQLITE_OK) return status(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busy_timeout_ms);
    return fs::success;
  }

  FileStatus close() {
    // The statements go first: sqlite3_close() refuses with SQLITE_BUSY while one of them is still
    // there.
    for (Statement* s : {&select, &insert, &update, &remove, &first, &after}) s->reset();
    const int rc = sqlite3_close(db_);
    db_ = nullptr;
    return rc == SQLITE_OK ? fs::success : fs::permanent_error;
  }

  [[nodiscard]] FileStatus status(int rc) const { return status_for_sqlite(db_, rc); }
  [[nodiscard]] FileStatus exec(const std::string& sql) const {
    return status(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
  }
  [[nodiscard]] bool read_only() const { return sqlite3_db_readonly(db_, "main") == 1; }
  [[nodiscard]] std::int64_t changes() const { return sqlite3_changes64(db_); }

  // "30" not one of ours, "39" ours with another layout.
  [[nodiscard]] FileStatus verify(const IndexedLayout& layout) const {
    std::int64_t id = 0, version = 0;
    if (const int rc = integer("PRAGMA application_id", id); rc != SQLITE_OK) return status(rc);
    // A database nobody has marked has the id 0, and so has an empty file, which SQLite accepts as
    // a database; both end here.
    if (id != our_application_id) return fs::permanent_error;
    if (const int rc = integer("PRAGMA user_version", version); rc != SQLITE_OK) return status(rc);
    if (version != our_format_version) return fs::attribute_conflict;
    std::int64_t key = 0, min = 0, max = 0;
    for (const auto& [sql, value] :
         {std::pair{"SELECT key_length FROM layout", &key}, std::pair{"SELECT min_record FROM layout", &min},
          std::pair{"SELECT max_record FROM layout", &max}}) {
      const int rc = integer(sql, *value);
      if (rc == SQLITE_ERROR) return fs::attribute_conflict;  // no layout table: an older layout
      if (rc != SQLITE_OK) return status(rc);
    }
    if (key != layout.key_length || min != layout.min_record || max != layout.max_record) {
      return fs::attribute_conflict;
    }
    return fs::success;
  }

  // Preparing resolves the table and column names, so a file with the right marks but without them
  // is refused at open, not at the first record. The writing statements are prepared for a
  // read-only connection too; only running them would fail.
  FileStatus prepare_all() {
    for (const auto& [stmt, sql] :
         {std::pair{&select, "SELECT r FROM rec WHERE k = ?1"},
          std::pair{&insert, "INSERT INTO rec(k, r) VALUES(?1, ?2)"},
          std::pair{&update, "UPDATE rec SET r = ?2 WHERE k = ?1"}, std::pair{&remove, "DELETE FROM rec WHERE k = ?1"},
          std::pair{&first, "SELECT r, k FROM rec WHERE k >= ?1 ORDER BY k LIMIT 1"},
          std::pair{&after, "SELECT r, k FROM rec WHERE k > ?1 ORDER BY k LIMIT 1"}}) {
      if (const int rc = stmt->prepare(db_, sql); rc != SQLITE_OK) return fs::attribute_conflict;
    }
    return fs::success;
  }

  // Runs a prepared statement once with the key (and the record) bound; `on_row` sees a
  // result row. Returns the step's result code.
  template <class F>
  int run(const Statement& s, std::string_view key, std::optional<std::string_view> record, F&& on_row) {
    sqlite3_stmt* stmt = s.get();
    // SQLITE_TRANSIENT has SQLite copy the bytes, so nothing stays bound to the caller's memory.
    int rc = sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK && record) rc = sqlite3_bind_blob64(stmt, 2, record->data(), record->size(), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      // The row's column pointers are valid only until the statement is stepped or reset, so
      // `on_row` has to copy what it needs.
      if (rc == SQLITE_ROW) on_row(stmt);
    }
    // Resetting ends the statement and, with it, its lock on the file; otherwise a read that found
    // a row would block writers until the next call. `rc` keeps the result of the step.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
  }

  Statement select, insert, update, remove, first, after;

 private:
  int integer(const char* sql, std::int64_t& value) const {
    Statement s;
    int rc = s.prepare(db_, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    // No row means an empty layout table. It is reported as SQLITE_ERROR so that verify() treats
    // it like a missing one.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    value = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
  }

  sqlite3* db_ = nullptr;
};

}  // namespace detail

namespace {

// Journal files SQLite would take for a database's own.
void remove_journals(const std::filesystem::path& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((path.string() + suffix).c_str());
}

// Puts a new, empty file of ours in place of `path`: built beside it under a temporary
// name, then renamed over it, so a failure leaves whatever was there.
FileStatus create_empty(const std::filesystem::path& path, const IndexedLayout& layout, mode_t mode) {
  remove_stale_temporaries(path);
  posix::Fd fd;
  const auto temp = create_temporary_beside(path, fd);
  if (!temp) return status_for_errno(errno);
  // Callers work out the status before the call, so the errno they use is read before the unlinks
  // here can change it.
  const auto fail = [&](FileStatus s) {
    ::unlink(temp->c_str());
    remove_journals(*temp);
    return s;
  };
  // The temporary is closed before SQLite opens it: no second descriptor on a database.
  if (::fchmod(fd.get(), mode) != 0) return fail(status_for_errno(errno));
  // POSIX locks are dropped when a process closes any descriptor of the file, so closing this one
  // later would take away the locks SQLite holds.
  if (const int err = fd.close(); err != 0) return fail(status_for_errno(err));
  {
    detail::IndexedDatabase db;
    FileStatus s = db.open(*temp, true, 0);
    // With FULL the content is synced to disk at commit, before the rename makes it visible under
    // the real name.
    if (s.ok()) s = db.exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    if (s.ok()) s = db.exec(schema(layout));
    // The database is closed in any case, but the result of closing counts only if nothing failed
    // earlier, so the first error is the one reported.
    if (const auto closed = db.close(); s.ok()) s = closed;
    if (!s.ok()) return fail(s);
  }
  // Must come before the rename: a journal left by the old file could be rolled back into the new
  // one.
  remove_journals(path);
  if (::rename(temp->c_str(), path.c_str()) != 0) return fail(status_for_errno(errno));
  // Makes the rename itself durable. The new file is already in place by now, so a failure is
  // reported without the cleanup of fail().
  if (const int err = posix::sync_directory(posix::directory_of(path)); err != 0) return status_for_errno(err);
  return fs::success;
}

}  // namespace

IndexedFile::IndexedFile(std::filesystem::path path, IndexedLayout layout, int busy_timeout_ms)
    : path_(std::move(path)), layout_(layout), busy_timeout_ms_(busy_timeout_ms) {}

// Defaulted here, where IndexedDatabase is complete and db_ can delete it.
IndexedFile::~IndexedFile() = default;

bool IndexedFile::is_open() const { return mode_ != Mode::closed; }

FileStatus IndexedFile::open_input() { return open(Mode::input); }
FileStatus IndexedFile::open_io() { return open(Mode::io); }
FileStatus IndexedFile::open_output() { return open(Mode::output); }

FileStatus IndexedFile::open(Mode mode) {
  if (is_open()) return fs::already_open;
  const bool writable = mode != Mode::input;

  // Looked at before SQLite sees the name: SQLite would create an absent file, wait on a
  // pipe, and report a directory or a missing permission only vaguely; nor does it know
  // which symbolic links not to follow, which files another account put in a folder others
  // may write to, and that a journal beside the file is not ours to roll back. A refused
  // one gives "37", and every file stays as it is.
  if (const int err = check_links(path_); err != 0) return status_for_errno(err);
  if (const int err = check_owner(path_); err != 0) return status_for_errno(err);
  if (const int err = check_side_files(path_); err != 0) return status_for_errno(err);
  const auto st = posix::stat_of(path_);
  if (!st && errno != ENOENT) return status_for_errno(errno);
  if (!st && mode != Mode::output) return fs::file_absent;
  if (st) {
    if (S_ISDIR(st->st_mode)) return fs::permission_denied;
    if (!S_ISREG(st->st_mode)) return fs::permanent_error;
    if (::faccessat(AT_FDCWD, path_.c_str(), writable ? R_OK | W_OK : R_OK, AT_EACCESS) != 0) {
      return status_for_errno(errno);
    }
  }

  auto db = std::make_unique<detail::IndexedDatabase>();
  FileStatus status = fs::file_absent;
  if (st) {
    status = db->open(path_, writable, busy_timeout_ms_);
    if (status.ok()) status = db->verify(layout_);
    if (status.ok() && writable && db->read_only()) status = fs::permission_denied;
    // One of ours with this layout: emptied in one statement.
    if (status.ok() && mode == Mode::output) status = db->exec("DELETE FROM rec");
  }
  if (mode == Mode::output &&
      (status == fs::file_absent || status == fs::permanent_error || status == fs::attribute_conflict)) {
    // Absent, not ours, or another layout: a new empty file takes its place.
    (void)db->close();
    const mode_t file_mode = st ? (st->st_mode & 07777) : (0666 & ~posix::current_umask());
    status = create_empty(path_, layout_, file_mode);
    if (status.ok()) status = db->open(path_, true, busy_timeout_ms_);
    if (status.ok()) status = db->verify(layout_);
  }
  if (status.ok() && writable) status = db->exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
  if (status.ok()) status = db->prepare_all();
  if (!status.ok()) return status;
  db_ = std::move(db);
  mode_ = mode;
  return fs::success;
}

FileStatus IndexedFile::close() {
  if (!is_open()) return fs::not_open;
  // Cleared before SQLite is asked, so the file counts as closed even when closing reports an
  // error. After the next open, reading in sequence needs a new start().
  mode_ = Mode::closed;
  sequence_ = Sequence::none;
  const auto status = db_->close();
  db_.reset();
  return status;
}

FileStatus IndexedFile::record_status(std::string_view record) const {
  // The last test matters when the layout's shortest record is shorter than its key: write() and
  // rewrite() cut the key from the front of the record and need all of it.
  if (record.size() < layout_.min_record || record.size() > layout_.max_record || record.size() < layout_.key_length) {
    return fs::bad_record_length;
  }
  return fs::success;
}

namespace {
// The key of the layout's length: cut, or padded with blanks.
std::string key_of(std::string_view key, std::uint32_t length) {
  // Stored keys have exactly this length, so a shorter or longer one could never match. With
  // length 4, "12" becomes "12  " and "123456" becomes "1234".
  std::string k(key.substr(0, length));
  k.resize(length, ' ');
  return k;
}
}  // namespace

namespace {
// The record of a result row (column 0) into `record`, blank-padded or cut ("04").
ReadResult take_record(sqlite3_stmt* stmt, std::span<char> record) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
  const std::size_t n = std::min(size, record.size());
  // SQLite returns a null pointer for an empty blob, so nothing is copied then.
  if (n > 0) std::copy(data, data + n, record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(n), record.end(), ' ');
  return {size > record.size() ? fs::record_length : fs::success, size};
}
}  // namespace

// The preset not_found stands unless a row arrives. Neither sequence_ nor last_key_ is touched, so
// a read by key does not move the position of read_next().
ReadResult IndexedFile::read(std::string_view key, std::span<char> record) {
  if (mode_ != Mode::input && mode_ != Mode::io) return {fs::not_open_input, 0};
  const std::string k = key_of(key, layout_.key_length);  // a copy: `key` may lie in `record`
  ReadResult result{fs::not_found, 0};
  const int rc =
      db_->run(db_->select, k, std::nullopt, [&](sqlite3_stmt* stmt) { result = take_record(stmt, record); });
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return {db_->status(rc), 0};
  return result;
}

FileStatus IndexedFile::start() {
  if (mode_ != Mode::input && mode_ != Mode::io) return fs::not_open_input;
  // May be called at any time while the file is open for reading, also midway or after the end,
  // and goes back to the lowest key.
  sequence_ = Sequence::started;
  last_key_.clear();
  return fs::success;
}

// Each call looks up the lowest key above the last one returned. If "0003" was read and has since
// been erased, the next call still finds "0004", and records added further on are met as well. The
// end is reported once as end_of_file, then as read_after_end until start() is called.
ReadResult IndexedFile::read_next(std::span<char> record) {
  if (mode_ != Mode::input && mode_ != Mode::io) return {fs::not_open_input, 0};
  switch (sequence_) {
    case Sequence::none: return {fs::no_prior_read, 0};
    case Sequence::ended: return {fs::read_after_end, 0};
    case Sequence::started:
    case Sequence::reading: break;
  }
  // The string_view("") passed below has a non-null pointer. A default string_view would be bound
  // as NULL, for which `k >= ?1` holds for no row, and the file would look empty.
  const bool from_start = sequence_ == Sequence::started;
  ReadResult result{fs::end_of_file, 0};
  std::string key;
  // A zero-length blob (not NULL) is below every key.
  const int rc = db_->run(from_start ? db_->first : db_->after, from_start ? std::string_view("") : last_key_,
                          std::nullopt, [&](sqlite3_stmt* stmt) {
                            result = take_record(stmt, record);
                            const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
                            key.assign(k, k + sqlite3_column_bytes(stmt, 1));
                          });
  // Returns before the position changes, so after a locked file, for example, the same read can be
  // repeated.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return {db_->status(rc), 0};
  if (result.status == fs::end_of_file) {
    sequence_ = Sequence::ended;
  } else {
    sequence_ = Sequence::reading;
    last_key_ = std::move(key);
  }
  return result;
}

// The key is the front of the record itself. Keys may come in any order; one already present fails
// on the primary key and gives duplicate_key, leaving the stored record as it was.
FileStatus IndexedFile::write(std::string_view record) {
  if (mode_ != Mode::output && mode_ != Mode::io) return fs::not_open_output;
  if (const auto s = record_status(record); !s.ok()) return s;
  return db_->status(db_->run(db_->insert, record.substr(0, layout_.key_length), record, [](sqlite3_stmt*) {}));
}

FileStatus IndexedFile::rewrite(std::string_view record) {
  if (mode_ != Mode::io) return fs::not_open_io;
  if (const auto s = record_status(record); !s.ok()) return s;
  const int rc = db_->run(db_->update, record.substr(0, layout_.key_length), record, [](sqlite3_stmt*) {});
  if (rc != SQLITE_DONE) return db_->status(rc);
  // An UPDATE that matches no row also ends in SQLITE_DONE, so only the number of changed rows
  // tells that the key is absent.
  return db_->changes() == 0 ? fs::not_found : fs::success;
}

FileStatus IndexedFile::erase(std::string_view key) {
  if (mode_ != Mode::io) return fs::not_open_io;
  // Unlike in rewrite(), the key comes alone and is first brought to the stored length. An absent
  // key again shows only in the count of changed rows.
  const int rc = db_->run(db_->remove, key_of(key, layout_.key_length), std::nullopt, [](sqlite3_stmt*) {});
  if (rc != SQLITE_DONE) return db_->status(rc);
  return db_->changes() == 0 ? fs::not_found : fs::success;
}

}  // namespace platform::runtime
