#pragma once
// The program's settings in Config.ini: the title (plain), the Baidu APPID and key
// (scrambled), and an optional [Endpoints] section that replaces the service addresses.
// All texts are GBK.

#include <filesystem>
#include <string>

namespace sorvel::config {

inline constexpr char kDefaultBaiduUrl[] = "https://fanyi-api.baidu.com/api/trans/vip/translate";
inline constexpr char kDefaultSogouUrl[] = "https://fanyi.sogou.com/reventondc/microsoftTranslate";

struct Settings {
  std::string title;
  std::string appId;
  std::string appKey;
};

struct Endpoints {
  std::string baidu = kDefaultBaiduUrl;
  std::string sogou = kDefaultSogouUrl;
};

// Where Config.ini is read and written: beside the program file, or in the user's
// configuration folder when the program's folder cannot be written.
std::filesystem::path ConfigFilePath();

// Tests point the program folder elsewhere; an empty path restores the real one.
void SetProgramFolderForTesting(const std::filesystem::path& folder);

Settings LoadConfig();
Settings LoadConfig(const std::filesystem::path& file);

// Returns false when the file could not be written; the old file is then left intact.
bool SaveConfig(const std::string& title, const std::string& appId, const std::string& appKey);
bool SaveConfig(const std::filesystem::path& file, const std::string& title,
                const std::string& appId, const std::string& appKey);

Endpoints LoadEndpoints();
Endpoints LoadEndpoints(const std::filesystem::path& file);

}  // namespace sorvel::config
