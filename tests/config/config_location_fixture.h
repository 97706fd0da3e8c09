/*
 * Gives each test a fresh temporary tree with a program folder and a config home, and points the
 * program-folder override at it in SetUp. TearDown clears that override. Members initialize in
 * declaration order, so folder exists before the paths built from it and before the two
 * environment variables are set.
 */
#pragma once
// A program folder and a user configuration folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_location.h"
#include "temp_folder.h"

namespace sorvel::config::testing {

class ConfigLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(programFolder);
    SetProgramFolderForTesting(programFolder);
  }
  void TearDown() override { SetProgramFolderForTesting({}); }

  TempFolder folder;
  const std::filesystem::path programFolder = folder / "program";
  const std::filesystem::path configHome = folder / "config-home";
  const std::filesystem::path userFile = UserConfigFolderIn(configHome) / "Config.ini";
  ScopedEnv userBase{kUserConfigBaseVariable, configHome};
  ScopedEnv home{"HOME", folder / "home"};
};

}  // namespace sorvel::config::testing
