#include "win/dpi_scale.h"

namespace sorvel::win {

int Scale(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}

RECT ScaleRect(const RECT& rect, UINT dpi) {
  // Edges are scaled, not sizes, so neighbouring controls stay flush at every DPI.
  return RECT{Scale(rect.left, dpi), Scale(rect.top, dpi), Scale(rect.right, dpi),
              Scale(rect.bottom, dpi)};
}

UINT WindowDpi(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  return dpi != 0 ? dpi : kLayoutDpi;
}

void CentreWindow(HWND window, SIZE outerSize) {
  const UINT dpi = WindowDpi(window);
  CentreWindowPixels(window, SIZE{Scale(static_cast<int>(outerSize.cx), dpi),
                                  Scale(static_cast<int>(outerSize.cy), dpi)});
}

void CentreWindowPixels(HWND window, SIZE outerPixels) {
  const int width = static_cast<int>(outerPixels.cx);
  const int height = static_cast<int>(outerPixels.cy);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
    screen = monitor.rcMonitor;
  const int left = screen.left + (screen.right - screen.left - width) / 2;
  const int top = screen.top + (screen.bottom - screen.top - height) / 2;
  SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace sorvel::win
