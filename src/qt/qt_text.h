#pragma once
// Text as it crosses between Qt and the rest of the program: both speak UTF-16, so these
// only change the container.

#include <QString>
#include <string>
#include <string_view>

namespace sorvel::qt {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToUtf16(const QString& text) {
  return text.toStdU16String();
}

// A fixed UTF-8 text of the program's tables.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace sorvel::qt
