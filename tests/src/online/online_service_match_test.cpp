// The life of a match in the online service: its start, the endpoint it advertises, the hole punch and the relay
// through the game socket, the host's choice on the joining side, the failures and the end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "src/online/online_service.h"
#include "tests/src/online/service_fixture.h"

namespace pugil::online {
namespace online_service_match_test {

using testing::FakeMatchSocket;
using testing::MatchJson;
using testing::ServiceHarness;

// Follows a match from the service's announcement to its end, with the clock, the link and the
// game socket all scripted. Without a socket the match is advertised at once and the address the
// service signals is used as it is. With one, the public endpoint is discovered first, then a
// direct path is tried, and the host may turn to the relay; the joining side obeys the host's
// choice. The set-up has 15 s in all, counted from the start of the match. Tests set the socket's
// progress before they pump, since a pump is when the service reads it.
const std::string kMatchPeer =
    R"({"ev":"match.peer","match":"M1","player":"PEER00001","name":"Bo","role":"join","ip":"203.0.113.5",)"
    R"("port":7002,"lan":["192.168.1.30"],"public_ip":"203.0.113.5","public_port":40000})";

// The host's endpoint as the joining side hears it: on the same network.
const std::string kHostPeer =
    R"({"ev":"match.peer","match":"M1","player":"PEER00001","name":"Bo","role":"host","ip":"127.0.0.1",)"
    R"("port":7001,"lan":["127.0.0.1"],"same_network":true,"public_endpoints":true})";

// The role decides the port, 7001 for the host and 7002 for the joining side, so both can run on
// one PC. With no socket there is nothing to discover, which is why the message carries LAN
// addresses and no public endpoint.
TEST(OnlineServiceMatchTest, WithoutAGameSocketTheMatchIsAdvertisedAtOnceOnTheRolesPort) {
  struct Case {
    const char* role;
    const char* port;
  };
  for (const Case& c : {Case{"host", "7001"}, Case{"join", "7002"}}) {
    ServiceHarness harness;
    harness.SignIn();
    harness.StartMatch(c.role);
    EXPECT_EQ(harness.link().Last("match.endpoint"),
              std::string(R"({"op":"match.endpoint","seq":)") + std::to_string(harness.link().SeqOf("match.endpoint")) +
                  R"(,"match":"M1","port":)" + c.port + R"(,"lan":["127.0.0.1","192.168.1.20"]})")
        << c.role;
    // These two lines belong to the path with a game socket and must not appear here.
    EXPECT_EQ(harness.log.Count("match endpoint advertised="), 0u);
    EXPECT_EQ(harness.log.Count("network establishment begin"), 0u);
    EXPECT_TRUE(harness.log.Has(std::string("online match created role=") + c.role + " guest=base013"));
    EXPECT_EQ(harness.service().TakeSnapshot().notice, "Connecting to Bo...");
    const auto session = harness.service().LobbySessionInfo();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->match_id, "M1");
    EXPECT_EQ(session->peer_player, "PEER00001");
    EXPECT_EQ(session->host, std::string(c.role) == "host");
  }
}

TEST(OnlineServiceMatchTest, APeerOfAnotherGameVersionIsRefused) {
  for (const auto& [from, to] : {std::pair{R"("build":3)", R"("build":4)"},
                                 std::pair{R"("guest":"base013")", R"("guest":"tu023")"}}) {
    ServiceHarness harness;
    harness.SignIn();
    std::string json = std::string(R"({"ev":"match.created",)") + MatchJson("host") + "}";
    // One value is changed in an otherwise acceptable match, so the refusal can come from nothing
    // else. The build number and the guest each suffice to refuse.
    json.replace(json.find(from), std::string(from).size(), to);
    harness.Deliver(json);
    EXPECT_TRUE(harness.log.Has("online match refused: game versions differ")) << to;
    // The service already counts this side as in the match, so the refusal has to be told to it.
    EXPECT_EQ(harness.link().Count("match.leave"), 1u);
    EXPECT_EQ(harness.service().TakeSnapshot().notice, "Game versions do not match.");
    EXPECT_FALSE(harness.service().LobbySessionInfo());
  }
}

TEST(OnlineServiceMatchTest, WithoutAGameSocketTheSignalledPeerBecomesTheLobbyPeer) {
  ServiceHarness harness;
  harness.SignIn();
  harness.StartMatch("host");
  // Empties the queue of the "Connecting" notice, so that the comparison below sees just what the
  // peer's signal adds.
  harness.service().TakeNotices();
  harness.Deliver(kMatchPeer);
  auto peer = harness.service().ActiveMatch();
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->peer_address, "203.0.113.5");
  // The plain port 7002 is used and not the public port 40000 of the same signal, because no hole
  // was punched for the latter.
  EXPECT_EQ(peer->peer_port, 7002);
  EXPECT_TRUE(peer->is_host);
  EXPECT_TRUE(harness.log.Has("signaling peer parsed family=ipv4"));
  EXPECT_TRUE(harness.log.Has("signaling peer endpoint=203.0.113.5:7002"));
  EXPECT_EQ(harness.service().TakeNotices(), std::vector<std::string>{"Connected with Bo."});
  // The same address again changes nothing; this side's own echo is ignored.
  harness.Deliver(kMatchPeer);
  std::string echo = kMatchPeer;
  // Both words are six characters long with their quotes. The result is a signal with this side's
  // own role, which must not be taken for the peer.
  echo.replace(echo.find("\"join\""), 6, "\"host\"");
  harness.Deliver(echo);
  EXPECT_TRUE(harness.service().TakeNotices().empty());
}

