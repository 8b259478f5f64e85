#pragma once
// Two-character file statuses, the way every file operation of the run-time support
// reports its outcome. The first character is the class: 0 success, 1 end of file,
// 2 invalid key, 3 and above permanent errors that end the run.
#include <array>
#include <ostream>
#include <string_view>

namespace platform::runtime {

struct FileStatus {
  std::array<char, 2> code{'0', '0'};

  constexpr FileStatus() = default;
  constexpr FileStatus(char a, char b) : code{a, b} {}

  [[nodiscard]] constexpr std::string_view text() const { return {code.data(), 2}; }
  [[nodiscard]] constexpr char status_class() const { return code[0]; }
  [[nodiscard]] constexpr bool ok() const { return code[0] == '0'; }
  // Class 3 and above: the run ends with a message naming the file.
  [[nodiscard]] constexpr bool permanent() const { return code[0] > '2'; }
  friend constexpr bool operator==(const FileStatus&, const FileStatus&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const FileStatus& s) { return os << '"' << s.text() << '"'; }

namespace file_status {
inline constexpr FileStatus success{'0', '0'};
inline constexpr FileStatus record_length{'0', '4'};  // record longer than the file's records on read
inline constexpr FileStatus optional_absent{'0', '5'};
inline constexpr FileStatus end_of_file{'1', '0'};
inline constexpr FileStatus key_sequence{'2', '1'};
inline constexpr FileStatus duplicate_key{'2', '2'};
inline constexpr FileStatus not_found{'2', '3'};
inline constexpr FileStatus permanent_error{'3', '0'};
inline constexpr FileStatus disk_full{'3', '4'};
inline constexpr FileStatus file_absent{'3', '5'};
inline constexpr FileStatus permission_denied{'3', '7'};
inline constexpr FileStatus attribute_conflict{'3', '9'};
inline constexpr FileStatus already_open{'4', '1'};
inline constexpr FileStatus not_open{'4', '2'};
inline constexpr FileStatus no_prior_read{'4', '3'};
inline constexpr FileStatus bad_record_length{'4', '4'};
inline constexpr FileStatus read_after_end{'4', '6'};
inline constexpr FileStatus not_open_input{'4', '7'};
inline constexpr FileStatus not_open_output{'4', '8'};
inline constexpr FileStatus not_open_io{'4', '9'};
}  // namespace file_status

}  // namespace platform::runtime
