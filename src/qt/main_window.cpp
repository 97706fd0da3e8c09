#include "qt/main_window.h"

#include <QColor>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "app/box_copy.h"
#include "app/button_commands.h"
#include "app/control_table.h"
#include "app/source_notice_style.h"
#include "app/url_opener.h"
#include "app/window_texts.h"
#include "qt/app_icon.h"
#include "qt/control_builder.h"
#include "qt/fonts.h"
#include "qt/history_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_text.h"
#include "qt/settings_window.h"
#include "qt/text_box.h"
#include "qt/theme.h"
#include "qt/window_frame.h"

namespace sorvel::qt {
namespace {

QSize ToQSize(app::LayoutSize size) {
  return {size.width, size.height};
}

// The first local file a drag carries, or an empty string.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls())
    return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      return url.toLocalFile();
  }
  return {};
}

std::filesystem::path NativePath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  SetUpFonts();
  setWindowTitle(FromUtf8(app::kProductName));
  setWindowIcon(AppIcon());
  controls_ = std::make_unique<ControlBuilder>(*this, app::MainControls());
  BuildSourceNotice();
  SizeAndCentre(*this, ToQSize(app::kMainOuterSize));

  presenter_ = std::make_unique<app::MainPresenter>(*this);
  ConnectEvents();
  presenter_->Start();
}

MainWindow::~MainWindow() {
  // Before any control goes: no worker waits on a box or runs afterwards.
  presenter_->ShutDown();
  presenter_.reset();
}

TextBox* MainWindow::Box(int box) const {
  return controls_->Get<TextBox>(app::BoxName(box));
}

void MainWindow::ConnectEvents() {
  for (int box = 1; box <= app::kMainBoxes; ++box) {
    connect(Box(box), &QPlainTextEdit::textChanged, this,
            [this, box] { presenter_->BoxChanged(box); });
  }
  for (const app::MainButton& button : app::MainButtons()) {
    connect(controls_->Get<QPushButton>(button.name), &QPushButton::clicked, this,
            [this, name = button.name] { presenter_->ButtonClicked(name); });
  }
  for (int box = 1; box <= app::kMainBoxes; ++box)
    Box(box)->viewport()->installEventFilter(this);
  setAcceptDrops(true);

  // The desktop session ending (log-out, shut-down) may end the program without closing the
  // window; the end of the event loop comes before the window goes.
  if (QGuiApplication* application = qGuiApp) {
    connect(application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { presenter_->SessionEnding(); });
    connect(application, &QCoreApplication::aboutToQuit, this,
            [this] { presenter_->SessionEnding(); });
  }

  // Esc closes the window whichever control has the focus; no control here takes Esc.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // F1 opens the user guide, also from a box; the settings window, modal, keeps its keys.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, [this] { presenter_->GuideRequested(); });
}

void MainWindow::BuildSourceNotice() {
  // A child of the source box's viewport, shown only while the box holds no text: it covers
  // nothing, and clicks go through it to the box.
  sourceNotice_ = new QLabel(Box(1)->viewport());
  sourceNotice_->setObjectName(QStringLiteral("sourceNotice"));
  sourceNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  const app::MarkColour colour = app::kSourceNoticeColour;
  sourceNotice_->setStyleSheet(
      QStringLiteral("color: %1;").arg(QColor(colour.red, colour.green, colour.blue).name()));
  sourceNotice_->move(app::kSourceNoticeOffset.left, app::kSourceNoticeOffset.top);
  sourceNotice_->hide();
}

std::u16string MainWindow::BoxText(int box) const {
  return Box(box)->Text();
}

void MainWindow::SetBoxText(int box, std::u16string_view text) {
  Box(box)->SetText(text);
}

void MainWindow::SetControlText(std::string_view name, std::u16string_view text) {
  QWidget* control = controls_->Find(name);
  if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(ToQString(text));
  else if (auto* button = qobject_cast<QPushButton*>(control))
    button->setText(ToQString(text));
}

void MainWindow::SetCaption(std::u16string_view caption) {
  setWindowTitle(ToQString(caption));
}

void MainWindow::ShowSourceNotice(std::u16string_view notice) {
  sourceNotice_->setText(ToQString(notice));
  sourceNotice_->adjustSize();
  sourceNotice_->show();
}

void MainWindow::HideSourceNotice() {
  sourceNotice_->hide();
}

void MainWindow::MarkRuns(int box, std::span<const text::SharedRun> runs) {
  Box(box)->SetMarks(runs);
}

void MainWindow::MarkKeptItems(std::span<const text::SharedRun> runs) {
  Box(1)->SetUnderlines(runs);
}

bool MainWindow::CopyBox(int box) {
  CopyableTextBox copying(*Box(box));
  return app::CopyWholeBox(copying);
}

