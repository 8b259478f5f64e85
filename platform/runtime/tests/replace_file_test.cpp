#include "platform/runtime/replace_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>

#include "platform/runtime/indexed_file.h"
#include "platform/runtime/line_file.h"
#include "platform/testing/test_files.h"

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;
using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// A process id that is certainly not running any more.
pid_t dead_pid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(ReplacementFile, ReplacesKeepingTheModeAndFollowingALink) {
  TempDir dir;
  write_file(dir / "data", "old");
  ::chmod((dir / "data").c_str(), 0640);
  std::filesystem::create_symlink("data", dir / "link");
  EXPECT_EQ(rewrite_file(dir / "link", "new content"), fs::success);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ(read_file(dir / "data"), "new content");
  EXPECT_EQ(mode_of(dir / "data"), 0640U);
  EXPECT_EQ(entries(dir.path()), 2);

  // A new file gets 0666 less the umask; a dangling link creates the file it names.
  const mode_t old_mask = ::umask(027);
  std::filesystem::create_symlink("made", dir / "dangling");
  EXPECT_EQ(rewrite_file(dir / "dangling", "x"), fs::success);
  ::umask(old_mask);
  EXPECT_EQ(read_file(dir / "made"), "x");
  EXPECT_EQ(mode_of(dir / "made"), 0640U);
}

TEST(ReplacementFile, FailuresKeepTheOldFile) {
  TempDir dir;
  write_file(dir / "data", "old");
  std::filesystem::create_directory(dir / "sub");
  EXPECT_EQ(rewrite_file(dir / "sub", "x"), fs::permission_denied);
  EXPECT_EQ(rewrite_file(dir / "missing" / "data", "x"), fs::permanent_error);
  std::filesystem::create_symlink("loop", dir / "loop");
  EXPECT_EQ(rewrite_file(dir / "loop", "x"), fs::permanent_error);
  {
    ReplacementFile f;
    ASSERT_EQ(f.begin(dir / "data"), fs::success);
    EXPECT_EQ(f.write("half a"), fs::success);
    EXPECT_EQ(entries(dir.path()), 4);  // the temporary beside the file
  }
  EXPECT_EQ(read_file(dir / "data"), "old");
  EXPECT_EQ(entries(dir.path()), 3);

  ::chmod((dir / "data").c_str(), 0444);
  EXPECT_EQ(testing::as_unprivileged(dir.path(), [&] { return rewrite_file(dir / "data", "x"); }),
            fs::permission_denied);
  EXPECT_EQ(read_file(dir / "data"), "old");
}

TEST(ReplacementFile, RemovesOnlyStaleTemporariesOfOurOwn) {
  TempDir dir;
  const std::string dead = std::to_string(dead_pid());
  const std::vector<std::string> stale = {".data.ordalis-" + dead + "-a1B2c3",
                                          ".data.ordalis-" + dead + "-a1B2c3-journal"};
  const std::vector<std::string> kept = {
      ".data.ordalis-1-a1B2c3",              // init is alive
      ".data.ordalis-" + dead + "-abc",      // not our naming
      ".other.ordalis-" + dead + "-a1B2c3",  // another file's
      "data.ordalis-" + dead + "-a1B2c3",
  };
  for (const auto& n : stale) write_file(dir / n, "stale");
  for (const auto& n : kept) write_file(dir / n, "keep");
  EXPECT_EQ(rewrite_file(dir / "data", "x"), fs::success);
  for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(dir / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(std::filesystem::exists(dir / n)) << n;
}

// Whoever could save before can save after: the owner, the group and the mode of the old
// file stay, also when another account saves. Root gives the new file to the old owner;
// an account that may not do that, or a folder that takes no new file, writes in place:
// into the folder owner's file, or a colleague's in a folder the group shares.
TEST(ReplacementFile, AnotherAccountsSaveKeepsTheOwner) {
  const testing::ThrowawayUser owner, workmate;
  if (!owner.made()) GTEST_SKIP() << owner.why();
  if (!workmate.made()) GTEST_SKIP() << workmate.why();
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  enum class Saver : std::uint8_t { root, another_user, the_owner, colleague };
  struct Case {
    const char* folder;
    mode_t folder_mode, file_mode;
    bool roots_folder;  // else the owner's
    Saver saver;        // who saves in between
    bool in_place;
  };
  const Case cases[] = {
      {"root saves", 0755, 0644, false, Saver::root, false},
      {"another user saves", 0777, 0666, false, Saver::another_user, true},
      {"a read-only folder", 0555, 0644, false, Saver::the_owner, true},
      {"a colleague saves in a folder the group shares", 02770, 0660, true, Saver::colleague, true},
  };
  for (const Case& c : cases) {
    const auto folder = dir / c.folder, file = folder / "VERTRAG.DAT";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.roots_folder ? 0 : owner.uid(), owner.gid()), 0);
    ::chmod(folder.c_str(), 0770);
    ASSERT_EQ(owner.status([&] {
      write_file(file, "alt\r\n");
      ::chmod(file.c_str(), c.file_mode);
      return fs::success;
    }),
              fs::success);
    ::chmod(folder.c_str(), c.folder_mode);

    const auto save = [&] {
      ReplacementFile f;
      FileStatus s = f.begin(file);
      if (s.ok()) s = f.write(std::string_view("neu\r\n"));
      const bool in_place = f.in_place();
      if (s.ok()) s = f.commit();
      return s.ok() && in_place != c.in_place ? fs::attribute_conflict : s;
    };
    // The colleague works in the owner's group, the folder's.
    const auto [saver, group] = [&]() -> std::pair<uid_t, gid_t> {
      switch (c.saver) {
        case Saver::root: return {0, 0};
        case Saver::another_user: return {testing::nobody, testing::nobody};
        case Saver::the_owner: return {owner.uid(), owner.gid()};
        case Saver::colleague: return {workmate.uid(), owner.gid()};
      }
      return {0, 0};
    }();
    EXPECT_EQ(testing::status_as(saver, group, save), fs::success) << c.folder;
    EXPECT_EQ(read_file(file), "neu\r\n") << c.folder;
    EXPECT_EQ(entries(folder), 1) << c.folder;
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_uid, owner.uid()) << c.folder;
    EXPECT_EQ(st.st_gid, owner.gid()) << c.folder;
    EXPECT_EQ(st.st_mode & 07777, c.file_mode) << c.folder;
    // And the owner saves again.
    EXPECT_EQ(owner.status([&] { return rewrite_file(file, "wieder\r\n"); }), fs::success) << c.folder;
    EXPECT_EQ(read_file(file), "wieder\r\n") << c.folder;
  }
}

