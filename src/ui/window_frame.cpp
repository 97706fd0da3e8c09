#include "ui/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sorvel::ui {

void FixAndCentre(QWidget& window, QSize outer) {
  window.setFixedSize(ClientSizeFor(outer));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect area = screen->geometry();
  // move() places the outer frame of a top-level window.
  window.move(area.x() + (area.width() - outer.width()) / 2,
              area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace sorvel::ui
