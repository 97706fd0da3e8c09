/*
 * Turns an outer size into a client size and centres the outer frame on the primary screen:
 * 800×600 on a 1920×1080 screen at 0,0 gives a 794×572 client and a frame at 560,240.
 */
#include "qt/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sorvel::qt {

namespace {

void Centre(QWidget& window, QSize outer) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the window stays where it is.
  if (screen == nullptr)
    return;
  const QRect area = screen->geometry();
  // move() places the outer frame of a top-level window.
  window.move(area.x() + (area.width() - outer.width()) / 2,
              area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace

void FixAndCentre(QWidget& window, QSize outer) {
  window.setFixedSize(ClientSizeFor(outer));
  Centre(window, outer);
}

void SizeAndCentre(QWidget& window, QSize outer) {
  window.setMinimumSize(ClientSizeFor(outer));
  window.resize(ClientSizeFor(outer));
  Centre(window, outer);
}

}  // namespace sorvel::qt
