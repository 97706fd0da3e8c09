#pragma once
// What every fake service does before it answers a request.

#include <chrono>
#include <string_view>

#include "support/loopback_server.h"

namespace sorvel::testing {

// Hangs when asked to (until the client gives up or the server stops), waits the answer
// delay, and answers a request for another path with 404. True when the service should now
// give its answer.
bool ReadyToAnswer(const RawRequest& request, Connection& connection, bool hang,
                   std::chrono::milliseconds delay, std::string_view path);

}  // namespace sorvel::testing
