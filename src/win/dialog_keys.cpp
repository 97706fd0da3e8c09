#include "win/dialog_keys.h"

#include <commctrl.h>

#include "win/control_layout.h"

namespace sorvel::win {
namespace {

constexpr wchar_t kMarkProperty[] = L"Sorvel.KeyboardWindow";

bool IsPushButton(HWND control) {
  wchar_t className[16] = {};
  if (GetClassNameW(control, className, 16) == 0 || lstrcmpiW(className, WC_BUTTONW) != 0)
    return false;
  const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void Click(HWND window, HWND button) {
  if (button == nullptr || !IsWindowEnabled(button))
    return;
  const int id = GetDlgCtrlID(button);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

void MarkKeyboardWindow(HWND window) {
  SetPropW(window, kMarkProperty, reinterpret_cast<HANDLE>(1));
}

bool HandleWindowKeys(MSG& message) {
  if (message.hwnd == nullptr)
    return false;
  HWND window = GetAncestor(message.hwnd, GA_ROOT);
  if (window == nullptr || GetPropW(window, kMarkProperty) == nullptr)
    return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && !IsTextBox(message.hwnd)) {
    if (IsPushButton(message.hwnd)) {
      Click(window, message.hwnd);
    } else {
      const LRESULT answer = SendMessageW(window, DM_GETDEFID, 0, 0);
      if (HIWORD(answer) == DC_HASDEFID)
        Click(window, GetDlgItem(window, LOWORD(answer)));
    }
    return true;  // not translated, so no WM_CHAR follows
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_F1) {
    // Sent to the window as Windows sends it for F1, whichever control has the focus.
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = GetDlgCtrlID(message.hwnd);
    help.hItemHandle = message.hwnd;
    GetCursorPos(&help.MousePos);
    SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    return true;
  }
  // Tab, the arrows and the rest of a dialog's keyboard.
  return IsDialogMessageW(window, &message) != FALSE;
}

void DispatchOne(MSG& message) {
  if (HandleWindowKeys(message))
    return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool RunMessagesUntil(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (got < 0)
      return false;
    DispatchOne(message);
  }
  return true;
}

}  // namespace sorvel::win
