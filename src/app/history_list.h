#pragma once
// What the 历史 list does, whatever it is drawn with: the presses kept in the store, newest
// first, each as its time, its first line and 参考五's share; a search over the sources; 恢复
// puts one back into the main window's boxes as it was, without a request; 删除 removes one;
// 清空历史 removes them all once the user confirmed. The Qt and the Win32 list windows are views
// that forward their events here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/press_record.h"

namespace sorvel::app {

// What the main window offers the list (the main presenter).
class HistorySource {
 public:
  virtual ~HistorySource() = default;
  virtual std::vector<store::PressSummary> ListHistory(std::string_view search) = 0;
  // Puts the press back into the boxes; false when it is no longer there.
  virtual bool RestoreHistory(std::int64_t id) = 0;
  virtual bool RemoveHistory(std::int64_t id) = 0;
  virtual bool ClearHistory() = 0;
};

class HistoryListView {
 public:
  virtual ~HistoryListView() = default;
  // Replaces the list's rows, keeping no selection.
  virtual void ShowRows(const std::vector<std::u16string>& rows) = 0;
  // A line under the list (how many presses, or that none matched); empty for none.
  virtual void ShowStatus(std::u16string_view status) = 0;
  // Asks whether every press should go; true for yes.
  virtual bool ConfirmClear() = 0;
  virtual void CloseList() = 0;
};

// "2026-12-13 20:05　第一段的开头　参考五 重合 23%": a row of the list, the time in Beijing
// time like this month's use.
std::string HistoryRowText(const store::PressSummary& press);

class HistoryList {
 public:
  HistoryList(HistoryListView& view, HistorySource& source) : view_(view), source_(source) {}

  void Open();
  void SearchChanged(std::u16string_view search);
  // Rows by their place in the list as shown; a row out of range does nothing.
  void RestoreClicked(int row);
  void RemoveClicked(int row);
  void ClearClicked();

  const std::vector<store::PressSummary>& Shown() const { return shown_; }

 private:
  void Refresh();
  const store::PressSummary* At(int row) const;

  HistoryListView& view_;
  HistorySource& source_;
  std::string search_;
  std::vector<store::PressSummary> shown_;
};

}  // namespace sorvel::app
