#pragma once
// What a service leg needs from the job that runs it.

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>

#include "services/common/diagnostics.h"
#include "services/common/direction.h"
#include "services/common/leg_settings.h"
#include "services/common/retry_reason.h"

namespace sorvel::services {

// A job's troubles, counted for the line it writes when it ends.
struct JobTally {
  std::atomic<int> failedTries{0};
  std::atomic<int> errors{0};
};

// Where a leg's notices go (its retry notices and its progress through pieces): the box its
// pipeline fills, for a job (jobs/box_access.h).
class LegNotices {
 public:
  virtual ~LegNotices() = default;
  // Shows the notice; returns once it is shown or the stop was requested.
  virtual void Show(const std::string& notice, std::stop_token stop) const = 0;
};

struct LegContext {
  const LegSettings& settings;
  const LegNotices& notices;
  std::stop_token stop;
  JobTally* tally = nullptr;  // the job's counts, when it keeps them

  // Writes a notice into the leg's box, unless the job was stopped.
  void Notify(const std::string& notice) const;
  // A failed try that began at `start`: its diagnostic line, and the job's count.
  void ReportFailedTry(accounts::Service service, Direction direction, int tryNumber,
                       std::chrono::steady_clock::time_point start,
                       const RetryReason& reason) const;
};

}  // namespace sorvel::services
