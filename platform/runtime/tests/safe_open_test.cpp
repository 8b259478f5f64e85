// Symbolic links: the kernel resolves every path, a link planted by another account is
// neither read nor written through, and a link of the user's own keeps working.
#include "platform/runtime/safe_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/printing/printer_target.h"
#include "platform/runtime/indexed_file.h"
#include "platform/runtime/line_file.h"
#include "platform/runtime/replace_file.h"
#include "platform/testing/test_files.h"

namespace platform::runtime {

using printing::PrinterTarget;
using printing::probe_printer;
namespace {

namespace fs = platform::runtime::file_status;
using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::ThrowawayUser;
using testing::write_file;

// Owner and mode are all that is set; the group and every other field stay zero. The two table
// tests can thus describe files and folders that exist on no disk.
struct stat owned(uid_t uid, mode_t mode = 0) {
  struct stat st {};
  st.st_uid = uid;
  st.st_mode = mode;
  return st;
}

// Uses lstat, so a link is described itself and not the file it names. If the call fails the
// result stays all zero, and a missing file then shows up as mode 0 in the checks below.
struct stat stat_of(const std::filesystem::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st;
}

// A link counts when it is the user's or root's own. Another account's link counts only where the
// folder belongs to the user or root and neither its group nor others may write there: 0755
// passes, 0770 and 0777 do not.
TEST(SafeOpen, WhoseLinksAreFollowed) {
  constexpr uid_t user = 1000, other = 1001, root = 0;
  struct Case {
    const char* what;
    uid_t link_owner, folder_owner;
    mode_t folder_mode;
    bool followed;
  };
  const Case cases[] = {
      {"own link in a sticky world-writable folder", user, root, S_IFDIR | 01777, true},
      {"root's link in a sticky world-writable folder", root, root, S_IFDIR | 01777, true},
      {"another's link in a sticky world-writable folder", other, root, S_IFDIR | 01777, false},
      {"another's link in a world-writable folder", other, user, S_IFDIR | 0777, false},
      {"another's link in a group-writable folder", other, user, S_IFDIR | 0770, false},
      {"another's link in a folder of another's", other, other, S_IFDIR | 0755, false},
      {"another's link in a folder only the user writes", other, user, S_IFDIR | 0755, true},
      {"another's link in a folder only root writes", other, root, S_IFDIR | 0755, true},
  };
  for (const Case& c : cases) {
    struct stat folder = owned(c.folder_owner, c.folder_mode);
    // The link carries mode 0777 in every row, so the result can differ only through the two
    // owners and the folder's mode.
    EXPECT_EQ(link_may_be_followed(owned(c.link_owner, S_IFLNK | 0777), folder, user), c.followed) << c.what;
  }
}

// Files of the user, of root and of the folder's owner are used. Another account's file is refused
// in a world-writable or sticky folder. In a group-writable one it is used if the user belongs to
// the group or owns the folder, and in a folder that only its owner writes it is used as well.
TEST(SafeOpen, WhoseFilesAreUsed) {
  constexpr uid_t user = 1000, other = 1001, owner = 1002, root = 0;
  struct Case {
    const char* what;
    uid_t file_owner, folder_owner;
    mode_t folder_mode;
    bool member;  // of the folder's group
    bool used;
  };
  // Refused rows for world-writable and sticky folders set member to true, so that missing
  // membership cannot be what refuses them. The 01770 and 0770 rows with the same owner and member
  // differ in the sticky bit alone, and that bit turns the answer.
  const Case cases[] = {
      {"own file in a sticky world-writable folder", user, root, S_IFDIR | 01777, false, true},
      {"root's file in a sticky world-writable folder", root, root, S_IFDIR | 01777, false, true},
      {"the folder owner's file in a sticky world-writable folder", owner, owner, S_IFDIR | 01777, false, true},
      {"another's file in a sticky world-writable folder", other, root, S_IFDIR | 01777, true, false},
      {"another's file in a world-writable folder", other, owner, S_IFDIR | 0777, true, false},
      {"another's file in a sticky group-writable folder", other, owner, S_IFDIR | 01770, true, false},
      {"a colleague's file in a group-shared folder", other, owner, S_IFDIR | 0770, true, true},
      {"a colleague's file in the user's group-shared folder", other, user, S_IFDIR | 0770, false, true},
      {"a file of the group's in a group-shared folder, for one outside it", other, owner, S_IFDIR | 0775, false,
       false},
      {"another's file in a folder only its owner writes", other, owner, S_IFDIR | 0755, false, true},
  };
  for (const Case& c : cases) {
    const struct stat folder = owned(c.folder_owner, c.folder_mode);
    // The kind of file must not change the answer, nor must its own bits, which let everyone
    // write. Ten rows with three types give 30 checks.
    for (const mode_t type : {S_IFREG, S_IFIFO, S_IFCHR}) {
      EXPECT_EQ(file_may_be_used(owned(c.file_owner, type | 0666), folder, user, c.member), c.used) << c.what;
    }
  }
}

// Another account puts links named like our files into a folder it may write to, pointing
// at files of the victim (here root). Nothing is read or written through them.
TEST(SafeOpen, APlantedLinkIsNeitherReadNorWritten) {
  const ThrowawayUser attacker;
  if (!attacker.made()) GTEST_SKIP() << attacker.why();
  // The mode 0755 set next lets the other account pass through to the folders below, but not add
  // entries here.
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  write_file(dir / "victim", "unverändert");
  // Mode 0600 does not stop root, as whom this test acts. A refusal for LPT1.PRN must therefore
  // come from the check of the link and not from the target's permissions.
  write_file(dir / "secret", "geheim");
  ::chmod((dir / "secret").c_str(), 0600);
  struct Case {
    const char* folder;
    mode_t mode;
    gid_t group;
  };
  // Three ways for the other account to get write access: through the bits for others, with and
  // without the sticky bit, and through its own group on the folder.
  const Case cases[] = {{"sticky", 01777, 0}, {"open", 0777, 0}, {"group", 0770, attacker.gid()}};
  for (const Case& c : cases) {
    const auto folder = dir / c.folder;
    // Creation is subject to the umask, so the mode is set exactly afterwards by chmod.
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, c.group), 0);
    ::chmod(folder.c_str(), c.mode);
    // The links are made under the other account so that they belong to it. If planting fails the
    // test stops, as the refusals below would then prove nothing.
    ASSERT_EQ(attacker.run([&] {
      const bool planted = ::symlink((dir / "victim").c_str(), (folder / "VERTRAG.DAT").c_str()) == 0 &&
                           ::symlink((dir / "secret").c_str(), (folder / "LPT1.PRN").c_str()) == 0 &&
                           ::symlink((dir / "victim").c_str(), (folder / "ordaref.idd").c_str()) == 0;
      return planted ? 0 : 1;
    }),
              0)
        << c.folder;

