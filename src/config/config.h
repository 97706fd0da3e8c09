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

// The title as stored, the APPID and key descrambled and trimmed of white space; a missing
// file, section or key gives empty texts. Without a path: ConfigFilePath(), or, while the
// user's file does not exist yet, a Config.ini beside a read-only program.
Settings LoadConfig();
Settings LoadConfig(const std::filesystem::path& file);

// Writes the title as typed and the APPID and key trimmed and scrambled, keeping every other
// line of the file ([Endpoints] included). Without a path the user's configuration folder is
// made when needed, and a first save there starts from the Config.ini beside the program.
// Returns false when the file could not be written; the old file is then left intact.
bool SaveConfig(const std::string& title, const std::string& appId, const std::string& appKey);
bool SaveConfig(const std::filesystem::path& file, const std::string& title,
                const std::string& appId, const std::string& appKey);

// The [Endpoints] section's Baidu and Sogou addresses where set and not empty, else the
// defaults.
Endpoints LoadEndpoints();
Endpoints LoadEndpoints(const std::filesystem::path& file);

}  // namespace sorvel::config