struct SocketMatch {
  // The resolver returns a fixed endpoint, so no test depends on a name lookup or on the network.
  ServiceHarness harness{[](ServiceConfig& config) {
                           config.stun_servers = "127.0.0.1:3478";
                           config.stun_resolver = [](const std::string&) {
                             return std::vector<netplay::Endpoint>{{0x7F000001, 3478}};
                           };
                         },
                         true};
  // A token of 0 means that the match has no relay; any test that needs one passes 77.
  void Start(const std::string& role, uint32_t relay_token, double at = 0) {
    harness.SignIn(at);
    harness.StartMatch(role, relay_token);
  }
  // The discovery ends with this public endpoint.
  void Discover(uint32_t address, uint16_t port, double at) {
    // The value 2 reports the discovery as finished. It is set together with the endpoint before
    // the pump, because the service acts on both in that pump.
    harness.socket.progress.discovery = 2;
    harness.socket.progress.public_endpoint = {address, port};
    harness.Pump(at);
  }
};

TEST(OnlineServiceMatchTest, AMatchWithTheGameSocketPreparesTheRelayAndDiscoversItsEndpoint) {
  SocketMatch match;
  match.Start("host", 77);
  FakeMatchSocket& socket = match.harness.socket;
  // The relay is prepared on the socket as soon as the match starts, though the direct path is
  // tried first. That way it is ready if it is needed.
  EXPECT_EQ(socket.relay_match, 77u);
  EXPECT_TRUE(match.harness.log.Has("relay available match=M1 role=host relay_available=true"));
  EXPECT_TRUE(match.harness.log.Has("network establishment begin match=M1 role=host deadline_ms=15000"));
  ASSERT_TRUE(socket.sender);
  // The service gave the socket this function. What the socket sends through it leaves as a binary
  // message on the service link, here the two bytes "PR".
  EXPECT_TRUE(socket.sender({'P', 'R'}));
  EXPECT_EQ(match.harness.link().binary, std::vector<std::string>{"PR"});
  // Nothing is advertised yet: the message has to wait for the public endpoint it is to carry.
  EXPECT_EQ(match.harness.link().Count("match.endpoint"), 0u);

  // The address is held with its first octet in the top byte: CB, 00, 71, 05 are 203, 0, 113, 5.
  // Finishing the discovery at 1 s also starts the 2500 ms budget for the direct path.
  match.Discover(0xCB007105, 40001, 1);
  ASSERT_TRUE(socket.stun_given);
  EXPECT_EQ(*socket.stun_given, (std::vector<netplay::Endpoint>{{0x7F000001, 3478}}));
  EXPECT_TRUE(match.harness.log.Has("direct probe begin match=M1 budget_ms=2500 relay_available=true"));
  EXPECT_TRUE(match.harness.log.Has("match endpoint advertised=203.0.113.5:40001 local=0.0.0.0:7001"));
  EXPECT_NE(match.harness.link().Last("match.endpoint").find(R"("public_ip":"203.0.113.5","public_port":40001)"),
            std::string::npos);
  EXPECT_TRUE(match.harness.log.Has("peer endpoint pending match=M1 peer=PEER00001"));

  // Relay frames from the service go to the socket.
  match.harness.link().events.push_back({2, "frame"});
  match.harness.Pump(1.1);
  EXPECT_EQ(socket.delivered, std::vector<std::string>{"frame"});
}

TEST(OnlineServiceMatchTest, ASecondMatchReplacesTheFirstAndWaitsForTheSameStunLookup) {
  // Holds the lookup back until the test lets it go, so the second match is sure to arrive while
  // it still runs.
  std::promise<void> release;
  // A shared future can be copied, which the resolver needs because it is stored in a
  // std::function.
  std::shared_future<void> released = release.get_future().share();
  // Atomic because the lookup runs on a thread of its own while the test reads the count here.
  // Like the promise, it is declared before the harness and so outlives it.
  std::atomic<int> lookups{0};
  ServiceHarness harness(
      [&](ServiceConfig& config) {
        // Takes the lookup off the calling thread. Run inline, it would block on the future that
        // this same test has yet to release.
        config.stun_inline = false;
        config.stun_resolver = [&lookups, released](const std::string&) {
          ++lookups;
          released.wait();
          return std::vector<netplay::Endpoint>{{0x7F000001, 7}};
        };
      },
      true);
  harness.SignIn();
  harness.StartMatch("host", 0);
  harness.Pump(1);
  // M1 is still being set up when M2 comes in. The new match takes over, with a full 15 s of its
  // own, as the second "begin" line shows.
  harness.Deliver(R"({"ev":"match.created","match":"M2","session":"S2","role":"join","guest":"base013",)"
                  R"("build":3,"peer":{"player":"OTHR00001","name":"Cy"},"relay_token":0})");
  EXPECT_EQ(harness.log.Count("network establishment begin match="), 2u);
  EXPECT_TRUE(harness.log.Has("network establishment begin match=M2 role=join deadline_ms=15000"));
  const auto session = harness.service().LobbySessionInfo();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->match_id, "M2");
  EXPECT_FALSE(harness.socket.stun_given);  // the lookup still runs
  release.set_value();
  // A limit in real time, needed because another thread has to finish. The scripted clock stays at
  // 2 s meanwhile, so the match cannot run into its own deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!harness.socket.stun_given && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    harness.Pump(2);
  }
  ASSERT_TRUE(harness.socket.stun_given);
  EXPECT_EQ(*harness.socket.stun_given, (std::vector<netplay::Endpoint>{{0x7F000001, 7}}));
  // The second match used the answer of the lookup begun for the first instead of starting one
  // more.
  EXPECT_EQ(lookups, 1);
}

