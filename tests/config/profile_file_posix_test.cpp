// Profile files and POSIX facilities: permission bits, links, FIFOs, locks, file size limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "config/profile_file.h"
#include "profile_file_test_support.h"
#include "temp_folder.h"
#include "temp_folder_posix.h"

namespace sorvel::config {
namespace {

using testing::FileMode;
using testing::FolderEntries;
using testing::ReadFile;
using testing::RunningAsRoot;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// A FIFO in place of the file neither blocks a read nor is replaced by a write.
TEST(ProfileFile, FifoIsNeitherReadNorReplaced) {
  TempFolder folder;
  const fs::path fifo = folder / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadProfileString(fifo, "s", "k"), "");
  const ProfileEntry entry{"s", "k", "v"};
  EXPECT_EQ(WriteProfileStrings(fifo, {&entry, 1}), FileOutcome::kUnreadable);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"fifo.ini"});
}

// The file holds credentials: whatever mode a hand-edited file had, a write leaves it
// owner-only.
TEST(ProfileFile, WriteKeepsOtherLinesAndMakesTheFileOwnerOnly) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  for (const unsigned mode : {0644u, 0640u, 0666u, 0755u, 0600u, 0400u}) {
    WriteFile(file, "; mine\n[x]\ny=1\n[name]\nname=old\n");
    fs::permissions(file, static_cast<fs::perms>(mode));
    ASSERT_TRUE(WriteProfileString(file, "name", "name", "new")) << std::oct << mode;
    EXPECT_EQ(ReadFile(file), "; mine\n[x]\ny=1\n[name]\nname=new\r\n");
    EXPECT_EQ(FileMode(file), 0600u) << std::oct << mode;
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST(ProfileFile, WriteThroughALinkReplacesItsTarget) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  WriteFile(folder / "real" / "Config.ini", "[name]\r\nname=old\r\n");
  fs::create_symlink(folder / "real" / "Config.ini", folder / "Config.ini");
  ASSERT_TRUE(WriteProfileString(folder / "Config.ini", "name", "name", "new"));
  EXPECT_TRUE(fs::is_symlink(folder / "Config.ini"));
  EXPECT_EQ(ReadFile(folder / "real" / "Config.ini"), "[name]\r\nname=new\r\n");
}

TEST(ProfileFile, UnreadableFileReadsEmptyAndIsNotOverwritten) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[s]\r\nk=v\r\n[other]\r\nkeep=1\r\n");
  fs::permissions(file, fs::perms::owner_write);
  EXPECT_EQ(ReadProfileString(file, "s", "k"), "");
  // Writing would lose the lines it cannot read.
  const ProfileEntry entry{"s", "k", "new"};
  EXPECT_EQ(WriteProfileStrings(file, {&entry, 1}), FileOutcome::kUnreadable);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(file), "[s]\r\nk=v\r\n[other]\r\nkeep=1\r\n");
}

TEST(ProfileFile, WriteIntoAReadOnlyFolderLeavesTheOldFile) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[s]\r\nk=old\r\n");
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const ProfileEntry entry{"s", "k", "new"};
  EXPECT_EQ(WriteProfileStrings(file, {&entry, 1}), FileOutcome::kFolderNotWritable);
  EXPECT_EQ(ReadFile(file), "[s]\r\nk=old\r\n");
}

// Lowers the largest file this process may write, so writing the new text fails part-way
// (even for the superuser), and puts everything back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

TEST(ProfileFile, FailedWriteLeavesTheOldFileIntact) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  const std::string old = "; old\r\n[name]\r\nname=" + std::string(100, 'o') + "\r\n";
  WriteFile(file, old);
  {
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.Ok());
    EXPECT_FALSE(WriteProfileString(file, "name", "name", std::string(200, 'n')));
  }
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

// A save that was killed before its rename leaves its temporary file behind; the next save
// removes such files, and only those: other names, other owners, links, folders and files
// that a running save still holds are left alone.
TEST(ProfileFile, WriteRemovesTheTemporaryFilesOfKilledSaves) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[name]\r\nname=old\r\n");
  const std::vector<std::string> leftovers = {".Config.ini.a1B2c3", ".Config.ini.ZZZZZZ"};
  for (const std::string& name : leftovers)
    WriteFile(folder / name, "[name]\r\nname=half");
  std::vector<std::string> kept = {
      "Config.ini",          ".Config.ini.a1B2c",
      ".Config.ini.a1B2c3d", ".Config.ini.a1B2-3",
      ".Other.ini.a1B2c3",   "Config.ini.a1B2c3",
      ".Config.ini.lInK00",  ".Config.ini.f0lder",
      ".Config.ini.busy00",  "target",
  };
  for (const std::string& name : kept) {
    if (name != "Config.ini" && name.find("lInK") == std::string::npos &&
        name.find("f0lder") == std::string::npos)
      WriteFile(folder / name, "x");
  }
  fs::create_symlink(folder / "target", folder / ".Config.ini.lInK00");
  fs::create_directory(folder / ".Config.ini.f0lder");
  // A save running beside this one holds its temporary file locked until its rename.
  const int busy = ::open((folder / ".Config.ini.busy00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  if (RunningAsRoot()) {
    WriteFile(folder / ".Config.ini.n0b0dy", "x");
    ASSERT_EQ(::chown((folder / ".Config.ini.n0b0dy").c_str(), 65534, 65534), 0);
    kept.push_back(".Config.ini.n0b0dy");
  }

  ASSERT_TRUE(WriteProfileString(file, "name", "name", "new"));
  ::close(busy);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FolderEntries(folder.Path()), kept);
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=new\r\n");
}

}  // namespace
}  // namespace sorvel::config
