#pragma once
// What the store tests share: a store in a fresh temporary folder on a clock of the test's
// own, sample presses, and a look at the file with SQLite itself.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "config/temp_folder.h"
#include "store/local_store.h"

namespace sorvel::store::testing {

// 2026-12-13 12:00:00 UTC.
inline constexpr std::int64_t kTestNow = 1797163200;
inline constexpr std::int64_t kDay = 24 * 60 * 60;

struct TestClock {
  std::shared_ptr<std::atomic<std::int64_t>> now =
      std::make_shared<std::atomic<std::int64_t>>(kTestNow);
  StoreOptions Options() const {
    StoreOptions options;
    options.clock = [now = now] { return now->load(); };
    options.busyTimeout = std::chrono::milliseconds(2000);
    return options;
  }
};

// A press whose texts all carry `tag`.
PressRecord SamplePress(const std::string& tag, std::int64_t time = kTestNow);

// A number from the file, asked with SQLite itself (-1 when the question fails).
std::int64_t AskFile(const std::filesystem::path& file, const char* sql);

// Whether any file in the folder holds `text` (the database, its journal, anything set aside).
bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text);

class StoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder / kStoreFileName; }
  std::unique_ptr<LocalStore> OpenStore(OpenReport* report = nullptr) {
    return LocalStore::Open(File(), clock.Options(), report);
  }

  config::testing::TempFolder folder;
  TestClock clock;
};

}  // namespace sorvel::store::testing