TEST(OnlineServiceMatchTest, OnlyAPublicEndpointIsAdvertised) {
  struct Case {
    uint32_t address;
    uint16_t port;
    const char* logged;
  };
  const Case cases[] = {
      {0x64400001, 5000, "none"},                // 100.64.0.1, shared address space
      {0x64800001, 5000, "100.128.0.1:5000"},    // just outside it
      {0xCB007105, 0, "none"},                   // no port
      {0xC0A80101, 5000, "none"},                // 192.168.1.1
      {0xE0000001, 5000, "none"},                // multicast
  };
  for (const Case& c : cases) {
    SocketMatch match;
    match.Start("join", 0);
    match.Discover(c.address, c.port, 1);
    EXPECT_TRUE(match.harness.log.Has(std::string("match endpoint advertised=") + c.logged + " local=0.0.0.0:7001"))
        << c.logged;
    // An address that is not public leaves the message without its public part, but the message
    // itself still goes out with the LAN addresses.
    EXPECT_EQ(match.harness.link().Last("match.endpoint").find("public_ip") != std::string::npos,
              std::string(c.logged) != "none")
        << c.logged;
  }
}

TEST(OnlineServiceMatchTest, ThePeersSignalStartsThePunchAndAConfirmedPathIsChosen) {
  SocketMatch match;
  match.Start("host", 0);
  FakeMatchSocket& socket = match.harness.socket;
  socket.candidates = {{0, 0xC0A8011E, 7002}, {1, 0xCB007105, 40000}};
  match.Discover(0xCB007105, 40001, 1);
  match.harness.Deliver(kMatchPeer);
  EXPECT_TRUE(match.harness.log.Has("peer endpoint ready public=203.0.113.5:40000 same_network=false"));
  EXPECT_TRUE(match.harness.log.Has("peer candidate received type=lan endpoint=192.168.1.30:7002"));
  EXPECT_TRUE(match.harness.log.Has("peer candidate received type=stun endpoint=203.0.113.5:40000"));
  EXPECT_TRUE(match.harness.log.Has("udp rendezvous begin candidates=2"));
  ASSERT_EQ(socket.begins.size(), 1u);
  // The token is worked out from the match id, which both sides know, so they agree on it without
  // exchanging it.
  EXPECT_EQ(socket.begins[0].token, PunchToken("M1"));
  EXPECT_EQ(socket.begins[0].role, 1);
  // The scripted seconds are turned into milliseconds for the socket: the pump at 1 s gives 1000.
  EXPECT_EQ(socket.begins[0].now_ms, 1000u);
  // An identical signal starts nothing new; one with another LAN list restarts the punch.
  match.harness.Deliver(kMatchPeer);
  EXPECT_EQ(socket.begins.size(), 1u);
  std::string moved = kMatchPeer;
  // The two addresses have the same length of 12 characters, and nothing else in the signal
  // changes.
  moved.replace(moved.find("192.168.1.30"), 12, "192.168.1.31");
  match.harness.Deliver(moved);
  EXPECT_EQ(socket.begins.size(), 2u);

  // A confirmation from an endpoint that was not named for the match chooses nothing.
  socket.progress.punch = 2;
  socket.progress.selected = Candidate{2, 0xCB007199, 40000};
  match.harness.Pump(1.5);
  // The same stray answer is seen in two pumps but logged once, so a repeating one cannot fill the
  // log.
  match.harness.Pump(1.6);
  EXPECT_EQ(match.harness.log.Count("punch answer ignored endpoint=203.0.113.153:40000 ignored=1"), 1u);
  EXPECT_FALSE(match.harness.service().ActiveMatch());
  // Now the answer comes from the endpoint in the peer's signal, and the path is taken.
  socket.progress.selected = Candidate{1, 0xCB007105, 40000};
  match.harness.Pump(2);
  // Two clocks are at work: the direct attempt began with the discovery at 1 s and took 1000 ms,
  // while the establishment below counts from the match start at 0 s and took 2000 ms.
  EXPECT_TRUE(match.harness.log.Has("transport selected=direct match=M1 endpoint=203.0.113.5:40000 type=stun "
                                    "elapsed_ms=1000"));
  EXPECT_TRUE(match.harness.log.Has("network establishment ready match=M1 transport=direct elapsed_ms=2000"));
  EXPECT_EQ(match.harness.link().Count("match.transport"), 0u);  // no relay: nothing to announce
  const auto peer = match.harness.service().ActiveMatch();
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->peer_address, "203.0.113.5");
  // The game gets the port on which the punch was confirmed, 40000, and not the 7002 of the
  // signal.
  EXPECT_EQ(peer->peer_port, 40000);
  EXPECT_EQ(peer->transport, 0);
  EXPECT_EQ(PunchToken(""), 0xcbf29ce484222325ull);
}

