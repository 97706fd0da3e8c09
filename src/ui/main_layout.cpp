#include "ui/main_layout.h"

#include <QWidget>

#include "engine/main_window_geometry.h"
#include "ui/window_frame.h"

namespace sorvel::ui {
namespace {

static_assert(ClientSizeFor(kMainOuterSize) ==
              QSize(engine::kMainFirstClient.width, engine::kMainFirstClient.height));

engine::LayoutSize ToLayout(QSize size) {
  return {size.width(), size.height()};
}

QRect ToQRect(const engine::LayoutRect& place) {
  return {place.left, place.top, place.width, place.height};
}

}  // namespace

QRect BoxGeometry(int index, QSize client) {
  return ToQRect(engine::MainBoxPlace(index, ToLayout(client)));
}

QRect GroupGeometry(int index, QSize client) {
  return ToQRect(engine::MainGroupPlace(index, ToLayout(client)));
}

QRect SettingsButtonGeometry(QSize client) {
  return ToQRect(engine::MainSettingsButtonPlace(ToLayout(client)));
}

void PlaceMainControls(const MainControls& controls, QSize client) {
  for (std::size_t i = 0; i < controls.boxes.size(); ++i) {
    const int index = static_cast<int>(i);
    if (controls.boxes[i] != nullptr)
      controls.boxes[i]->setGeometry(BoxGeometry(index, client));
    if (controls.groups[i] != nullptr)
      controls.groups[i]->setGeometry(GroupGeometry(index, client));
  }
  if (controls.settingsButton != nullptr)
    controls.settingsButton->setGeometry(SettingsButtonGeometry(client));
}

}  // namespace sorvel::ui
