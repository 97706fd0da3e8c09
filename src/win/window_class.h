#pragma once
// The window classes of the program's own top-level windows, registered once each.

#include <windows.h>

namespace sorvel::win {

// Registers `className` with `windowProc`, the arrow cursor and the dialog background the first
// time it is asked for; later calls for the same class do nothing.
void RegisterClassOnce(const wchar_t* className, WNDPROC windowProc);

// The window procedure of a class whose windows are objects of `Window`, each passed as the
// last argument of CreateWindowExW: from WM_NCCREATE on, the object keeps its handle in
// `window_` and takes every message in its OnMessage. A class befriends it:
//   template <typename W> friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
template <typename Window>
LRESULT CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* creating =
        static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    creating->window_ = window;
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

}  // namespace sorvel::win
