#pragma once
// Indexed files with one key: records of fixed or variable length, the key being the
// first bytes of the record. Kept in an SQLite database, one table:
//   rec(k BLOB PRIMARY KEY, r BLOB) STRICT, WITHOUT ROWID
// with the whole record in r and its key bytes in k, the layout (key and record lengths)
// in a table of its own, and the file marked as ours with application_id and
// user_version. Every write, rewrite and delete is one atomic, durable statement.
//
//   platform::runtime::IndexedFile refs("ordaref.idd", platform::runtime::help_reference_layout);
//   refs.open_io();
//   refs.write(record);                        // "22" when the key exists
//   auto [status, length] = refs.read(key, buffer);
//   refs.start();                              // then every record in key order:
//   while (refs.read_next(buffer).status.ok()) ...   // "10" after the last
//
// Opening: "35" input or I-O of an absent file; "30" a file that is not one of ours (a
// zero-byte file, a text file, another program's database, a damaged file); "39" one of
// ours with another layout; "37" no permission (I-O of a read-only file) or a directory,
// and in a folder others may write to a file another account put there, or a journal,
// log or shared-memory file beside it ("-journal", "-wal", "-shm") that is not a regular
// file of the user's own or root's (also one that appears while the file is open: the
// operation then fails and nothing of it is read); "61" another program holds it beyond
// the busy wait. Output creates the file empty, replacing whatever was there.
// Records: "22" duplicate key on write, "23" no record with the key (read, rewrite,
// delete), "44" a record length outside the layout, "34" disk full, "30" I/O errors;
// "47", "48", "49" an operation the open mode does not allow, "41"/"42" open twice or
// close when not open.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/file_status.h"

namespace platform::runtime {

namespace detail {
class IndexedDatabase;
}

struct IndexedLayout {
  std::uint32_t key_length = 0;  // the key: the first key_length bytes of a record
  std::uint32_t min_record = 0;  // record lengths allowed
  std::uint32_t max_record = 0;
  friend constexpr bool operator==(const IndexedLayout&, const IndexedLayout&) = default;
};

// The help reference file: 54-byte records keyed by program, mask and field name.
inline constexpr IndexedLayout help_reference_layout{42, 54, 54};
// The help mask library: masks of 12 to 5008 bytes keyed by their 12-byte name.
inline constexpr IndexedLayout help_library_layout{12, 12, 5008};

// How long an operation waits for another program that holds the file.
inline constexpr int default_busy_timeout_ms = 5000;

struct ReadResult {
  FileStatus status;
  std::size_t length = 0;  // the record's length (what was found, also when cut)
};

class IndexedFile {
 public:
  IndexedFile(std::filesystem::path path, IndexedLayout layout, int busy_timeout_ms = default_busy_timeout_ms);
  IndexedFile(const IndexedFile&) = delete;
  IndexedFile& operator=(const IndexedFile&) = delete;
  ~IndexedFile();  // closes

  FileStatus open_input();
  FileStatus open_output();
  FileStatus open_io();
  FileStatus close();

  // The record whose key is the first key_length bytes of `key` (blank-padded when
  // shorter) into `record`, blank-padded behind the record; a record longer than the
  // buffer is cut ("04"). `key` may lie inside `record`.
  ReadResult read(std::string_view key, std::span<char> record);
  FileStatus write(std::string_view record);
  FileStatus rewrite(std::string_view record);
  FileStatus erase(std::string_view key);  // delete

  // Sequential reading in key order (bytewise): start() positions before the first
  // record, read_next() reads the record after the one it read last, "10" behind the
  // last one; "46" when read again after that, "43" without start(). Records written or
  // deleted meanwhile are seen as they stand when the read comes to them.
  FileStatus start();
  ReadResult read_next(std::span<char> record);

  [[nodiscard]] bool is_open() const;
  [[nodiscard]] const IndexedLayout& layout() const { return layout_; }

 private:
  enum class Mode : std::uint8_t { closed, input, output, io };
  FileStatus open(Mode mode);
  FileStatus record_status(std::string_view record) const;

  std::filesystem::path path_;
  IndexedLayout layout_;
  int busy_timeout_ms_;
  Mode mode_ = Mode::closed;
  enum class Sequence : std::uint8_t { none, started, reading, ended };
  Sequence sequence_ = Sequence::none;
  std::string last_key_;  // of the record read_next() read last
  std::unique_ptr<detail::IndexedDatabase> db_;
};

}  // namespace platform::runtime
