#include "platform/runtime/install_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/testing/test_files.h"

namespace platform::runtime {
namespace {

using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A shipped pair in its own directory and the folder it is to be copied into.
struct Pair {
  Pair() {
    std::filesystem::create_directory(shipped / "bin");
    std::filesystem::create_directory(shipped / "work");
    write_file(from("ordahlp.frm"), "library bytes");
    write_file(from("ordaref.idd"), "reference bytes");
  }
  [[nodiscard]] std::filesystem::path from(const std::string& name) const { return shipped / "bin" / name; }
  [[nodiscard]] std::filesystem::path to(const std::string& name) const { return shipped / "work" / name; }
  [[nodiscard]] std::vector<FileCopy> copies() const {
    return {{from("ordahlp.frm"), to("ordahlp.frm")}, {from("ordaref.idd"), to("ordaref.idd")}};
  }
  [[nodiscard]] InstallOutcome install() const { return install_copies(copies()).outcome; }
  [[nodiscard]] std::filesystem::path work() const { return shipped / "work"; }

  TempDir shipped;
};

TEST(InstallCopies, CopiesThePairIntoAnEmptyFolder) {
  Pair p;
  const mode_t old_mask = ::umask(027);
  EXPECT_EQ(p.install(), InstallOutcome::installed);
  ::umask(old_mask);
  EXPECT_EQ(read_file(p.to("ordahlp.frm")), "library bytes");
  EXPECT_EQ(read_file(p.to("ordaref.idd")), "reference bytes");
  EXPECT_EQ(entries(p.work()), 2);  // no temporary left
  struct stat st {};
  ASSERT_EQ(::stat(p.to("ordahlp.frm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
  // A second start finds them and leaves them alone, also after the user changed one.
  write_file(p.to("ordaref.idd"), "the user's own references");
  EXPECT_EQ(p.install(), InstallOutcome::present);
  EXPECT_EQ(read_file(p.to("ordaref.idd")), "the user's own references");
}

TEST(InstallCopies, AnythingInTheWayKeepsTheWholeSetOut) {
  struct Case {
    const char* what;
    void (*prepare)(const Pair&);
  };
  const Case cases[] = {
      {"a file of the user", [](const Pair& p) { write_file(p.to("ordaref.idd"), "mine"); }},
      {"an empty file", [](const Pair& p) { write_file(p.to("ordaref.idd"), ""); }},
      {"a link to another file",
       [](const Pair& p) {
         write_file(p.work() / "elsewhere", "reference bytes");  // even with the shipped bytes
         std::filesystem::create_symlink("elsewhere", p.to("ordaref.idd"));
       }},
      {"a link that leads nowhere",
       [](const Pair& p) { std::filesystem::create_symlink("/nonexistent/ordaref.idd", p.to("ordaref.idd")); }},
      {"a directory", [](const Pair& p) { std::filesystem::create_directory(p.to("ordaref.idd")); }},
  };
  for (const auto& c : cases) {
    Pair p;
    c.prepare(p);
    const int before = entries(p.work());
    EXPECT_EQ(p.install(), InstallOutcome::present) << c.what;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(p.to("ordahlp.frm")))) << c.what;
    EXPECT_EQ(entries(p.work()), before) << c.what;
  }
  // The dangling link was not followed to create its target.
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/ordaref.idd"));
}

TEST(InstallCopies, APairCutOffHalfWayIsCompleted) {
  Pair p;
  write_file(p.to("ordahlp.frm"), "library bytes");  // exactly the shipped file
  EXPECT_EQ(p.install(), InstallOutcome::installed);
  EXPECT_EQ(read_file(p.to("ordaref.idd")), "reference bytes");
  EXPECT_EQ(entries(p.work()), 2);
}

TEST(InstallCopies, ANameTakenMeanwhileTakesBackWhatWasPlaced) {
  // The library is placed first; then the reference name turns out to be taken (here by
  // the library copy itself, standing in for another program that was quicker).
  Pair p;
  const std::vector<FileCopy> copies{{p.from("ordahlp.frm"), p.to("ordahlp.frm")},
                                     {p.from("ordaref.idd"), p.to("ordahlp.frm")}};
  EXPECT_EQ(install_copies(copies).outcome, InstallOutcome::present);
  EXPECT_EQ(entries(p.work()), 0);
}

TEST(InstallCopies, NothingIsLeftWhenASourceOrTheFolderFails) {
  Pair missing;
  std::filesystem::remove(missing.from("ordaref.idd"));
  EXPECT_EQ(missing.install(), InstallOutcome::source_missing);
  EXPECT_EQ(entries(missing.work()), 0);

  // The second file's folder cannot be written: the first copy does not stay alone.
  Pair p;
  std::filesystem::create_directory(p.work() / "locked");
  const std::vector<FileCopy> copies{{p.from("ordahlp.frm"), p.to("ordahlp.frm")},
                                     {p.from("ordaref.idd"), p.work() / "locked" / "ordaref.idd"}};
  ::chmod((p.work() / "locked").c_str(), 0555);
  const auto status = testing::as_unprivileged(p.shipped.path(), [&] {
    const auto r = install_copies(copies);
    return r.outcome == InstallOutcome::failed ? file_status::permission_denied : file_status::success;
  });
  EXPECT_EQ(status, file_status::permission_denied);
  EXPECT_EQ(entries(p.work()), 1);  // only the locked folder
  EXPECT_EQ(entries(p.work() / "locked"), 0);
}

}  // namespace
}  // namespace platform::runtime
