#pragma once
// Shared helpers of the window tests: a temporary program folder with its own Config.ini,
// condition waits that keep the event loop running, and a hook for modal windows.

#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace sorvel::qt::testing {

// Points Config.ini at a fresh temporary folder for the fixture's lifetime.
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  std::filesystem::path Folder() const;
  std::filesystem::path ConfigFile() const;
  // Stores the settings through the config module.
  void Store(const std::string& title, const std::string& appId, const std::string& appKey);
  // Adds an [Endpoints] section that points the engine at the given services (Tencent's when
  // given).
  void StoreEndpoints(const std::string& baiduUrl, const std::string& sogouUrl,
                      const std::string& tencentUrl = {});
  bool ConfigExists() const;

 private:
  QTemporaryDir dir_;
};

// Runs the event loop until `done` holds or the limit passes; the result of `done`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs `action` on the next modal dialog as soon as it is open (its exec() is running).
// Records a test failure when none opens within the limit.
void OnNextModal(std::function<void(QDialog&)> action,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));

// A child widget of the given type and objectName; fails the test when there is none.
template <typename T>
T* Child(const QWidget& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  if (child == nullptr)
    throw std::runtime_error("no child named " + name.toStdString());
  return child;
}

// Shows the window and makes it the active one, so window shortcuts and focus work.
void ShowActive(QWidget& window);

}  // namespace sorvel::qt::testing
