#pragma once
// Layout pixels are given for 96 DPI; a window scales them by its own DPI.

#include <windows.h>

namespace sorvel::win {

inline constexpr UINT kLayoutDpi = 96;

int Scale(int pixels, UINT dpi);
RECT ScaleRect(const RECT& rect, UINT dpi);

// The window's DPI; the layout DPI when the system cannot tell.
UINT WindowDpi(HWND window);

// Moves and sizes a top-level window to the given outer size in layout pixels, scaled by its
// DPI, centred on the monitor it is on.
void CentreWindow(HWND window, SIZE outerSize);
// The same for an outer size in the window's own pixels.
void CentreWindowPixels(HWND window, SIZE outerPixels);

}  // namespace sorvel::win
