#pragma once
// The 历史 list drawn with Win32: a search field, the list of kept presses and 恢复, 删除 and
// 清空历史, forwarding its messages to the list's presenter (app/history_list.h). Modal over the
// main window; Esc and the close box close it and change nothing.

#include <windows.h>

#include <memory>
#include <string_view>

#include "app/history_list.h"

namespace sorvel::win {

class WindowFonts;

class HistoryWindow final : public app::HistoryListView {
 public:
  // Builds the list over `owner` (disabled meanwhile) and returns when it has closed.
  static void Open(HWND owner, app::HistorySource& source);

  ~HistoryWindow() override;
  HistoryWindow(const HistoryWindow&) = delete;
  HistoryWindow& operator=(const HistoryWindow&) = delete;

  // The list window behind a window handle of its class (SorvelHistoryWindow), or null.
  static HistoryWindow* FromHandle(HWND window);
  // The control with the given layout name (搜索框, 历史列表, 状态标签, 恢复按钮, 删除按钮,
  // 清空按钮), or null.
  HWND Control(std::string_view name) const;

  // app::HistoryListView
  void ShowRows(const std::vector<std::u16string>& rows) override;
  void ShowStatus(std::u16string_view status) override;
  bool ConfirmClear() override;
  void CloseList() override;

 private:
  HistoryWindow(HWND owner, app::HistorySource& source);

  template <typename W>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  int SelectedRow() const;

  HWND window_ = nullptr;
  HWND owner_;
  HWND search_ = nullptr;
  HWND rows_ = nullptr;
  HWND status_ = nullptr;
  std::unique_ptr<WindowFonts> fonts_;
  app::HistoryList list_;
};

}  // namespace sorvel::win
