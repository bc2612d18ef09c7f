// The state copies of the online service, its queries, its connection test and its switch-off.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "src/online/online_service.h"
#include "tests/src/online/service_fixture.h"

namespace pugil::online {
namespace online_service_state_test {

using testing::ServiceHarness;

TEST(OnlineServiceStateTest, ANoticeIsShownForTwelveSeconds) {
  ServiceHarness harness;
  harness.SignIn();
  harness.service().AddFriend("");  // posts a notice at 0
  harness.Pump(12);
  EXPECT_FALSE(harness.service().TakeSnapshot().notice.empty());
  harness.Pump(12.1);
  EXPECT_TRUE(harness.service().TakeSnapshot().notice.empty());
}

TEST(OnlineServiceStateTest, TheToastQueueKeepsTheNewestThirtyTwoNotices) {
  ServiceHarness harness;
  for (int i = 0; i < 34; ++i) {
    harness.service().AddFriend("n" + std::to_string(i));  // not signed in: each posts a notice
  }
  EXPECT_EQ(harness.log.Count("online notice dropped waiting=32"), 2u);
  EXPECT_EQ(harness.service().TakeNotices().size(), 32u);
  EXPECT_TRUE(harness.service().TakeNotices().empty());
}

TEST(OnlineServiceStateTest, TheMatchIsCopiedOnlyWhileItIsActive) {
  ServiceHarness harness(nullptr, true);
  harness.SignIn();
  Snapshot snapshot = harness.service().TakeSnapshot();
  EXPECT_FALSE(snapshot.match);
  EXPECT_FALSE(snapshot.peer_secret);
  harness.StartMatch("host", 0, R"(,"secret":{"effective":{"gorrath":true}})");
  snapshot = harness.service().TakeSnapshot();
  ASSERT_TRUE(snapshot.match);
  EXPECT_EQ(snapshot.match->peer_player, "PEER00001");
  EXPECT_TRUE(snapshot.match->is_host);
  EXPECT_FALSE(snapshot.match->path_chosen);
  EXPECT_EQ(snapshot.match->transport_state, 1);
  EXPECT_TRUE(snapshot.peer_secret);
  EXPECT_FALSE(harness.service().ActiveMatch());  // no path yet
  harness.service().SetNetplayLink(2, 31);
  EXPECT_EQ(harness.service().TakeSnapshot().match->link_detail, 31);
  EXPECT_TRUE(harness.service().TakeSnapshot().match->link_flag);
  harness.service().LeaveMatch();
  snapshot = harness.service().TakeSnapshot();
  EXPECT_FALSE(snapshot.match);
  EXPECT_FALSE(snapshot.peer_secret);
  EXPECT_FALSE(harness.service().ActiveMatch());
}

TEST(OnlineServiceStateTest, TheLiveIdentityAndCapabilitiesFollowTheSignIn) {
  ServiceHarness harness;
  EXPECT_FALSE(harness.service().Capabilities().known);
  harness.SignIn();
  LiveIdentityInfo live = harness.service().LiveIdentity();
  EXPECT_TRUE(live.signed_in);
  EXPECT_EQ(live.name, "Ann");
  EXPECT_FALSE(live.code.empty());
  EXPECT_TRUE(harness.service().Capabilities().relay_supported);
  harness.service().ApplySettings(OnlineSettings{false, "Ann", false});
  live = harness.service().LiveIdentity();
  EXPECT_FALSE(live.signed_in);
  EXPECT_EQ(live.name, "Ann");
  EXPECT_EQ(harness.service().TakeSnapshot().status, 0);
}

TEST(OnlineServiceStateTest, TheConnectionTestRunsOnItsOwnThreadAndIsCollectedByTheWorker) {
  struct Case {
    bool throws;
    const char* line;
  };
  for (const Case& c : {Case{false, "online connection test Ready for online play"},
                        Case{true, "online connection test stopped without a report: no network"}}) {
    ConnectionTestRequest seen;
    ServiceHarness harness([&](ServiceConfig& config) {
      config.stun_servers = "127.0.0.1:3478";
      config.run_connection_test = [&seen, throws = c.throws](const ConnectionTestRequest& request) {
        seen = request;
        if (throws) throw std::runtime_error("no network");
        ConnectionReport report;
        report.summary = "Ready for online play";
        report.log = {"probe one"};
        return report;
      };
    });
    harness.service().StartConnectionTest();  // Online play is off: nothing
    EXPECT_FALSE(harness.service().TakeSnapshot().test_running);
    harness.SignIn();
    harness.service().StartConnectionTest();
    EXPECT_TRUE(harness.service().TakeSnapshot().test_running);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (harness.service().TakeSnapshot().test_running && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      harness.Pump(1);
    }
    EXPECT_TRUE(harness.log.Has(c.line));
    const Snapshot snapshot = harness.service().TakeSnapshot();
    EXPECT_EQ(snapshot.tests_completed, c.throws ? 0 : 1);
    EXPECT_EQ(snapshot.test_report.has_value(), !c.throws);
    if (!c.throws) EXPECT_TRUE(harness.log.Has("online connection test probe one"));
    EXPECT_EQ(seen.ports, (std::vector<uint16_t>{7001, 7002}));
    EXPECT_EQ(seen.stun_servers, "127.0.0.1:3478");
    EXPECT_EQ(seen.player_name, "Ann");
    EXPECT_EQ(seen.identity.token.size(), 64u);
    EXPECT_EQ(seen.guest, "base013");
  }
}

TEST(OnlineServiceStateTest, SwitchingOffForgetsWhatTheServiceTold) {
  ServiceHarness harness;
  harness.SignIn();
  harness.link().Reply("friends.list", "ok", R"(,"friends":[{"player":"FRND-2222","name":"Cy"}])");
  harness.Pump(0);
  harness.service().CreatePlayerMatch({});
  harness.service().SearchPlayerMatches();
  ASSERT_EQ(harness.service().TakeSnapshot().friends.size(), 1u);
  harness.service().ApplySettings(OnlineSettings{false, "Ann", false});
  const Snapshot snapshot = harness.service().TakeSnapshot();
  EXPECT_TRUE(snapshot.friends.empty());
  EXPECT_FALSE(snapshot.friends_loaded);
  EXPECT_FALSE(snapshot.hosting);
  EXPECT_FALSE(snapshot.searching);
  EXPECT_TRUE(snapshot.friend_code.empty());
  // Switched on again, it connects at once.
  harness.service().ApplySettings(OnlineSettings{true, "Ann", false});
  harness.Pump(0.5);
  EXPECT_EQ(harness.links(), 2u);
}

}  // namespace online_service_state_test
}  // namespace pugil::online
