#include "store/store_translation_cache.h"

namespace sorvel::store {
namespace {

// The numbers the store keeps: fixed for good, whatever the enums' order becomes.
int ServiceNumber(engine::Service service) {
  switch (service) {
    case engine::Service::kBaidu:
      return 1;
    case engine::Service::kSogou:
      return 2;
    case engine::Service::kTencent:
      break;
  }
  return 3;
}

int DirectionNumber(engine::Direction direction) {
  return direction == engine::Direction::ChineseToEnglish ? 1 : 2;
}

}  // namespace

std::optional<std::string> StoreTranslationCache::Find(engine::Service service,
                                                       engine::Direction direction,
                                                       const std::string& sent) {
  try {
    return store_->FindTranslation({ServiceNumber(service), DirectionNumber(direction), sent});
  } catch (...) {
    // Without the cache the piece is simply sent.
    return std::nullopt;
  }
}

void StoreTranslationCache::Keep(engine::Service service, engine::Direction direction,
                                 const std::string& sent, const std::string& translation) {
  try {
    store_->KeepTranslation({ServiceNumber(service), DirectionNumber(direction), sent},
                            translation);
  } catch (...) {
    // A translation not kept costs the next press a request, nothing more.
  }
}

}  // namespace sorvel::store
