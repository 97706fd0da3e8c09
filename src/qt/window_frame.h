#pragma once
// Outer window sizes and the client areas inside them.
//
// On Linux the window manager draws the frame, so a window can only ask for its client
// area. The layouts assume a typical fixed frame: 3 pixels on each side and a 22-pixel
// caption bar above the client area, so the client area is the outer size less 6 pixels
// across and 28 pixels down.

#include <QSize>

class QWidget;

namespace sorvel::qt {

inline constexpr int kFrameThickness = 3;
inline constexpr int kCaptionHeight = 22;

constexpr QSize ClientSizeFor(QSize outer) {
  return {outer.width() - 2 * kFrameThickness,
          outer.height() - 2 * kFrameThickness - kCaptionHeight};
}

// Gives the window a fixed client area for the outer size and places its outer frame in
// the middle of the primary screen: left = (screen width - outer width) / 2, and so on.
void FixAndCentre(QWidget& window, QSize outer);

// The same for a window that can grow: it opens with the client area for the outer size,
// which is also its smallest size.
void SizeAndCentre(QWidget& window, QSize outer);

}  // namespace sorvel::qt
