#include "qt/fonts.h"

#include <QApplication>
#include <QStringList>

namespace sorvel::qt {
namespace {

const QString kSongti = QStringLiteral("宋体");

}  // namespace

void SetUpFonts() {
  // SimSun where it is installed, otherwise the closest serif CJK faces Debian ships
  // (fonts-noto-cjk, fonts-arphic-uming), then sans faces as a last resort.
  const QStringList substitutes = {QStringLiteral("SimSun"),
                                   QStringLiteral("NSimSun"),
                                   QStringLiteral("Noto Serif CJK SC"),
                                   QStringLiteral("Source Han Serif SC"),
                                   QStringLiteral("AR PL UMing CN"),
                                   QStringLiteral("AR PL SungtiL GB"),
                                   QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("WenQuanYi Zen Hei"),
                                   QStringLiteral("Droid Sans Fallback")};
  QFont::removeSubstitutions(kSongti);
  QFont::insertSubstitutions(kSongti, substitutes);
  QApplication::setFont(GuiFont());
}

QFont BoxFont() {
  QFont font(kSongti);
  font.setPointSize(9);
  font.setWeight(QFont::Normal);
  return font;
}

QFont GuiFont() {
  return BoxFont();
}

QFont CopyButtonFont() {
  QFont font = GuiFont();
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace sorvel::qt
