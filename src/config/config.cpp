#include "config/config.h"

#include <array>

#include "config/config_location.h"
#include "config/credential_scrambler.h"
#include "config/profile_file.h"
#include "text/byte_text.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

FileOutcome SaveSettings(const fs::path& file, const fs::path& startFrom, const std::string& title,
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

// Settings code runs in the UI's event handlers, where an exception would end the program:
// running out of memory (or any other exception) becomes the empty or failed result.
template <typename Result, typename Action>
Result OrOnException(Result onException, Action action) {
  try {
    return action();
  } catch (...) {
    return onException;
  }
}

}  // namespace

Settings LoadConfig() {
  return OrOnException(Settings{}, [] { return LoadConfig(ConfigReadPath()); });
}

Settings LoadConfig(const fs::path& file) {
  return OrOnException(Settings{}, [&] {
    Settings settings;
    settings.title = ReadProfileString(file, "name", "name");
    settings.appId =
        text::TrimWhiteSpace(DescrambleCredential(ReadProfileString(file, "APPID", "APPID")));
    settings.appKey =
        text::TrimWhiteSpace(DescrambleCredential(ReadProfileString(file, "KEY", "KEY")));
    return settings;
  });
}

SaveResult SaveConfig(const std::string& title, const std::string& appId,
                      const std::string& appKey) {
  return OrOnException(SaveResult{FileOutcome::kWriteFailed, {}}, [&] {
    SaveResult result{FileOutcome::kDone, ConfigFilePath()};
    if (!MakeConfigFolder(result.file)) {
      result.outcome = FileOutcome::kFolderNotWritable;
      return result;
    }
    result.outcome = SaveSettings(result.file, ConfigSeedPath(), title, appId, appKey);
    return result;
  });
}

SaveResult SaveConfig(const fs::path& file, const std::string& title, const std::string& appId,
                      const std::string& appKey) {
  return OrOnException(SaveResult{FileOutcome::kWriteFailed, file}, [&] {
    return SaveResult{SaveSettings(file, {}, title, appId, appKey), file};
  });
}

Endpoints LoadEndpoints() {
  return OrOnException(Endpoints{}, [] { return LoadEndpoints(ConfigReadPath()); });
}

Endpoints LoadEndpoints(const fs::path& file) {
  return OrOnException(Endpoints{}, [&] {
    Endpoints endpoints;
    std::string baidu = ReadProfileString(file, "Endpoints", "Baidu");
    std::string sogou = ReadProfileString(file, "Endpoints", "Sogou");
    if (!baidu.empty())
      endpoints.baidu = std::move(baidu);
    if (!sogou.empty())
      endpoints.sogou = std::move(sogou);
    return endpoints;
  });
}

}  // namespace sorvel::config
