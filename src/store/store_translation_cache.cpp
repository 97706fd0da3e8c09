#include "store/store_translation_cache.h"

namespace sorvel::store {
namespace {

// The numbers the store keeps: fixed for good, whatever the enums' order becomes.
int ServiceNumber(accounts::Service service) {
  switch (service) {
    case accounts::Service::kBaidu:
      return 1;
    case accounts::Service::kSogou:
      return 2;
    case accounts::Service::kTencent:
      break;
  }
  return 3;
}

int DirectionNumber(services::Direction direction) {
  return direction == services::Direction::ChineseToEnglish ? 1 : 2;
}

}  // namespace

void StoreTranslationCache::Use(std::shared_ptr<LocalStore> store) {
  std::lock_guard lock(mutex_);
  store_ = std::move(store);
}

std::shared_ptr<LocalStore> StoreTranslationCache::Store() const {
  std::lock_guard lock(mutex_);
  return store_;
}

std::optional<std::string> StoreTranslationCache::Find(accounts::Service service,
                                                       services::Direction direction,
                                                       const std::string& sent) {
  const std::shared_ptr<LocalStore> store = Store();
  if (!store)
    return std::nullopt;
  try {
    return store->FindTranslation({ServiceNumber(service), DirectionNumber(direction), sent});
  } catch (...) {
    // Without the cache the piece is simply sent.
    return std::nullopt;
  }
}

void StoreTranslationCache::Keep(accounts::Service service, services::Direction direction,
                                 const std::string& sent, const std::string& translation) {
  const std::shared_ptr<LocalStore> store = Store();
  if (!store)
    return;
  try {
    store->KeepTranslation({ServiceNumber(service), DirectionNumber(direction), sent}, translation);
  } catch (...) {
    // A translation not kept costs the next press a request, nothing more.
  }
}

}  // namespace sorvel::store
