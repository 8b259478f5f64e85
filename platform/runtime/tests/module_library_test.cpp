/*
 * Checks that load_module_interface returns a module's table only when file, entry name, version
 * and size fit, and otherwise null with a German message. A stub module with a version 7 table of
 * 16 bytes serves as the good case. The second test passes loader error texts straight to
 * not_loadable_message, so no broken module is needed.
 */
#include "platform/runtime/module_library.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/test_files.h"

namespace platform::runtime {
namespace {

namespace fs = std::filesystem;

const fs::path stub = ORDALIS_TEST_MODULE_STUB;

TEST(ModuleLibrary, LoadsTheTableOrSaysWhyNot) {
  const testing::TempDir dir;
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // load. The file exists but is no library, which separates this message from the one for a
  // missing file.
  std::ofstream(dir / "text.so") << "Dies ist keine Programmdatei.\n";
  struct Case {
    fs::path path;
    const char* entry;
    std::uint32_t version;
    std::uint32_t size;
    std::string error;  // the beginning of the message; empty: loaded
  };
  // The last case has the right version but asks for 24 bytes instead of 16. The message names
  // only versions, hence "7 statt 7".
  const Case cases[] = {
      {stub, "ordalis_stub_module", 7, 16, ""},
      {dir / "missing.so", "ordalis_stub_module", 7, 16, "das Modul fehlt: " + (dir / "missing.so").string()},
      {dir / "text.so", "ordalis_stub_module", 7, 16, "das Modul lässt sich nicht laden ("},
      {stub, "ordalis_window_module", 7, 16, "kein Modul dieses Programms: " + stub.string()},
      {stub, "ordalis_stub_module", 8, 16, "das Modul ist von einer anderen Version (7 statt 8): "},
      {stub, "ordalis_stub_module", 7, 24, "das Modul ist von einer anderen Version (7 statt 7): "},
  };
  for (const auto& c : cases) {
    std::string error;
    const ModuleInterface* table = load_module_interface(c.path, c.entry, c.version, c.size, error);
    if (c.error.empty()) {
      ASSERT_NE(table, nullptr) << error;
      EXPECT_EQ(table->version, 7u);
    } else {
      EXPECT_EQ(table, nullptr) << c.path;
      // Only the beginning is compared, as a path or the system's own wording may follow.
      EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
  }
}

TEST(ModuleLibrary, NamesTheLibraryAModuleLacks) {
  const fs::path path = "/usr/lib/ordalis/print.so";
  // Here the text starts with a library other than the module, so that library is named. The texts
  // below start with the module's own path and are quoted whole.
  EXPECT_EQ(not_loadable_message(path, "libcups.so.2: cannot open shared object file: No such file or directory"),
            "dem Modul fehlt libcups.so.2: /usr/lib/ordalis/print.so");
  EXPECT_EQ(not_loadable_message(path, "/usr/lib/ordalis/print.so: undefined symbol: _ZN7runtime1xEv"),
            "das Modul lässt sich nicht laden (/usr/lib/ordalis/print.so: undefined symbol: _ZN7runtime1xEv)");
  // The module itself gone between the look and the load: no library to name.
  EXPECT_EQ(not_loadable_message(path, "/usr/lib/ordalis/print.so: cannot open shared object file: No such file"),
            "das Modul lässt sich nicht laden (/usr/lib/ordalis/print.so: cannot open shared object file: No such "
            "file)");
}

}  // namespace
}  // namespace platform::runtime
