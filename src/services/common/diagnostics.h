#pragma once
// Diagnostic lines on standard error: one for each failed try of a leg and one for each job
// that was stopped or went wrong. A run in which every try succeeds writes nothing. The lines
// are built from codes and numbers only, so that no text of the user's, no credential, no
// signature, no request body and no address can ever reach them.

#include <chrono>
#include <functional>
#include <string>

#include "accounts/service.h"
#include "services/common/direction.h"
#include "services/common/retry_reason.h"

namespace sorvel::services {

// Where the lines go; standard error unless replaced (tests catch them this way).
using DiagnosticSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty one restores standard error. Gives back the one it replaced.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);
// Writes one line (without its line break) to the sink; lines never interleave.
void WriteDiagnostic(const std::string& line);

// "baidu zh>en try 3 failed after 1520 ms: connect (code 7)"
std::string FailedTryLine(accounts::Service service, Direction direction, int tryNumber,
                          std::chrono::milliseconds elapsed, const RetryReason& reason);

}  // namespace sorvel::services
