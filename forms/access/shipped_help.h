#pragma once
// The help files a program is shipped with, copied into the folder its help request names
// when that folder lacks them: at the start of the program, and again on F1, so that a
// copy that failed once (a full disk, a kill between the two files) is made before the
// help module creates both files empty, or is reported.
//
//   if (help_file_missing(tm.help)) {
//     const auto copied = copy_shipped_help(tm.help, shipped);   // all or none
//     if (copied.outcome == platform::runtime::InstallOutcome::failed) ...  // copied.error
//   }
#include <filesystem>

#include "forms/access/help_request.h"
#include "platform/runtime/install_files.h"

namespace forms::access {

// Whether the help mask library or the help reference file of the request is not there
// under its name (not even as a symbolic link).
[[nodiscard]] bool help_file_missing(const HelpRequest& request);

// The shipped files of the same names from `shipped` into place, as platform::runtime::install_copies
// does: only where neither is there, or where one is there with exactly its shipped bytes.
// A folder that is not an absolute path (the program's folder is unknown) ships nothing.
platform::runtime::InstallResult copy_shipped_help(const HelpRequest& request, const std::filesystem::path& shipped);

}  // namespace forms::access
