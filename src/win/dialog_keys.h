#pragma once
// The keyboard of the program's windows, which are plain windows rather than dialogs: Esc
// closes the window whichever control has the focus; Enter goes to a multi-line box as a
// line break, clicks a focused push button, and fires the window's default button (the id
// its DM_GETDEFID answer gives) everywhere else; Tab and the arrows move the focus as in a
// dialog; F1 sends the window WM_HELP.

#include <windows.h>

#include <functional>

namespace sorvel::win {

// Marks a top-level window as one whose keyboard is handled here. It answers DM_GETDEFID
// with its default button.
void MarkKeyboardWindow(HWND window);

// True when the message was a key of a marked window and has been handled.
bool HandleWindowKeys(MSG& message);

// One message through the key handling, then translated and dispatched.
void DispatchOne(MSG& message);

// Runs the thread's message loop until `done` holds after a message, or WM_QUIT arrives
// (then posted again for the outer loop, and false is returned).
bool RunMessagesUntil(const std::function<bool()>& done);

}  // namespace sorvel::win
