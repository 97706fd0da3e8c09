#include "qt/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace sorvel::qt {
namespace {

struct Scheme {
  QRgb button;  // face of buttons and of the windows behind them
  QRgb window;
  QRgb highlight;  // selection and focus
  QRgb highlightedText;
};

// Three fixed schemes after the classic blue, olive and silver desktop looks.
constexpr Scheme kSchemes[3] = {
    {0xF4F3EE, 0xECE9D8, 0x316AC5, 0xFFFFFF},  // 1: blue
    {0xF3F3E6, 0xECE9D8, 0x93A070, 0xFFFFFF},  // 2: olive
    {0xF3F3F7, 0xE0DFE3, 0x8E9BB5, 0xFFFFFF},  // 3: silver
};

QPalette SchemePalette(const Scheme& scheme) {
  QPalette palette(QColor::fromRgb(scheme.button), QColor::fromRgb(scheme.window));
  palette.setColor(QPalette::Highlight, QColor::fromRgb(scheme.highlight));
  palette.setColor(QPalette::HighlightedText, QColor::fromRgb(scheme.highlightedText));
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xA0, 0xA0, 0xA0));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xA0, 0xA0, 0xA0));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
  return palette;
}

// The look before the first switch, restored when the theming is switched off.
QString& PlatformStyleName() {
  static QString name;
  return name;
}

int& ThemeInForce() {
  static int style = 0;
  return style;
}

}  // namespace

void ApplyTheme(int style) {
  if (PlatformStyleName().isEmpty())
    PlatformStyleName() = QApplication::style()->name();
  if (style >= 1 && style <= 3) {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SchemePalette(kSchemes[style - 1]));
    ThemeInForce() = style;
    return;
  }
  if (QApplication::style()->name() != PlatformStyleName())
    QApplication::setStyle(QStyleFactory::create(PlatformStyleName()));
  QApplication::setPalette(QPalette());  // no role set: the style's own palette again
  ThemeInForce() = 0;
}

int CurrentTheme() {
  return ThemeInForce();
}

}  // namespace sorvel::qt
