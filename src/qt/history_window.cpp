/*
 * Lays out the history dialog: a search row, the list, and a status label with three buttons. Each
 * widget's signal is wired to the HistoryList presenter that the dialog owns. The presenter
 * answers through ShowRows, ShowStatus, ConfirmClear and CloseList. The row it receives is the
 * list widget's current row, which is -1 when nothing is current. Open() runs last, once every
 * widget and connection exists, so the presenter's first rows and status have somewhere to go.
 */
#include "qt/history_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window_texts.h"
#include "qt/message_boxes.h"
#include "qt/qt_text.h"

namespace sorvel::qt {
namespace {

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Not auto-default: in a dialog a focused push button otherwise becomes the default and would take
// Enter.
QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(Text(text), parent);
  button->setObjectName(Text(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

HistoryWindow::HistoryWindow(app::HistorySource& source, QWidget* mainWindow)
    : QDialog(mainWindow), list_(*this, source) {
  setWindowTitle(Text(app::kHistoryCaption));
  setModal(true);
  resize(600, 420);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(Text(app::kHistorySearchLabel), this));
  search_ = new QLineEdit(this);
  search_->setObjectName(Text(app::kHistorySearchField));
  // Stretch factor 1 gives the field all spare width in the row.
  searchRow->addWidget(search_, 1);

  rows_ = new QListWidget(this);
  rows_->setObjectName(Text(app::kHistoryRows));
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);

  status_ = new QLabel(this);
  status_->setObjectName(Text(app::kHistoryStatus));

  auto* buttons = new QHBoxLayout;
  QPushButton* restore = Button(this, app::kHistoryRestoreButton, app::kHistoryRestore);
  QPushButton* remove = Button(this, app::kHistoryRemoveButton, app::kHistoryRemove);
  QPushButton* clear = Button(this, app::kHistoryClearButton, app::kHistoryClear);
  // The status label takes the spare width, pushing the three buttons to the right.
  buttons->addWidget(status_, 1);
  buttons->addWidget(restore);
  buttons->addWidget(remove);
  buttons->addWidget(clear);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addWidget(rows_, 1);
  layout->addLayout(buttons);

  // Every edit of the search text reaches the presenter at once, as UTF-16.
  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& text) { list_.SearchChanged(ToUtf16(text)); });
  connect(restore, &QPushButton::clicked, this, [this] { list_.RestoreClicked(SelectedRow()); });
  // Activating a row, by double-click or Enter, restores it just as 恢复 does.
  connect(rows_, &QListWidget::itemActivated, this,
          [this] { list_.RestoreClicked(SelectedRow()); });
  connect(remove, &QPushButton::clicked, this, [this] { list_.RemoveClicked(SelectedRow()); });
  connect(clear, &QPushButton::clicked, this, [this] { list_.ClearClicked(); });

  list_.Open();
}

// Example: with row 7 current and 3 new rows, row 2 becomes current. With nothing current (-1),
// the clamp gives 0, so the first row is selected. An empty list leaves no row current.
void HistoryWindow::ShowRows(const std::vector<std::u16string>& rows) {
  // The selection stays at the same place in the list, as far as the list still reaches.
  const int selected = rows_->currentRow();
  // clear() drops the current row, which is why it is read first.
  rows_->clear();
  for (const std::u16string& row : rows)
    rows_->addItem(ToQString(row));
  if (!rows.empty())
    rows_->setCurrentRow(std::clamp(selected, 0, rows_->count() - 1));
}

void HistoryWindow::ShowStatus(std::u16string_view status) {
  status_->setText(ToQString(status));
}

bool HistoryWindow::ConfirmClear() {
  // The question box is titled with the 清空历史 button's text.
  return AskYesNo(this, Text(app::kHistoryClear), Text(app::kHistoryClearQuestion));
}

void HistoryWindow::CloseList() {
  // accept() ends the exec() that opened the dialog.
  accept();
}

int HistoryWindow::SelectedRow() const {
  return rows_->currentRow();
}

}  // namespace sorvel::qt
