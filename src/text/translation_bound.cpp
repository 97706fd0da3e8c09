#include "text/translation_bound.h"

namespace sorvel::text {

std::size_t LongestTranslation(std::size_t sourceLength) {
  constexpr std::size_t kPerSourceByte = 16;
  constexpr std::size_t kSlack = 4 * 1024;
  constexpr std::size_t kCeiling = 4 * 1024 * 1024;
  if (sourceLength >= (kCeiling - kSlack) / kPerSourceByte)
    return kCeiling;
  return kPerSourceByte * sourceLength + kSlack;
}

bool FitsSource(std::string_view source, std::string_view translation) {
  return translation.size() <= LongestTranslation(source.size());
}

}  // namespace sorvel::text
