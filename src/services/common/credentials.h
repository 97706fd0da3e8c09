#pragma once
// The keys of the services, shared between the UI thread (start-up, settings save) and the
// workers that sign requests. Always read and replaced as one consistent value.

#include <mutex>
#include <string>
#include <utility>

namespace sorvel::services {

// The Baidu APPID and key.
struct Credentials {
  std::string appId;
  std::string appKey;
  bool BothEmpty() const { return appId.empty() && appKey.empty(); }
};

// A value read and replaced whole under a lock.
template <typename Value>
class LockedValue {
 public:
  Value Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void Set(Value value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

 private:
  mutable std::mutex mutex_;
  Value value_;
};

using CredentialStore = LockedValue<Credentials>;

}  // namespace sorvel::services
