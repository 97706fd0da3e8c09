#include "win/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>
#include <utility>

#include "app/box_copy.h"
#include "app/button_commands.h"
#include "app/control_names.h"
#include "app/control_table.h"
#include "app/source_notice_style.h"
#include "app/url_opener.h"
#include "app/window_texts.h"
#include "win/app_resources.h"
#include "win/control_layout.h"
#include "win/copyable_edit.h"
#include "win/dialog_keys.h"
#include "win/dpi_scale.h"
#include "win/fonts.h"
#include "win/history_window.h"
#include "win/run_marks.h"
#include "win/settings_window.h"
#include "win/theme.h"
#include "win/wide_text.h"
#include "win/window_class.h"
#include "win/window_hooks.h"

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
constexpr UINT_PTR kLastPresenterTimer = app::kTypingPauseTimer;
// The notice a child of 编辑框1 shows when 修改 finds nothing to reword.
constexpr int kSourceNoticeId = 501;

HICON LoadAppIcon(int metricX, int metricY, UINT dpi) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SORVEL_APP_ICON),
                                       IMAGE_ICON, GetSystemMetricsForDpi(metricX, dpi),
                                       GetSystemMetricsForDpi(metricY, dpi), LR_DEFAULTCOLOR));
}

// The source box draws the notice that lies over it: dark red on the box's own background.
LRESULT CALLBACK ColourSourceNotice(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC &&
      GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kSourceNoticeId) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(app::kSourceNoticeColour.red, app::kSourceNoticeColour.green,
                         app::kSourceNoticeColour.blue));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  return CallNextProc(&ColourSourceNotice, box, message, wParam, lParam);
}

// The outer size, in the window's pixels, around the first client area at the DPI.
SIZE FirstOuterSize(UINT dpi, bool fifthResult) {
  const app::LayoutSize first = app::MainFirstClient(fifthResult);
  RECT outer{0, 0, Scale(first.width, dpi), Scale(first.height, dpi)};
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, 0, dpi);
  return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace

MainWindow::MainWindow(bool endsMessageLoop) : endsMessageLoop_(endsMessageLoop) {
  RegisterClassOnce(kClassName, &ObjectWindowProc<MainWindow>);
  const SIZE firstOuter = FirstOuterSize(kLayoutDpi, true);
  const std::wstring caption = Wide(app::kProductName);
  CreateWindowExW(0, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  firstOuter.cx, firstOuter.cy, nullptr, nullptr, GetModuleHandleW(nullptr),
                  this);  // WM_NCCREATE sets window_
  if (window_ == nullptr)
    return;
  MarkKeyboardWindow(window_);

  const UINT dpi = WindowDpi(window_);
  CentreWindowPixels(window_, FirstOuterSize(dpi, true));
  // The chapter's progress bar is a common control of its own class.
  const INITCOMMONCONTROLSEX progress{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&progress);
  CreateControls(window_, app::MainControls());
  CreateSourceNotice();
  AttachRunMarks(Control(app::BoxName(app::kSourceBox)), RunMarkStyle::kUnderline);
  for (int box = 2; box <= app::kMainBoxes; ++box)
    AttachRunMarks(Control(app::BoxName(box)));
  // 参考五's tooltip is made when the mouse first comes over the box.
  if (HWND bestOf = Control(app::BoxName(app::kBestOfSentencesBox)))
    HookWindow(bestOf, &FollowBestOfTip);
  ApplyDpi(dpi);
  DragAcceptFiles(window_, TRUE);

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
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == bestOfTip_ && header->code == TTN_GETDISPINFOW) {
        FillBestOfTip(*reinterpret_cast<NMTTDISPINFOW*>(lParam));
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_TIMER:
      if (wParam > kTimerBase && wParam <= kTimerBase + kLastPresenterTimer) {
        KillTimer(window, wParam);
        if (presenter_)
          presenter_->TimerElapsed(static_cast<int>(wParam - kTimerBase));
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case DM_GETDEFID:
      return MAKELRESULT(app::DefaultButton(app::MainControls())->id, DC_HASDEFID);
    case WM_HELP:  // F1, from any control (dialog_keys.cpp)
      if (presenter_)
        presenter_->GuideRequested();
      return TRUE;
    case WM_GETMINMAXINFO: {
      const SIZE smallest = FirstOuterSize(WindowDpi(window), fifthResult_);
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
    case WM_QUERYENDSESSION:
      // Log-off or shut-down may end the program without a WM_DESTROY.
      if (presenter_)
        presenter_->SessionEnding();
      return TRUE;
    case WM_ENDSESSION:
      // The session ends for certain once this returns: the jobs are stopped and what they
      // counted is saved.
      if (wParam != FALSE)
        ShutDown();
      return 0;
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
  // Any change of a box's text, typed or set, reaches the window as EN_CHANGE (set texts
  // too: control_layout.cpp raises it): the text kept for the box is out of date.
  if (code == EN_CHANGE && id > app::kMainBoxId && id <= app::kMainBoxId + app::kMainBoxes)
    boxTexts_[static_cast<std::size_t>(id - app::kMainBoxId)].reset();
  if (!presenter_)
    return;  // the layout is still being built, or the window is going
  if (id > app::kMainBoxId && id <= app::kMainBoxId + app::kMainBoxes) {
    if (code == EN_CHANGE)
      presenter_->BoxChanged(id - app::kMainBoxId);
    return;
  }
  if (code != BN_CLICKED)
    return;
  if (const app::ControlEntry* clicked = app::FindControl(app::MainControls(), id))
    presenter_->ButtonClicked(clicked->name);
}

void MainWindow::OnDropFiles(HDROP drop) {
  std::wstring path;
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  if (length > 0) {
    path.resize(length + 1);
    path.resize(DragQueryFileW(drop, 0, path.data(), length + 1));
  }
  DragFinish(drop);
  if (!path.empty())
    OpenDocumentFile(path);
}

void MainWindow::OpenDocumentFile(const std::wstring& path) {
  if (presenter_)
    presenter_->OpenDocument(std::filesystem::path(path));
}

std::optional<std::u16string> MainWindow::ChooseDocument() {
  std::wstring file(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = L"Word 文档或文本文件 (*.docx;*.txt)\0*.docx;*.txt\0所有文件 (*.*)\0*.*\0";
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = L"打开文档";
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog))
    return std::nullopt;
  file.resize(wcslen(file.c_str()));
  return std::u16string(Utf16View(file));
}

bool MainWindow::AskToStart(std::u16string_view question) {
  // OK is the default button (Enter); Esc and closing the box answer Cancel.
  const std::wstring text(WideView(question));
  const std::wstring caption = Wide(app::kProductName);
  return MessageBoxW(window_, text.c_str(), caption.c_str(),
                     MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1) == IDOK;
}

void MainWindow::SetProgress(int done, int all) {
  HWND bar = Control(app::kProgressBarName);
  const int range = std::max(all, 1);
  SendMessageW(bar, PBM_SETRANGE32, 0, range);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::clamp(done, 0, range)), 0);
}

