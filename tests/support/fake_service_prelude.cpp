#include "support/fake_service_prelude.h"

#include <thread>

namespace sorvel::testing {
namespace {

// False when the server stopped during the delay.
bool Delay(Connection& connection, std::chrono::milliseconds delay) {
  const auto end = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < end) {
    if (connection.Stopping())
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

bool ReadyToAnswer(const RawRequest& request, Connection& connection, bool hang,
                   std::chrono::milliseconds delay, std::string_view path) {
  if (hang) {
    connection.StallUntilStopped();
    connection.CloseAfterReply();
    return false;
  }
  if (delay.count() > 0 && !Delay(connection, delay))
    return false;
  if (request.target != path) {
    connection.Send(
        HttpResponse(404, "<html><body>Not Found</body></html>", {"Content-Type: text/html"}));
    return false;
  }
  return true;
}

}  // namespace sorvel::testing
