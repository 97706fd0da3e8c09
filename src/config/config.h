#pragma once
// The program's settings in Config.ini: the title (plain), the Baidu APPID and key
// (scrambled), and an optional [Endpoints] section that replaces the service addresses.
// All texts are UTF-8 here; the file holds GB18030 (see config.cpp).

#include <filesystem>
#include <string>

#include "config/file_outcome.h"
#include "text/kept_items.h"

namespace sorvel::config {

inline constexpr char kDefaultBaiduUrl[] = "https://fanyi-api.baidu.com/api/trans/vip/translate";
inline constexpr char kDefaultSogouUrl[] = "https://fanyi.sogou.com/reventondc/microsoftTranslate";
inline constexpr char kDefaultTencentUrl[] = "https://tmt.tencentcloudapi.com/";
inline constexpr char kDefaultTencentRegion[] = "ap-beijing";

struct Settings {
  std::string title;
  std::string appId;
  std::string appKey;
};

struct Endpoints {
  std::string baidu = kDefaultBaiduUrl;
  std::string sogou = kDefaultSogouUrl;
  std::string tencent = kDefaultTencentUrl;
};

// The second service and its keys: [Options] SecondService=sogou|tencent, [Tencent] SecretId=
// and SecretKey= (scrambled like the APPID and key), [Options] TencentRegion=.
struct SecondServiceSettings {
  bool useTencent = false;  // SecondService=tencent; missing or anything else: Sogou
  std::string secretId;
  std::string secretKey;
  std::string region = kDefaultTencentRegion;
};

// The outcome of a save: true when written; otherwise why not, and which file it was for.
struct SaveResult {
  FileOutcome outcome = FileOutcome::kDone;
  std::filesystem::path file;
  explicit operator bool() const { return outcome == FileOutcome::kDone; }
};

// The title as stored, the APPID and key descrambled and trimmed of white space; a missing,
// unreadable or oversized file, section or key gives empty texts. Without a path:
// ConfigFilePath(), or, while the user's file does not exist yet, a Config.ini beside a
// read-only program. Never throws.
Settings LoadConfig();
Settings LoadConfig(const std::filesystem::path& file);

// Writes the title as typed and the APPID and key trimmed and scrambled, keeping every other
// line of the file ([Endpoints] included). Without a path the user's configuration folder is
// made when needed, and a first save there starts from the Config.ini beside the program.
// The file is owner-only afterwards. When the file could not be written the result says
// why, and the old file is left intact: a file that cannot be read or is larger than a
// settings file can be is never overwritten. Never throws (running out of memory is a
// failed write).
SaveResult SaveConfig(const std::string& title, const std::string& appId,
                      const std::string& appKey);
SaveResult SaveConfig(const std::filesystem::path& file, const std::string& title,
                      const std::string& appId, const std::string& appKey);

// The [Endpoints] section's Baidu, Sogou and Tencent addresses where set and not empty, else
// the defaults. Never throws.
Endpoints LoadEndpoints();
Endpoints LoadEndpoints(const std::filesystem::path& file);

// The second service's settings: "tencent" (in any letter case) chooses Tencent, the keys are
// descrambled and trimmed of white space, and a region that is no plain region name (lower-case
// letters, digits and hyphens, like "ap-guangzhou") gives the default. A file without any of
// these keys gives the defaults: Sogou, no keys, ap-beijing. Never throws.
SecondServiceSettings LoadSecondService();
SecondServiceSettings LoadSecondService(const std::filesystem::path& file);

// Writes the choice and the keys (trimmed and scrambled), keeping every other line of the file;
// the region is not written. Where and how the file is written, and what the result says, as
// for SaveConfig.
SaveResult SaveSecondService(bool useTencent, const std::string& secretId,
                             const std::string& secretKey);
SaveResult SaveSecondService(const std::filesystem::path& file, bool useTencent,
                             const std::string& secretId, const std::string& secretKey);

// What must come back from the round trips as typed: [Options] KeepTechnicalText (only 0 turns
// the technical items off; missing or anything else leaves them on) and KeepTerms (the user's
// terms joined by "；", GB18030 like every value; any of the separators the settings window
// takes is read too). Never throws.
text::KeepRules LoadKeepRules();
text::KeepRules LoadKeepRules(const std::filesystem::path& file);

// Writes both keys, keeping every other line of the file. Where and how the file is written,
// and what the result says, as for SaveConfig.
SaveResult SaveKeepRules(const text::KeepRules& rules);
SaveResult SaveKeepRules(const std::filesystem::path& file, const text::KeepRules& rules);

}  // namespace sorvel::config
