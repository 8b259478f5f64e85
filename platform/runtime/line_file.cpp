#include "platform/runtime/line_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/runtime/file_errors.h"
#include "platform/runtime/safe_open.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';
constexpr char form_feed = '\x0C';

}  // namespace

// Only trailing blanks go: "AB  " gives "AB", and an empty or all-blank record gives just the line
// end. It appends, so callers pass an empty string for a single line.
void append_line(std::string& out, std::string_view record, LineEnd end) {
  const auto last = record.find_last_not_of(' ');
  out.append(record.substr(0, last == std::string_view::npos ? 0 : last + 1));
  switch (end) {
    case LineEnd::crlf:
      out += carriage_return;
      out += line_feed;
      break;
    case LineEnd::cr: out += carriage_return; break;
    case LineEnd::form_feed: out += form_feed; break;
  }
}

FileStatus LineSequentialFile::open_input() {
  if (is_open()) return fs::already_open;
  // Without waiting, so that a pipe without a writer cannot hold the open.
  auto opened = open_existing(path_, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (!opened) return status_for_errno(errno, fs::file_absent);
  posix::Fd fd = std::move(opened->fd);
  const struct stat& st = opened->st;
  if (S_ISDIR(st.st_mode)) return fs::permission_denied;
  // A device such as /dev/zero would be one endless line: only files and pipes are read.
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return fs::permanent_error;
  const int flags = ::fcntl(fd.get(), F_GETFL);
  // Back to blocking reads: otherwise a pipe whose writer is merely slow would give EAGAIN, which
  // fill() records as a read error.
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return status_for_errno(errno);
  fd_ = std::move(fd);
  pos_ = end_ = 0;
  read_error_ = 0;
  end_reported_ = false;
  cut_ = false;
  mode_ = Mode::input;
  return fs::success;
}

FileStatus LineSequentialFile::open_output() {
  if (is_open()) return fs::already_open;
  const auto status = output_.open(path_);
  if (status.ok()) mode_ = Mode::output;
  return status;
}

FileStatus LineSequentialFile::open_extend() {
  if (is_open()) return fs::already_open;
  auto opened = open_existing(path_, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (!opened) return status_for_errno(errno, fs::file_absent);
  fd_ = std::move(opened->fd);
  mode_ = Mode::extend;
  return fs::success;
}

bool LineSequentialFile::fill() {
  // An error sticks until the next open_input(), so later reads report it again instead of going
  // on past a gap.
  if (read_error_ != 0) return false;
  for (;;) {
    const ssize_t n = ::read(fd_.get(), buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_error_ = errno;
    return false;
  }
}

// Gives the next byte as 0 to 255, -1 at the end or -2 after an error. The unsigned cast keeps a
// 0xFF byte from looking like -1.
int LineSequentialFile::peek_byte() {
  if (pos_ == end_ && !fill()) return read_error_ != 0 ? -2 : -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int LineSequentialFile::next_byte() {
  const int c = peek_byte();
  if (c >= 0) ++pos_;
  return c;
}

// With a 5-byte record, "ABC" arrives as "ABC" and two blanks, while "ABCDEFG" arrives as "ABCDE"
// with record_length, its rest consumed so that the next read starts on the next line.
FileStatus LineSequentialFile::read(std::span<char> record) {
  if (mode_ != Mode::input) return fs::not_open_input;
  if (end_reported_) return fs::read_after_end;
  if (cut_) {
    end_reported_ = true;
    return fs::end_of_file;
  }
  std::size_t length = 0, skipped = 0;
  bool too_long = false, any = false;
  for (;;) {
    const int c = next_byte();
    if (c == -2) return status_for_errno(read_error_);
    if (c == -1) {
      // A last line without a line end still counts as a record; the end is reported on the
      // following read.
      if (!any) {
        end_reported_ = true;
        return fs::end_of_file;
      }
      break;
    }
    any = true;
    if (c == line_feed) break;
    if (c == carriage_return) {
      // The peek may refill the buffer, so a pair split across two fills is still recognised. A
      // carriage return before anything else is kept as data.
      const int after = peek_byte();
      if (after == line_feed) {
        ++pos_;
        break;
      }
    }
    if (length < record.size()) {
      record[length++] = static_cast<char>(c);
    } else if (++skipped > long_line_limit) {
      cut_ = true;  // a line without an end in sight: the rest of the file is not read
      too_long = true;
      break;
    } else {
      too_long = true;
    }
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(length), record.end(), ' ');
  return too_long ? fs::record_length : fs::success;
}

FileStatus LineSequentialFile::write(std::string_view record, LineEnd end) {
  if (mode_ != Mode::output && mode_ != Mode::extend) return fs::not_open_output;
  std::string line;
  append_line(line, record, end);
  if (mode_ == Mode::output) return output_.write(line);
  if (const int err = posix::write_all(fd_.get(), line.data(), line.size()); err != 0) return status_for_errno(err);
  return fs::success;
}

FileStatus LineSequentialFile::close() {
  // The mode is cleared first, so the file counts as closed even when the sync or close below
  // fails.
  const Mode mode = std::exchange(mode_, Mode::closed);
  switch (mode) {
    case Mode::closed: return fs::not_open;
    case Mode::output: return output_.close();
    case Mode::extend:
      // (a device or a pipe cannot be synced: EINVAL)
      if (const int err = posix::sync(fd_.get()); err != 0 && err != EINVAL) {
        (void)fd_.close();
        return status_for_errno(err);
      }
      [[fallthrough]];
    case Mode::input:
      if (const int err = fd_.close(); err != 0) return status_for_errno(err);
      return fs::success;
  }
  return fs::success;
}

}  // namespace platform::runtime
