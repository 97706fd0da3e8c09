#include "win/main_window.h"

#include <commctrl.h>

#include <utility>

#include "app/control_table.h"
#include "app/window_texts.h"
#include "win/app_resources.h"
#include "win/control_layout.h"
#include "win/dialog_keys.h"
#include "win/dpi_scale.h"
#include "win/fonts.h"
#include "win/run_marks.h"
#include "win/settings_window.h"
#include "win/theme.h"
#include "win/wide_text.h"

namespace sorvel::win {
namespace {

constexpr wchar_t kClassName[] = L"SorvelMainWindow";
// Posted by a worker (through the bridge) to have its queued box request carried out.
constexpr UINT kBridgeWake = WM_APP + 1;
// A frame that can be resized and maximized; the first size is also the smallest.
constexpr DWORD kStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
// The presenter's timers, by their number: this + the timer.
constexpr UINT_PTR kTimerBase = 10;
// The notice a child of 编辑框1 shows when 修改 finds nothing to reword.
constexpr int kSourceNoticeId = 501;

HICON LoadAppIcon(int metricX, int metricY, UINT dpi) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SORVEL_APP_ICON),
                                       IMAGE_ICON, GetSystemMetricsForDpi(metricX, dpi),
                                       GetSystemMetricsForDpi(metricY, dpi), LR_DEFAULTCOLOR));
}

void RegisterClassOnce(WNDPROC windowProc) {
  static const bool registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// The source box draws the notice that lies over it: dark red on the box's own background.
LRESULT CALLBACK ColourSourceNotice(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_NCDESTROY)
    RemoveWindowSubclass(box, ColourSourceNotice, 0);
  if (message == WM_CTLCOLORSTATIC &&
      GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kSourceNoticeId) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(0xB0, 0x00, 0x00));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

// The outer size, in the window's pixels, around the first client area at the DPI.
SIZE FirstOuterSize(UINT dpi) {
  RECT outer{0, 0, Scale(app::kMainFirstClient.width, dpi),
             Scale(app::kMainFirstClient.height, dpi)};
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, 0, dpi);
  return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace

MainWindow::MainWindow(bool endsMessageLoop) : endsMessageLoop_(endsMessageLoop) {
  RegisterClassOnce(&MainWindow::WindowProc);
  const SIZE firstOuter = FirstOuterSize(kLayoutDpi);
  const std::wstring caption = Wide(app::kProductName);
  CreateWindowExW(0, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  firstOuter.cx, firstOuter.cy, nullptr, nullptr, GetModuleHandleW(nullptr),
                  this);  // WM_NCCREATE sets window_
  if (window_ == nullptr)
    return;
  MarkKeyboardWindow(window_);

  const UINT dpi = WindowDpi(window_);
  CentreWindowPixels(window_, FirstOuterSize(dpi));
  CreateControls(window_, app::MainControls());
  CreateSourceNotice();
  AttachRunMarks(Control(app::BoxName(1)), RunMarkStyle::kUnderline);
  for (int box = 2; box <= 5; ++box)
    AttachRunMarks(Control(app::BoxName(box)));
  ApplyDpi(dpi);

  wakeTarget_ = window_;
  presenter_ = std::make_unique<app::MainPresenter>(*this);
  presenter_->Start();
}

MainWindow::~MainWindow() {
  if (window_ != nullptr)
    DestroyWindow(window_);
  ShutDown();
}

HWND MainWindow::Control(std::string_view name) const {
  return ControlOf(window_, app::MainControls(), name);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* creating =
        static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    creating->window_ = window;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_;
  switch (message) {
    case kBridgeWake:
      if (presenter_)
        presenter_->BridgeWoken();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam > kTimerBase && wParam <= kTimerBase + 5) {
        KillTimer(window, wParam);
        if (presenter_)
          presenter_->TimerElapsed(static_cast<int>(wParam - kTimerBase));
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case DM_GETDEFID:
      return MAKELRESULT(app::kMainButtonId + 1, DC_HASDEFID);  // 修改
    case WM_GETMINMAXINFO: {
      const SIZE smallest = FirstOuterSize(WindowDpi(window));
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{smallest.cx, smallest.cy};
      return 0;
    }
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED)
        PlaceGrowingControls(WindowDpi(window));
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wParam));
      return 0;
    }
    case WM_DESTROY:
      ShutDown();
      if (endsMessageLoop_)
        PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      for (const WPARAM kind : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}}) {
        if (auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0)))
          DestroyIcon(icon);
      }
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void MainWindow::OnCommand(int id, int code) {
  if (!presenter_)
    return;  // the layout is still being built, or the window is going
  if (id > app::kMainBoxId && id <= app::kMainBoxId + 5) {
    if (code == EN_CHANGE)
      presenter_->BoxChanged(id - app::kMainBoxId);
    return;
  }
  if (code != BN_CLICKED)
    return;
  const int button = id - app::kMainButtonId;
  if (button == 1)
    presenter_->ModifyClicked();
  else if (button >= 2 && button <= 5)
    presenter_->CopyClicked(button);  // 按钮2..5 copy 编辑框2..5
  else if (button == 6)
    presenter_->SettingsClicked();
}