void MainWindow::StartTimer(int timer, std::chrono::milliseconds after) {
  QTimer*& running = timers_[timer];
  if (running == nullptr) {
    running = new QTimer(this);
    running->setSingleShot(true);
    connect(running, &QTimer::timeout, this, [this, timer] { presenter_->TimerElapsed(timer); });
  }
  running->start(after);
}

void MainWindow::ApplyTheme(int style) {
  qt::ApplyTheme(style);
}

void MainWindow::HideFifthResult() {
  fifthResult_ = false;
  for (const app::ControlEntry& control : app::MainControls()) {
    if (app::InFifthResultRow(control))
      controls_->Find(control.name)->hide();
  }
  SizeAndCentre(*this, ToQSize(app::MainOuterSize(false)));
}

QString MainWindow::BestOfOriginAt(QPoint point) const {
  // The character under the point: the caret position nearest to it, less one when the point
  // lies left of that position.
  const TextBox* box = Box(app::kMainBoxes);
  const QTextCursor cursor = box->cursorForPosition(point);
  int at = cursor.position();
  if (point.x() < box->cursorRect(cursor).x() && at > 0)
    --at;
  return ToQString(presenter_->BestOfOriginAt(static_cast<std::size_t>(at)));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (TakeFileDrop(event))
    return true;
  if (event->type() == QEvent::ToolTip && watched == Box(app::kMainBoxes)->viewport()) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString origin = BestOfOriginAt(help->pos());
    if (origin.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), origin, Box(app::kMainBoxes)->viewport());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::TakeFileDrop(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QString file = DroppedFile(drop->mimeData());
  if (file.isEmpty())
    return false;
  drop->acceptProposedAction();
  if (type == QEvent::Drop)
    OpenDocumentFile(file);
  return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!TakeFileDrop(event))
    QWidget::dragEnterEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!TakeFileDrop(event))
    QWidget::dropEvent(event);
}

void MainWindow::OpenDocumentFile(const QString& path) {
  presenter_->OpenDocument(NativePath(path));
}

std::optional<std::u16string> MainWindow::ChooseDocument() {
  const QString chosen = QFileDialog::getOpenFileName(
      this, QStringLiteral("打开文档"), QString(),
      QStringLiteral("Word 文档或文本文件 (*.docx *.txt);;所有文件 (*)"));
  if (chosen.isEmpty())
    return std::nullopt;
  return chosen.toStdU16String();
}

bool MainWindow::AskToStart(std::u16string_view question) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(app::kProductName), ToQString(question),
                  QMessageBox::NoButton, this);
  QPushButton* start = box.addButton(QStringLiteral("开始"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(start);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == start;
}

void MainWindow::SetProgress(int done, int all) {
  auto* bar = controls_->Get<QProgressBar>(app::kProgressBarName);
  bar->setRange(0, std::max(all, 1));
  bar->setValue(std::clamp(done, 0, std::max(all, 1)));
}

void MainWindow::SetSourceReadOnly(bool readOnly) {
  Box(1)->setReadOnly(readOnly);
}

void MainWindow::OpenSettings(app::SettingsReason reason, app::SettingsTarget& target) {
  SettingsWindow settings(target, this, reason);
  settings.exec();
}

void MainWindow::OpenUrl(std::string_view url) {
  app::OpenUrl(
      url, [](std::string_view address) { QDesktopServices::openUrl(QUrl(FromUtf8(address))); });
}

void MainWindow::ShowMessage(std::u16string_view message) {
  ShowMessageBox(this, QMessageBox::Information, QString::fromUtf8(app::kProductName),
                 ToQString(message));
}

void MainWindow::OpenHistory(app::HistorySource& source) {
  HistoryWindow history(source, this);
  history.exec();
}

void MainWindow::WakeForBridge() {
  // On a worker: a queued call by name, carrying nothing, to this window on the UI thread.
  // The presenter closes the bridge before the window goes, so the window is alive here.
  QMetaObject::invokeMethod(this, "DrainBridge", Qt::QueuedConnection);
}

void MainWindow::DrainBridge() {
  presenter_->BridgeWoken();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The boxes, their group boxes, 参数设置 and the chapter's row follow the window; what sits
  // in a group box moves with it.
  const app::LayoutSize client{width(), height()};
  for (const app::ControlEntry& control : app::MainControls()) {
    if (control.inside != nullptr)
      continue;
    const app::LayoutRect place = app::MainPlace(control, client, fifthResult_);
    controls_->Find(control.name)->setGeometry(place.left, place.top, place.width, place.height);
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Reached only when the focused control did not take the key: the boxes take Enter as a
  // line break and a focused button clicks itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    controls_->Get<QPushButton>(app::DefaultButton(app::MainControls())->name)->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace sorvel::qt
