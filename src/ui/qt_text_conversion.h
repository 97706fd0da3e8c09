#pragma once
// Conversions at the Qt boundary: text as it crosses between QString (the boxes and fields,
// '\n' per line break) and the rest of the program (GBK bytes with CR LF per line break).

#include <QString>
#include <string>
#include <string_view>

namespace sorvel::ui {

// GBK with CR LF for every line break; characters GBK lacks become '?'.
std::string BoxTextToGbk(const QString& boxText);

// The box form of a GBK text: CR LF, and a lone CR or LF, each become one line break.
QString GbkToBoxText(std::string_view gbk);

// A GBK text without line-break handling (captions, field texts).
QString GbkToQString(std::string_view gbk);
std::string QStringToGbk(const QString& text);

// The QString's own UTF-16 units, for the core's text functions; valid while it lives.
std::u16string_view Utf16View(const QString& text);

}  // namespace sorvel::ui