    LineSequentialFile settings(folder / "VERTRAG.DAT");
    EXPECT_EQ(settings.open_input(), fs::permission_denied) << c.folder;
    EXPECT_EQ(settings.open_extend(), fs::permission_denied) << c.folder;
    EXPECT_EQ(rewrite_file(folder / "VERTRAG.DAT", "JJJJ305005\r\n"), fs::permission_denied) << c.folder;
    // 0x08 is the status that the next test names not_ready.
    EXPECT_EQ(int{probe_printer(folder / "LPT1.PRN", Devices::taken, {}).status}, 0x08) << c.folder;
    PrinterTarget printer(folder / "LPT1.PRN", Devices::taken);
    EXPECT_EQ(printer.open(), fs::permission_denied) << c.folder;
    IndexedFile help(folder / "ordaref.idd", help_reference_layout);
    EXPECT_EQ(help.open_io(), fs::permission_denied) << c.folder;

    EXPECT_EQ(read_file(dir / "victim"), "unverändert") << c.folder;
    EXPECT_EQ(read_file(dir / "secret"), "geheim") << c.folder;
    EXPECT_EQ(entries(folder), 3) << c.folder;  // nothing new beside the links
    // Had a rename put a new file over the link, the victim would be unchanged and the count still
    // 3; this check is the one that would notice.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "VERTRAG.DAT")) << c.folder;
  }
}

