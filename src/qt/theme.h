#pragma once
// The themed look of buttons, group boxes and single-line edit boxes, for every window of
// the program, those already open and those opened later.

namespace sorvel::qt {

// Style 1, 2 or 3 selects Qt's Fusion style with one of three fixed colour schemes; any
// other number switches the themed look off and restores the platform's own. The program
// uses 3.
void ApplyTheme(int style);

// The style number in force: 0 when the themed look is off.
int CurrentTheme();

}  // namespace sorvel::qt
