#pragma once
// Which service the three pipelines beside Baidu's own use: the Sogou web endpoint (the
// default, no key needed) or Tencent Cloud machine translation with the user's key pair.

#include <string>

#include "services/common/credentials.h"

namespace sorvel::services {

enum class SecondService { kSogou, kTencent };

// The Tencent Cloud API key pair.
struct TencentCredentials {
  std::string secretId;
  std::string secretKey;
  bool Complete() const { return !secretId.empty() && !secretKey.empty(); }
};

// The choice and the Tencent keys, replaced together when the settings are saved. A job reads
// the service once, when it starts; a Tencent leg reads the keys when it builds its requests,
// so a save takes effect at once.
struct SecondServiceChoice {
  SecondService service = SecondService::kSogou;
  TencentCredentials tencent;
};

using SecondServiceStore = LockedValue<SecondServiceChoice>;

}  // namespace sorvel::services
