/*
 * Builds the program's icon from the static pixel data in icon_pixels.h, adding one pixmap per
 * size to a single QIcon.
 */
#include "qt/app_icon.h"

#include <QImage>
#include <QList>
#include <QPixmap>

#include "qt/icon_pixels.h"

namespace sorvel::qt {

QIcon AppIcon() {
  QIcon icon;
  for (const IconPixels& entry : kIconPixels) {
    // An entry with a colour table is 8-bit indexed, one byte per pixel; any other is ARGB32. The
    // row stride is therefore size or size × 4, for example 16 or 128 bytes for the 32-pixel
    // entry.
    const bool indexed = entry.colours != nullptr;
    // Wraps the static pixels; QPixmap::fromImage copies them.
    QImage image(entry.pixels, entry.size, entry.size, entry.size * (indexed ? 1 : 4),
                 indexed ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    if (indexed)
      image.setColorTable(QList<QRgb>(entry.colours, entry.colours + entry.colourCount));
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace sorvel::qt