TEST(OnlineServiceMatchTest, TheHostFallsBackToTheRelayWhenThePeerNeverAnswers) {
  SocketMatch match;
  match.Start("host", 77);
  FakeMatchSocket& socket = match.harness.socket;
  match.Discover(0xCB007105, 40001, 1);
  // The discovery ended at 1 s and the direct budget is 2500 ms, so 3.49 s is just inside it and
  // 3.5 s is the end. No peer signal was delivered, which the logged reason tells.
  match.harness.Pump(3.49);
  EXPECT_EQ(match.harness.link().Count("match.transport"), 0u);
  match.harness.Pump(3.5);
  EXPECT_TRUE(match.harness.log.Has("direct path not established elapsed_ms=2500 reason=peer_endpoint_missing"));
  EXPECT_TRUE(match.harness.log.Has("relay fallback begin match=M1 direct_elapsed_ms=2500"));
  EXPECT_NE(match.harness.link().Last("match.transport").find(R"("transport":"relay")"), std::string::npos);
  // A second request is never made.
  match.harness.Pump(4);
  EXPECT_EQ(match.harness.link().Count("match.transport"), 1u);

  // The host has so far only asked. The relay becomes active once the service accepts the choice.
  match.harness.link().Reply("match.transport");
  match.harness.Pump(4);
  EXPECT_TRUE(socket.relay_active);
  // At 4 s, 11000 ms of the 15000 are left. That is more than the relay's own budget of 10000, so
  // the smaller figure limits the relay.
  EXPECT_TRUE(match.harness.log.Has("relay establishment begin match=M1 elapsed_ms=4000 "
                                    "relay_budget_remaining_ms=10000 absolute_remaining_ms=11000"));
  EXPECT_TRUE(match.harness.log.Has("transport selected=relay match=M1 role=host"));
  const auto peer = match.harness.service().ActiveMatch();
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->peer_address, "127.0.0.2");
  EXPECT_EQ(peer->peer_port, 1);
  EXPECT_EQ(peer->transport, 1);

  // The relay watch logs the first frames and, every 10 s, the totals.
  socket.counters.first_sent_sizes = {40, 41};
  socket.counters.relay_frames_sent = 2;
  // The relay was chosen at 4 s, so 14 s is when the first totals fall due.
  match.harness.Pump(14);
  EXPECT_TRUE(match.harness.log.Has("relay tx n=2 bytes=41"));
  EXPECT_TRUE(match.harness.log.Has("relay stats tx_packets=2 tx_bytes=0 rx_packets=0 rx_bytes=0 rejected=0"));
  // An error set by the socket is noticed in the next pump. The match was already connected, so it
  // is reported as a lost connection and not as a failed set-up.
  socket.relay_error = "send_refused";
  match.harness.Pump(15);
  EXPECT_TRUE(match.harness.log.Has("relay closed reason=send_refused match=M1"));
  EXPECT_TRUE(match.harness.log.Has("transport lost reason=relay_send_refused"));
  EXPECT_FALSE(match.harness.service().ActiveMatch());
  EXPECT_EQ(match.harness.service().TakeSnapshot().notice, "The connection to Bo was lost.");
}

TEST(OnlineServiceMatchTest, TheRelayBudgetIsCountedFromTheStartOfTheEstablishment) {
  struct Case {
    double at;
    const char* line;
  };
  const Case cases[] = {
      {12, "relay establishment begin match=M1 elapsed_ms=12000 relay_budget_remaining_ms=3000 "
           "absolute_remaining_ms=3000"},
      {2, "relay establishment begin match=M1 elapsed_ms=2000 relay_budget_remaining_ms=10000 "
          "absolute_remaining_ms=13000"},
  };
  for (const Case& c : cases) {
    SocketMatch match;
    match.Start("join", 77);
    // The discovery is never finished here, so no direct attempt has begun and its elapsed time is
    // logged as 0.
    match.harness.Pump(c.at);
    match.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"relay"})");
    EXPECT_TRUE(match.harness.log.Has(c.line)) << c.at;
    EXPECT_TRUE(match.harness.log.Has("direct path not established elapsed_ms=0 reason=host_chose_relay"));
  }
}

TEST(OnlineServiceMatchTest, TheJoiningSideFollowsTheHostsChoiceOnlyWhileItCan) {
  {
    SocketMatch match;  // direct with nothing heard from the peer
    match.Start("join", 77);
    match.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"direct"})");
    EXPECT_TRUE(match.harness.log.Has("transport choice from host transport=direct"));
    // The host chose direct, but this side has no endpoint it heard the peer from. There is
    // nothing to send to, so the match is given up.
    EXPECT_TRUE(match.harness.log.Has("udp rendezvous failed reason=direct_unconfirmed"));
    EXPECT_FALSE(match.harness.service().LobbySessionInfo());
  }
  for (const bool named : {true, false}) {
    SocketMatch match;  // direct with the peer heard from, at an endpoint the service named or elsewhere
    match.Start("join", 77);
    match.harness.socket.candidates = {{0, 0x7F000001, 7001}};
    // Address and port 0 end the discovery without a public endpoint. The punch still begins,
    // because a LAN candidate is there.
    match.Discover(0, 0, 1);
    match.harness.Deliver(kHostPeer);
    ASSERT_EQ(match.harness.socket.begins.size(), 1u);
    const uint16_t port = named ? 7001 : 5000;
    match.harness.socket.direct = Candidate{3, named ? 0x7F000001u : 0x0A000009u, port};
    match.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"direct"})");
    // Each line has to appear in one of the two cases and be absent in the other, hence the
    // comparison with the flag.
    EXPECT_EQ(match.harness.log.Has("transport selected=direct match=M1 endpoint=127.0.0.1:7001 type=peer "
                                    "elapsed_ms=0"),
              named);
    EXPECT_EQ(match.harness.log.Has("punch answer ignored endpoint=10.0.0.9:5000 ignored=1"), !named);
    EXPECT_EQ(match.harness.log.Has("udp rendezvous failed reason=direct_unconfirmed"), !named);
  }
  {
    SocketMatch match;  // the host itself never follows
    match.Start("host", 77);
    match.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"relay"})");
    EXPECT_EQ(match.harness.log.Count("transport choice"), 0u);
  }
  {
    SocketMatch match;  // no relay in this match
    match.Start("join", 0);
    match.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"relay"})");
    EXPECT_TRUE(match.harness.log.Has("transport choice ignored transport=relay"));
  }
}

