/*
 * Fetches the health answer over HTTP from a local lobby double and checks the status, the kept
 * part of the body and the path asked for. The failure cases check the exact error sentences for a
 * port without a listener and for a wrong scheme.
 */
#include "src/online/service_health.h"

#include <gtest/gtest.h>

#include "tests/src/online/lobby_double.h"

namespace pugil::online {
namespace service_health_test {

using testing::LobbyDouble;

TEST(ServiceHealthTest, StatusAndBodyOfTheAnswer) {
  struct Case {
    unsigned status;
    size_t body_size;
    size_t kept_min;
    size_t kept_max;
  };
  // The 100000-byte body must come back cut: at least 16384 bytes, and at most 2047 more.
  const Case cases[] = {
      {200, 40, 40, 40},
      {503, 12, 12, 12},
      {200, 100000, 16384, 18431},
      {200, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LobbyDouble lobby(testing::EchoScript);
    const std::string body(c.body_size, 'h');
    lobby.SetHealth(c.status, body);
    HealthReply reply;
    // Old content must be replaced, not appended to: the case with an empty body would otherwise
    // keep these five characters.
    reply.body = "stale";
    std::string error;
    // The path and query of the lobby address must give way to /health, which last_http_target
    // checks below.
    ASSERT_TRUE(FetchServiceHealth("ws://127.0.0.1:" + std::to_string(lobby.port()) + "/lobby?x=1", "/health", 6000,
                                   reply, &error))
        << error;
    EXPECT_EQ(reply.status, static_cast<int32_t>(c.status));
    EXPECT_GE(reply.body.size(), c.kept_min);
    EXPECT_LE(reply.body.size(), c.kept_max);
    EXPECT_EQ(reply.body, body.substr(0, reply.body.size()));
    EXPECT_EQ(lobby.last_http_target(), "/health");
  }
}

TEST(ServiceHealthTest, UnreachableServiceAndBadAddress) {
  uint16_t closed_port = 0;
  {
    // The double is destroyed at the end of this block, which leaves a port number that was just
    // in use and has no listener.
    LobbyDouble gone(testing::EchoScript);
    closed_port = gone.port();
  }
  HealthReply reply;
  std::string error;
  EXPECT_FALSE(FetchServiceHealth("ws://127.0.0.1:" + std::to_string(closed_port), "/health", 6000, reply, &error));
  EXPECT_EQ(error, "the online service refused the connection or is not running");
  EXPECT_FALSE(FetchServiceHealth("ftp://127.0.0.1", "/health", 6000, reply, &error));
  EXPECT_EQ(error, "the online service address must start with ws:// or wss://");
  // The error pointer is optional: with null the call still returns false.
  EXPECT_FALSE(FetchServiceHealth("ws://127.0.0.1:" + std::to_string(closed_port), "/health", 6000, reply, nullptr));
}

}  // namespace service_health_test
}  // namespace pugil::online
