/*
 * Helpers for the window tests. TempProgramFolder points the config code at a temporary folder for
 * as long as it lives, and writes Config.ini there. WaitUntil and OnNextModal poll every 5 ms
 * while Qt's events keep running. ShowActive brings a window up and waits until it is active.
 */
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "config/config.h"
#include "config/config_location.h"
#include "text/encoding.h"

namespace sorvel::qt::testing {

TempProgramFolder::TempProgramFolder() {
  // The destructor resets the folder to an empty path, so fixtures must not overlap.
  config::SetProgramFolderForTesting(Folder());
}

TempProgramFolder::~TempProgramFolder() {
  config::SetProgramFolderForTesting({});
}

std::filesystem::path TempProgramFolder::Folder() const {
  return std::filesystem::path(dir_.path().toStdString());
}

std::filesystem::path TempProgramFolder::ConfigFile() const {
  return Folder() / "Config.ini";
}

void TempProgramFolder::Store(const std::string& titleUtf8, const std::string& appId,
                              const std::string& appKey) {
  ASSERT_TRUE(config::SaveConfig(titleUtf8, appId, appKey));
}

void TempProgramFolder::StoreEndpoints(const std::string& baiduUrl, const std::string& sogouUrl,
                                       const std::string& tencentUrl) {
  // Opened for appending: call Store first, or Config.ini holds only this section.
  std::ofstream file(ConfigFile(), std::ios::binary | std::ios::app);
  file << "[Endpoints]\r\nBaidu=" << baiduUrl << "\r\nSogou=" << sogouUrl << "\r\n";
  // Tests that give no Tencent URL get no Tencent line at all.
  if (!tencentUrl.empty())
    file << "Tencent=" << tencentUrl << "\r\n";
  ASSERT_TRUE(file.good());
}

bool TempProgramFolder::ConfigExists() const {
  return std::filesystem::exists(ConfigFile());
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // After the limit, done is checked once more, so a condition met during the last wait still
    // counts.
    if (std::chrono::steady_clock::now() > end)
      return done();
    QTest::qWait(5);  // keeps dispatching events meanwhile
  }
  return true;
}

// Returns at once. Arm it before the call that opens the dialog, since that call blocks in the
// dialog's own event loop.
void OnNextModal(std::function<void(QDialog&)> action, std::chrono::milliseconds limit) {
  auto* timer = new QTimer(qApp);
  const auto end = std::chrono::steady_clock::now() + limit;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, end, action = std::move(action)] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      // This is deleteLater, not delete, because the code runs inside the timer's own slot.
      timer->deleteLater();
      action(*dialog);
      return;
    }
    if (std::chrono::steady_clock::now() > end) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal window opened";
    }
  });
  timer->start(5);
}

void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  // Fails the test if the window is not active within 5 s.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
}

}  // namespace sorvel::qt::testing
