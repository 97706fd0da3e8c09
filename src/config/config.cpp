#include "config/config.h"

#include <array>

#include "config/config_location.h"
#include "config/credential_scrambler.h"
#include "config/profile_file.h"
#include "text/byte_text.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

bool SaveSettings(const fs::path& file, const fs::path& startFrom, const std::string& title,
                  const std::string& appId, const std::string& appKey) {
  // Written in this order, each in a section named like its key; one replacement of the
  // file gives the same text as three writes one after another.
  const std::array<ProfileEntry, 3> entries{{
      {"name", "name", title},
      {"APPID", "APPID", ScrambleCredential(text::TrimWhiteSpace(appId))},
      {"KEY", "KEY", ScrambleCredential(text::TrimWhiteSpace(appKey))},
  }};
  return WriteProfileStrings(file, entries, startFrom);
}

}  // namespace

Settings LoadConfig() {
  return LoadConfig(ConfigReadPath());
}

Settings LoadConfig(const fs::path& file) {
  Settings settings;
  settings.title = ReadProfileString(file, "name", "name");
  settings.appId =
      text::TrimWhiteSpace(DescrambleCredential(ReadProfileString(file, "APPID", "APPID")));
  settings.appKey =
      text::TrimWhiteSpace(DescrambleCredential(ReadProfileString(file, "KEY", "KEY")));
  return settings;
}

bool SaveConfig(const std::string& title, const std::string& appId, const std::string& appKey) {
  const fs::path file = ConfigFilePath();
  if (!MakeConfigFolder(file))
    return false;
  return SaveSettings(file, ConfigSeedPath(), title, appId, appKey);
}

bool SaveConfig(const fs::path& file, const std::string& title, const std::string& appId,
                const std::string& appKey) {
  return SaveSettings(file, {}, title, appId, appKey);
}

Endpoints LoadEndpoints() {
  return LoadEndpoints(ConfigReadPath());
}

Endpoints LoadEndpoints(const fs::path& file) {
  Endpoints endpoints;
  std::string baidu = ReadProfileString(file, "Endpoints", "Baidu");
  std::string sogou = ReadProfileString(file, "Endpoints", "Sogou");
  if (!baidu.empty())
    endpoints.baidu = std::move(baidu);
  if (!sogou.empty())
    endpoints.sogou = std::move(sogou);
  return endpoints;
}

}  // namespace sorvel::config
