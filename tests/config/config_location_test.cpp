/*
 * Tests where Config.ini is read and written. The file goes in the program folder when that folder
 * can be written, otherwise under XDG_CONFIG_HOME or HOME/.config. The tests also cover what a
 * save reports when neither place works or the file cannot be read. The ConfigLocation fixture
 * builds a temporary tree, sets the program-folder override in SetUp and clears it in TearDown,
 * and its ScopedEnv members replace XDG_CONFIG_HOME and HOME for one test. Tests that rely on
 * permission bits skip under root; the others put a regular file where a folder is needed, which
 * stops root as well.
 */
#include "config/config_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "config/config.h"
#include "temp_folder.h"

namespace sorvel::config {
namespace {

using testing::FileMode;
using testing::ReadFile;
using testing::RunningAsRoot;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is read before anything changes; an unset variable leaves old_ empty, so the
  // destructor unsets it rather than setting it to an empty string. A null value unsets, an empty
  // string sets it empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Kept as a pointer, not copied; every caller in this file passes a string literal, which lives
  // for the whole run.
  const char* name_;
  std::optional<std::string> old_;
};

// A program folder and a user configuration folder of the test's own.
class ConfigLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(programFolder);
    SetProgramFolderForTesting(programFolder);
  }
  void TearDown() override { SetProgramFolderForTesting({}); }

  void MakeProgramFolderReadOnly() {
    fs::permissions(programFolder, fs::perms::owner_read | fs::perms::owner_exec);
  }

  // Declared first because members initialize in declaration order: every path below and both
  // ScopedEnv values are built from folder.
  TempFolder folder;
  const fs::path programFolder = folder / "program";
  const fs::path configHome = folder / "config-home";
  const fs::path userFile = configHome / "sorvel" / "Config.ini";
  // setenv copies the text, so the pointer from c_str() only has to live through the constructor
  // call.
  ScopedEnv xdg{"XDG_CONFIG_HOME", configHome.c_str()};
  ScopedEnv home{"HOME", (folder / "home").c_str()};
};

TEST(ConfigLocationDefault, ProgramFolderIsTheExecutablesFolder) {
  SetProgramFolderForTesting({});
  EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(ConfigLocation, WritableProgramFolderHoldsTheFile) {
  EXPECT_EQ(ConfigFilePath(), programFolder / "Config.ini");
  ASSERT_TRUE(SaveConfig("t", "a", "k"));
  // 0600 keeps the saved credentials private to the owner even in the program folder.
  EXPECT_EQ(FileMode(programFolder / "Config.ini"), 0600u);
  const Settings loaded = LoadConfig();
  EXPECT_EQ(loaded.title, "t");
  EXPECT_EQ(loaded.appId, "a");
  EXPECT_EQ(loaded.appKey, "k");
  // A working program folder means the user folder is never even created.
  EXPECT_FALSE(fs::exists(configHome));
}

TEST_F(ConfigLocation, UserFolderFollowsXdgThenHome) {
  EXPECT_EQ(UserConfigFolder(), configHome / "sorvel");
  {
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(UserConfigFolder(), folder / "home" / ".config" / "sorvel");
  }
  {
    ScopedEnv empty("XDG_CONFIG_HOME", "");
    EXPECT_EQ(UserConfigFolder(), folder / "home" / ".config" / "sorvel");
  }
  // nullptr takes the unsetenv branch, so the variable is absent rather than empty.
  ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(UserConfigFolder(), folder / "home" / ".config" / "sorvel");
}

// Works for the superuser too: nothing can be made below a regular file.
TEST_F(ConfigLocation, ImpossibleProgramFolderFallsBackToTheUserFolder) {
  WriteFile(folder / "file", "x");
  // The program folder lies below a regular file, so it can neither exist nor be created, whatever
  // the rights.
  SetProgramFolderForTesting(folder / "file" / "bin");
  EXPECT_EQ(ConfigFilePath(), userFile);
  ASSERT_TRUE(SaveConfig("t", "a", "k"));
  EXPECT_EQ(FileMode(userFile), 0600u);
  // The user folder made for the save gets 0700, so only the owner can list or enter it.
  EXPECT_EQ(FileMode(userFile.parent_path()), 0700u);
  EXPECT_EQ(LoadConfig().appKey, "k");
}

TEST_F(ConfigLocation, ReadOnlyProgramFolderFallsBackToTheUserFolder) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  // With the program folder read-only, the save must land in userFile and leave nothing beside the
  // program.
  MakeProgramFolderReadOnly();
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
  MakeProgramFolderReadOnly();
  EXPECT_EQ(LoadConfig().title, "old");
  EXPECT_EQ(LoadEndpoints().baidu, "http://127.0.0.1:8001/b");

  ASSERT_TRUE(SaveConfig("new", "a", "k"));
  EXPECT_EQ(ReadFile(programFolder / "Config.ini"), old);
  EXPECT_EQ(FileMode(userFile), 0600u);
  EXPECT_EQ(LoadConfig().title, "new");
  EXPECT_EQ(LoadEndpoints().baidu, "http://127.0.0.1:8001/b");  // carried into the user's file
}

