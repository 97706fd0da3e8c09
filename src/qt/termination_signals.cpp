#include "qt/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace sorvel::qt {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler; -1 while no object is installed.
volatile sig_atomic_t writeEnd = -1;

extern "C" void ForwardSignal(int signalNumber) {
  // Only async-signal-safe calls here: one write, with errno kept for the code interrupted.
  const int savedErrno = errno;
  const char number = static_cast<char>(signalNumber);
  if (writeEnd >= 0) {
    // A full pipe already holds a number to act on: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
  }
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    return;  // the signals keep their default handling
  readEnd_ = ends[0];
  writeEnd = ends[1];
  notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadPipe(); });

  struct sigaction action {};
  action.sa_handler = ForwardSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: a second signal ends the program even if the orderly end hangs.
  action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
  for (const int number : kSignals) {
    // A signal ignored by whoever started the program (nohup) stays ignored.
    struct sigaction old {};
    if (::sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    ::sigaction(number, &action, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  if (readEnd_ < 0)
    return;
  for (const int number : kSignals) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == ForwardSignal) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      ::sigaction(number, &action, nullptr);
    }
  }
  const int oldWriteEnd = writeEnd;
  writeEnd = -1;
  ::close(oldWriteEnd);
  delete notifier_;
  ::close(readEnd_);
}

void TerminationSignals::ReadPipe() {
  char numbers[16];
  ssize_t got;
  while ((got = ::read(readEnd_, numbers, sizeof numbers)) > 0 || (got < 0 && errno == EINTR)) {
    for (ssize_t i = 0; i < got; ++i)
      emit received(numbers[i]);
  }
}

}  // namespace sorvel::qt