TEST(OnlineServiceMatchTest, ARelayClosedByTheServiceEndsOnlyWhatDependsOnIt) {
  struct Case {
    const char* reason;
    // Whether the host has already asked for the relay when the service closes it.
    bool requested;
    const char* failure;  // empty: the match goes on without the relay
  };
  const Case cases[] = {
      {"peer_disconnected", false, "udp rendezvous failed reason=peer_disconnected"},
      {"expired", true, "udp rendezvous failed reason=relay_unavailable"},
      {"expired", false, ""},
  };
  for (const Case& c : cases) {
    SocketMatch match;
    match.Start("host", 77);
    if (c.requested) {
      // With the discovery done at 1 s, the pump at 3.5 s uses up the direct budget and makes the
      // host ask for the relay.
      match.Discover(0xCB007105, 40001, 1);
      match.harness.Pump(3.5);
    }
    // A peer that is gone ends the set-up in any case. An expired relay ends it only if the host
    // had turned to it; otherwise the direct path can still succeed.
    match.harness.Deliver(std::string(R"({"ev":"relay.closed","match":"M1","reason":")") + c.reason + "\"}");
    EXPECT_TRUE(match.harness.log.Has(std::string("relay closed reason=") + c.reason + " match=M1"));
    if (*c.failure != '\0') {
      EXPECT_TRUE(match.harness.log.Has(c.failure)) << c.reason;
      EXPECT_FALSE(match.harness.service().LobbySessionInfo());
    } else {
      EXPECT_TRUE(match.harness.service().LobbySessionInfo());
      // The match goes on, but the socket must forget the relay, so that nothing falls back to it
      // later.
      EXPECT_EQ(match.harness.socket.relay_match, 0u);
    }
  }
  SocketMatch relayed;
  relayed.Start("join", 77);
  // The choice of the host connects this side through the relay at once, so the closing that
  // follows hits a running connection and gives the notice for a lost one.
  relayed.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"relay"})");
  relayed.harness.Deliver(R"({"ev":"relay.closed","match":"M1","reason":"expired"})");
  EXPECT_TRUE(relayed.harness.log.Has("transport lost reason=relay_closed"));
  EXPECT_EQ(relayed.harness.service().TakeSnapshot().notice, "The connection to Bo was lost.");
}

TEST(OnlineServiceMatchTest, AnEstablishmentNotReadyInFifteenSecondsFailsAndIsRememberedForHalfAMinute) {
  SocketMatch match;
  match.Start("host", 0);
  match.harness.Pump(14.99);
  EXPECT_TRUE(match.harness.service().LobbySessionInfo());
  match.harness.Pump(15);
  // No discovery result was given, so the direct path is still at "discovering" and the summary
  // below counts it as never attempted.
  EXPECT_TRUE(match.harness.log.Has("network establishment timeout match=M1 elapsed_ms=15000 "
                                    "transport_state=direct_probing direct_state=discovering relay_state=unavailable"));
  EXPECT_TRUE(match.harness.log.Has("network establishment failed match=M1 reason=establishment_timeout "
                                    "elapsed_ms=15000 terminal=true"));
  // The service is told once that this side is out, since the match would otherwise remain open
  // there.
  EXPECT_EQ(match.harness.link().Count("match.leave"), 1u);
  EXPECT_EQ(match.harness.service().TakeSnapshot().notice, "Could not connect to Bo.");
  EXPECT_TRUE(match.harness.log.Has("match transport summary match=M1 selected=failed direct_attempted=false "
                                    "direct_elapsed_ms=0 relay_available=false relay_used=false tx_packets=0 "
                                    "rx_packets=0"));
  // The failure came at 15 s and is kept for 30 s: it is still there at exactly 45 s and gone at
  // 45.5 s.
  match.harness.Pump(45);
  auto failed = match.harness.service().FailedLobbySession();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->match_id, "M1");
  EXPECT_EQ(failed->peer, "PEER00001");
  EXPECT_TRUE(failed->host);
  match.harness.Pump(45.5);
  EXPECT_FALSE(match.harness.service().FailedLobbySession());
}

TEST(OnlineServiceMatchTest, TheGuestsWaitFollowsTheJoiningSidesSetUpAndReportsItsEndOnce) {
  SocketMatch match;
  match.Start("join", 0);
  // The answer tells the game what to do: 1 to keep waiting, 2 to stop because the set-up failed,
  // 0 when there is nothing to wait for.
  EXPECT_EQ(match.harness.service().GuestWaitBegin(), 1);  // the set-up still runs
  match.harness.Pump(15);
  EXPECT_EQ(match.harness.service().GuestWaitBegin(), 2);  // it failed: the game stops waiting
  match.harness.service().GuestWaitComplete(false);
  // The second call is on purpose. The end of a wait is logged once, however often the game
  // reports it.
  match.harness.service().GuestWaitComplete(false);
  EXPECT_EQ(match.harness.log.Count("guest wait complete result=failed reason=establishment_timeout "
                                    "elapsed_ms=15000"),
            1u);
  match.harness.Pump(45.1);
  EXPECT_EQ(match.harness.service().GuestWaitBegin(), 0);  // the failure is forgotten after half a minute
}

