#pragma once
// The icon's pixels in its five sizes, generated from data/sorvel.svg while building
// (sorvel_icon_render), so the window gets its icon without decoding an image file.

namespace sorvel::qt {

struct IconPixels {
  int size;                     // width and height in pixels
  const unsigned char* pixels;  // rows without padding
  const unsigned int* colours;  // the colour table of an 8-bit indexed image, else null
  int colourCount;              // with 32-bit pixels (ARGB32 in native order): 0
};

inline constexpr int kIconSizeCount = 5;
// 16 (256 colours), 32, 48, 64 and 128 pixels square.
extern const IconPixels kIconPixels[kIconSizeCount];

}  // namespace sorvel::qt
