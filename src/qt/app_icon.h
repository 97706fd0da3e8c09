#pragma once
// The program's icon in its five sizes, rendered from data/sorvel.svg when building.

#include <QIcon>

namespace sorvel::qt {

// 16 x 16 in 256 colours, and 32, 48, 64 and 128 pixels square in 32-bit colour.
QIcon AppIcon();

}  // namespace sorvel::qt
