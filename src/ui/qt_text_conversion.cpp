#include "ui/qt_text_conversion.h"

#include "text/encoding.h"

namespace sorvel::ui {

std::string BoxTextToGbk(const QString& boxText) {
  QString text = boxText;
  text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
  return QStringToGbk(text);
}

QString GbkToBoxText(std::string_view gbk) {
  QString text = GbkToQString(gbk);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar(u'\r'), QChar(u'\n'));
  return text;
}

QString GbkToQString(std::string_view gbk) {
  return QString::fromStdU16String(text::GbkToUtf16(gbk));
}

std::string QStringToGbk(const QString& text) {
  return text::Utf16ToGbk(Utf16View(text));
}

std::u16string_view Utf16View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace sorvel::ui
