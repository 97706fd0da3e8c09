#include "win/settings_window.h"

#include <shellapi.h>

#include "app/button_commands.h"
#include "app/control_names.h"
#include "app/url_opener.h"
#include "app/window_texts.h"
#include "win/control_layout.h"
#include "win/dialog_keys.h"
#include "win/dpi_scale.h"
#include "win/fonts.h"
#include "win/theme.h"
#include "win/wide_text.h"
#include "win/window_class.h"

namespace sorvel::win {
namespace {

constexpr wchar_t kClassName[] = L"SorvelSettingsWindow";
// What a hidden secret shows for each character: a dot (U+25CF), as the common controls'
// password style draws it.
constexpr WPARAM kSecretDot = 0x25CF;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

}  // namespace

void SettingsWindow::Open(HWND owner, app::SettingsTarget& target, app::SettingsReason reason) {
  SettingsWindow settings(owner, target, reason);
  if (settings.window_ == nullptr)
    return;
  if (owner != nullptr)
    EnableWindow(owner, FALSE);
  ShowWindow(settings.window_, SW_SHOWNORMAL);
  SetForegroundWindow(settings.window_);
  SetFocus(settings.Control(app::settings_controls::kTitleField));
  RunMessagesUntil([&] { return settings.window_ == nullptr; });
  // A WM_QUIT ended the loop early: the window goes now.
  if (settings.window_ != nullptr)
    settings.Close();
}

SettingsWindow::SettingsWindow(HWND owner, app::SettingsTarget& target, app::SettingsReason reason)
    : owner_(owner), table_(app::SettingsControls(reason)), form_(*this, target) {
  const app::LayoutSize outer = app::SettingsOuterSize(reason);
  const SIZE outerSize{outer.width, outer.height};
  RegisterClassOnce(kClassName, &ObjectWindowProc<SettingsWindow>);
  // Owned by the main window, so it stays above it, with a taskbar button of its own.
  const std::wstring caption = Wide(app::kSettingsCaption);
  CreateWindowExW(WS_EX_APPWINDOW, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, outerSize.cx, outerSize.cy, owner, nullptr,
                  GetModuleHandleW(nullptr), this);  // WM_NCCREATE sets window_
  if (window_ == nullptr)
    return;
  MarkKeyboardWindow(window_);
  CentreWindow(window_, outerSize);
  CreateControls(window_, table_);
  fonts_ = std::make_unique<WindowFonts>(WindowDpi(window_));
  ApplyFonts(window_, table_, *fonts_);
  ThemeControls(window_);
  form_.Load();
}

SettingsWindow::~SettingsWindow() {
  if (window_ != nullptr)
    Close();
}

HWND SettingsWindow::Control(std::string_view name) const {
  return ControlOf(window_, table_, name);
}

LRESULT SettingsWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_;
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        if (const app::ControlEntry* clicked = app::FindControl(table_, LOWORD(wParam)))
          form_.ButtonClicked(clicked->name);
      }
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(app::DefaultButton(table_)->id, DC_HASDEFID);
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      PlaceControls(window, table_, HIWORD(wParam), [this](const app::ControlEntry& control) {
        return app::PlaceInWindow(table_, control);
      });
      auto fonts = std::make_unique<WindowFonts>(HIWORD(wParam));
      ApplyFonts(window, table_, *fonts);
      fonts_ = std::move(fonts);
      return 0;
    }
    case WM_HELP:
      // F1 opens the guide from the main window only; left alone, the request would reach
      // the owner.
      return TRUE;
    case WM_CLOSE:
      Close();  // Esc, the close box and the system menu: nothing is saved
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

std::u16string SettingsWindow::FieldText(std::string_view name) const {
  return WindowText(Control(name));
}

void SettingsWindow::SetFieldText(std::string_view name, std::u16string_view text) {
  SetText(Control(name), WideView(text));
}

int SettingsWindow::Choice(std::string_view name) const {
  const LRESULT item = SendMessageW(Control(name), CB_GETCURSEL, 0, 0);
  return item == CB_ERR ? 0 : static_cast<int>(item);
}

void SettingsWindow::SetChoice(std::string_view name, int item) {
  SendMessageW(Control(name), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

bool SettingsWindow::Checked(std::string_view name) const {
  return SendMessageW(Control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SettingsWindow::SetChecked(std::string_view name, bool checked) {
  SendMessageW(Control(name), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SettingsWindow::ShowSecret(std::string_view field, bool shown) {
  HWND edit = Control(field);
  SendMessageW(edit, EM_SETPASSWORDCHAR, shown ? 0 : kSecretDot, 0);
  InvalidateRect(edit, nullptr, TRUE);
}

void SettingsWindow::ShowWarning(std::u16string_view message) {
  const std::wstring text(WideView(message));
  const std::wstring caption = Wide(app::kSettingsCaption);
  MessageBoxW(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void SettingsWindow::ShowInformation(std::u16string_view message) {
  const std::wstring text(WideView(message));
  const std::wstring caption = Wide(app::kSettingsCaption);
  MessageBoxW(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

bool SettingsWindow::AskYesNo(std::u16string_view question) {
  const std::wstring text(WideView(question));
  const std::wstring caption = Wide(app::kSettingsCaption);
  return MessageBoxW(window_, text.c_str(), caption.c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void SettingsWindow::OpenUrl(std::string_view url) {
  app::OpenUrl(url, [](std::string_view address) {
    // Whether a browser could be started is not examined.
    const std::wstring wide = Wide(address);
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  });
}

void SettingsWindow::Close() {
  // The owner is enabled before the window goes, so that it, not another program, becomes
  // the active window.
  if (owner_ != nullptr)
    EnableWindow(owner_, TRUE);
  if (window_ != nullptr)
    DestroyWindow(window_);
}

}  // namespace sorvel::win
