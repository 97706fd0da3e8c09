#pragma once
// The translations the services gave, kept so that a leg that would send the same text again
// sends nothing: no request, no characters counted, no pace spent. The legs see it only
// through this interface; the program's store implements it.

#include <optional>
#include <string>

#include "accounts/service.h"
#include "services/common/direction.h"

namespace sorvel::services {

class TranslationCache {
 public:
  virtual ~TranslationCache() = default;
  // The kept translation of exactly `sent` (stand-ins included) by the service in the
  // direction, while it is recent enough to use; nullopt otherwise. Called on a worker.
  virtual std::optional<std::string> Find(accounts::Service service, Direction direction,
                                          const std::string& sent) = 0;
  // Keeps a translation the service gave for `sent`. Never a failure, a refusal or a notice.
  virtual void Keep(accounts::Service service, Direction direction, const std::string& sent,
                    const std::string& translation) = 0;
};

}  // namespace sorvel::services
