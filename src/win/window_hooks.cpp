#include "win/window_hooks.h"

#include <map>
#include <utility>

namespace sorvel::win {
namespace {

// The procedure behind each hook, by window and hook. Windows live on the thread that made
// them, and so do their hooks.
std::map<std::pair<HWND, WNDPROC>, WNDPROC>& NextProcs() {
  thread_local std::map<std::pair<HWND, WNDPROC>, WNDPROC> next;
  return next;
}

}  // namespace

bool HookWindow(HWND window, WNDPROC hook) {
  if (window == nullptr || NextProcs().contains({window, hook}))
    return false;
  const auto before = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
  if (before == nullptr)
    return false;
  NextProcs()[{window, hook}] = before;
  return true;
}

LRESULT CallNextProc(WNDPROC hook, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = NextProcs().find({window, hook});
  if (found == NextProcs().end())
    return DefWindowProcW(window, message, wParam, lParam);
  const WNDPROC next = found->second;
  if (message == WM_NCDESTROY)
    NextProcs().erase(found);
  return CallWindowProcW(next, window, message, wParam, lParam);
}

}  // namespace sorvel::win
