// Saving in developer mode, killed at random moments: the reference file and the help
// mask library always open, and hold either the old or the new record, never a damaged
// one or none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "help/tests/fixture.h"

namespace help::testing {
namespace {

std::string help_at(std::string_view pos) { return help_window("Hilfe", pos); }

// A developer storing again and again: the program level's name back and forth between
// "prog" and "neu", and the mask level's help mask dragged between 0820 and 1020.
void keep_saving(HelpRun& r) {
  r.h.key(keys::f(1));
  for (int i = 0; i < 200; ++i) {
    r.h.key(keys::page_up).key(keys::enter).key(keys::home).key(keys::ctrl_end);
    r.h.type(i % 2 == 0 ? "neu" : "prog").key(keys::enter);
    const bool down = i % 2 == 0;
    r.h.key(keys::page_up).key(keys::down).key(keys::f(2));
    r.h.press(down ? 8 : 10, 21).move(down ? 10 : 8, 20).release(down ? 10 : 8, 20).key(keys::f(2));
  }
  r.entry();
}

TEST(Saving, KilledWhileStoringLeavesTheOldOrTheNewRecord) {
  platform::testing::TempDir files;
  std::string mask_record;
  {
    HelpRun setup({}, files.path());
    setup.help_mask("prog", help_at("0301"));
    setup.help_mask("neu", help_at("0250"));
    setup.help_mask("maske", help_at("0820"));
    setup.reference("ORDALIS", "", "", "prog");
    setup.reference("ORDALIS", "kunde", "", "maske");
    mask_record = *setup.library("maske");
  }
  std::string moved = mask_record;
  moved.replace(moved.find("0820"), 4, "1020");

  std::mt19937 random(20261221);
  std::uniform_int_distribution<int> wait_us(0, 60000);  // a store takes about 2 ms
  int changed = 0;
  for (int round = 0; round < 30; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      HelpRun r({"FDHELP=on"}, files.path());
      (void)!::write(ready[1], "x", 1);
      keep_saving(r);
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us(random)));
    ::kill(pid, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);

    HelpRun check({}, files.path());
    const auto program = check.referenced("ORDALIS", "", "");
    ASSERT_TRUE(program == "prog" || program == "neu") << "round " << round;
    ASSERT_EQ(check.referenced("ORDALIS", "kunde", ""), "maske") << "round " << round;
    const auto mask = check.library("maske");
    ASSERT_TRUE(mask == mask_record || mask == moved) << "round " << round;
    ASSERT_EQ(check.library("prog")->size(), check.library("neu")->size()) << "round " << round;
    if (program == "neu" || mask == moved) ++changed;
  }
  EXPECT_GT(changed, 0);  // the kills did not all come before the first store
  // And help goes on as before.
  HelpRun user({}, files.path());
  user.h.key(keys::f(1));
  user.entry();
  EXPECT_TRUE(user.h.text(9, 22, 5) == "Hilfe" || user.h.text(11, 22, 5) == "Hilfe") << user.h.screen();
}

}  // namespace
}  // namespace help::testing