TEST(OnlineServiceMatchTest, AClosedSocketFailsTheSetUpAtOnce) {
  SocketMatch match;
  // Must be set before the start, because the match looks at the socket when it begins and fails
  // right there instead of using up its 15 s.
  match.harness.socket.open = false;
  match.Start("join", 0);
  EXPECT_TRUE(match.harness.log.Has("udp rendezvous failed reason=socket_unbound"));
  EXPECT_EQ(match.harness.service().TakeSnapshot().notice,
            "Could not connect to Bo: no direct connection between your networks.");
}

TEST(OnlineServiceMatchTest, WithoutPublicEndpointsTheHostAsksForTheRelayAndWithoutARelayTheSetUpFails) {
  const std::string private_peer =
      R"({"ev":"match.peer","match":"M1","player":"P","name":"Bo","role":"join","ip":"203.0.113.5","port":7002})";
  {
    SocketMatch match;
    match.Start("host", 77);
    match.harness.Deliver(private_peer);
    EXPECT_EQ(match.harness.log.Count("direct unavailable reason=service_public_endpoints_unsupported"), 1u);
    // The host turns to the relay at once and does not wait for the direct budget to run out, so
    // that line is missing.
    EXPECT_EQ(match.harness.log.Count("direct path not established"), 0u);
    EXPECT_EQ(match.harness.link().Count("match.transport"), 1u);
  }
  {
    SocketMatch match;
    // With token 0 there is no relay to turn to either, and the set-up fails at once with a notice
    // that blames the service's version.
    match.Start("host", 0);
    match.harness.Deliver(private_peer);
    EXPECT_TRUE(match.harness.log.Has("join network capability service_forwards_public=false action=fail_fast"));
    EXPECT_EQ(match.harness.service().TakeSnapshot().notice,
              "Could not connect to Bo: the online service is out of date.");
  }
}

TEST(OnlineServiceMatchTest, AMatchEndedWhileTheFightRunsWaitsForTheLinkToDrop) {
  ServiceHarness harness;
  harness.SignIn();
  harness.StartMatch("host");
  // State 2 makes this side ready. Going on to 3 keeps it ready and sends nothing, so the service
  // hears about changes only.
  harness.service().SetNetplayLink(2, 48);
  EXPECT_NE(harness.link().Last("match.ready").find(R"("ready":true)"), std::string::npos);
  harness.service().SetNetplayLink(3, 48);
  EXPECT_EQ(harness.link().Count("match.ready"), 1u);
  // The link between the two PCs is still up, so the fight may go on although the service has
  // closed the match. The session is held until that link is down.
  harness.Deliver(R"({"ev":"match.ended","match":"M1","reason":"left"})");
  EXPECT_TRUE(harness.log.Has("online match ended reason=left"));
  EXPECT_TRUE(harness.service().LobbySessionInfo());
  // State 1 ends readiness but is not yet the end of the link; the session goes when the state
  // reaches 0.
  harness.service().SetNetplayLink(1, std::nullopt);
  EXPECT_NE(harness.link().Last("match.ready").find(R"("ready":false)"), std::string::npos);
  EXPECT_TRUE(harness.service().LobbySessionInfo());
  harness.service().TakeNotices();
  harness.service().SetNetplayLink(0, std::nullopt);
  EXPECT_FALSE(harness.service().LobbySessionInfo());
  // The session was closed quietly: the drained queue gets no new notice when the link drops.
  EXPECT_TRUE(harness.service().TakeNotices().empty());
}

TEST(OnlineServiceMatchTest, AMatchEndedWhileTheLinkIsDownEndsAtOnceWithANotice) {
  for (const auto& [reason, notice] : {std::pair{"disconnected", "Bo disconnected."},
                                       std::pair{"left", "Bo left the match."}}) {
    ServiceHarness harness;
    harness.SignIn();
    harness.StartMatch("join");
    harness.Deliver(std::string(R"({"ev":"match.ended","match":"M1","reason":")") + reason + "\"}");
    EXPECT_FALSE(harness.service().LobbySessionInfo());
    EXPECT_EQ(harness.service().TakeSnapshot().notice, notice);
    // An end caused by the peer is remembered as a failed session, together with the side this
    // player was on.
    const auto failed = harness.service().FailedLobbySession();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->host);
  }
  ServiceHarness left;
  left.SignIn();
  left.StartMatch("join");
  left.service().LeaveMatch();
  EXPECT_EQ(left.link().Count("match.leave"), 1u);
  EXPECT_FALSE(left.service().LobbySessionInfo());
  // Leaving by choice is no failure, so nothing is remembered.
  EXPECT_FALSE(left.service().FailedLobbySession());
}

