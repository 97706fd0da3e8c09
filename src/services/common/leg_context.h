#pragma once
// What a service leg needs from the job that runs it.

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>

#include "services/common/box_access.h"
#include "services/common/diagnostics.h"
#include "services/common/direction.h"
#include "services/common/engine_settings.h"
#include "services/common/retry_reason.h"

namespace sorvel::engine {

// A job's troubles, counted for the line it writes when it ends.
struct JobTally {
  std::atomic<int> failedTries{0};
  std::atomic<int> errors{0};
};

struct LegContext {
  const EngineSettings& settings;
  BoxAccess& boxes;
  JobId job;
  ResultBox box;  // where the leg's retry notices go
  std::stop_token stop;
  JobTally* tally = nullptr;  // the job's counts, when it keeps them

  // Writes a notice into the leg's box, unless the job was stopped.
  void Notify(const std::string& notice) const;
  // A failed try that began at `start`: its diagnostic line, and the job's count.
  void ReportFailedTry(Service service, Direction direction, int tryNumber,
                       std::chrono::steady_clock::time_point start,
                       const RetryReason& reason) const;
};

}  // namespace sorvel::engine
