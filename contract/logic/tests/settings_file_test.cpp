#include "contract/logic/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "contract/logic/tests/test_support.h"
#include "platform/frontends/headless/headless.h"
#include "platform/testing/test_files.h"

namespace contract {
namespace {

namespace fs = platform::runtime::file_status;
using namespace testing_values;

class SettingsFile : public testing::Test {
 protected:
  [[nodiscard]] std::string content() const { return platform::testing::read_file(file_); }
  void put(std::string_view bytes) const { platform::testing::write_file(file_, std::string(bytes)); }
  [[nodiscard]] std::size_t files_in_dir() const { return static_cast<std::size_t>(platform::testing::entries(dir_)); }

  platform::testing::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
  const std::filesystem::path file_ = dir_ / "VERTRAG.DAT";
};

// The default record without its trailing blanks, closed by CR LF: 654 + 2 bytes.
const std::string default_file = record_line(TextSettings::defaults()) + "\r\n";

TEST_F(SettingsFile, MissingOrEmptyFileIsCreatedWithTheDefaults) {
  // The first pass has no file at all, the second one of zero bytes; both must end in the same
  // file.
  for (const bool zero_bytes : {false, true}) {
    if (zero_bytes) put("");
    const SettingsRead r = read_settings_file(file_);
    EXPECT_EQ(r.status, fs::success);
    EXPECT_EQ(r.settings, TextSettings::defaults());
    EXPECT_EQ(content(), default_file);
    EXPECT_EQ(content().size(), 654u + 2);
    EXPECT_EQ(files_in_dir(), 1u);
    // The second pass starts from an empty directory again, so its entry count stands on its own.
    std::filesystem::remove(file_);
  }
}

TEST_F(SettingsFile, ExistingFileIsReadAndLeftAlone) {
  struct Case {
    std::string bytes;
    TextSettings settings;
  };
  // 654 characters and 76 blanks make exactly 730, so the extra text begins right behind the
  // record and must not reach the settings.
  const std::string long_record = record_line(TextSettings::defaults()) + std::string(76, ' ') + "Rest der Zeile";
  std::string binary;
  // 7 and 256 have no common factor, so the values run through all 256 bytes. The line feed is
  // replaced by 0 because it would end the first line early.
  for (int i = 0; i < 900; ++i) binary += static_cast<char>(i * 7 % 256 == '\n' ? 0 : i * 7 % 256);
  // The last case is built with an explicit length of 10 because its NUL would otherwise end the
  // string. Its 1A, NUL, lone CRs and form feed are data and do not end the line.
  const Case cases[] = {
      {"NJ\r\n", from_record("NJ")},                          // short line
      {"NJ", from_record("NJ")},                              // no line end
      {"JJJJ10\r\nzweite Zeile\r\n", from_record("JJJJ10")},  // only the first line counts
      {long_record + "\r\n", TextSettings::defaults()},       // the first 730 characters
      {binary + "\r\n", from_record(binary.substr(0, 730))},  // any bytes
      {std::string("JJJJ\x1A\x00"
                   "5\r\r\x0C",
                   10),
       from_record(std::string("JJJJ\x1A\x00"
                               "5\r\r\x0C",
                               10))},
  };
  for (const Case& c : cases) {
    put(c.bytes);
    const SettingsRead r = read_settings_file(file_);
    EXPECT_EQ(r.status, fs::success) << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.settings, c.settings) << testing::PrintToString(c.bytes);
    // Reading does not tidy the file: a missing line end, a second line or an overlong record
    // stays as it is.
    EXPECT_EQ(content(), c.bytes);
  }
}

TEST_F(SettingsFile, SaveAndReload) {
  TextSettings s = TextSettings::defaults();
  s.switches = {'N', 'J', 'N', 'J'};
  s.down_payment_percentage = percent("33");
  s.lines[0] = "Erste Zeile";
  s.lines[8] = TextLine{};  // the last two lines blank: a shorter line
  s.lines[9] = TextLine{};
  ASSERT_EQ(write_settings_file(file_, s), fs::success);
  const std::string expected_line =
      "NJNJ335005Erste Zeile" + std::string(61, ' ') + record_line(TextSettings::defaults()).substr(82, 7 * 72 - 72) +
      "erkenne ich durch meine Unterschrift an." + std::string(12, ' ') + std::string(20, '\xC4');
  EXPECT_EQ(content(), expected_line + "\r\n");
  EXPECT_EQ(expected_line.size(), 10u + 8 * 72);
  EXPECT_EQ(read_settings_file(file_).settings, s);

  // blank switches (off), 00 and blank lines
  ASSERT_EQ(write_settings_file(file_, from_record("")), fs::success);
  // The four blank switches survive the trimming because the zeros of the percentages follow them.
  EXPECT_EQ(content(), "    000000\r\n");
  EXPECT_EQ(read_settings_file(file_).settings, from_record(""));
  EXPECT_EQ(files_in_dir(), 1u);
}

TEST_F(SettingsFile, PermanentErrorsEndTheRunAndKeepTheOldFile) {
  platform::frontends::headless::Headless h;
  // a directory where the file should be: it can neither be created nor replaced
  std::filesystem::create_directory(file_);
  auto ended = h.run([&] {
    (void)load_text_settings(h.machine(), file_);
    ADD_FAILURE() << "the run went on";
  });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 37);
  EXPECT_EQ(ended->message, "Dateifehler 37 bei Datei VERTRAG.DAT: Zugriff verweigert");
  ended = h.run([&] { save_text_settings(h.machine(), TextSettings::blank(), file_); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 37);
  EXPECT_TRUE(std::filesystem::is_directory(file_));

  // a directory that does not exist
  const auto nowhere = dir_ / "fehlt" / "VERTRAG.DAT";
  EXPECT_TRUE(write_settings_file(nowhere, TextSettings::defaults()).permanent());
  EXPECT_TRUE(read_settings_file(nowhere).status.permanent());

  // and no error: the run goes on
  std::filesystem::remove(file_);
  ended = h.run([&] {
    EXPECT_EQ(load_text_settings(h.machine(), file_), TextSettings::defaults());
    save_text_settings(h.machine(), TextSettings::blank(), file_);
  });
  EXPECT_FALSE(ended.has_value());
  EXPECT_EQ(content(), "JJJJ000000\r\n");
}

// Another account plants VERTRAG.DAT in a sticky world-writable folder, as its own
// world-writable file or as a FIFO. Its texts are not taken and the victim's settings do
// not go into it, whoever the victim is (root or another user): the run ends with the
// file error, as for any file that may not be used.
TEST_F(SettingsFile, APlantedFileEndsTheRunWithTheFileError) {
  const platform::testing::ThrowawayUser attacker, victim;
  if (!attacker.made()) GTEST_SKIP() << attacker.why();
  if (!victim.made()) GTEST_SKIP() << victim.why();
  ::chmod(dir_.c_str(), 0755);
  const auto files = dir_ / "files", fifos = dir_ / "fifos";
  const std::string planted = "NNNN999999Fremder Text\r\n";
  for (const auto& folder : {files, fifos}) {
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 01777);
  }
  ASSERT_EQ(attacker.run([&] {
    platform::testing::write_file(files / "VERTRAG.DAT", planted);
    const bool made = ::chmod((files / "VERTRAG.DAT").c_str(), 0666) == 0 &&
                      ::mkfifo((fifos / "VERTRAG.DAT").c_str(), 0666) == 0 &&
                      ::chmod((fifos / "VERTRAG.DAT").c_str(), 0666) == 0;
    return made ? 0 : 1;
  }),
            0);
  // The start and the save: each must end the run with the file error (bits 1 and 2).
  const auto not_refused = [](const std::filesystem::path& file) {
    platform::frontends::headless::Headless h;
    const auto refused = [](const std::optional<platform::pc::RunEnded>& ended) {
      return ended && ended->exit_code == 37 &&
             ended->message == "Dateifehler 37 bei Datei VERTRAG.DAT: Zugriff verweigert";
    };
    int missed = refused(h.run([&] { (void)load_text_settings(h.machine(), file); })) ? 0 : 1;
    missed |= refused(h.run([&] { save_text_settings(h.machine(), TextSettings::defaults(), file); })) ? 0 : 2;
    return missed;
  };
  for (const auto& folder : {files, fifos}) {
    EXPECT_EQ(not_refused(folder / "VERTRAG.DAT"), 0) << "root in " << folder;
    EXPECT_EQ(victim.run([&] { return not_refused(folder / "VERTRAG.DAT"); }), 0) << "a user in " << folder;
    EXPECT_EQ(platform::testing::entries(folder), 1) << folder;
  }
  EXPECT_EQ(platform::testing::read_file(files / "VERTRAG.DAT"), planted);
  EXPECT_TRUE(std::filesystem::is_fifo(fifos / "VERTRAG.DAT"));
}

