#pragma once
// The Baidu APPID and key, shared between the UI thread (start-up, settings save) and the
// workers that sign requests. Always read and replaced as one consistent pair.

#include <mutex>
#include <string>

namespace sorvel::engine {

struct Credentials {
  std::string appId;
  std::string appKey;
  bool BothEmpty() const { return appId.empty() && appKey.empty(); }
};

class CredentialStore {
 public:
  Credentials Get() const {
    std::lock_guard lock(mutex_);
    return credentials_;
  }
  void Set(Credentials credentials) {
    std::lock_guard lock(mutex_);
    credentials_ = std::move(credentials);
  }

 private:
  mutable std::mutex mutex_;
  Credentials credentials_;
};

}  // namespace sorvel::engine
