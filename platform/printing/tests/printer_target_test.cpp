#include "platform/printing/printer_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <string>
#include <vector>

#include "platform/runtime/cp437.h"
#include "platform/runtime/line_file.h"
#include "platform/testing/test_files.h"

namespace platform::printing {

using runtime::LineEnd;
namespace {

namespace fs = platform::runtime::file_status;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// As the program prints: closed also after a failed write.
FileStatus print_page(PrinterTarget& p, std::string_view page) {
  if (const auto s = p.open(); !s.ok()) return s;
  const auto written = p.write(bytes(page));
  const auto closed = p.close();
  return written.ok() ? closed : written;
}

TEST(PrinterTarget, TheSettingNamesTheTarget) {
  using Env = std::vector<std::string>;
  EXPECT_EQ(printer_path(Env{}), "LPT1.PRN");
  EXPECT_EQ(printer_path(Env{"ORDALIS_PRINTER="}), "LPT1.PRN");
  EXPECT_EQ(printer_path(Env{"ORDALIS_PRINTERX=/a", "PATH=/bin"}), "LPT1.PRN");
  EXPECT_EQ(printer_path(Env{"HOME=/root", "ORDALIS_PRINTER=/dev/usb/lp0"}), "/dev/usb/lp0");
  EXPECT_EQ(printer_path(Env{"ORDALIS_PRINTER=seite=1.prn"}), "seite=1.prn");
}

TEST(PrinterTarget, TheSettingNamesAPdfFileOrAPrintQueue) {
  using Env = std::vector<std::string>;
  using Kind = PrinterSetting::Kind;
  const auto setting = [](const std::string& value) { return printer_setting(Env{"ORDALIS_PRINTER=" + value}); };
  EXPECT_EQ(printer_setting(Env{}), (PrinterSetting{Kind::file, "LPT1.PRN", false}));
  EXPECT_EQ(setting("LPT1.PRN"), (PrinterSetting{Kind::file, "LPT1.PRN"}));  // named, though the same
  EXPECT_EQ(setting("/dev/usb/lp0"), (PrinterSetting{Kind::file, "/dev/usb/lp0"}));
  EXPECT_EQ(setting("pdf:/home/verkauf/Vertrag-%d.pdf"), (PrinterSetting{Kind::pdf, "/home/verkauf/Vertrag-%d.pdf"}));
  EXPECT_EQ(setting("pdf:"), (PrinterSetting{Kind::pdf, ""}));
  EXPECT_EQ(setting("lp"), (PrinterSetting{Kind::queue, ""}));
  EXPECT_EQ(setting("lp:vertrieb"), (PrinterSetting{Kind::queue, "vertrieb"}));
  EXPECT_EQ(setting("./lp"), (PrinterSetting{Kind::file, "./lp"}));
  EXPECT_EQ(setting("lpt1.prn"), (PrinterSetting{Kind::file, "lpt1.prn"}));
}

TEST(PrinterTarget, StatusSaysWhetherAPageCanBeTaken) {
  TempDir dir;
  write_file(dir / "old.prn", "old");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("via-link.prn", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::filesystem::path target;
    std::uint8_t status;
  };
  for (const Case& c : {Case{dir / "new.prn", 0x90},
                        {dir / "old.prn", 0x90},
                        {dir / "link", 0x90},
                        {dir / "sub", 0x08},
                        {dir / "missing" / "lpt1.prn", 0x08},
                        {"/dev/null", 0x90},
                        {"/dev/ordalis-no-such-printer", 0x01},
                        {"/dev/usb/../ordalis-lp9", 0x01},
                        {dir / "pipe", 0x01}}) {
    EXPECT_EQ(int{probe_printer(c.target, Devices::taken).status}, int{c.status}) << c.target;
  }
  runtime::posix::Fd reader(::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK));
  EXPECT_EQ(int{probe_printer(dir / "pipe", Devices::taken).status}, 0x90);  // a pipe with a reader takes data
  EXPECT_FALSE(std::filesystem::exists(dir / "new.prn"));                    // looking creates nothing

