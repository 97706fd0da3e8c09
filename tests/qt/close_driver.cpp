// Drives the real program from inside for the shut-down test (process_shutdown_test.cpp):
// preloaded into `sorvel` together with the hanging look-up library, it presses 修改 as soon
// as the main window shows, waits until both first workers hang in their host-name look-ups,
// then closes the window the way the user does. It writes two lines to standard output:
//   pressed
//   closing <steady clock time in ns>
// so that the test can time the rest of the process's life from the moment of the close.
// With SORVEL_DRIVER_PRESS_ONLY set it only presses 修改 and says "pressed", and the test ends
// the program its own way.

#include <dlfcn.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using LookupsFn = int (*)();

int HangingLookups() {
  static const auto lookups =
      reinterpret_cast<LookupsFn>(::dlsym(RTLD_DEFAULT, "SorvelHangingLookups"));
  return lookups == nullptr ? 0 : lookups();
}

QWidget* MainWindowShown() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->findChild<QPushButton*>(QStringLiteral("按钮1")) != nullptr)
      return window;
  }
  return nullptr;
}

void Say(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

void Drive() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pressed = false]() mutable {
    QWidget* window = MainWindowShown();
    if (window == nullptr)
      return;
    if (!pressed) {
      window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
      pressed = true;
      Say("pressed\n");
      if (std::getenv("SORVEL_DRIVER_PRESS_ONLY") != nullptr)
        timer->stop();
      return;
    }
    if (HangingLookups() < 2)  // pipelines 1 and 2, each in its first look-up
      return;
    timer->stop();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("closing %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
    window->close();
  });
  timer->start(5);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