void MainWindow::CreateSourceNotice() {
  // A hidden child of the source box, shown only while the box holds no text: it moves no
  // control, and the box keeps its own drawing off it.
  HWND box = Control(app::BoxName(1));
  SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | WS_CLIPCHILDREN);
  SetWindowSubclass(box, ColourSourceNotice, 0, 0);
  CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, box,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSourceNoticeId)),
                  GetModuleHandleW(nullptr), nullptr);
}

HWND MainWindow::SourceNotice() const {
  HWND box = Control(app::BoxName(1));
  return box != nullptr ? GetDlgItem(box, kSourceNoticeId) : nullptr;
}

void MainWindow::PlaceGrowingControls(UINT dpi) {
  RECT area{};
  GetClientRect(window_, &area);
  const int layoutDpi = static_cast<int>(kLayoutDpi);
  const app::LayoutSize client{MulDiv(area.right, layoutDpi, static_cast<int>(dpi)),
                               MulDiv(area.bottom, layoutDpi, static_cast<int>(dpi))};
  PlaceControls(window_, app::MainControls(), dpi,
                [&](const app::ControlEntry& control) { return app::MainPlace(control, client); });
}

void MainWindow::ApplyDpi(UINT dpi) {
  PlaceGrowingControls(dpi);
  auto fonts = std::make_unique<WindowFonts>(dpi);
  ApplyFonts(window_, app::MainControls(), *fonts);
  // The notice's line, at the top left of the box's text area.
  if (HWND notice = SourceNotice()) {
    SendMessageW(notice, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->Get(app::FontRole::kGui)),
                 TRUE);
    SetWindowPos(notice, nullptr, Scale(2, dpi), Scale(2, dpi), Scale(400, dpi), Scale(16, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fonts_ = std::move(fonts);  // the old fonts go once no control uses them

  // The icon in the sizes this DPI asks for; the ones they replace are released.
  const std::pair<WPARAM, HICON> icons[] = {
      {ICON_BIG, LoadAppIcon(SM_CXICON, SM_CYICON, dpi)},
      {ICON_SMALL, LoadAppIcon(SM_CXSMICON, SM_CYSMICON, dpi)}};
  for (const auto& [kind, icon] : icons) {
    const auto old = reinterpret_cast<HICON>(
        SendMessageW(window_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
    if (old != nullptr && old != icon)
      DestroyIcon(old);
  }
}

std::u16string MainWindow::BoxText(int box) const {
  return WindowText(Control(app::BoxName(box)));
}

void MainWindow::SetBoxText(int box, std::u16string_view text) {
  // The box's change notification tells the presenter.
  SetText(Control(app::BoxName(box)), BoxForm(text));
}

void MainWindow::SetControlText(std::string_view name, std::u16string_view text) {
  HWND control = Control(name);
  // Unchanged text is not set again, so a label does not flicker on every key press.
  if (control != nullptr && WindowText(control) != text)
    SetText(control, WideView(text));
}

void MainWindow::SetCaption(std::u16string_view caption) {
  SetText(window_, WideView(caption));
}

void MainWindow::ShowSourceNotice(std::u16string_view notice) {
  HWND label = SourceNotice();
  SetText(label, WideView(notice));
  ShowWindow(label, SW_SHOWNA);
}

void MainWindow::HideSourceNotice() {
  ShowWindow(SourceNotice(), SW_HIDE);
}

void MainWindow::MarkRuns(int box, std::span<const text::SharedRun> runs) {
  SetRunMarks(Control(app::BoxName(box)), runs);
}

void MainWindow::MarkKeptItems(std::span<const text::SharedRun> runs) {
  SetRunMarks(Control(app::BoxName(1)), runs);
}

bool MainWindow::CopyBox(int box) {
  // The whole text selected and copied as the box's own copy command does; then the caret
  // and the selection the user had come back, so no selection is left behind unseen.
  HWND control = Control(app::BoxName(box));
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  SendMessageW(control, EM_SETSEL, 0, -1);
  SendMessageW(control, WM_COPY, 0, 0);
  SendMessageW(control, EM_SETSEL, start, end);
  return GetWindowTextLengthW(control) > 0;
}

void MainWindow::StartTimer(int timer, std::chrono::milliseconds after) {
  SetTimer(window_, kTimerBase + static_cast<UINT_PTR>(timer), static_cast<UINT>(after.count()),
           nullptr);
}

void MainWindow::ApplyTheme(int style) {
  win::ApplyTheme(style);
}

void MainWindow::OpenSettings(app::SettingsReason reason, app::SettingsTarget& target) {
  SettingsWindow::Open(window_, target, reason);
}

void MainWindow::WakeForBridge() {
  // On a worker; the presenter closes the bridge before the window goes.
  PostMessageW(wakeTarget_, kBridgeWake, 0, 0);
}

void MainWindow::ShutDown() {
  if (presenter_)
    presenter_->ShutDown();
}

}  // namespace sorvel::win