  // Without permission: a read-only file, a directory that cannot be written into.
  ::chmod((dir / "old.prn").c_str(), 0444);
  ::chmod((dir / "sub").c_str(), 0555);
  const auto probe_as_nobody = [&](const std::filesystem::path& p) {
    return testing::as_unprivileged(dir.path(), [&] {
      const int s = probe_printer(p, Devices::taken).status;
      return FileStatus{static_cast<char>('0' + s / 16), static_cast<char>('0' + s % 16)};
    });
  };
  EXPECT_EQ(probe_as_nobody(dir / "old.prn"), FileStatus('0', '8'));
  EXPECT_EQ(probe_as_nobody(dir / "sub" / "new.prn"), FileStatus('0', '8'));
  EXPECT_EQ(probe_as_nobody(dir / "new.prn"), FileStatus('9', '0'));
}

TEST(PrinterTarget, EachPageReplacesTheFile) {
  TempDir dir;
  PrinterTarget p(dir / "LPT1.PRN", Devices::refused);
  EXPECT_EQ(p.write(bytes("x")), fs::not_open_output);
  EXPECT_EQ(print_page(p, "Seite 1\r\n\x0C"), fs::success);
  EXPECT_EQ(read_file(dir / "LPT1.PRN"), "Seite 1\r\n\x0C");
  ASSERT_EQ(p.open(), fs::success);
  EXPECT_EQ(p.open(), fs::already_open);
  EXPECT_EQ(p.write(bytes("Zwei\r\n")), fs::success);
  EXPECT_EQ(read_file(dir / "LPT1.PRN"), "Seite 1\r\n\x0C");  // the old page until the new one is complete
  EXPECT_EQ(p.write(bytes("\x0C")), fs::success);
  EXPECT_EQ(p.close(), fs::success);
  EXPECT_EQ(p.close(), fs::not_open);
  EXPECT_EQ(read_file(dir / "LPT1.PRN"), "Zwei\r\n\x0C");
  EXPECT_EQ(testing::entries(dir.path()), 1);

  // A page as the program makes it: its records as lines, the last one ending the page.
  std::string page;
  runtime::append_line(page, "   Kdnr.:  4711   ", LineEnd::crlf);
  runtime::append_line(page, "   Ende", LineEnd::form_feed);
  EXPECT_EQ(print_page(p, page), fs::success);
  EXPECT_EQ(read_file(dir / "LPT1.PRN"), "   Kdnr.:  4711\r\n   Ende\x0C");
}

TEST(PrinterTarget, DevicesGetTheBytesAsTheyCome) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "lp").c_str(), 0600), 0);
  runtime::posix::Fd reader(::open((dir / "lp").c_str(), O_RDONLY | O_NONBLOCK));
  PrinterTarget p(dir / "lp", Devices::taken);
  ASSERT_EQ(p.open(), fs::success);
  EXPECT_EQ(p.write(bytes("Zeile\r\n")), fs::success);
  std::array<char, 16> got{};
  EXPECT_EQ(::read(reader.get(), got.data(), got.size()), 7);
  EXPECT_EQ(p.close(), fs::success);

  PrinterTarget absent("/dev/ordalis-no-such-printer", Devices::taken);
  EXPECT_EQ(absent.open(), fs::permanent_error);
  EXPECT_FALSE(std::filesystem::exists("/dev/ordalis-no-such-printer"));
  PrinterTarget null("/dev/null", Devices::taken);
  EXPECT_EQ(print_page(null, "x\x0C"), fs::success);
}

