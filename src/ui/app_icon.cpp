#include "ui/app_icon.h"

#include <QPixmap>

namespace sorvel::ui {

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128})
    icon.addFile(QStringLiteral(":/icons/sorvel-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace sorvel::ui
