// libcurl comes into the process with the first transfer, not with the program: the window's
// start pays neither for it nor for the libraries it brings.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "net/form_post.h"
#include "support/loopback_server.h"

namespace sorvel::net {
namespace {

using sorvel::testing::Connection;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;

bool LibcurlMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libcurl.so") != std::string::npos)
      return true;
  }
  return false;
}

TEST(CurlLoading, TheFirstTransferLoadsLibcurlAndWorks) {
  ASSERT_FALSE(LibcurlMapped());
  LoopbackServer server(
      [](const RawRequest&, Connection& connection) { connection.Send(HttpResponse(200, "ok")); });
  FormPostOptions options;
  options.timeout = std::chrono::seconds(5);
  EXPECT_EQ(FormPost(server.Url("/"), "POST", "q=1", options), "ok");
  EXPECT_TRUE(LibcurlMapped());
  // Loaded once: a second transfer goes through the same functions.
  EXPECT_EQ(FormPost(server.Url("/"), "POST", "q=2", options), "ok");
  EXPECT_EQ(server.RequestCount(), 2u);
}

}  // namespace
}  // namespace sorvel::net
