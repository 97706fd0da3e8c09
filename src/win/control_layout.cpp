#include "win/control_layout.h"

#include <commctrl.h>

#include "win/dpi_scale.h"
#include "win/wide_text.h"
#include "win/window_hooks.h"

namespace sorvel::win {
namespace {

// A multi-line edit control does not notify its parent when its whole text is replaced
// (WM_SETTEXT), only when it is edited; the boxes raise the change notification for both,
// so their counters follow every change.
LRESULT CALLBACK NotifyReplacedText(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallNextProc(&NotifyReplacedText, box, message, wParam, lParam);
  if (message == WM_SETTEXT && result != FALSE) {
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_CHANGE),
                 reinterpret_cast<LPARAM>(box));
  }
  return result;
}

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

WindowKind KindOf(app::ControlKind kind) {
  using app::ControlKind;
  switch (kind) {
    case ControlKind::kTextBox:
      // No horizontal scrolling, so long lines wrap at the box's width; no length limit is
      // set afterwards (EM_SETLIMITTEXT 0).
      return {WC_EDITW,
              WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT,
              WS_EX_CLIENTEDGE};
    case ControlKind::kField:
      return {WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
    case ControlKind::kSecretField:
      return {WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT | ES_PASSWORD, WS_EX_CLIENTEDGE};
    case ControlKind::kButton:
      return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0};
    case ControlKind::kDefaultButton:
      return {WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER, 0};
    case ControlKind::kGroupBox:
      return {WC_BUTTONW, BS_GROUPBOX, 0};
    case ControlKind::kCentredLabel:
      return {WC_STATICW, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::kLeftLabel:
      return {WC_STATICW, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::kChoice:
      return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case ControlKind::kCheckBox:
    case ControlKind::kRevealToggle:
      return {WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ControlKind::kProgressBar:
      return {PROGRESS_CLASSW, 0, 0};
  }
  return {WC_STATICW, 0, 0};
}

RECT ToRect(const app::LayoutRect& place) {
  return RECT{place.left, place.top, place.left + place.width, place.top + place.height};
}

}  // namespace

void CreateControls(HWND window, app::ControlTable table) {
  const UINT dpi = WindowDpi(window);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const app::ControlEntry& control : table) {
    const WindowKind kind = KindOf(control.kind);
    const RECT place = ScaleRect(ToRect(app::PlaceInWindow(table, control)), dpi);
    const std::wstring text = control.kind == app::ControlKind::kTextBox
                                  ? BoxForm(Utf16View(Wide(control.text)))
                                  : Wide(control.text);
    // A drop-down list's height is that of its open list; the table gives its closed size.
    const int height =
        (place.bottom - place.top) * (control.kind == app::ControlKind::kChoice ? 8 : 1);
    HWND created = CreateWindowExW(
        kind.exStyle, kind.className,
        control.kind == app::ControlKind::kChoice ? L"" : text.c_str(),
        WS_CHILD | WS_VISIBLE | kind.style, place.left, place.top, place.right - place.left, height,
        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    if (created != nullptr && control.kind == app::ControlKind::kChoice) {
      for (const std::string_view item : app::ChoiceItems(control)) {
        const std::wstring wide = Wide(item);
        SendMessageW(created, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
      }
      SendMessageW(created, CB_SETCURSEL, 0, 0);
    }
    if (created != nullptr && control.kind == app::ControlKind::kTextBox) {
      SendMessageW(created, EM_SETLIMITTEXT, 0, 0);
      HookWindow(created, &NotifyReplacedText);
    }
  }
}

void PlaceControls(HWND window, app::ControlTable table, UINT dpi, const PlaceOf& placeOf) {
  for (const app::ControlEntry& control : table) {
    const RECT place = ScaleRect(ToRect(placeOf(control)), dpi);
    const int height =
        (place.bottom - place.top) * (control.kind == app::ControlKind::kChoice ? 8 : 1);
    SetWindowPos(GetDlgItem(window, control.id), nullptr, place.left, place.top,
                 place.right - place.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND ControlOf(HWND window, app::ControlTable table, std::string_view name) {
  const std::optional<int> id = app::ControlId(table, name);
  return (window != nullptr && id) ? GetDlgItem(window, *id) : nullptr;
}

bool IsTextBox(HWND control) {
  wchar_t className[16] = {};
  if (GetClassNameW(control, className, 16) == 0)
    return false;
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  return lstrcmpiW(className, WC_EDITW) == 0 && (style & ES_MULTILINE) != 0;
}

}  // namespace sorvel::win
