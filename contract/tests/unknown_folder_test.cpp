// ORDALIS where the kernel does not tell the program's folder (no /proc: a chroot, a
// container, a sandbox): nothing is loaded or copied from the working folder, whatever
// lies there under the names of the modules and the shipped help.
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "contract/tests/fixture.h"
#include "platform/runtime/module_library.h"
#include "platform/runtime/shipped_files.h"

namespace contract::testing {
namespace {

namespace fs = std::filesystem;

const fs::path planted_module = ORDALIS_TEST_PLANTED_MODULE;
constexpr const char* loaded_mark = "GELADEN";  // what the planted module leaves when it is loaded
constexpr std::string_view cannot_run = "cannot run: ";

bool write_text(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return fd >= 0 && ::close(fd) == 0 && ok;
}

// This process into a mount namespace of its own with an empty /proc; "" or why not.
std::string hide_proc() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Without root, a user namespace of its own gives the rights for mounts in it.
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (!write_text("/proc/self/setgroups", "deny") || !write_text("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !write_text("/proc/self/gid_map", gid + " " + gid + " 1")) {
      return std::string("no user namespace: ") + std::strerror(errno);
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mount namespace not private: ") + std::strerror(errno);
  }
  if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) return std::string("tmpfs on /proc: ") + std::strerror(errno);
  return {};
}

// What goes wrong, one line each, in a working folder `bin` beside which modules and help
// are laid out as an installation would have them.
std::string run_without_proc(const fs::path& bin) {
  if (const std::string why = hide_proc(); !why.empty()) return std::string(cannot_run) + why;
  fs::current_path(bin);
  std::string wrong;
  const auto expect = [&](bool ok, const char* what) {
    if (!ok) wrong += std::string(what) + "\n";
  };
  expect(!platform::runtime::executable_directory(), "the program's folder is known");

  // The installed program's start, then F1.
  OrdalisRun r;
  r.shipped_help = installed_options().shipped_help;
  r.title().key(keys::f(1));
  r.run();
  expect(r.h.text(25, 1, 33) == "Programm PICTOAID nicht gefunden.", "F1 does not say that the help is missing");
  // The printing and the window module, as the program asks for them.
  for (const std::string module : {"print.so", "window.so"}) {
    std::string error;
    const auto* table = platform::runtime::load_module_interface(platform::runtime::shipped_files().modules / module,
                                                                 "ordalis_module", 1, 8, error);
    expect(table == nullptr && error == "der Ordner des Programms ist unbekannt: " + module,
           "a module is looked for without the program's folder");
  }
  expect(!fs::exists(loaded_mark), "a module of the working folder was loaded");
  expect(!fs::exists("ordahlp.frm") && !fs::exists("ordaref.idd"), "help from beside the working folder was copied");

  // The planted module leaves its mark indeed when it is loaded.
  expect(::dlopen((bin / "pictoaid.dle").c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr && fs::exists(loaded_mark),
         "the planted module leaves no mark");
  return wrong;
}

TEST(UnknownFolder, NoModuleAndNoHelpComesFromTheWorkingFolder) {
  // What an installation would look like from the working folder bin/: modules in it and
  // in ../lib/ordalis, the help in ../share/ordalis.
  const platform::testing::TempDir root;
  for (const char* folder : {"bin", "lib/ordalis", "share/ordalis"}) fs::create_directories(root / folder);
  for (const char* folder : {"bin", "lib/ordalis"}) {
    for (const char* module : {"pictoaid.dle", "print.so", "window.so"}) {
      fs::copy_file(planted_module, root / folder / module);
    }
  }
  platform::testing::write_file(root / "share/ordalis/ordahlp.frm", "planted library");
  platform::testing::write_file(root / "share/ordalis/ordaref.idd", "planted references");

  int report[2] = {-1, -1};
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const std::string wrong = run_without_proc(root / "bin");
    const bool written = ::write(report[1], wrong.data(), wrong.size()) == static_cast<ssize_t>(wrong.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(report[1]);
  std::string wrong;
  char buffer[512];
  for (ssize_t n = 0; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) wrong.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << wrong;
  if (wrong.starts_with(cannot_run)) GTEST_SKIP() << wrong;
  EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace contract::testing
