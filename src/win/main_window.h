#pragma once
// The main window: the source box 编辑框1, the result boxes 编辑框2..5 with their live
// character counters and overlap shares, the copy buttons, 修改 and 参数设置. It owns the engine
// and is the engine's way into the boxes; its destruction stops every job and waits for its
// workers.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/box_access.h"
#include "engine/box_bridge.h"
#include "engine/credentials.h"
#include "engine/paraphraser.h"

namespace sorvel::win {

class OverlapShares;
class WindowFonts;

class MainWindow {
 public:
  // Builds the window as laid out, centred and not yet shown, and runs the start-up steps:
  // themed look 3, the stored settings, the caption and the first count of 标签1. With
  // `endsMessageLoop`, closing the window ends the thread's message loop (the program).
  explicit MainWindow(bool endsMessageLoop = false);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been closed.
  HWND Handle() const { return window_; }
  // The control with the given layout name (编辑框1, 按钮6, 标签3, 分组框2, ...), or null.
  HWND Control(std::wstring_view name) const;
  // The notice over the source box that 修改 shows when the box holds no text; hidden
  // otherwise.
  HWND SourceNotice() const;

  // The 修改 command: a notice over the source box and nothing else when it holds no text
  // (white space only counts as none); else the settings window when both credentials are
  // empty; else a new job, with the waiting notice in all four result boxes at once.
  void Modify();
  // 参数设置: the settings window, modal; returns when it has closed.
  void OpenSettings();

  engine::Paraphraser& Engine() { return *paraphraser_; }
  const engine::CredentialStore& Credentials() const { return credentials_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  void CreateSourceNotice();
  void ApplyDpi(UINT dpi);
  void UpdateCounter(int boxNumber);
  // After a change of box `boxNumber`: the shares it affects (all four for the source box).
  void UpdateShares(int boxNumber);
  void CopyBox(int boxNumber);
  void WriteResultBox(engine::ResultBox box, const std::string& text);
  void ShutDown();

  HWND window_ = nullptr;
  const bool endsMessageLoop_;
  bool counting_ = false;  // box changes update the counters once the layout is built
  std::unique_ptr<WindowFonts> fonts_;
  std::unique_ptr<OverlapShares> shares_;
  engine::CredentialStore credentials_;
  std::string programTitle_;
  // Declared before the engine, which uses it, so it is destroyed after it.
  std::unique_ptr<engine::BoxBridge> bridge_;
  std::unique_ptr<engine::Paraphraser> paraphraser_;
};

}  // namespace sorvel::win
