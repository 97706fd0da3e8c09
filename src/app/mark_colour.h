#pragma once
// The background of the runs a result box still shares with the source, the same in both
// windows: a light amber that keeps black text legible on the white boxes and differs from
// the selection colours.

namespace sorvel::app {

struct MarkColour {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

inline constexpr MarkColour kOverlapMarkColour{0xFF, 0xDE, 0x8A};

// The light underline of the kept items in the source box: a soft blue, far from the amber.
inline constexpr MarkColour kKeptItemColour{0x5B, 0x9B, 0xE0};

}  // namespace sorvel::app
