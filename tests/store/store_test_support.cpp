#include "store_test_support.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace sorvel::store::testing {

PressRecord SamplePress(const std::string& tag, std::int64_t time) {
  PressRecord press;
  press.time = time;
  press.source = "原文" + tag + "\r\n第二段";
  for (std::size_t k = 0; k < kStoredVersions; ++k) {
    press.versions[k] = "参考" + std::to_string(k + 1) + tag;
    press.shares[k] = static_cast<int>(10 * k + 3);
  }
  press.services = "百度+搜狗";
  press.edition = "standard";
  press.keptRuns = {{2, 5}, {9, 12}};
  press.reasons = {
      {"未能保留：GPT-4" + tag, "", "来自历史，未计费；未能保留：[12]", "", "重复出现：2030"}};
  return press;
}

std::int64_t AskFile(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::int64_t answer = -1;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      answer = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace sorvel::store::testing
