#pragma once
// What the file statuses mean and how operating-system errors become file statuses. A
// permanent error (class 3 and above) ends the run with the message
//   Dateifehler 37 bei Datei VERTRAG.DAT: Zugriff verweigert
// and the exit code file_error_exit_code(status): the status read as a two-digit number
// (37 here), so that a calling script can tell the cause (platform/pc/file_check.h).
#include <string>
#include <string_view>

#include "platform/runtime/file_status.h"

namespace platform::runtime {

// Another program holds the file locked (an indexed file that stayed busy beyond the wait).
inline constexpr FileStatus file_locked{'6', '1'};

// The status for an errno value: ENOSPC, EDQUOT -> "34"; EACCES, EPERM, EROFS, EISDIR,
// ETXTBSY -> "37"; ENOENT, ENOTDIR -> `absent` (the caller says: "35" when an input file
// is missing, "30" otherwise); everything else "30".
[[nodiscard]] FileStatus status_for_errno(int err, FileStatus absent = file_status::permanent_error);

// A short German description of a status ("Zugriff verweigert").
[[nodiscard]] std::string_view status_meaning(FileStatus status);

// "Dateifehler 37 bei Datei VERTRAG.DAT: Zugriff verweigert". `file` is the name as the
// program knows it (code page 437); the message is UTF-8.
[[nodiscard]] std::string file_error_message(std::string_view file, FileStatus status);

// 30..99: the status as a number; 30 when it holds anything but digits.
[[nodiscard]] int file_error_exit_code(FileStatus status);

}  // namespace platform::runtime