TEST(OnlineServiceMatchTest, SecretCharactersAreAllowedOnlyWhereBothPCsAndTheServiceAgree) {
  ServiceHarness harness([](ServiceConfig& config) {
    config.secret_capabilities = [] {
      SecretCapabilities caps;
      caps.supports = {true, true, true};
      caps.enabled = {true, true, true};
      return caps;
    };
  });
  harness.SignIn();
  EXPECT_TRUE(harness.log.Has("online secret-cap local gorrath=1 dark=1 savage=1"));
  // Outside a match there is no peer to agree with, so nothing is in effect although this PC has
  // all three enabled.
  EXPECT_TRUE(harness.log.Has("online secret-cap effective gorrath=0 dark=0 savage=0"));
  const std::string all = R"({"gorrath":true,"dark_tavor":true,"savage_dask":true})";
  // The peer supports all three but has enabled one, while the service claims that all are in
  // effect.
  harness.StartMatch("host", 0,
                     R"(,"secret":{"peer":{"supports":)" + all +
                         R"(,"enabled":{"gorrath":true}},"effective":)" + all + "}");
  // One bit for each character, with gorrath as the lowest. Local 7, peer 1 and service 7 have
  // only bit 1 in common, so the service's wider answer is overruled by what was worked out here.
  EXPECT_EQ(harness.service().TakeSnapshot().effective_secret, 1u);
  EXPECT_TRUE(harness.log.Has("online secret-cap peer gorrath=1 dark=0 savage=0 supports=7"));
  EXPECT_TRUE(harness.log.Has("online secret-cap service answer overridden service=7 verified=1"));
  // While the peer is away nothing is in effect. What it had enabled is kept, so its return
  // restores the value without a new exchange.
  harness.Deliver(R"({"ev":"match.peer_lost","match":"M1"})");
  EXPECT_EQ(harness.service().TakeSnapshot().effective_secret, 0u);
  harness.Deliver(R"({"ev":"match.peer_back","match":"M1"})");
  EXPECT_EQ(harness.service().TakeSnapshot().effective_secret, 1u);
  // The peer now has all three enabled, so 7, 7 and 7 agree and every bit is set.
  harness.Deliver(R"({"ev":"match.secret","match":"M1","secret":{"peer":{"supports":)" + all + R"(,"enabled":)" + all +
                  R"(},"effective":)" + all + "}}");
  EXPECT_EQ(harness.service().TakeSnapshot().effective_secret, 7u);
  // The state is logged when it changes. An idle pump must not add lines.
  const size_t lines = harness.log.lines.size();
  harness.Pump(1);
  EXPECT_EQ(harness.log.lines.size(), lines);
  harness.service().LeaveMatch();
  EXPECT_EQ(harness.service().TakeSnapshot().effective_secret, 0u);
}

TEST(OnlineServiceMatchTest, OnlyTheHostReportsItsFightsAndTheRingHoldsThirtyTwo) {
  ServiceHarness harness;
  harness.SignIn();
  harness.StartMatch("host");
  harness.Deliver(kMatchPeer);  // without a game socket the signalled peer is the lobby peer
  FightReport report;
  // Ties the report to the match now running, which is the first in this harness.
  report.match_generation = 1;
  for (int i = 0; i < 32; ++i) {
    EXPECT_TRUE(harness.service().QueueFightReport(report));
  }
  // The ring is full with 32 waiting reports. The next one is refused and the older ones are kept.
  EXPECT_FALSE(harness.service().QueueFightReport(report));
  // One pump sends all that is waiting and so makes room again.
  harness.Pump(1);
  EXPECT_EQ(harness.link().Count("telemetry.fight"), 32u);
  EXPECT_TRUE(harness.log.Has("fight telemetry sent kind=start fight=0 transport=direct"));
  report.kind = 1;
  report.match_generation = 0;  // an earlier match
  // Queueing does not look at the generation, so the report is accepted; it is dropped when its
  // turn to be sent comes.
  EXPECT_TRUE(harness.service().QueueFightReport(report));
  harness.Pump(2);
  EXPECT_TRUE(harness.log.Has("fight telemetry dropped kind=complete fight=0"));
  // A fourth refusal is no longer logged.
  for (int i = 0; i < 4; ++i) {
    // The last four reports have consecutive numbers, so counting down from the newest one answers
    // each of them once.
    harness.link().events.push_back(
        {1, R"({"re":)" + std::to_string(harness.link().SeqOf("telemetry.fight") - i) + R"(,"code":"busy"})"});
  }
  harness.Pump(3);
  EXPECT_EQ(harness.log.Count("fight telemetry refused code=busy"), 3u);
}

TEST(OnlineServiceMatchTest, ALostLinkDuringARelayedMatchEndsTheMatch) {
  SocketMatch match;
  match.Start("join", 77);
  // Connects through the relay, which runs over the service link. That is why the loss of this
  // link takes the match with it.
  match.harness.Deliver(R"({"ev":"match.transport","match":"M1","transport":"relay"})");
  match.harness.link().events.push_back({3, ""});
  match.harness.Pump(1);
  EXPECT_TRUE(match.harness.log.Has("relay closed reason=service_disconnected match=M1"));
  EXPECT_TRUE(match.harness.log.Has("network establishment failed match=M1 reason=service_disconnected "
                                    "elapsed_ms=1000 terminal=true"));
  EXPECT_FALSE(match.harness.service().LobbySessionInfo());
  // The order matters: the notice about the match comes before the one about the service
  // connection.
  const std::vector<std::string> expected = {"Connecting to Bo...", "Connected with Bo.",
                                             "The connection to Bo was lost.", "Connection lost. Reconnecting..."};
  EXPECT_EQ(match.harness.service().TakeNotices(), expected);
}