// A pipe or device is the printer only when the setting names it: under the default name
// it is not ready and not even opened. Named, the test keeps it open for the page, so that
// a reader that takes one page (as `cat pipe > file` does) is there for the page and gets
// all of it; a long page waits for the reader, and close() waits until it took the rest.
TEST(PrinterTarget, APipeIsThePrinterOnlyWhenNamedAndGetsTheWholePage) {
  TempDir dir;
  const auto pipe = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    runtime::posix::Fd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    PrinterTarget standard(pipe, Devices::refused);
    EXPECT_EQ(int{standard.status()}, 0x08);
    EXPECT_EQ(standard.notice(), runtime::cp437::from_utf8(
                                     "Keine Datei; ein Gerät oder eine Pipe nur mit ORDALIS_PRINTER: " + pipe.string())
                                     .substr(0, 80));
    EXPECT_EQ(standard.open(), fs::permanent_error);
    EXPECT_FALSE(testing::written_to(reader.get()));
    EXPECT_TRUE(S_ISFIFO(runtime::posix::stat_of(pipe)->st_mode));
  }
  for (const std::size_t size : {std::size_t{3000}, std::size_t{300'000}}) {
    std::string page;
    for (std::size_t i = 0; page.size() < size; ++i) page += "Zeile " + std::to_string(i) + "\r\n";
    testing::FifoReader reader(pipe);
    PrinterTarget named(pipe, Devices::taken);
    EXPECT_EQ(int{named.status()}, 0x90);
    EXPECT_EQ(int{named.status()}, 0x90);  // tested again: still the same open pipe
    EXPECT_EQ(print_page(named, page), fs::success);
    EXPECT_EQ(named.notice(), "");
    EXPECT_TRUE(reader.taken() == page) << reader.taken().size() << " of " << page.size() << " bytes";
  }
}

// A reader that leaves before it took the whole page: the page failed ("30") and the
// printer says why, also where SIGPIPE would end the program; the next page goes through.
TEST(PrinterTarget, APageTheReaderLeavesIsAPrinterError) {
  TempDir dir;
  const auto pipe = dir / "lp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct sigaction dfl {
  }, old{};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, &old);
  struct Case {
    const char* what;
    std::size_t page_size;
    std::size_t reader_takes;  // npos: leaves after the test, before the page
  };
  for (const Case& c :
       {Case{"leaves before the page", 3000, std::string::npos},
        Case{"leaves in the middle of a long page", 300'000, 1000}, Case{"leaves a short page half read", 3000, 100}}) {
    const std::string page(c.page_size, 'x');
    PrinterTarget p(pipe, Devices::taken);
    if (c.reader_takes == std::string::npos) {
      runtime::posix::Fd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
      ASSERT_EQ(int{p.status()}, 0x90) << c.what;
      reader.close();
      EXPECT_EQ(print_page(p, page), fs::permanent_error) << c.what;
    } else {
      testing::FifoReader reader(pipe, c.reader_takes);
      ASSERT_EQ(int{p.status()}, 0x90) << c.what;
      EXPECT_EQ(print_page(p, page), fs::permanent_error) << c.what;
      EXPECT_EQ(reader.taken().size(), c.reader_takes) << c.what;
    }
    EXPECT_EQ(p.notice(), "Seite nicht ganz gedruckt, der Leser ist fort: " + pipe.string()) << c.what;
    EXPECT_EQ(int{p.status()}, 0x01) << c.what;  // nobody reads now
    testing::FifoReader next(pipe);
    ASSERT_EQ(int{p.status()}, 0x90) << c.what;
    EXPECT_EQ(print_page(p, "Seite\r\n\x0C"), fs::success) << c.what;
    EXPECT_TRUE(next.taken() == "Seite\r\n\x0C") << c.what << ": " << next.taken().size() << " bytes";
  }
  ::sigaction(SIGPIPE, &old, nullptr);
}

// A new page file is the user's alone: it carries a buyer's name and address. In a
// folder its group shares, and where the file got that group, the group reads it too. A
// page file that is there keeps its mode.
TEST(PrinterTarget, ANewPageFileIsTheUsersAlone) {
  TempDir dir;
  const mode_t old_mask = ::umask(022);
  // A group of the folder's that is not the one new files get by default.
  const gid_t other_group = ::geteuid() == 0 ? testing::nobody : ::getegid();
  struct Case {
    const char* folder;
    mode_t mode;
    gid_t group;
    mode_t page;
  };
  std::vector<Case> cases = {
      {"private", 0755, ::getegid(), 0600},
      {"sticky", 01777, ::getegid(), 0600},
      {"group, new files get its group", 02770, other_group, 0660},
  };
  if (other_group != ::getegid()) cases.push_back({"group, new files get another", 0770, other_group, 0600});
  for (const Case& c : cases) {
    const auto folder = dir / c.folder;
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), c.group), 0) << c.folder;
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0) << c.folder;
    PrinterTarget p(folder / "LPT1.PRN", Devices::refused);
    ASSERT_EQ(print_page(p, "Herrn\r\nHans M\x81ller\r\n\x0C"), fs::success) << c.folder;
    EXPECT_EQ(runtime::posix::stat_of(folder / "LPT1.PRN")->st_mode & 07777, c.page) << c.folder;
  }
  write_file(dir / "old.prn", "old");
  ::chmod((dir / "old.prn").c_str(), 0644);
  PrinterTarget old(dir / "old.prn", Devices::refused);
  ASSERT_EQ(print_page(old, "neu\x0C"), fs::success);
  EXPECT_EQ(runtime::posix::stat_of(dir / "old.prn")->st_mode & 07777, 0644U);
  ::umask(old_mask);
}

// The terminal the program draws on is never its printer: the raw page would land on its
// screen. Another terminal device, such as a serial printer's, is one.
TEST(PrinterTarget, TheOwnTerminalIsNoPrinter) {
  int master = -1, slave = -1;
  std::array<char, 128> name{};
  ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
  runtime::posix::Fd master_fd(master), slave_fd(slave);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  struct stat st {};
  ASSERT_EQ(::fstat(slave, &st), 0);
  const std::array own{st.st_rdev};
  EXPECT_EQ(int{probe_printer(name.data(), Devices::taken, own).status}, 0x08);
  EXPECT_EQ(int{probe_printer(name.data(), Devices::taken, {}).status}, 0x90);

  PrinterTarget serial(name.data(), Devices::taken);  // this test's own terminal is not that one
  EXPECT_EQ(int{serial.status()}, 0x90);
  EXPECT_EQ(print_page(serial, "Seite\r\n\x0C"), fs::success);
  std::array<char, 16> got{};
  EXPECT_EQ(std::string(got.data(), static_cast<std::size_t>(::read(master, got.data(), got.size()))), "Seite\r\n\x0C");

  const auto mine = own_terminals();
  EXPECT_NE(std::find(mine.begin(), mine.end(), makedev(5, 0)), mine.end());  // /dev/tty
  if (runtime::posix::Fd tty(::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC)); tty.valid()) {
    EXPECT_EQ(int{probe_printer("/dev/tty", Devices::taken).status}, 0x08);
  }
}

}  // namespace
}  // namespace platform::printing
