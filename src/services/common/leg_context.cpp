/*
 * Implements the notice and failed-try helpers that a leg calls while it retries.
 */
#include "services/common/leg_context.h"

namespace sorvel::services {

void LegContext::Notify(const std::string& notice) const {
  // A stopped job never writes into its box.
  if (stop.stop_requested())
    return;
  notices.Show(notice, stop);
}

void LegContext::ReportFailedTry(accounts::Service service, Direction direction, int tryNumber,
                                 std::chrono::steady_clock::time_point start,
                                 const RetryReason& reason) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  WriteDiagnostic(FailedTryLine(service, direction, tryNumber, elapsed, reason));
  // The tally is optional, but the line is always written.
  if (tally != nullptr)
    ++tally->failedTries;
}

}  // namespace sorvel::services
