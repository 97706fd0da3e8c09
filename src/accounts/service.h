#pragma once

namespace sorvel::accounts {

// The translation services the legs speak to.
enum class Service { kBaidu, kSogou, kTencent };

}  // namespace sorvel::accounts
