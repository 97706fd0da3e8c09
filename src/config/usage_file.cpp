#include "config/usage_file.h"

#include <string>
#include <vector>

#include "config/baidu_account_config.h"
#include "config/config_location.h"
#include "config/file_io.h"
#include "config/file_lock.h"
#include "config/profile_file.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

bool Readable(const fs::path& file) {
  const FileOutcome outcome = ReadSmallFile(file, kMaxProfileFileBytes).outcome;
  return outcome == FileOutcome::kDone || outcome == FileOutcome::kMissing;
}

std::vector<ProfileEntry> UsageEntries(const accounts::MonthlyUse& use) {
  std::vector<ProfileEntry> entries{{"Usage", "Month", use.month}};
  // An unreadable figure nobody has added to stays as the user wrote it, to be put right.
  if (!use.baiduUnreadable)
    entries.push_back({"Usage", "Baidu", std::to_string(use.baidu)});
  if (!use.tencentUnreadable)
    entries.push_back({"Usage", "Tencent", std::to_string(use.tencent)});
  return entries;
}

}  // namespace

bool UsageFile::Update(const std::function<bool(accounts::MonthlyUse& stored)>& change) {
  try {
    const bool userFile = file_.empty();
    const fs::path writePath = userFile ? ConfigFilePath() : file_;
    const fs::path readPath = userFile ? ConfigReadPath() : file_;
    // Without the folder there is nothing to lock yet; a file that cannot be locked is still
    // read and written, as a save without other copies would be.
    if (userFile)
      MakeConfigFolder(writePath);
    const FileLock lock(LockFileFor(writePath));
    if (!Readable(readPath))
      return false;
    accounts::MonthlyUse stored = LoadUsage(readPath);
    if (!change(stored))
      return true;
    return WriteProfileStrings(writePath, UsageEntries(stored),
                               userFile ? ConfigSeedPath() : fs::path()) == FileOutcome::kDone;
  } catch (...) {
    return false;
  }
}

}  // namespace sorvel::config