// Another account plants files named like ours in a sticky world-writable folder, as its
// own world-writable files and as FIFOs. Whoever the victim is (root, or another user),
// nothing of the victim's goes into them and nothing of theirs is read: every use is
// refused, the printer is not ready, no FIFO is even opened, and no temporary is left.
TEST(SafeOpen, APlantedFileOrFifoGetsNothing) {
  // Two accounts besides root are needed: one that plants, and one that runs the same uses without
  // root's rights.
  const ThrowawayUser attacker, victim;
  if (!attacker.made()) GTEST_SKIP() << attacker.why();
  if (!victim.made()) GTEST_SKIP() << victim.why();
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const auto files = dir / "files", fifos = dir / "fifos";
  const std::string planted = "NNNN999999Fremder Text\r\n";
  for (const auto& folder : {files, fifos}) {
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 01777);
  }
  ASSERT_EQ(attacker.run([&] {
    bool made = true;
    for (const char* name : {"VERTRAG.DAT", "LPT1.PRN"}) {
      write_file(files / name, planted);
      // The umask would cut the modes at creation, for example 0666 to 0644 under 022. With 0666
      // restored, the permission bits let anyone open the files, and the refusals have to rest on
      // who owns them.
      made = made && ::chmod((files / name).c_str(), 0666) == 0 && ::mkfifo((fifos / name).c_str(), 0666) == 0 &&
             ::chmod((fifos / name).c_str(), 0666) == 0;
    }
    return made ? 0 : 1;
  }),
            0);
  // Readers on the FIFOs tell whether anyone opened them for writing.
  posix::Fd settings_reader(::open((fifos / "VERTRAG.DAT").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // O_NONBLOCK lets the open return although no writer exists. The readers must be open before the
  // first use: a FIFO wrongly opened for writing then finds a reader and the open succeeds, where
  // it could otherwise hang the test.
  posix::Fd page_reader(::open((fifos / "LPT1.PRN").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

  // Each use and its refusal; the result is the set of uses that were not refused.
  const auto uses_not_refused = [](const std::filesystem::path& folder) {
    // Turns the two status digits into a number, '3' and '7' into 37, so that file and printer
    // statuses fit one table.
    const auto number = [](FileStatus s) { return (s.code[0] - '0') * 10 + (s.code[1] - '0'); };
    constexpr int denied = 37, not_ready = 0x08;
    const std::filesystem::path settings = folder / "VERTRAG.DAT", page = folder / "LPT1.PRN";
    LineSequentialFile lines(settings);
    // Both targets name the same path and differ only in the Devices choice; the refusal has to
    // hold for either.
    PrinterTarget standard(page, Devices::refused), named(page, Devices::taken);
    // A braced list is evaluated from left to right, so the opens of one object follow each other
    // in the order written and each printer's status is asked before its open.
    const std::pair<int, int> uses[] = {
        {number(lines.open_input()), denied},  {number(lines.open_output()), denied},
        {number(lines.open_extend()), denied}, {number(rewrite_file(settings, "JJJJ305005\r\n")), denied},
        {standard.status(), not_ready},        {number(standard.open()), denied},
        {named.status(), not_ready},           {number(named.open()), denied},
    };
    int missed = 0;
    // Bit i stands for use i. If extend (2) and the last open (7) got through, the result would be
    // 4 + 128 = 132. Eight uses keep the mask within 0..255, the range of a process exit status.
    for (std::size_t i = 0; i < std::size(uses); ++i) missed |= uses[i].first == uses[i].second ? 0 : 1 << i;
    return missed;
  };
  const char* legend = "bits: input, output, extend, rewrite, LPT1.PRN status, open, named status, open";
  for (const auto& folder : {files, fifos}) {
    EXPECT_EQ(uses_not_refused(folder), 0) << "root in " << folder << "; " << legend;
    // The same uses run again under an ordinary account, since root is exempt from permission
    // checks and might take another path.
    EXPECT_EQ(victim.run([&] { return uses_not_refused(folder); }), 0) << "a user in " << folder << "; " << legend;
  }

  for (const char* name : {"VERTRAG.DAT", "LPT1.PRN"}) {
    // Only the regular files are read back; opening a FIFO this way would wait for a writer.
    EXPECT_EQ(read_file(files / name), planted) << name;
    for (const auto& folder : {files, fifos}) {
      const struct stat st = stat_of(folder / name);
      // A file replaced by the victim would no longer belong to the account that planted it.
      EXPECT_EQ(st.st_uid, attacker.uid()) << folder / name;
      EXPECT_EQ(st.st_mode & 07777, 0666U) << folder / name;
    }
  }
  EXPECT_TRUE(S_ISFIFO(stat_of(fifos / "LPT1.PRN").st_mode));
  EXPECT_FALSE(testing::written_to(settings_reader.get()));
  EXPECT_FALSE(testing::written_to(page_reader.get()));
  EXPECT_EQ(entries(files), 2);
  EXPECT_EQ(entries(fifos), 2);
}

// A link the user made on purpose: the file it names is replaced beside itself, with its
// owner and mode, and the link stays. Links of root's are followed too.
TEST(SafeOpen, AnOwnLinkKeepsWorking) {
  const ThrowawayUser user;
  if (!user.made()) GTEST_SKIP() << user.why();
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  // The shared folder stays root's and becomes sticky and world-writable, while home and data are
  // handed to the user.
  const auto home = dir / "home", data = dir / "home" / "daten", shared = dir / "tmp";
  std::filesystem::create_directories(data);
  std::filesystem::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  for (const auto& p : {home, data}) ASSERT_EQ(::chown(p.c_str(), user.uid(), user.gid()), 0);
  ASSERT_EQ(user.run([&] {
    // The mode set next, 0640, differs from the 0644 a new file gets under umask 022, so a mode
    // that was not carried over would show.
    write_file(data / "vertrag.dat", "alt\r\n");
    ::chmod((data / "vertrag.dat").c_str(), 0640);
    // The relative target is resolved from the link's folder, home, not from the working
    // directory. The second link dangles, as seite.prn does not exist yet.
    const bool made = ::symlink("daten/vertrag.dat", (home / "VERTRAG.DAT").c_str()) == 0 &&
                      ::symlink((home / "seite.prn").c_str(), (shared / "own.prn").c_str()) == 0;
    return made ? 0 : 1;
  }),
            0);
  // Made outside user.run, so this link belongs to root; its target does not exist yet either.
  ASSERT_EQ(::symlink((home / "root.prn").c_str(), (shared / "LPT1.PRN").c_str()), 0);

  EXPECT_EQ(user.status([&] { return rewrite_file(home / "VERTRAG.DAT", "neu\r\n"); }), fs::success);
  EXPECT_TRUE(std::filesystem::is_symlink(home / "VERTRAG.DAT"));
  EXPECT_EQ(read_file(data / "vertrag.dat"), "neu\r\n");
  const struct stat st = stat_of(data / "vertrag.dat");
  EXPECT_EQ(st.st_uid, user.uid());
  EXPECT_EQ(st.st_mode & 07777, 0640U);
  EXPECT_EQ(entries(data), 1);  // no temporary left
  // Reads the new text back through the link. The line "neu" fills three of the five bytes and the
  // rest are blanks. A failing step returns its own status, and wrong text returns
  // permanent_error.
  EXPECT_EQ(user.status([&] {
    LineSequentialFile f(home / "VERTRAG.DAT");
    std::array<char, 5> record{};
    if (const auto s = f.open_input(); !s.ok()) return s;
    if (const auto s = f.read(record); !s.ok()) return s;
    return std::string_view(record.data(), record.size()) == "neu  " ? f.close() : fs::permanent_error;
  }),
            fs::success);

  // In a sticky folder: the user's own link, and root's (a dangling one names the file
  // it makes).
  for (const char* name : {"own.prn", "LPT1.PRN"}) {
    // The probe comes before the rewrite, when neither target has been written yet, and must not
    // give the 0x08 of a refused link.
    EXPECT_EQ(user.run([&] { return int{probe_printer(shared / name, Devices::refused, {}).status}; }), 0x90) << name;
    EXPECT_EQ(user.status([&] { return rewrite_file(shared / name, "Seite\x0C"); }), fs::success) << name;
  }
  EXPECT_EQ(read_file(home / "seite.prn"), "Seite\x0C");
  EXPECT_EQ(read_file(home / "root.prn"), "Seite\x0C");
  // The file made through root's link belongs to the account that wrote it, not to the link's
  // owner.
  EXPECT_EQ(stat_of(home / "root.prn").st_uid, user.uid());
}

}  // namespace
}  // namespace platform::runtime
