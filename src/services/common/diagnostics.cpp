/*
 * Sends diagnostic lines to a replaceable sink, or to standard error with a "sorvel: " prefix when
 * no sink is set. It also builds the failed-try line from codes and numbers. One process-wide
 * mutex guards both replacing the sink and writing, so a line never goes through a sink while it
 * is being swapped.
 */
#include "services/common/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace sorvel::services {
namespace {

// Function-local statics are built on first use, so the lock and the sink exist whenever a caller
// first needs them.
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

DiagnosticSink& Sink() {
  static DiagnosticSink sink;
  return sink;
}

}  // namespace

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink) {
  std::lock_guard lock(SinkMutex());
  return std::exchange(Sink(), std::move(sink));
}

void WriteDiagnostic(const std::string& line) {
  std::lock_guard lock(SinkMutex());
  // The sink is called while the non-recursive lock is held, so a sink that calls WriteDiagnostic
  // or SetDiagnosticSink would deadlock.
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::fprintf(stderr, "sorvel: %s\n", line.c_str());
  std::fflush(stderr);
}

std::string FailedTryLine(accounts::Service service, Direction direction, int tryNumber,
                          std::chrono::milliseconds elapsed, const RetryReason& reason) {
  // Any service that is neither Baidu nor Sogou is named tencent.
  std::string line = service == accounts::Service::kBaidu   ? "baidu "
                     : service == accounts::Service::kSogou ? "sogou "
                                                            : "tencent ";
  line += direction == Direction::ChineseToEnglish ? "zh>en" : "en>zh";
  line += " try " + std::to_string(tryNumber) + " failed after " + std::to_string(elapsed.count()) +
          " ms: " + RetryReasonTag(reason);
  return line;
}

}  // namespace sorvel::services
