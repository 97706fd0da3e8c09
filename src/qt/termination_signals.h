#pragma once
// SIGTERM, SIGINT and SIGHUP (the system shutting down, Ctrl+C in a terminal, the terminal
// closing) turned into a Qt signal on the UI thread, so that the program can save what it must
// and end in order instead of being cut off. The handler itself only writes the signal's number
// into a pipe; a QSocketNotifier on the other end emits received() from the event loop. A
// second signal of the same kind meanwhile ends the program at once, as it would have without
// this.

#include <QObject>
#include <QSocketNotifier>

namespace sorvel::qt {

class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; one object at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;  // puts the default handling back
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 signals:
  void received(int signalNumber);

 private:
  void ReadPipe();

  int readEnd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace sorvel::qt
