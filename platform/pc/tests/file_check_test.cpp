/*
 * Checks that check_file returns the listed non-fatal statuses unchanged and ends the run on a
 * full disk, with the status as exit code and a message naming the file.
 */
#include "platform/pc/file_check.h"

#include <gtest/gtest.h>

#include "platform/frontends/headless/headless.h"

namespace platform::pc {
namespace {

namespace fs = runtime::file_status;

TEST(FileCheck, EndsTheRunOnlyForPermanentErrors) {
  frontends::headless::Headless h;
  for (const runtime::FileStatus s :
       {fs::success, fs::record_length, fs::end_of_file, fs::duplicate_key, fs::not_found}) {
    const auto ended = h.run([&] { EXPECT_EQ(check_file(h.machine(), "VERTRAG.DAT", s), s); });
    EXPECT_FALSE(ended.has_value()) << s;
  }
  const auto ended = h.run([&] {
    check_file(h.machine(), "LPT1", fs::disk_full);
    // Reached only if check_file returns, that is, if disk_full did not end the run.
    ADD_FAILURE() << "the run went on";
  });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 34);
  EXPECT_EQ(ended->message, "Dateifehler 34 bei Datei LPT1: Datenträger voll");
}

}  // namespace
}  // namespace platform::pc
