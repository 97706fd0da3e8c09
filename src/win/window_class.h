#pragma once
// The window classes of the program's own top-level windows, registered once each.

#include <windows.h>

namespace sorvel::win {

// Registers `className` with `windowProc`, the arrow cursor and the dialog background the first
// time it is asked for; later calls for the same class do nothing.
void RegisterClassOnce(const wchar_t* className, WNDPROC windowProc);

}  // namespace sorvel::win
