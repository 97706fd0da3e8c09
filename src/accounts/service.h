#pragma once

namespace sorvel::engine {

// The translation services the legs speak to.
enum class Service { kBaidu, kSogou, kTencent };

}  // namespace sorvel::engine