TEST_F(ConfigLocation, NothingWritableReportsFalseAndKeepsTheOldFile) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  WriteFile(programFolder / "Config.ini", "[name]\r\nname=old\r\n");
  MakeProgramFolderReadOnly();
  WriteFile(folder / "file", "x");
  // The temporary path lives until the end of the full expression, which covers the constructor
  // and its setenv copy.
  ScopedEnv badHome("XDG_CONFIG_HOME", (folder / "file" / "config").c_str());
  const SaveResult saved = SaveConfig("new", "a", "k");
  EXPECT_EQ(saved.outcome, FileOutcome::kFolderNotWritable);
  EXPECT_EQ(saved.file, folder / "file" / "config" / "sorvel" / "Config.ini");
  EXPECT_EQ(ReadFile(programFolder / "Config.ini"), "[name]\r\nname=old\r\n");
  EXPECT_EQ(LoadConfig().title, "old");
}

// The same without permission bits, so that it also holds for the superuser.
TEST_F(ConfigLocation, NothingWritableReportsFalse) {
  // A regular file blocks both places here: the program folder below it and the user folder below
  // folder/file/config.
  WriteFile(folder / "file", "x");
  SetProgramFolderForTesting(folder / "file" / "bin");
  ScopedEnv badHome("XDG_CONFIG_HOME", (folder / "file" / "config").c_str());
  EXPECT_EQ(SaveConfig("new", "a", "k").outcome, FileOutcome::kFolderNotWritable);
  // The blocking file keeps its one byte, so a failed save writes nothing anywhere.
  EXPECT_EQ(ReadFile(folder / "file"), "x");
  // No file was ever written, so loading gives an empty title.
  EXPECT_EQ(LoadConfig().title, "");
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
    // Each case starts from no file, so the leftovers of the previous case cannot change the
    // result.
    fs::remove(programFile);
    c.make();
    const SaveResult saved = SaveConfig("new", "a", "k");
    EXPECT_EQ(saved.outcome, FileOutcome::kUnreadable);
    EXPECT_EQ(saved.file, programFile);
    // The outcome and file name point at the program folder, and configHome stays absent, so the
    // user folder was not used instead.
    EXPECT_FALSE(fs::exists(configHome));
    // Read and write come back so ReadFile can check that the old text survived the failed save.
    fs::permissions(programFile, fs::perms::owner_read | fs::perms::owner_write);
    if (c.needsPermissionBits) {
      EXPECT_EQ(ReadFile(programFile), "[name]\r\nname=old\r\n");
    }
  }
}

}  // namespace
}  // namespace sorvel::config