// A writer that is killed at any moment leaves the old or the new content, never a mix.
TEST(ReplacementFile, AKilledWriterLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const auto path = dir / "data";
  const std::string a(150'000, 'A'), b(90'000, 'B');
  write_file(path, a);
  std::mt19937 rng(1234);
  for (int round = 0; round < 12; ++round) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(progress[0]);
      for (int i = 0;; ++i) {
        if (!rewrite_file(path, i % 2 == 0 ? b : a).ok()) ::_exit(1);
        if (::write(progress[1], "x", 1) != 1) ::_exit(2);
      }
    }
    ::close(progress[1]);
    struct KillOnExit {  // a failed assertion must not leave the writer running
      pid_t pid;
      ~KillOnExit() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    };
    KillOnExit guard{writer};
    // Let a few rewrites finish, then kill at a random point of the next one.
    char c = 0;
    for (int n = static_cast<int>(rng() % 3) + 1; n > 0; --n) ASSERT_EQ(::read(progress[0], &c, 1), 1);
    for (int n = static_cast<int>(rng() % 40); n > 0; --n) {
      const auto seen = read_file(path);
      ASSERT_TRUE(seen == a || seen == b) << "mixed content of " << seen.size() << " bytes";
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    guard.pid = 0;
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";
    const auto seen = read_file(path);
    ASSERT_TRUE(seen == a || seen == b) << "mixed content of " << seen.size() << " bytes after the kill";
  }
  // The next rewrite clears what the killed writers left behind.
  EXPECT_EQ(rewrite_file(path, "end"), fs::success);
  EXPECT_EQ(entries(dir.path()), 1);
}

// Runs `f` in a child with a 64 KiB tmpfs mounted on `dir` (a mount namespace of its own,
// as root or in a user namespace). Returns the child's exit code; 77 when no tmpfs could
// be mounted.
int on_small_tmpfs(const std::filesystem::path& dir, const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
      write_file("/proc/self/setgroups", "deny");
      write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    } else if (::unshare(CLONE_NEWNS) != 0) {
      ::_exit(77);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
      ::_exit(77);
    }
    ::_exit(f());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(ReplacementFile, AFullDiskGives34AndKeepsTheOldFile) {
  TempDir dir;
  const auto path = dir / "data";
  const int rc = on_small_tmpfs(dir.path(), [&] {
    int failures = 0;
    const auto expect = [&](bool ok) { failures += ok ? 0 : 1; };
    write_file(path, "old");
    expect(rewrite_file(path, std::string(200'000, 'x')) == fs::disk_full);
    expect(read_file(path) == "old" && entries(dir.path()) == 1);

    LineSequentialFile lines(path);
    expect(lines.open_output() == fs::success);
    FileStatus s = fs::success;
    for (int i = 0; i < 1000 && s.ok(); ++i) s = lines.write(std::string(100, 'y'));
    expect(s == fs::disk_full);
    expect(lines.close() == fs::disk_full);
    expect(read_file(path) == "old" && entries(dir.path()) == 1);

    IndexedFile lib(dir / "lib.frm", help_library_layout);
    expect(lib.open_output() == fs::success);
    s = fs::success;
    for (int i = 0; i < 100 && s.ok(); ++i) {
      std::string record = std::to_string(1000000000 + i) + "xx" + std::string(2000, 'z');
      s = lib.write(record);
    }
    expect(s == fs::disk_full);
    expect(lib.close() == fs::success);
    return failures;
  });
  if (rc == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(rc, 0) << "checks that failed on the full disk";
}

}  // namespace
}  // namespace platform::runtime