void MainWindow::SetSourceReadOnly(bool readOnly) {
  SendMessageW(Control(app::BoxName(app::kSourceBox)), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void MainWindow::CreateSourceNotice() {
  // A hidden child of the source box, shown only while the box holds no text: it moves no
  // control, and the box keeps its own drawing off it.
  HWND box = Control(app::BoxName(app::kSourceBox));
  SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | WS_CLIPCHILDREN);
  HookWindow(box, &ColourSourceNotice);
  sourceNotice_ =
      CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, box,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSourceNoticeId)),
                      GetModuleHandleW(nullptr), nullptr);
}

HWND MainWindow::SourceNotice() const {
  return window_ != nullptr ? sourceNotice_ : nullptr;
}

void MainWindow::PlaceGrowingControls(UINT dpi) {
  RECT area{};
  GetClientRect(window_, &area);
  const int layoutDpi = static_cast<int>(kLayoutDpi);
  const app::LayoutSize client{MulDiv(area.right, layoutDpi, static_cast<int>(dpi)),
                               MulDiv(area.bottom, layoutDpi, static_cast<int>(dpi))};
  PlaceControls(window_, app::MainControls(), dpi, [&](const app::ControlEntry& control) {
    return app::MainPlace(control, client, fifthResult_);
  });
}

