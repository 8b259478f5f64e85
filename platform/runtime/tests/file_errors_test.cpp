/*
 * Checks the way from a failed system call to the end of the program: errno becomes a file status,
 * and the status becomes a German message and an exit code. check() hands ordinary statuses back
 * and ends the run for permanent ones. The headless machine catches that end and returns its exit
 * code and message, so the test process itself goes on.
 */
#include "platform/runtime/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/headless/headless.h"

namespace runtime {
namespace {

namespace fs = platform::file_status;

TEST(FileErrors, MessagesNameTheFileTheStatusAndTheCause) {
  struct Case {
    FileStatus status;
    std::string_view message;
    int exit_code;
  };
  // A status of two digits is its own exit code. "9x" is no number, so it gets the general text
  // and exit code 30.
  for (const Case& c :
       {Case{fs::permission_denied, "Dateifehler 37 bei Datei VERTRAG.DAT: Zugriff verweigert", 37},
        {fs::disk_full, "Dateifehler 34 bei Datei VERTRAG.DAT: Datenträger voll", 34},
        {fs::file_absent, "Dateifehler 35 bei Datei VERTRAG.DAT: Datei nicht gefunden", 35},
        {fs::not_open_output, "Dateifehler 48 bei Datei VERTRAG.DAT: Datei nicht zum Schreiben geöffnet", 48},
        {file_locked, "Dateifehler 61 bei Datei VERTRAG.DAT: Datei wird von einem anderen Programm benutzt", 61},
        {FileStatus('9', 'x'), "Dateifehler 9x bei Datei VERTRAG.DAT: dauerhafter Dateifehler", 30}}) {
    EXPECT_EQ(file_error_message("VERTRAG.DAT", c.status), c.message);
    EXPECT_EQ(file_error_exit_code(c.status), c.exit_code) << c.status;
  }
  // A name from the program's data is shown through the code page: no control bytes.
  EXPECT_EQ(file_error_message("M\x81LL\x1B.DAT", fs::permanent_error),
            "Dateifehler 30 bei Datei MüLL←.DAT: Ein-/Ausgabefehler oder keine gültige Datei");
}

TEST(FileErrors, ErrnoValuesBecomeStatuses) {
  EXPECT_EQ(status_for_errno(ENOSPC), fs::disk_full);
  EXPECT_EQ(status_for_errno(EDQUOT), fs::disk_full);
  EXPECT_EQ(status_for_errno(EACCES), fs::permission_denied);
  EXPECT_EQ(status_for_errno(EROFS), fs::permission_denied);
  EXPECT_EQ(status_for_errno(EISDIR), fs::permission_denied);
  EXPECT_EQ(status_for_errno(ENOENT), fs::permanent_error);
  // The second argument is the status for a missing file; without it ENOENT counts as a permanent
  // error.
  EXPECT_EQ(status_for_errno(ENOENT, fs::file_absent), fs::file_absent);
  EXPECT_EQ(status_for_errno(EIO), fs::permanent_error);
}

TEST(FileErrors, CheckEndsTheRunOnlyForPermanentErrors) {
  platform::headless::Headless h;
  // A program is expected to handle these itself, so check() must return them unchanged.
  for (const FileStatus s : {fs::success, fs::record_length, fs::end_of_file, fs::duplicate_key, fs::not_found}) {
    const auto ended = h.run([&] { EXPECT_EQ(check(h.machine(), "VERTRAG.DAT", s), s); });
    EXPECT_FALSE(ended.has_value()) << s;
  }
  const auto ended = h.run([&] {
    // check() must not return here; the failure behind it is reached if it does.
    check(h.machine(), "LPT1", fs::disk_full);
    ADD_FAILURE() << "the run went on";
  });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 34);
  EXPECT_EQ(ended->message, "Dateifehler 34 bei Datei LPT1: Datenträger voll");
}

}  // namespace
}  // namespace runtime
