#pragma once
// Putting shipped files into a directory that lacks them: all files of a set or none,
// and never in place of anything that is there.
//
//   const platform::runtime::FileCopy help[] = {{bin / "ordahlp.frm", "ordahlp.frm"},
//                                     {bin / "ordaref.idd", "ordaref.idd"}};
//   platform::runtime::install_copies(help);
//
// A target name that exists in any form (a file, a directory, a symbolic link, also one
// that leads nowhere) is left alone, and then the set is not installed; except when every
// target that exists is a plain file holding exactly its source's bytes: that is what an
// installation cut off between two names leaves behind, and the missing ones are added.
// Each copy is written under a temporary name beside its target (created with O_CREAT |
// O_EXCL | O_NOFOLLOW in the target's folder, held open), synced, and then given its name
// with linkat(2), which never replaces a name that exists. When a step fails, the names
// given so far are taken back, so no part of a set stays behind. The shipped files are
// opened as safe_open.h opens files (no symbolic link planted by another account).
#include <filesystem>
#include <span>

namespace platform::runtime {

struct FileCopy {
  std::filesystem::path from;  // the shipped file
  std::filesystem::path to;    // where it is to be
};

enum class InstallOutcome {
  installed,       // the missing copies are in place
  present,         // nothing done: the targets are there (or something else is in the way)
  source_missing,  // nothing done: a shipped file is missing or cannot be read
  failed,          // nothing done: writing the copies failed (`error` says why)
};

struct InstallResult {
  InstallOutcome outcome = InstallOutcome::present;
  int error = 0;  // errno of the failure
};

// Shipped files larger than this are not copied (source_missing).
inline constexpr std::size_t max_install_bytes = 64 * 1024 * 1024;

InstallResult install_copies(std::span<const FileCopy> copies);

}  // namespace platform::runtime
