#pragma once
// Everything the settings window stores, written to Config.ini in one replacement of the file.

#include <filesystem>

#include "config/baidu_account_config.h"
#include "config/config.h"

namespace sorvel::config {

struct WindowSettings {
  Settings settings;             // the title, the APPID and the key
  BaiduAccountSettings account;  // the edition and the guard
  SecondServiceSettings second;  // the second service and its keys (the region is not written)
  text::KeepRules keep;          // what must come back from the round trips as typed
  bool history = true;           // whether presses and translations are kept
};

// Writes every value of the window, keeping every other line of the file, in one atomic,
// owner-only replacement; where and how, and what the result says, as for SaveConfig. When a
// value cannot be put into the file's encoding, nothing is written (kNotConvertible).
SaveResult SaveWindowSettings(const WindowSettings& values);
SaveResult SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& values);

}  // namespace sorvel::config
