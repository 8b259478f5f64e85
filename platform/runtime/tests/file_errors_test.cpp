/*
 * Checks how file trouble reaches the user and the caller: a status becomes a German message and a
 * process exit code, and an errno value becomes a status. The expected texts fix the wording in
 * full, including the file name and the status.
 */
#include "platform/runtime/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform::runtime {
namespace {

namespace fs = platform::runtime::file_status;

TEST(FileErrors, MessagesNameTheFileTheStatusAndTheCause) {
  struct Case {
    FileStatus status;
    std::string_view message;
    int exit_code;
  };
  // The exit code is the status read as a number. The status 9x is not one, so it falls back to
  // 30.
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
  // The optional second argument replaces the default answer: the same ENOENT gives a permanent
  // error without it and an absent file with it.
  EXPECT_EQ(status_for_errno(ENOENT, fs::file_absent), fs::file_absent);
  EXPECT_EQ(status_for_errno(EIO), fs::permanent_error);
}

}  // namespace
}  // namespace platform::runtime
