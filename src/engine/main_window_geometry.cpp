#include "engine/main_window_geometry.h"

#include <algorithm>

namespace sorvel::engine {
namespace {

constexpr int kBoxLeft = 8;
constexpr LayoutSize kFirstBoxSize{627, 93};
constexpr int kBoxTops[5] = {8, 104, 200, 296, 392};
constexpr int kGroupLeft = 640;
constexpr LayoutSize kGroupSize{70, 75};
constexpr int kGroupTops[5] = {35, 120, 210, 305, 405};
constexpr LayoutRect kFirstSettingsButton{644, 8, 63, 25};

int ExtraWidth(LayoutSize client) {
  return std::max(0, client.width - kMainFirstClient.width);
}

// The extra height above box `index`: the shares of the boxes before it. Each box gets a
// fifth, the rounding spread so that the shares add up to the whole.
int ExtraHeightAbove(int index, LayoutSize client) {
  const int extra = std::max(0, client.height - kMainFirstClient.height);
  return extra * index / 5;
}

}  // namespace

LayoutRect MainBoxPlace(int index, LayoutSize client) {
  const int top = kBoxTops[index] + ExtraHeightAbove(index, client);
  const int height =
      kFirstBoxSize.height + ExtraHeightAbove(index + 1, client) - ExtraHeightAbove(index, client);
  return {kBoxLeft, top, kFirstBoxSize.width + ExtraWidth(client), height};
}

LayoutRect MainGroupPlace(int index, LayoutSize client) {
  return {kGroupLeft + ExtraWidth(client), kGroupTops[index] + ExtraHeightAbove(index, client),
          kGroupSize.width, kGroupSize.height};
}

LayoutRect MainSettingsButtonPlace(LayoutSize client) {
  LayoutRect place = kFirstSettingsButton;
  place.left += ExtraWidth(client);
  return place;
}

}  // namespace sorvel::engine
