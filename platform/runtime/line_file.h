#pragma once
// Line-sequential files: records as text lines.
//
//   platform::runtime::LineSequentialFile f("VERTRAG.DAT");
//   std::array<char, 730> record;
//   f.open_input();  f.read(record);  f.close();
//
// Reading: a line ends with LF or CR LF; every other byte, NUL and 0x1A included, is data.
// The record is filled from the line and padded with blanks; a longer line gives what
// fits and "04" (the rest of the line is skipped); a last line without a line end still
// counts. At the end "10", after that "46". A line that goes on for more than
// long_line_limit bytes past the record is not read to its end: it gives "04" as well,
// and the file counts as ended after it (the next read gives "10").
// Names are opened as safe_open.h says: a symbolic link, file or FIFO that another account
// planted in a folder others may write to gives "37".
// Writing: the record without its trailing blanks, then CR LF (or CR alone to print the
// next line over this one, or a form feed to eject the page).
// Output replaces the file as a whole at close (ReplacementFile): until then, and when the
// file is never closed, the old content stays. A device gets the lines as they are
// written. Extend appends to an existing file.
// Input reads regular files and pipes; a device (/dev/zero, a terminal) gives "30".
// Statuses: "35" input or extend of an absent file, "37" no permission or a directory,
// "34" disk full, "30" other errors, "41" open twice, "42" close when not open, "47" read
// when not open for input, "48" write when not open for output.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/file_status.h"
#include "platform/runtime/output_file.h"
#include "platform/runtime/posix.h"

namespace platform::runtime {

// How far past the record a read looks for the end of a line that is too long.
inline constexpr std::size_t long_line_limit = 64 * 1024;

enum class LineEnd : std::uint8_t {
  crlf,       // 0D 0A: the next record on a new line
  cr,         // 0D: the next record over this one (bold by overprinting)
  form_feed,  // 0C: eject the page after this record
};

// Appends `record` as a line: trailing blanks removed, then the line end.
void append_line(std::string& out, std::string_view record, LineEnd end);

class LineSequentialFile {
 public:
  explicit LineSequentialFile(std::filesystem::path path) : path_(std::move(path)) {}
  LineSequentialFile(const LineSequentialFile&) = delete;
  LineSequentialFile& operator=(const LineSequentialFile&) = delete;
  ~LineSequentialFile() = default;  // an output file never closed keeps its old content

  FileStatus open_input();
  FileStatus open_output();
  FileStatus open_extend();
  FileStatus read(std::span<char> record);
  FileStatus write(std::string_view record, LineEnd end = LineEnd::crlf);
  FileStatus close();

  [[nodiscard]] bool is_open() const { return mode_ != Mode::closed; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  enum class Mode : std::uint8_t { closed, input, output, extend };
  // The next byte of the input, or -1 at the end (-2 after a read error).
  int next_byte();
  int peek_byte();
  bool fill();

  std::filesystem::path path_;
  Mode mode_ = Mode::closed;
  posix::Fd fd_;       // input and extend
  OutputFile output_;  // output
  std::array<char, 4096> buffer_{};
  std::size_t pos_ = 0, end_ = 0;
  int read_error_ = 0;
  bool end_reported_ = false;
  bool cut_ = false;  // a line was given up at long_line_limit
};

}  // namespace platform::runtime
