#include "win/theme.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "win/control_layout.h"

namespace sorvel::win {
namespace {

int themeInForce = 0;  // UI thread only

bool TakesTheme(HWND control) {
  wchar_t className[16] = {};
  if (GetClassNameW(control, className, 16) == 0)
    return false;
  if (lstrcmpiW(className, WC_BUTTONW) == 0)
    return true;
  return lstrcmpiW(className, WC_EDITW) == 0 && !IsTextBox(control);
}

BOOL CALLBACK ThemeOne(HWND control, LPARAM /*unused*/) {
  if (!TakesTheme(control))
    return TRUE;
  if (themeInForce >= 1 && themeInForce <= 3)
    SetWindowTheme(control, nullptr, nullptr);  // the visual styles of the manifest
  else
    SetWindowTheme(control, L"", L"");  // no theme: the classic look
  return TRUE;
}

BOOL CALLBACK ThemeWindow(HWND window, LPARAM /*unused*/) {
  ThemeControls(window);
  return TRUE;
}

}  // namespace

void ApplyTheme(int style) {
  themeInForce = (style >= 1 && style <= 3) ? style : 0;
  EnumThreadWindows(GetCurrentThreadId(), ThemeWindow, 0);
}

int CurrentTheme() {
  return themeInForce;
}

void ThemeControls(HWND window) {
  EnumChildWindows(window, ThemeOne, 0);
}

}  // namespace sorvel::win
