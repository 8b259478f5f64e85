#pragma once
// The size of a named file, as DOS reports it for the existence test of a settings file.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform::runtime {

// The size in bytes of the file (a symbolic link followed); nullopt when there is no such
// file or it cannot be looked at. A directory has no size here either.
[[nodiscard]] inline std::optional<std::uint64_t> size_of_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace platform::runtime
