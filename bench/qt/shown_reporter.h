#pragma once
// For the start-up probes: writes "shown" to stdout once the window has been painted for
// the first time, then lets the program idle for a moment and quits it, so the parent can
// time the start-up and read the peak memory of an idle program.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace sorvel::bench {

class ShownReporter : public QObject {
 public:
  ShownReporter(QWidget& window, int idleMilliseconds) : idle_(idleMilliseconds) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      // Reported once the paint has run to its end.
      QTimer::singleShot(0, this, [this] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(idle_, qApp, &QCoreApplication::quit);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int idle_;
  bool reported_ = false;
};

}  // namespace sorvel::bench
