#include "forms/access/shipped_help.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace forms::access {

namespace {
std::filesystem::path path_of(const Text<64>& name) { return std::filesystem::path(std::string(name.trimmed())); }

bool there(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}
}  // namespace

bool help_file_missing(const HelpRequest& request) {
  return !there(path_of(request.library)) || !there(path_of(request.reference));
}

platform::runtime::InstallResult copy_shipped_help(const HelpRequest& request, const std::filesystem::path& shipped) {
  if (!shipped.is_absolute()) return {platform::runtime::InstallOutcome::source_missing, ENOENT};
  const std::filesystem::path library = path_of(request.library), reference = path_of(request.reference);
  const platform::runtime::FileCopy pair[] = {{shipped / library.filename(), library},
                                              {shipped / reference.filename(), reference}};
  return platform::runtime::install_copies(pair);
}

}  // namespace forms::access
