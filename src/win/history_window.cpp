#include "win/history_window.h"

#include <algorithm>

#include "app/control_table.h"
#include "app/window_texts.h"
#include "win/dialog_keys.h"
#include "win/dpi_scale.h"
#include "win/fonts.h"
#include "win/theme.h"
#include "win/wide_text.h"
#include "win/window_class.h"

namespace sorvel::win {
namespace {

constexpr wchar_t kClassName[] = L"SorvelHistoryWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// Wide enough for a row of the longest first line and a three-digit share beside a scroll bar.
constexpr SIZE kOuterSize{620, 420};

// The controls' ids; the list window's own, apart from the main window's.
enum : int {
  kSearchLabelId = 901,
  kSearchId,
  kRowsId,
  kStatusId,
  kRestoreId,
  kRemoveId,
  kClearId,
};

struct Child {
  int id;
  const wchar_t* windowClass;
  const char* name;  // the layout name (the window text of a static or button)
  const char* text;
  DWORD style;
  RECT place;  // left, top, width, height in layout pixels
};

const Child kChildren[] = {
    {kSearchLabelId,
     L"STATIC",
     "",
     app::kHistorySearchLabel,
     SS_LEFT | SS_CENTERIMAGE,
     {10, 10, 70, 24}},
    {kSearchId,
     L"EDIT",
     app::kHistorySearchField,
     "",
     ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
     {82, 10, 512, 24}},
    {kRowsId,
     L"LISTBOX",
     app::kHistoryRows,
     "",
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
     {10, 42, 584, 290}},
    {kStatusId, L"STATIC", app::kHistoryStatus, "", SS_LEFT | SS_CENTERIMAGE, {10, 342, 200, 26}},
    {kRestoreId,
     L"BUTTON",
     app::kHistoryRestoreButton,
     app::kHistoryRestore,
     BS_PUSHBUTTON | WS_TABSTOP,
     {310, 342, 80, 26}},
    {kRemoveId,
     L"BUTTON",
     app::kHistoryRemoveButton,
     app::kHistoryRemove,
     BS_PUSHBUTTON | WS_TABSTOP,
     {400, 342, 80, 26}},
    {kClearId,
     L"BUTTON",
     app::kHistoryClearButton,
     app::kHistoryClear,
     BS_PUSHBUTTON | WS_TABSTOP,
     {490, 342, 104, 26}},
};

}  // namespace

void HistoryWindow::Open(HWND owner, app::HistorySource& source) {
  HistoryWindow history(owner, source);
  if (history.window_ == nullptr)
    return;
  if (owner != nullptr)
    EnableWindow(owner, FALSE);
  ShowWindow(history.window_, SW_SHOWNORMAL);
  SetForegroundWindow(history.window_);
  SetFocus(history.search_);
  RunMessagesUntil([&] { return history.window_ == nullptr; });
  if (history.window_ != nullptr)
    history.CloseList();
}

HistoryWindow::HistoryWindow(HWND owner, app::HistorySource& source)
    : owner_(owner), list_(*this, source) {
  RegisterClassOnce(kClassName, &ObjectWindowProc<HistoryWindow>);
  const std::wstring caption = Wide(app::kHistoryCaption);
  CreateWindowExW(0, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  kOuterSize.cx, kOuterSize.cy, owner, nullptr, GetModuleHandleW(nullptr),
                  this);  // WM_NCCREATE sets window_
  if (window_ == nullptr)
    return;
  MarkKeyboardWindow(window_);
  CentreWindow(window_, kOuterSize);
  CreateControls();
  ThemeControls(window_);
  list_.Open();
}

HistoryWindow::~HistoryWindow() {
  if (window_ != nullptr)
    CloseList();
}

void HistoryWindow::CreateControls() {
  const UINT dpi = WindowDpi(window_);
  fonts_ = std::make_unique<WindowFonts>(dpi);
  for (const Child& child : kChildren) {
    const std::wstring text = Wide(*child.text != '\0' ? child.text : child.name);
    HWND control = CreateWindowExW(
        0, child.windowClass, child.windowClass == std::wstring_view(L"EDIT") ? L"" : text.c_str(),
        WS_CHILD | WS_VISIBLE | child.style, Scale(child.place.left, dpi),
        Scale(child.place.top, dpi), Scale(child.place.right, dpi), Scale(child.place.bottom, dpi),
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(child.id)), GetModuleHandleW(nullptr),
        nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->Get(app::FontRole::kGui)),
                 TRUE);
    if (child.id == kSearchId)
      search_ = control;
    else if (child.id == kRowsId)
      rows_ = control;
    else if (child.id == kStatusId)
      status_ = control;
  }
  SetText(status_, L"");
}

HistoryWindow* HistoryWindow::FromHandle(HWND window) {
  wchar_t className[64] = {};
  if (window == nullptr || GetClassNameW(window, className, 64) == 0 ||
      std::wstring_view(className) != kClassName)
    return nullptr;
  return reinterpret_cast<HistoryWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND HistoryWindow::Control(std::string_view name) const {
  for (const Child& child : kChildren) {
    if (name == child.name)
      return GetDlgItem(window_, child.id);
  }
  return nullptr;
}

LRESULT HistoryWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == kSearchId && code == EN_CHANGE)
        list_.SearchChanged(WindowText(search_));
      else if (id == kRowsId && code == LBN_DBLCLK)
        list_.RestoreClicked(SelectedRow());
      else if (code == BN_CLICKED && id == kRestoreId)
        list_.RestoreClicked(SelectedRow());
      else if (code == BN_CLICKED && id == kRemoveId)
        list_.RemoveClicked(SelectedRow());
      else if (code == BN_CLICKED && id == kClearId)
        list_.ClearClicked();
      return 0;
    }
    case DM_GETDEFID:
      return MAKELRESULT(kRestoreId, DC_HASDEFID);
    case WM_CLOSE:
      CloseList();  // Esc, the close box and the system menu: nothing changes
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void HistoryWindow::ShowRows(const std::vector<std::u16string>& rows) {
  // The selection stays at the same place in the list, as far as the list still reaches.
  const int selected = SelectedRow();
  SendMessageW(rows_, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& row : rows) {
    const std::wstring wide(WideView(row));
    SendMessageW(rows_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  if (!rows.empty()) {
    const int row = std::clamp(selected, 0, static_cast<int>(rows.size()) - 1);
    SendMessageW(rows_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
}

void HistoryWindow::ShowStatus(std::u16string_view status) {
  SetText(status_, WideView(status));
}

bool HistoryWindow::ConfirmClear() {
  const std::wstring question = Wide(app::kHistoryClearQuestion);
  const std::wstring caption = Wide(app::kHistoryClear);
  return MessageBoxW(window_, question.c_str(), caption.c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void HistoryWindow::CloseList() {
  if (window_ == nullptr)
    return;
  // The owner takes input again before this window goes, so the focus returns to it.
  if (owner_ != nullptr)
    EnableWindow(owner_, TRUE);
  DestroyWindow(window_);
}

int HistoryWindow::SelectedRow() const {
  const LRESULT row = SendMessageW(rows_, LB_GETCURSEL, 0, 0);
  return row == LB_ERR ? -1 : static_cast<int>(row);
}

}  // namespace sorvel::win
