#pragma once
// Where the main window's controls stand for a given client size. At the first size
// (ClientSizeFor(kMainOuterSize)), which is also the smallest, everything stands where the
// fixed layout put it. Extra width goes to the five boxes; extra height is shared evenly by
// them; each group box and 参数设置 keep their place beside their box, to its right, at the
// same height relative to the box's top.

#include <QRect>
#include <QSize>
#include <array>

class QWidget;

namespace sorvel::ui {

inline constexpr QSize kMainOuterSize(721, 518);

// Box `index` (0 for 编辑框1 .. 4 for 编辑框5) and its group box (分组框index+1).
QRect BoxGeometry(int index, QSize client);
QRect GroupGeometry(int index, QSize client);
// 参数设置 (按钮6), beside the source box above its group box.
QRect SettingsButtonGeometry(QSize client);

struct MainControls {
  std::array<QWidget*, 5> boxes{};
  std::array<QWidget*, 5> groups{};
  QWidget* settingsButton = nullptr;
};

// Moves and sizes the controls for the client size.
void PlaceMainControls(const MainControls& controls, QSize client);

}  // namespace sorvel::ui
