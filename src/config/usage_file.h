#pragma once
// This month's use in Config.ini's [Usage], shared by every running copy of the program: each
// Update reads and writes the file while holding the lock beside it (file_lock.h), so a copy
// always changes the figure another copy has just stored, never an older one.

#include <filesystem>
#include <functional>

#include "accounts/usage_store.h"

namespace sorvel::config {

class UsageFile final : public accounts::UsageStore {
 public:
  // The user's Config.ini: read where settings are read from, written where they are saved.
  UsageFile() = default;
  // One given file, read and written in place.
  explicit UsageFile(std::filesystem::path file) : file_(std::move(file)) {}

  // Figures are read as LoadUsage reads them; a write sets Month and every figure not marked
  // unreadable, keeping every other line. Never throws.
  bool Update(const std::function<bool(accounts::MonthlyUse& stored)>& change) override;

 private:
  std::filesystem::path file_;  // empty: the user's Config.ini
};

}  // namespace sorvel::config