void MainWindow::ApplyDpi(UINT dpi) {
  PlaceGrowingControls(dpi);
  auto fonts = std::make_unique<WindowFonts>(dpi);
  ApplyFonts(window_, app::MainControls(), *fonts);
  // The notice's line, at the top left of the box's text area.
  if (HWND notice = SourceNotice()) {
    SendMessageW(notice, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->Get(app::FontRole::kGui)),
                 TRUE);
    SetWindowPos(notice, nullptr, Scale(app::kSourceNoticeOffset.left, dpi),
                 Scale(app::kSourceNoticeOffset.top, dpi), Scale(400, dpi), Scale(16, dpi),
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
  // A key in the source asks for the four results, which have not changed: they are read
  // from their boxes once per change.
  if (box < 1 || box > app::kMainBoxes)
    return WindowText(Control(app::BoxName(box)));
  std::optional<std::u16string>& kept = boxTexts_[static_cast<std::size_t>(box)];
  if (!kept)
    kept = WindowText(Control(app::BoxName(box)));
  return *kept;
}

void MainWindow::SetBoxText(int box, std::u16string_view text) {
  if (box >= 1 && box <= app::kMainBoxes)
    boxTexts_[static_cast<std::size_t>(box)].reset();
  // The box's change notification tells the presenter.
  SetText(Control(app::BoxName(box)), BoxForm(text));
}

void MainWindow::SetControlText(std::string_view name, std::u16string_view text) {
  HWND control = Control(name);
  if (control == nullptr)
    return;
  // Unchanged text is not set again, so a label does not flicker on every key press. Only
  // this sets the text of a label or a button, so the text it last set is the one shown; a
  // box's may have been typed since.
  const app::ControlEntry* entry = app::FindControl(app::MainControls(), name);
  const bool typed = entry == nullptr || entry->kind == app::ControlKind::kTextBox;
  if (!typed) {
    const auto shown = controlTexts_.find(control);
    if (shown != controlTexts_.end()) {
      if (shown->second != text) {
        SetText(control, WideView(text));
        shown->second = text;
      }
      return;
    }
  }
  if (WindowText(control) != text)
    SetText(control, WideView(text));
  if (!typed)
    controlTexts_[control] = std::u16string(text);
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
  // Every key in the source asks; the notice is mostly hidden already.
  HWND notice = SourceNotice();
  if (notice != nullptr && IsWindowVisible(notice))
    ShowWindow(notice, SW_HIDE);
}

void MainWindow::MarkRuns(int box, std::span<const text::SharedRun> runs) {
  SetRunMarks(Control(app::BoxName(box)), runs);
}

void MainWindow::MarkKeptItems(std::span<const text::SharedRun> runs) {
  SetRunMarks(Control(app::BoxName(app::kSourceBox)), runs);
}

bool MainWindow::CopyBox(int box) {
  CopyableEdit copying(Control(app::BoxName(box)));
  return app::CopyWholeBox(copying);
}

void MainWindow::StartTimer(int timer, std::chrono::milliseconds after) {
  SetTimer(window_, kTimerBase + static_cast<UINT_PTR>(timer), static_cast<UINT>(after.count()),
           nullptr);
}

void MainWindow::ApplyTheme(int style) {
  win::ApplyTheme(style);
}

void MainWindow::HideFifthResult() {
  fifthResult_ = false;
  for (const app::ControlEntry& control : app::MainControls()) {
    if (app::InFifthResultRow(control))
      ShowWindow(Control(control.name), SW_HIDE);
  }
  const UINT dpi = WindowDpi(window_);
  const SIZE outer = FirstOuterSize(dpi, false);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CentreWindowPixels(window_, outer);
}

void MainWindow::CreateBestOfTip() {
  HWND box = Control(app::BoxName(app::kBestOfSentencesBox));
  // The tooltip class is registered with the tab classes, not the standard ones.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  bestOfTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (bestOfTip_ == nullptr || box == nullptr)
    return;
  // The whole box is one tool whose text is asked for each time it shows.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(box);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(bestOfTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::u16string MainWindow::BestOfOriginAt(POINT inBox) const {
  HWND box = Control(app::BoxName(app::kBestOfSentencesBox));
  if (box == nullptr || !presenter_)
    return {};
  const auto found =
      static_cast<DWORD>(SendMessageW(box, EM_CHARFROMPOS, 0, MAKELPARAM(inBox.x, inBox.y)));
  if (found == 0xFFFFFFFF)
    return {};
  // The index comes in 16 bits: the rest from the first line shown, as no more than 65 535
  // characters can be in view.
  const auto firstLine = static_cast<WPARAM>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
  const auto firstShown = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, firstLine, 0));
  const std::size_t low = LOWORD(found);
  const std::size_t offset = firstShown + ((low - (firstShown & 0xFFFF)) & 0xFFFF);
  return presenter_->BestOfOriginAt(offset);
}

void MainWindow::FillBestOfTip(NMTTDISPINFOW& info) {
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Control(app::BoxName(app::kBestOfSentencesBox)), &cursor);
  const std::u16string origin = BestOfOriginAt(cursor);
  bestOfTipText_.assign(origin.begin(), origin.end());
  // An empty text shows no tooltip.
  info.lpszText = bestOfTipText_.data();
}

LRESULT CALLBACK MainWindow::FollowBestOfTip(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self =
      reinterpret_cast<MainWindow*>(GetWindowLongPtrW(GetAncestor(box, GA_ROOT), GWLP_USERDATA));
  if (message == WM_MOUSEMOVE && self != nullptr) {
    // Onto a sentence from another result the tooltip changes at once; off every sentence it
    // goes.
    if (self->bestOfTip_ == nullptr)
      self->CreateBestOfTip();
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const std::u16string origin = self->BestOfOriginAt(at);
    std::wstring now(origin.begin(), origin.end());
    if (self->bestOfTip_ != nullptr && now != self->bestOfTipText_) {
      self->bestOfTipText_ = std::move(now);
      SendMessageW(self->bestOfTip_, self->bestOfTipText_.empty() ? TTM_POP : TTM_POPUP, 0, 0);
    }
  }
  return CallNextProc(&FollowBestOfTip, box, message, wParam, lParam);
}

void MainWindow::OpenSettings(app::SettingsReason reason, app::SettingsTarget& target) {
  SettingsWindow::Open(window_, target, reason);
}

void MainWindow::OpenUrl(std::string_view url) {
  app::OpenUrl(url, [](std::string_view address) {
    // Whether a browser could be started is not examined.
    const std::wstring wide = Wide(address);
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  });
}

void MainWindow::ShowMessage(std::u16string_view message) {
  const std::wstring text(WideView(message));
  const std::wstring caption = Wide(app::kProductName);
  MessageBoxW(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

void MainWindow::OpenHistory(app::HistorySource& source) {
  HistoryWindow::Open(window_, source);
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
