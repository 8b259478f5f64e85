#pragma once
// Where a program finds what it is shipped with: the loadable modules ("pictoaid.dle")
// and the shipped data (the help files it copies into a fresh folder).
//
// In the build tree both lie beside the executable (build/bin). Installed under a prefix
// the executable is in PREFIX/bin, the modules in PREFIX/lib/ordalis and the data in
// PREFIX/share/ordalis. Both are found from the executable's own directory, never from the
// prefix it was built for, so that a prefix moved as a whole (or unpacked under a DESTDIR)
// works as well; the folders of the installed layout are taken when they exist. Where the
// executable's directory is unknown (no /proc), nothing shipped is used: both folders are
// empty, and a module path made from them is refused by the loaders (module_library.h,
// programs.h); the help is not copied.
#include <filesystem>

namespace platform::runtime {

struct ShippedFiles {
  std::filesystem::path modules;  // empty: unknown
  std::filesystem::path data;     // empty: unknown
};

// The relative places of the installed layout, seen from the executable's directory.
struct InstalledLayout {
  std::filesystem::path modules;  // "../lib/ordalis"
  std::filesystem::path data;     // "../share/ordalis"
};
[[nodiscard]] InstalledLayout installed_layout();

// For an executable in `executable_dir`, with the layout given.
[[nodiscard]] ShippedFiles shipped_files(const std::filesystem::path& executable_dir, const InstalledLayout& layout);

// For the running executable; both empty when its directory is unknown.
[[nodiscard]] ShippedFiles shipped_files();

}  // namespace platform::runtime
