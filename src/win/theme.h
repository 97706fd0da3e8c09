#pragma once
// The themed look: style numbers 1 to 3 give buttons, group boxes and single-line edit boxes
// the system's visual styles (the program uses 3); any other number switches them off. The
// multi-line boxes, the labels and the frames keep their ordinary look either way.

#include <windows.h>

namespace sorvel::win {

// Sets the style for every window of this thread, and for those created later.
void ApplyTheme(int style);
int CurrentTheme();

// Gives the controls of a newly built window the look in force.
void ThemeControls(HWND window);

}  // namespace sorvel::win
