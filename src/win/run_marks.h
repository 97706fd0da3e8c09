#pragma once
// The runs a result box still shares with the source, drawn on a standard multi-line edit
// control: after the box has painted itself, its visible lines get the marking colour
// blended onto their background (a pattern blit that ANDs the colour with what is there, so
// black text stays black and the white background turns amber). The text, its undo history,
// the caret, the selection and the input method are the control's own and stay untouched.
//
// The box repaints its marks whenever what it shows moves: scrolling, resizing, typing, a
// change of the selection or of the focus. While the box has the focus its selection keeps
// the selection colours; a selection hidden by a box without the focus does not hide marks.

#include <windows.h>

#include <span>
#include <vector>

#include "text/overlap.h"

namespace sorvel::win {

// The marking colour as Win32 takes it, and the kept items' underline colour.
COLORREF RunMarkColour();
COLORREF KeptItemColour();

// How a box draws its marks: the marking colour behind the text (a result box's shared runs),
// or a light underline below it (the source box's kept items).
enum class RunMarkStyle { kBackground, kUnderline };

// Makes the box able to show marks; it shows none until told. The marks go with the box.
void AttachRunMarks(HWND box, RunMarkStyle style = RunMarkStyle::kBackground);

// Replaces the box's marks: stretches of its text in UTF-16 offsets, disjoint and in order.
// The box repaints only when they changed.
void SetRunMarks(HWND box, std::span<const text::SharedRun> runs);

// The rectangles of the box's client area that its marks cover as the box shows now: the
// visible lines only, one rectangle per line of a run, the focused box's selection left out.
std::vector<RECT> MarkedRects(HWND box);

}  // namespace sorvel::win
