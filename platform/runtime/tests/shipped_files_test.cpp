#include "platform/runtime/shipped_files.h"

#include <gtest/gtest.h>

#include "platform/testing/test_files.h"

namespace platform::runtime {
namespace {

namespace fs = std::filesystem;

TEST(ShippedFiles, BesideTheExecutableInTheBuildTreeAndInTheirFoldersInstalled) {
  struct Case {
    std::string_view where;
    std::vector<std::string> folders;  // made below a fresh root; the executable is in bin/
    std::string modules;               // expected, relative to the root
    std::string data;
  };
  const Case cases[] = {
      {"build tree", {"bin"}, "bin", "bin"},
      // Anywhere a prefix is unpacked: found from the executable, not from the prefix built for.
      {"installed", {"bin", "lib/ordalis", "share/ordalis"}, "lib/ordalis", "share/ordalis"},
      {"no module folder", {"bin", "share/ordalis"}, "bin", "share/ordalis"},
  };
  for (const auto& c : cases) {
    const testing::TempDir root;
    for (const auto& f : c.folders) fs::create_directories(root / f);
    const auto found = shipped_files(root / "bin", {"../lib/ordalis", "../share/ordalis"});
    EXPECT_EQ(found.modules, root / c.modules) << c.where;
    EXPECT_EQ(found.data, root / c.data) << c.where;
  }
  // A file where the folder would be is no installation.
  const testing::TempDir root;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib");
  testing::write_file(root / "lib/ordalis", "x");
  EXPECT_EQ(shipped_files(root / "bin", {"../lib/ordalis", "../share/ordalis"}).modules, root / "bin");
}

TEST(ShippedFiles, TheInstalledLayoutIsRelativeToTheExecutable) {
  const auto layout = installed_layout();
  EXPECT_EQ(layout.modules, "../lib/ordalis");
  EXPECT_EQ(layout.data, "../share/ordalis");
}

}  // namespace
}  // namespace platform::runtime
