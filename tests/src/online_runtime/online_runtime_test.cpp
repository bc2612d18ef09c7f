// The online runtime's configuration rules, clock, capabilities and the game socket's binding.
#include "src/online_runtime/online_runtime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "src/online/connection_check.h"
#include "src/port_flags.h"
#include "tests/src/support/log_capture.h"

namespace pugil::online_runtime_test {
namespace {

// Every other index, negative ones included, falls back to the base image's text.
TEST(ImageIdText, OnlyIndexOneIsTheTitleUpdate) {
  EXPECT_STREQ(ImageIdText(1), "tu023");
  for (const int32_t index : {0, 2, -1, 7}) EXPECT_STREQ(ImageIdText(index), "base013") << index;
}

// Only the exact text "0" turns UPnP off: "00", "off" and "false" leave it on.
TEST(ServiceEnvironment, ReplacesBuiltInValuesOnlyWhenSetAndNotEmpty) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string lobby, stun;
    bool upnp;
  };
  const Case cases[] = {
      {"nothing set", {}, "wss://built.in/", "builtin:3478", true},
      {"empty texts keep the built-in values", {{"PUGIL_LOBBY", ""}, {"PUGIL_STUN", ""}, {"PUGIL_UPNP", ""}},
       "wss://built.in/", "builtin:3478", true},
      {"lobby and stun", {{"PUGIL_LOBBY", "ws://127.0.0.1:9/"}, {"PUGIL_STUN", "127.0.0.1:3478"}},
       "ws://127.0.0.1:9/", "127.0.0.1:3478", true},
      {"upnp 0", {{"PUGIL_UPNP", "0"}}, "wss://built.in/", "builtin:3478", false},
      {"upnp off", {{"PUGIL_UPNP", "off"}}, "wss://built.in/", "builtin:3478", true},
      {"upnp false", {{"PUGIL_UPNP", "false"}}, "wss://built.in/", "builtin:3478", true},
      {"upnp 00", {{"PUGIL_UPNP", "00"}}, "wss://built.in/", "builtin:3478", true},
      {"upnp 1", {{"PUGIL_UPNP", "1"}}, "wss://built.in/", "builtin:3478", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    online::ServiceConfig config;
    config.lobby_url = "wss://built.in/";
    config.stun_servers = "builtin:3478";
    config.upnp = true;
    // The lookup stands in front of the environment, so the test does not touch the process's own
    // variables. It returns null for an unset name and "" for an empty one, two cases that must
    // both keep the built-in value.
    ApplyServiceEnvironment(config, [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(config.lobby_url, c.lobby);
    EXPECT_EQ(config.stun_servers, c.stun);
    EXPECT_EQ(config.upnp, c.upnp);
  }
}

TEST(ServiceConfig, TheConnectionTestIsTheServicesOwnRunner) {
  using Runner = online::ConnectionReport (*)(const online::ConnectionTestRequest&);
  const online::ServiceConfig config = MakeConfig();
  // target gives null unless the std::function holds exactly this function pointer type, so a
  // lambda wrapped around the runner would fail here even if it called the right function.
  const Runner* runner = config.run_connection_test.target<Runner>();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(*runner, &online::RunConnectionTest);
}

TEST(OnlineMatchEnvironment, WithoutAServiceMatchOrDeveloperRoleNoMatchIsWanted) {
  const netplay::MatchEnvironment env = OnlineMatchEnvironment("base013", true);
  netplay::MatchConfig cfg;
  // Set to true so that the reset inside resolve can be seen even though resolve returns false.
  cfg.is_host = true;
  EXPECT_FALSE(env.resolve(cfg));
  EXPECT_FALSE(cfg.is_host);  // reset before the resolution
  EXPECT_EQ(env.game_socket(), &ProcessGameSocket());
  EXPECT_FALSE(env.lobby_session().has_value());
}

TEST(OnlineClock, StartsNearZeroAndNeverGoesBack) {
  const double first = OnlineClockNow();
  EXPECT_GE(first, 0.0);
  // An hour leaves room for a long test run, yet a clock counting seconds since 1970 would fail.
  EXPECT_LT(first, 3600.0);
  // Equality is allowed because two quick readings may give the same value.
  EXPECT_GE(OnlineClockNow(), first);
}

TEST(LocalSecretCapabilities, SupportsAllAndEnablesGorrathFromItsFlag) {
  // The flag is global to the process, so its value is kept here and put back at the end. EXPECT
  // does not leave the test on a mismatch, so the restoring line is still reached.
  const bool saved = cvars::pugil_enable_gorrath;
  for (const bool gorrath : {false, true}) {
    cvars::pugil_enable_gorrath = gorrath;
    const online::SecretCapabilities capabilities = LocalSecretCapabilities();
    EXPECT_EQ(capabilities.supports, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(capabilities.enabled, (std::array<bool, 3>{gorrath, false, false}));
  }
  cvars::pugil_enable_gorrath = saved;
}

// Two loopback ports that are free now.
std::vector<uint16_t> FreePorts() {
  // Both sockets are open at the same time, so the system has to pick two different ports for
  // them.
  netplay::UdpTransport a, b;
  EXPECT_TRUE(a.Open(0, true));
  EXPECT_TRUE(b.Open(0, true));
  return {a.BoundPort(), b.BoundPort()};
}

TEST(GameSocketBinder, TakesTheFallbackPortWhenTheFirstIsInUse) {
  const std::vector<uint16_t> ports = FreePorts();
  netplay::UdpTransport other;
  // Holding the first port makes the binder move on to the second, because it tries the ports in
  // the order given.
  ASSERT_TRUE(other.Open(ports[0], true));
  testing::LogLines lines;
  netplay::OnlineGameSocket socket;
  GameSocketBinder binder{ports, true};
  binder.Ensure(socket, 0.0);
  ASSERT_TRUE(socket.IsOpen());
  EXPECT_EQ(socket.BoundPort(), ports[1]);
  EXPECT_TRUE(lines.Has("udp socket bound local=127.0.0.1:" + std::to_string(ports[1])));
  binder.Ensure(socket, 1.0);  // open: nothing more
  EXPECT_EQ(lines.Count("udp socket bound"), 1);
}

// The attempt at 10.0 fails and sets the next one for 15.0, so the call at 14.9 does nothing. The
// call at 15.0 tries again, fails without a second log line and moves the next attempt to 20.0.
TEST(GameSocketBinder, AFailureIsLoggedOnceAndRetriedAfterFiveSeconds) {
  const std::vector<uint16_t> ports = FreePorts();
  // Held by pointer so that one port can be released in the middle of the test.
  auto first = std::make_unique<netplay::UdpTransport>();
  auto second = std::make_unique<netplay::UdpTransport>();
  ASSERT_TRUE(first->Open(ports[0], true));
  ASSERT_TRUE(second->Open(ports[1], true));
  testing::LogLines lines;
  netplay::OnlineGameSocket socket;
  GameSocketBinder binder{ports, true};
  binder.Ensure(socket, 10.0);
  binder.Ensure(socket, 14.9);
  binder.Ensure(socket, 15.0);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_EQ(lines.Count("udp socket bind failed ports=" + std::to_string(ports[0]) + "," + std::to_string(ports[1])),
            1);
  EXPECT_DOUBLE_EQ(binder.next_bind_time, 20.0);
  first.reset();
  binder.Ensure(socket, 19.0);  // too early
  EXPECT_FALSE(socket.IsOpen());
  // The wait ends exactly at next_bind_time, not after it, and the first port is free again by
  // now.
  binder.Ensure(socket, 20.0);
  ASSERT_TRUE(socket.IsOpen());
  EXPECT_EQ(socket.BoundPort(), ports[0]);
  EXPECT_EQ(lines.Count("udp socket bind failed"), 1);
}

}  // namespace
}  // namespace pugil::online_runtime_test
