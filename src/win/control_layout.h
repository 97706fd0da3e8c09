#pragma once
// A window's controls as a table: layout name, control id, kind, place in layout pixels and
// text. Controls are created in table order, which is also their tab order. Every control is
// a child of the window itself; one that sits inside a group box gives its place relative to
// that group box, as the layout does, and is placed relative to the window from it.

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>

namespace sorvel::win {

enum class ControlKind {
  kTextBox,        // multi-line box: wraps, vertical scroll bar, Enter is a line break
  kField,          // single-line edit box
  kButton,         // push button
  kDefaultButton,  // the push button that Enter fires
  kGroupBox,
  kCentredLabel,  // one line, centred both ways
  kLeftLabel,     // one line, left-aligned, centred vertically
};

enum class FontRole { kBox, kGui, kCopyButton, kShare };

struct ControlEntry {
  const wchar_t* name;  // the layout name, e.g. L"编辑框1"
  int id;
  ControlKind kind;
  const wchar_t* inside;  // the group box it sits in, or nullptr for the window
  RECT place;             // left, top, right, bottom in layout pixels, relative to `inside`
  const wchar_t* text;
  FontRole font;
};

// The control's place in the window's client area, in layout pixels.
RECT PlaceInWindow(std::span<const ControlEntry> layout, const ControlEntry& control);

// The id of the control with the given layout name.
std::optional<int> ControlId(std::span<const ControlEntry> layout, std::wstring_view name);
const ControlEntry* FindControl(std::span<const ControlEntry> layout, int id);

// Creates every control of the table as a child of `window`, at the window's DPI.
void CreateControls(HWND window, std::span<const ControlEntry> layout);
// Places every control again at the given DPI (after a DPI change).
void PlaceControls(HWND window, std::span<const ControlEntry> layout, UINT dpi);

// Whether the control is a multi-line box, which takes Enter itself.
bool IsTextBox(HWND control);

}  // namespace sorvel::win
