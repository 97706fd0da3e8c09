#include "win/window_class.h"

#include <mutex>
#include <set>
#include <string>

namespace sorvel::win {

void RegisterClassOnce(const wchar_t* className, WNDPROC windowProc) {
  static std::mutex mutex;
  static std::set<std::wstring> registered;
  const std::lock_guard lock(mutex);
  if (registered.contains(className))
    return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className;
  if (RegisterClassExW(&windowClass) != 0)
    registered.insert(className);
}

}  // namespace sorvel::win
