#include "ui/main_layout.h"

#include <QWidget>
#include <algorithm>

#include "ui/window_frame.h"

namespace sorvel::ui {
namespace {

constexpr QSize kFirstClient = ClientSizeFor(kMainOuterSize);
constexpr int kBoxLeft = 8;
constexpr QSize kFirstBoxSize(627, 93);
constexpr int kBoxTops[5] = {8, 104, 200, 296, 392};
constexpr int kGroupLeft = 640;
constexpr QSize kGroupSize(70, 75);
constexpr int kGroupTops[5] = {35, 120, 210, 305, 405};
constexpr QRect kFirstSettingsButton(644, 8, 63, 25);

int ExtraWidth(QSize client) {
  return std::max(0, client.width() - kFirstClient.width());
}

// The extra height above box `index`: the shares of the boxes before it. Each box gets a
// fifth, the rounding spread so that the shares add up to the whole.
int ExtraHeightAbove(int index, QSize client) {
  const int extra = std::max(0, client.height() - kFirstClient.height());
  return extra * index / 5;
}

}  // namespace

QRect BoxGeometry(int index, QSize client) {
  const int top = kBoxTops[index] + ExtraHeightAbove(index, client);
  const int height = kFirstBoxSize.height() + ExtraHeightAbove(index + 1, client) -
                     ExtraHeightAbove(index, client);
  return {kBoxLeft, top, kFirstBoxSize.width() + ExtraWidth(client), height};
}

QRect GroupGeometry(int index, QSize client) {
  return {
      QPoint(kGroupLeft + ExtraWidth(client), kGroupTops[index] + ExtraHeightAbove(index, client)),
      kGroupSize};
}

QRect SettingsButtonGeometry(QSize client) {
  return kFirstSettingsButton.translated(ExtraWidth(client), 0);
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
