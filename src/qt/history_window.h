#pragma once
// The 历史 list drawn with Qt: a search field, the list of kept presses and 恢复, 删除 and
// 清空历史, forwarding its events to the list's presenter (app/history_list.h). Modal over the
// main window; Esc closes it and changes nothing.

#include <QDialog>

#include "app/history_list.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace sorvel::qt {

class HistoryWindow final : public QDialog, public app::HistoryListView {
  Q_OBJECT

 public:
  HistoryWindow(app::HistorySource& source, QWidget* mainWindow);

  // app::HistoryListView
  void ShowRows(const std::vector<std::u16string>& rows) override;
  void ShowStatus(std::u16string_view status) override;
  bool ConfirmClear() override;
  void CloseList() override;

 private:
  int SelectedRow() const;

  app::HistoryList list_;
  QLineEdit* search_ = nullptr;
  QListWidget* rows_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace sorvel::qt
