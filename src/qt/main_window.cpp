#include "qt/main_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>

#include "app/control_table.h"
#include "app/window_texts.h"
#include "qt/app_icon.h"
#include "qt/control_builder.h"
#include "qt/fonts.h"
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
  for (int box = 1; box <= 5; ++box) {
    connect(Box(box), &QPlainTextEdit::textChanged, this,
            [this, box] { presenter_->BoxChanged(box); });
  }
  connect(controls_->Get<QPushButton>(app::ButtonName(1)), &QPushButton::clicked, this,
          [this] { presenter_->ModifyClicked(); });
  for (int box = 2; box <= 5; ++box) {
    connect(controls_->Get<QPushButton>(app::ButtonName(box)), &QPushButton::clicked, this,
            [this, box] { presenter_->CopyClicked(box); });
  }
  connect(controls_->Get<QPushButton>(app::ButtonName(6)), &QPushButton::clicked, this,
          [this] { presenter_->SettingsClicked(); });

  // Esc closes the window whichever control has the focus; no control here takes Esc.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::BuildSourceNotice() {
  // A child of the source box's viewport, shown only while the box holds no text: it covers
  // nothing, and clicks go through it to the box.
  sourceNotice_ = new QLabel(Box(1)->viewport());
  sourceNotice_->setObjectName(QStringLiteral("sourceNotice"));
  sourceNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  sourceNotice_->setStyleSheet(QStringLiteral("color: #b00000;"));
  sourceNotice_->move(4, 2);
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
  // Copied as the box's own copy command does; then the caret, the selection and the scroll
  // position the user had come back, so no selection is left behind unseen.
  TextBox* textBox = Box(box);
  const QTextCursor kept = textBox->textCursor();
  const int scrolled = textBox->verticalScrollBar()->value();
  textBox->selectAll();
  textBox->copy();
  textBox->setTextCursor(kept);
  textBox->verticalScrollBar()->setValue(scrolled);
  return !textBox->document()->isEmpty();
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

void MainWindow::OpenSettings(app::SettingsReason reason, app::SettingsTarget& target) {
  SettingsWindow settings(target, this, reason);
  settings.exec();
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
  // The boxes, their group boxes and 参数设置 follow the window; what sits in a group box
  // moves with it.
  const app::LayoutSize client{width(), height()};
  for (const app::ControlEntry& control : app::MainControls()) {
    if (control.inside != nullptr)
      continue;
    const app::LayoutRect place = app::MainPlace(control, client);
    controls_->Find(control.name)->setGeometry(place.left, place.top, place.width, place.height);
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Reached only when the focused control did not take the key: the boxes take Enter as a
  // line break and a focused button clicks itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    controls_->Get<QPushButton>(app::ButtonName(1))->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace sorvel::qt
