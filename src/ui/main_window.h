#pragma once
// The main window: the source box 编辑框1, the result boxes 编辑框2..5 with their live
// character counters, the copy buttons, 修改 and 参数设置. It owns the engine and is the
// engine's way into the boxes; destroying it stops every job and waits for its workers.

#include <QWidget>
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/credentials.h"
#include "engine/paraphraser.h"
#include "ui/settings_window.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace sorvel::ui {

class BoxBridge;
class CopyFeedback;
class OverlapMarker;
class TextBox;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window as laid out and runs the start-up steps: themed look 3, the stored
  // settings, the caption and the first count of 标签1. Reads Config.ini (and its service
  // addresses) through the config module.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The 修改 command: a notice and nothing else when the source box holds no text (white
  // space only counts as none); else the settings window when both credentials are empty;
  // else a new job, with the waiting notice in all four result boxes at once.
  void Modify();
  // 参数设置: the settings window, modal; returns when it has closed.
  void OpenSettings();

  engine::Paraphraser& Engine() { return *paraphraser_; }
  const engine::CredentialStore& Credentials() const { return credentials_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildLayout();
  void ShowSettings(SettingsReason reason);
  void UpdateCounter(std::size_t index);
  void CopyBox(std::size_t index);
  void WriteResultBox(engine::ResultBox box, const std::string& text);
  void BuildSourceNotice();
  void ShutDown();

  engine::CredentialStore credentials_;
  std::string programTitle_;
  std::array<TextBox*, 5> boxes_{};
  std::array<QLabel*, 5> labels_{};
  std::array<QGroupBox*, 5> groups_{};
  std::array<QPushButton*, 6> buttons_{};
  std::array<QLabel*, 4> shares_{};  // 重合标签2..5
  std::array<CopyFeedback*, 4> copyFeedback_{};
  OverlapMarker* overlapMarker_ = nullptr;
  // Says what to do after 修改 found the source box empty; it lies over the empty box, so it
  // moves no control, and goes when the source is edited or a job starts.
  QLabel* sourceNotice_ = nullptr;
  // Declared before the engine, which uses it, so it is destroyed after it.
  std::unique_ptr<BoxBridge> bridge_;
  std::unique_ptr<engine::Paraphraser> paraphraser_;
};

// The text 编辑框1 holds when the window opens.
extern const char16_t kWelcomeText[];

}  // namespace sorvel::ui
