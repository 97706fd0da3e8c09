#include "config/config_location.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "config_location_fixture.h"
#include "temp_folder.h"

namespace sorvel::config {
namespace {

using testing::ConfigLocation;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

TEST_F(ConfigLocation, WritableProgramFolderHoldsTheFile) {
  EXPECT_EQ(ConfigFilePath(), programFolder / "Config.ini");
  ASSERT_TRUE(SaveConfig("t", "a", "k"));
  testing::ExpectOwnerOnlyFile(programFolder / "Config.ini");
  const Settings loaded = LoadConfig();
  EXPECT_EQ(loaded.title, "t");
  EXPECT_EQ(loaded.appId, "a");
  EXPECT_EQ(loaded.appKey, "k");
  EXPECT_FALSE(fs::exists(configHome));
}

// Works for the superuser too: nothing can be made below a regular file.
TEST_F(ConfigLocation, ImpossibleProgramFolderFallsBackToTheUserFolder) {
  WriteFile(folder / "file", "x");
  SetProgramFolderForTesting(folder / "file" / "bin");
  EXPECT_EQ(ConfigFilePath(), userFile);
  ASSERT_TRUE(SaveConfig("t", "a", "k"));
  testing::ExpectOwnerOnlyFile(userFile);
  testing::ExpectOwnerOnlyFolder(userFile.parent_path());
  EXPECT_EQ(LoadConfig().appKey, "k");
}

// The same without permission bits, so that it also holds for the superuser.
TEST_F(ConfigLocation, NothingWritableReportsFalse) {
  WriteFile(folder / "file", "x");
  SetProgramFolderForTesting(folder / "file" / "bin");
  ScopedEnv badHome(testing::kUserConfigBaseVariable, folder / "file" / "config");
  EXPECT_EQ(SaveConfig("new", "a", "k").outcome, FileOutcome::kFolderNotWritable);
  EXPECT_EQ(ReadFile(folder / "file"), "x");
  EXPECT_EQ(LoadConfig().title, "");
}

// Folder names in any script: the program folder (and a Windows user name in the profile
// path) may well be Chinese.
TEST_F(ConfigLocation, FolderNamesInChineseWork) {
  const fs::path chinese = folder.Path() / fs::path(u8"论文 工具");
  fs::create_directory(chinese);
  SetProgramFolderForTesting(chinese);
  EXPECT_EQ(ConfigFilePath(), chinese / "Config.ini");
  ASSERT_TRUE(SaveConfig("t", "a", "k"));
  EXPECT_TRUE(fs::is_regular_file(chinese / "Config.ini"));
  EXPECT_EQ(LoadConfig().appKey, "k");

  // The same for the user's folder when the program folder cannot be used.
  WriteFile(folder / "file", "x");
  SetProgramFolderForTesting(folder / "file" / "bin");
  const fs::path chineseBase = chinese / fs::path(u8"配置");
  ScopedEnv base(testing::kUserConfigBaseVariable, chineseBase);
  const SaveResult saved = SaveConfig("t2", "a2", "k2");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.file, testing::UserConfigFolderIn(chineseBase) / "Config.ini");
  EXPECT_TRUE(fs::is_regular_file(saved.file));
  EXPECT_EQ(LoadConfig().title, "t2");
}

}  // namespace
}  // namespace sorvel::config
