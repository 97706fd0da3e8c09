#pragma once
// A window procedure put in front of a control's own, as a plain window procedure rather than
// a common-controls subclass: under Wine a subclass looks its data up in a window property on
// every message it passes, a round trip to the Wine server each time, and a text box gets
// many messages per key.

#include <windows.h>

namespace sorvel::win {

// Puts `hook` in front of the window's current procedure; false when the window would not
// take it. A window takes each hook once.
bool HookWindow(HWND window, WNDPROC hook);

// Hands a message on to the procedure that `hook` was put in front of. After WM_NCDESTROY
// the hook is forgotten.
LRESULT CallNextProc(WNDPROC hook, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace sorvel::win
