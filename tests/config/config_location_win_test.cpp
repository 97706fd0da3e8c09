// Finding Config.ini on Windows: %APPDATA%\Sorvel, the program file's folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_location.h"
#include "config_location_fixture.h"
#include "temp_folder.h"

namespace sorvel::config {
namespace {

using testing::ConfigLocation;
using testing::ScopedEnv;
namespace fs = std::filesystem;

TEST_F(ConfigLocation, UserFolderIsSorvelInAppData) {
  EXPECT_EQ(UserConfigFolder(), configHome / "Sorvel");
  // Without a usable variable the known folder of the profile is asked.
  for (const char* value : {"relative\\path", ""}) {
    ScopedEnv odd("APPDATA", fs::path(value));
    const fs::path known = UserConfigFolder();
    EXPECT_TRUE(known.is_absolute()) << value;
    EXPECT_EQ(known.filename(), "Sorvel") << value;
    EXPECT_NE(known, configHome / "Sorvel") << value;
  }
}

TEST(ConfigLocationDefault, ProgramFolderHoldsTheRunningProgram) {
  SetProgramFolderForTesting({});
  wchar_t name[MAX_PATH * 4] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, name, static_cast<DWORD>(std::size(name))), 0u);
  EXPECT_TRUE(fs::equivalent(ProgramFolder() / fs::path(name).filename(), fs::path(name)));
}

}  // namespace
}  // namespace sorvel::config
