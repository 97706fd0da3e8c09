#pragma once
// The main window drawn with Qt: the controls of the main window's table, forwarding its
// events to the presenter (app/main_presenter.h) and drawing what it is told. Destroying it
// stops every job and waits for its workers before any control goes.

#include <QHash>
#include <QWidget>
#include <memory>

#include "app/main_presenter.h"
#include "app/main_view.h"

class QLabel;
class QTimer;

namespace sorvel::qt {

class ControlBuilder;
class TextBox;

class MainWindow final : public QWidget, public app::MainView {
  Q_OBJECT

 public:
  // Builds the window as laid out, at its first size and centred, and runs the start-up
  // steps.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  app::MainPresenter& Presenter() { return *presenter_; }
  jobs::Paraphraser& Engine() { return presenter_->Engine(); }
  const services::CredentialStore& Credentials() const { return presenter_->Credentials(); }
  TextBox* Box(int box) const;
  // What the tooltip over 参考五 says at a point of its viewport: the result the sentence
  // there came from, or nothing.
  QString BestOfOriginAt(QPoint point) const;
  // A document named on the command line or dropped on the window.
  void OpenDocumentFile(const QString& path);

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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The tooltips over 参考五's sentences, and a file dropped on any box.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A file dropped anywhere on the window opens as a document.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A queued call from WakeForBridge(); carries nothing.
  Q_INVOKABLE void DrainBridge();
  void ConnectEvents();
  void BuildSourceNotice();
  // The drop events of a dragged file: taken (and the file opened on a drop) when it carries a
  // local file; a text dragged into a box stays the box's own.
  bool TakeFileDrop(QEvent* event);

  std::unique_ptr<ControlBuilder> controls_;
  // Says what to do after 修改 found the source box empty; it lies over the empty box, so it
  // moves no control.
  QLabel* sourceNotice_ = nullptr;
  QHash<int, QTimer*> timers_;
  bool fifthResult_ = true;
  std::unique_ptr<app::MainPresenter> presenter_;
};

}  // namespace sorvel::qt
