#pragma once
// The main window drawn with Win32: the controls of the main window's table, forwarding its
// messages to the presenter (app/main_presenter.h) and drawing what it is told. Its
// destruction stops every job and waits for its workers before any control goes.

#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/main_presenter.h"
#include "app/main_view.h"

namespace sorvel::win {

class WindowFonts;

class MainWindow final : public app::MainView {
 public:
  // Builds the window as laid out, centred and not yet shown, and runs the start-up steps.
  // With `endsMessageLoop`, closing the window ends the thread's message loop (the program).
  explicit MainWindow(bool endsMessageLoop = false);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been closed.
  HWND Handle() const { return window_; }
  // The control with the given layout name (编辑框1, 按钮6, 标签3, 分组框2, ...), or null.
  HWND Control(std::string_view name) const;
  // The notice over the source box that 修改 shows when the box holds no text; hidden
  // otherwise.
  HWND SourceNotice() const;

  // What the tooltip over 参考五 says at a point of the box's client area: the result the
  // sentence there came from, or nothing.
  std::u16string BestOfOriginAt(POINT inBox) const;
  // The tooltip control over 参考五, made when the mouse first moves over the box (a window
  // that was never pointed at has none).
  HWND BestOfTip() const { return bestOfTip_; }

  // A document named on the command line or dropped on the window.
  void OpenDocumentFile(const std::wstring& path);

  app::MainPresenter& Presenter() { return *presenter_; }
  jobs::Paraphraser& Engine() { return presenter_->Engine(); }
  const services::CredentialStore& Credentials() const { return presenter_->Credentials(); }

  // app::MainView
  std::u16string BoxText(int box) const override;
  void SetBoxText(int box, std::u16string_view text) override;
  void SetControlText(std::string_view name, std::u16string_view text) override;
  void SetCaption(std::u16string_view caption) override;
  void ShowSourceNotice(std::u16string_view notice) override;
  void HideSourceNotice() override;
  void MarkRuns(int box, std::span<const text::SharedRun> runs) override;
  void MarkKeptItems(std::span<const text::SharedRun> runs) override;
  bool CopyBox(int box) override;
  void StartTimer(int timer, std::chrono::milliseconds after) override;
  void ApplyTheme(int style) override;
  void HideFifthResult() override;
  void OpenSettings(app::SettingsReason reason, app::SettingsTarget& target) override;
  void OpenUrl(std::string_view url) override;
  void ShowMessage(std::u16string_view message) override;
  void OpenHistory(app::HistorySource& source) override;
  std::optional<std::u16string> ChooseDocument() override;
  bool AskToStart(std::u16string_view question) override;
  void SetProgress(int done, int all) override;
  void SetSourceReadOnly(bool readOnly) override;
  void WakeForBridge() override;

 private:
  template <typename W>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  // A file dropped on the window (or any control of it): the first one opens as a document.
  void OnDropFiles(HDROP drop);
  void CreateSourceNotice();
  void ApplyDpi(UINT dpi);
  void PlaceGrowingControls(UINT dpi);
  void ShutDown();
  void CreateBestOfTip();
  // The text the tooltip asks for when it is about to show, at the cursor.
  void FillBestOfTip(NMTTDISPINFOW& info);
  static LRESULT CALLBACK FollowBestOfTip(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  // Where workers' wakes are posted: set once, before the presenter and its workers exist,
  // and never written again, unlike window_.
  HWND wakeTarget_ = nullptr;
  const bool endsMessageLoop_;
  std::unique_ptr<WindowFonts> fonts_;
  std::unique_ptr<app::MainPresenter> presenter_;
  bool fifthResult_ = true;
  HWND bestOfTip_ = nullptr;
  // What the tooltip says, or last said: a move onto a sentence from another result shows
  // it anew.
  std::wstring bestOfTipText_;
  HWND sourceNotice_ = nullptr;
  // The boxes' texts as last read (index 1..6), until the box's next change.
  mutable std::array<std::optional<std::u16string>, app::kMainBoxes + 1> boxTexts_;
  // The texts last set on labels and buttons, which nothing else changes.
  std::unordered_map<HWND, std::u16string> controlTexts_;
};

}  // namespace sorvel::win
