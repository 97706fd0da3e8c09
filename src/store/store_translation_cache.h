#pragma once
// The legs' translation cache kept in the local store.

#include <memory>
#include <mutex>

#include "services/common/translation_cache.h"
#include "store/local_store.h"

namespace sorvel::store {

class StoreTranslationCache final : public services::TranslationCache {
 public:
  explicit StoreTranslationCache(std::shared_ptr<LocalStore> store = {})
      : store_(std::move(store)) {}

  // The store to use from now on; none switches the cache off (nothing found, nothing kept).
  void Use(std::shared_ptr<LocalStore> store);

  std::optional<std::string> Find(accounts::Service service, services::Direction direction,
                                  const std::string& sent) override;
  void Keep(accounts::Service service, services::Direction direction, const std::string& sent,
            const std::string& translation) override;

 private:
  std::shared_ptr<LocalStore> Store() const;

  mutable std::mutex mutex_;
  std::shared_ptr<LocalStore> store_;
};

}  // namespace sorvel::store