TEST(OnlineServiceMatchTest, AMatchOutlivesALostLinkAndIsResumedAfterTheSignIn) {
  struct Case {
    const char* code;
    NetplayLink link;
    bool kept;
  };
  for (const Case& c : {Case{"ok", 2, true}, Case{"gone", 2, true}, Case{"gone", 0, false}}) {
    // With link state 2 the two PCs are connected to each other, so a "gone" from the service does
    // not stop them. With state 0 there is no such link, and the match is closed.
    ServiceHarness harness;
    harness.SignIn();
    harness.StartMatch("host");
    harness.service().CreatePlayerMatch({});  // ignored during a match
    harness.service().SetNetplayLink(c.link, std::nullopt);
    harness.link().events.push_back({3, "timeout"});
    harness.Pump(1);
    // This match does not run through the relay, so losing the service link alone must not end it.
    ASSERT_TRUE(harness.service().LobbySessionInfo());
    // Opens the new link. From here the harness's counts start again at zero, so each message
    // below was sent after the loss.
    harness.Pump(2);
    harness.link().Reply("hello");
    harness.Pump(2);
    EXPECT_EQ(harness.link().Last("match.resume"),
              R"({"op":"match.resume","seq":)" + std::to_string(harness.link().SeqOf("match.resume")) +
                  R"(,"match":"M1"})");
    EXPECT_EQ(harness.link().Count("pm.host"), 0u);
    harness.link().Reply("match.resume", c.code);
    harness.Pump(2.1);
    EXPECT_EQ(harness.service().LobbySessionInfo().has_value(), c.kept) << c.code << c.link;
    if (std::string(c.code) == "ok") {
      EXPECT_TRUE(harness.log.Has("online match resumed"));
      // The service is told again that this side is ready, although the state did not change,
      // because nothing has been said yet on the new link.
      EXPECT_NE(harness.link().Last("match.ready").find(R"("ready":true)"), std::string::npos);
      EXPECT_EQ(harness.link().Count("match.endpoint"), 1u);  // no game socket: advertised again
    } else {
      EXPECT_TRUE(harness.log.Has("online match resume failed code=gone"));
    }
    if (!c.kept) EXPECT_EQ(harness.service().TakeSnapshot().notice, "The match was closed.");
  }
}

TEST(OnlineServiceMatchTest, SwitchingOffInAMatchSendsOneLeaveOnTheRetiringLink) {
  ServiceHarness harness;
  harness.SignIn();
  harness.StartMatch("host");
  harness.service().ApplySettings(OnlineSettings{false, "Ann", false});
  EXPECT_EQ(harness.link().Count("match.leave"), 1u);
  // The link stays open for up to 2 s after switching off, so that the leave message can still get
  // out.
  EXPECT_FALSE(harness.link().closed);
  harness.Pump(1.99);
  EXPECT_FALSE(harness.link().closed);
  harness.Pump(2);
  EXPECT_TRUE(harness.link().closed);
  EXPECT_EQ(harness.links(), 1u);

  // Any event but "connected" closes it before the deadline.
  ServiceHarness early;
  early.SignIn();
  early.service().ApplySettings(OnlineSettings{false, "Ann", false});
  EXPECT_EQ(early.link().Count("match.leave"), 0u);
  // "Connected" is event kind 0 and says nothing about the leave having arrived, so it does not
  // end the wait.
  early.link().events.push_back({0, ""});
  early.Pump(0.5);
  EXPECT_FALSE(early.link().closed);
  early.link().Event("{}");
  early.Pump(0.6);
  EXPECT_TRUE(early.link().closed);

  // A link still connecting is closed at once.
  ServiceHarness connecting;
  connecting.service().ApplySettings(OnlineSettings{true, "Ann", false});
  connecting.Pump(0);
  // Removes the queued news that the link is up, so the service still takes it for connecting. No
  // message can be waiting on such a link, and there is no reason to hold it open.
  connecting.link().events.clear();
  connecting.service().ApplySettings(OnlineSettings{false, "Ann", false});
  EXPECT_TRUE(connecting.link().closed);
}

TEST(OnlineServiceMatchTest, ANewNameSignsInAgainOnceTheMatchIsOverAndTheNameHasSettled) {
  ServiceHarness harness;
  harness.SignIn();
  harness.StartMatch("host");
  // A new name needs a new sign-in, which would disturb the running match, so it is put off.
  harness.service().ApplySettings(OnlineSettings{true, "Cid", false});
  harness.Pump(5);
  EXPECT_EQ(harness.links(), 1u);
  harness.service().LeaveMatch();
  // The name changes once more before it is used. The sign-in opens at 6.5 s but not at 6.49 s,
  // and it carries the latest name, Dee; Cid is never sent as a sign-in of its own.
  harness.service().ApplySettings(OnlineSettings{true, "Dee", false});
  harness.Pump(6);
  EXPECT_EQ(harness.links(), 1u);
  harness.Pump(6.49);
  EXPECT_EQ(harness.links(), 1u);
  harness.Pump(6.5);
  EXPECT_TRUE(harness.log.Has("online name changed, signing in again"));
  ASSERT_EQ(harness.links(), 2u);
  harness.Pump(6.55);
  harness.link().Reply("hello", "ok");
  harness.Pump(6.6);
  // The friend code is derived from the token and not from the name, so it is the same after the
  // change.
  const std::string code = IdentityFromToken(std::string(64, 'a')).friend_code;
  EXPECT_TRUE(harness.log.Has("online signed in (reconnected) name=Dee code=" + code));
}

}  // namespace online_service_match_test
}  // namespace pugil::online
