// Finding Config.ini on POSIX systems: /proc/self/exe, the XDG folders, permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "config/config.h"
#include "config/config_location.h"
#include "config_location_fixture.h"
#include "temp_folder.h"
#include "temp_folder_posix.h"

namespace sorvel::config {
namespace {

using testing::ConfigLocation;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

using testing::FileMode;
using testing::RunningAsRoot;

// Keeps the owner's read and search rights but removes write, so nothing can be created inside;
// the superuser ignores these bits, hence the RunningAsRoot skips.
void MakeReadOnly(const fs::path& programFolder) {
  fs::permissions(programFolder, fs::perms::owner_read | fs::perms::owner_exec);
}

TEST(ConfigLocationDefault, ProgramFolderIsTheExecutablesFolder) {
  // Clearing the override makes ProgramFolder use its own lookup, which must match the folder of
  // the file /proc/self/exe links to.
  SetProgramFolderForTesting({});
  EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(ConfigLocation, UserFolderFollowsXdgThenHome) {
  // The fixture points its base variable at configHome, so the user folder is configHome/sorvel
  // until XDG_CONFIG_HOME is changed below.
  EXPECT_EQ(UserConfigFolder(), configHome / "sorvel");
  {
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(UserConfigFolder(), folder / "home" / ".config" / "sorvel");
  }
  {
    ScopedEnv empty("XDG_CONFIG_HOME", "");
    EXPECT_EQ(UserConfigFolder(), folder / "home" / ".config" / "sorvel");
  }
  // std::nullopt removes the variable instead of setting it empty, the third way of having no
  // usable value; each way falls back to HOME/.config.
  ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(UserConfigFolder(), folder / "home" / ".config" / "sorvel");
}

TEST_F(ConfigLocation, ReadOnlyProgramFolderFallsBackToTheUserFolder) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  MakeReadOnly(programFolder);
  // The choice is made before any save: with no write right in the program folder, ConfigFilePath
  // already names the user file.
  EXPECT_EQ(ConfigFilePath(), userFile);
  ASSERT_TRUE(SaveConfig("t", "a", "k"));
  EXPECT_TRUE(fs::exists(userFile));
  EXPECT_FALSE(fs::exists(programFolder / "Config.ini"));
  EXPECT_EQ(LoadConfig().appId, "a");
}

TEST_F(ConfigLocation, OldFileBesideAReadOnlyProgramIsReadAndCarriedOver) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  const std::string old = "[name]\r\nname=old\r\n[Endpoints]\r\nBaidu=http://127.0.0.1:8001/b\r\n";
  WriteFile(programFolder / "Config.ini", old);
  MakeReadOnly(programFolder);
  EXPECT_EQ(LoadConfig().title, "old");
  EXPECT_EQ(LoadEndpoints().baidu, "http://127.0.0.1:8001/b");

  ASSERT_TRUE(SaveConfig("new", "a", "k"));
  // The old file stays byte for byte as it was; only its values move to the user file.
  EXPECT_EQ(ReadFile(programFolder / "Config.ini"), old);
  // 0600 leaves the credentials readable and writable by the owner alone.
  EXPECT_EQ(FileMode(userFile), 0600u);
  EXPECT_EQ(LoadConfig().title, "new");
  EXPECT_EQ(LoadEndpoints().baidu, "http://127.0.0.1:8001/b");  // carried into the user's file
}

TEST_F(ConfigLocation, NothingWritableReportsFalseAndKeepsTheOldFile) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  WriteFile(programFolder / "Config.ini", "[name]\r\nname=old\r\n");
  MakeReadOnly(programFolder);
  // A regular file named "file" makes folder/file/config impossible to create, so the user folder
  // fails too, not only the read-only program folder.
  WriteFile(folder / "file", "x");
  ScopedEnv badHome("XDG_CONFIG_HOME", folder / "file" / "config");
  const SaveResult saved = SaveConfig("new", "a", "k");
  EXPECT_EQ(saved.outcome, FileOutcome::kFolderNotWritable);
  // The result names the file it last tried, the one under the unusable user folder.
  EXPECT_EQ(saved.file, folder / "file" / "config" / "sorvel" / "Config.ini");
  EXPECT_EQ(ReadFile(programFolder / "Config.ini"), "[name]\r\nname=old\r\n");
  // Loading still finds the old title, so a failed save loses nothing.
  EXPECT_EQ(LoadConfig().title, "old");
}

// A Config.ini in a writable program folder that cannot be read is kept (its other lines
// would be lost) and the save says so; the program folder stays the place of the settings
// and nothing goes to the user's folder behind the user's back.
TEST_F(ConfigLocation, UnreadableFileInAWritableProgramFolderIsKeptAndTheCauseTold) {
  const fs::path programFile = programFolder / "Config.ini";
  struct Case {
    const char* name;
    bool needsPermissionBits;
    std::function<void()> make;
  };
  // A FIFO fails to read even for the superuser, so only the second case depends on permission
  // bits.
  const Case cases[] = {
      {"FIFO", false, [&] { ASSERT_EQ(::mkfifo(programFile.c_str(), 0600), 0); }},
      {"no read permission", true,
       [&] {
         WriteFile(programFile, "[name]\r\nname=old\r\n");
         fs::permissions(programFile, fs::perms::owner_write);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissionBits && RunningAsRoot())
      continue;  // permission bits do not stop the superuser
    // Removes what the previous case left, so mkfifo and WriteFile both start from no file.
    fs::remove(programFile);
    c.make();
    const SaveResult saved = SaveConfig("new", "a", "k");
    EXPECT_EQ(saved.outcome, FileOutcome::kUnreadable);
    EXPECT_EQ(saved.file, programFile);
    // configHome was never created, which shows the save did not move to the user folder.
    EXPECT_FALSE(fs::exists(configHome));
    // Gives back read and write so the following ReadFile can open the file.
    fs::permissions(programFile, fs::perms::owner_read | fs::perms::owner_write);
    if (c.needsPermissionBits) {
      EXPECT_EQ(ReadFile(programFile), "[name]\r\nname=old\r\n");
    }
  }
}

}  // namespace
}  // namespace sorvel::config