// A writer killed at random moments while it saves again and again: the file always holds
// one whole record, the old or the new one, never a mix, an empty file or nothing.
TEST_F(SettingsFile, KilledSaveLeavesTheOldOrTheNewFile) {
  TextSettings a = TextSettings::defaults();
  TextSettings b = TextSettings::blank();
  // Filling the last text line makes b the full 730 characters against 654 for a, so a cut or
  // mixed file matches neither.
  b.lines[9] = std::string(72, 'b');
  ASSERT_EQ(write_settings_file(file_, a), fs::success);
  const std::string file_a = content();
  const std::string file_b = record_line(b) + "\r\n";

  // The fixed seed repeats the same delays in every run; where the kill lands still depends on the
  // machine's timing.
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> spin_us(0, 3000);
  for (int round = 0; round < 40; ++round) {
    // The child reports over this pipe that its first save is complete, so the kill does not fall
    // into process start-up.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      // The child has no way out of this loop and so never returns into gtest; only the kill ends
      // it.
      for (bool first = true;; first = false) {
        (void)write_settings_file(file_, first ? b : (random() % 2 != 0 ? a : b));
        if (first) (void)!::write(ready[1], "x", 1);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early gives a read of 0 and a
    // failed assertion instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // one save is done; the next ones run
    ::close(ready[0]);
    // Kill at a random moment of the saves that follow.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spin_us(random));
    // Spinning keeps delays of a few microseconds, which a sleep would stretch.
    while (std::chrono::steady_clock::now() < until) {
    }
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int wstatus = 0;
    // Waiting for the child makes sure that it is gone before the file is looked at.
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    const std::string now = content();
    ASSERT_TRUE(now == file_a || now == file_b) << "round " << round << ": " << now.size() << " bytes";
    const TextSettings read = read_settings_file(file_).settings;
    EXPECT_TRUE(read == a || read == b) << round;
  }
  // The temporaries the killed writers left are cleared by the next save.
  ASSERT_EQ(write_settings_file(file_, a), fs::success);
  EXPECT_EQ(files_in_dir(), 1u);
  EXPECT_EQ(content(), file_a);
}

}  // namespace
}  // namespace contract
