// Two online services sign in to the lobby double over real links on 127.0.0.1, meet in a player match and get
// their match a path: direct when the punch confirms a candidate, else through the service's relay.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

#include "src/netplay/transport.h"
#include "src/online/game_socket_punch.h"
#include "src/online/online_service.h"
#include "src/online/service_texts.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/lobby_protocol.h"
#include "tests/src/online/service_fixture.h"
#include "tests/support/temp_folder.h"

namespace pugil::online {
namespace online_service_lobby_double_test {

using testing::FakeMatchSocket;
using testing::LobbyDouble;
using testing::LobbyProtocol;
using testing::LogLines;

// One player's installation: its own user-data folder with its identity, its own game socket.
struct Player {
  pugil::testing::TempFolder folder;
  std::unique_ptr<OnlineInstanceLock> lock;
  LogLines log;
  FakeMatchSocket socket;
  // With real_socket: the game socket on an ephemeral port of 127.0.0.1 and its hole punch.
  netplay::OnlineGameSocket game;
  std::unique_ptr<GameSocketPunch> punch;
  std::unique_ptr<OnlineService> service;

  Player(const std::string& url, const std::string& name, uint16_t port, bool real_socket = false) {
    socket.bound_port = port;
    socket.progress.discovery = 3;  // no public endpoint: the peers meet on this computer
    socket.candidates = {Candidate{0, 0x7F000001, static_cast<uint16_t>(port == 7001 ? 7002 : 7001)}};
    socket.confirm_punch = true;
    ServiceConfig config;
    config.lobby_url = url;
    config.image = "base013";
    config.build = 3;
    config.platform = "Windows";
    config.lan_addresses = {"127.0.0.1"};
    config.resolve_identity = [this] {
      return ResolveIdentity(folder.path(), lock, [](std::chrono::milliseconds) {}, log.Sink());
    };
    config.log = log.Sink();
    config.open_channel = [](const std::string& address) { return OpenLobbyLink(address); };
    config.udp = &socket;
    if (real_socket) {
      EXPECT_TRUE(game.OpenOnFirstPort({0}, true));
      punch = std::make_unique<GameSocketPunch>(game, log.Sink());
      config.udp = punch.get();
    }
    config.stun_inline = true;
    config.relay_enabled = true;
    service = std::make_unique<OnlineService>(std::move(config));
    service->ApplySettings(OnlineSettings{true, name, false});
  }
  std::string code() { return service->TakeSnapshot().friend_code; }
};

// Pumps both services, the service clock running at twice the wall clock, until done or 10 s have passed.
bool PumpUntil(Player& a, Player& b, double& now, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    a.service->Pump(now);
    b.service->Pump(now);
    if (done()) return true;
    now += 0.002;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The lobby double and two players, each with its own folder and socket.
struct Meeting {
  explicit Meeting(LobbyProtocol::Options options = {}, bool real_sockets = false)
      : protocol(std::move(options)), lobby(protocol.Script(), 0, true), a(lobby.address(), "Ann", 7001, real_sockets),
        b(lobby.address(), "Bo", 7002, real_sockets) {}
  LobbyProtocol protocol;
  LobbyDouble lobby;
  Player a;
  Player b;
  double now = 0;
};

// Signs both in.
void SignInBoth(Player& a, Player& b, double& now) {
  ASSERT_TRUE(PumpUntil(a, b, now, [&] {
    return a.service->TakeSnapshot().status == 2 && b.service->TakeSnapshot().status == 2;
  }));
}

// Signs both in, lets a host and b find and join the match.
// With `until_joined` false it stops once the join is asked: a match whose set-up fails may end on one side
// before the other has seen it begin.
void Meet(Meeting& meeting, bool until_joined = true) {
  Player& a = meeting.a;
  Player& b = meeting.b;
  double& now = meeting.now;
  SignInBoth(a, b, now);
  a.service->CreatePlayerMatch({{"mode", 1}});
  ASSERT_TRUE(PumpUntil(a, b, now, [&] { return !a.service->TakeSnapshot().hosted_session.empty(); }));
  b.service->SearchPlayerMatches();
  ASSERT_TRUE(PumpUntil(a, b, now, [&] { return !b.service->SessionList().empty(); }));
  const std::string session = b.service->SessionList().front().session;
  EXPECT_EQ(session, a.service->TakeSnapshot().hosted_session);
  ASSERT_TRUE(b.service->JoinPlayerMatch(session));
  if (!until_joined) return;
  ASSERT_TRUE(PumpUntil(a, b, now, [&] { return a.service->LobbySessionInfo() && b.service->LobbySessionInfo(); }));
  EXPECT_TRUE(a.service->LobbySessionInfo()->host);
  EXPECT_FALSE(b.service->LobbySessionInfo()->host);
  EXPECT_EQ(a.service->LobbySessionInfo()->peer_player, b.code());
  EXPECT_NE(a.code(), b.code());
}

// The first datagram the player's game socket receives, while both services are pumped; empty after 5 s.
std::string ReceiveOne(Meeting& m, Player& player, netplay::Endpoint& from) {
  uint8_t buffer[64];
  size_t got = 0;
  PumpUntil(m.a, m.b, m.now, [&] {
    player.game.PumpReceive();
    got = player.game.Receive(buffer, sizeof buffer, from);
    return got != 0;
  });
  return std::string(reinterpret_cast<const char*>(buffer), got);
}

TEST(OnlineServiceLobbyDoubleTest, TwoPlayersMeetAndChooseTheDirectPath) {
  Meeting m;
  Meet(m);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return m.a.service->ActiveMatch() && m.b.service->ActiveMatch(); }));
  for (Player* player : {&m.a, &m.b}) {
    const auto peer = player->service->ActiveMatch();
    EXPECT_EQ(peer->transport, 0);
    EXPECT_EQ(peer->peer_address, "127.0.0.1");
    EXPECT_EQ(player->log.Count("transport selected=direct match=M1"), 1u);
    EXPECT_EQ(player->log.Count("online signaling complete"), 1u);
  }
  EXPECT_EQ(m.a.service->ActiveMatch()->peer_port, 7002);
  EXPECT_EQ(m.b.service->ActiveMatch()->peer_port, 7001);
  EXPECT_TRUE(m.b.log.Has("transport choice from host transport=direct"));
  EXPECT_FALSE(m.a.socket.relay_active);

  // The host leaves; the other side hears the end from the service.
  m.a.service->LeaveMatch();
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return !m.b.service->LobbySessionInfo(); }));
  EXPECT_TRUE(m.b.log.Has("online match ended reason=left"));
}

TEST(OnlineServiceLobbyDoubleTest, RealGameSocketsPunchOverLoopbackAndCarryTheMatchDirectly) {
  Meeting m({}, true);
  Meet(m);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return m.a.service->ActiveMatch() && m.b.service->ActiveMatch(); }));
  const auto to_b = m.a.service->ActiveMatch();
  const auto to_a = m.b.service->ActiveMatch();
  EXPECT_EQ(to_b->transport, 0);
  EXPECT_EQ(to_b->peer_address, "127.0.0.1");
  EXPECT_EQ(to_b->peer_port, m.b.game.BoundPort());
  EXPECT_EQ(to_a->peer_port, m.a.game.BoundPort());
  EXPECT_TRUE(m.a.log.Has("udp rendezvous begin candidates=1"));
  EXPECT_EQ(m.a.log.Count("transport selected=direct match=M1"), 1u);
  EXPECT_EQ(m.b.log.Count("transport selected=direct match=M1"), 1u);
  EXPECT_FALSE(m.a.game.RelayActive());

  // The chosen path carries a datagram.
  const uint8_t hello[] = {'h', 'i'};
  ASSERT_TRUE(m.a.game.Send({0x7F000001, to_b->peer_port}, hello, sizeof hello));
  netplay::Endpoint from;
  ASSERT_EQ(ReceiveOne(m, m.b, from), "hi");
  EXPECT_EQ(from.port, m.a.game.BoundPort());
}

TEST(OnlineServiceLobbyDoubleTest, RealGameSocketsFallBackToTheRelayAndExchangeDatagramsThroughIt) {
  LobbyProtocol::Options options;
  options.refuse_direct = true;
  Meeting m(options, true);
  Meet(m);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return m.a.game.RelayActive() && m.b.game.RelayActive(); }));
  EXPECT_EQ(m.a.service->ActiveMatch()->transport, 1);
  const uint8_t hello[] = {'v', 'i', 'a'};
  ASSERT_TRUE(m.a.game.Send(netplay::kRelayPeerEndpoint, hello, sizeof hello));
  netplay::Endpoint from;
  ASSERT_EQ(ReceiveOne(m, m.b, from), "via");
  EXPECT_EQ(from, netplay::kRelayPeerEndpoint);
  EXPECT_EQ(m.protocol.forwarded(), 1);
}

TEST(OnlineServiceLobbyDoubleTest, WithoutADirectPathBothUseTheRelayAndTheirFramesReachEachOther) {
  LobbyProtocol::Options options;
  options.refuse_direct = true;
  Meeting m(options);
  Meet(m);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return m.a.socket.relay_active && m.b.socket.relay_active; }));
  EXPECT_EQ(m.a.log.Count("direct unavailable reason=service_public_endpoints_unsupported"), 1u);
  EXPECT_EQ(m.a.log.Count("relay fallback begin match=M1"), 1u);
  EXPECT_EQ(m.b.log.Count("relay fallback begin match=M1"), 1u);
  EXPECT_TRUE(m.b.log.Has("transport choice from host transport=relay"));
  EXPECT_EQ(m.a.socket.relay_match, 5150u);
  EXPECT_EQ(m.a.service->ActiveMatch()->transport, 1);
  EXPECT_EQ(m.b.service->ActiveMatch()->transport, 1);
  EXPECT_TRUE(m.a.socket.begins.empty());

  const std::string from_a = "PR from a", from_b = "PR from b";
  ASSERT_TRUE(m.a.socket.sender(std::vector<uint8_t>(from_a.begin(), from_a.end())));
  ASSERT_TRUE(m.b.socket.sender(std::vector<uint8_t>(from_b.begin(), from_b.end())));
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return !m.a.socket.delivered.empty() && !m.b.socket.delivered.empty(); }));
  EXPECT_EQ(m.a.socket.delivered, std::vector<std::string>{"PR from b"});
  EXPECT_EQ(m.b.socket.delivered, std::vector<std::string>{"PR from a"});
  EXPECT_EQ(m.protocol.forwarded(), 2);

  // A link that is in no match has its frames dropped by the relay.
  std::unique_ptr<LobbyChannel> stranger = OpenLobbyLink(m.lobby.address());
  ChannelEvent event;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!stranger->Poll(event) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(event.kind, 0);
  ASSERT_TRUE(stranger->SendBinary("PR stray", 8));
  while (m.protocol.dropped() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(m.protocol.dropped(), 1);
  EXPECT_EQ(m.protocol.forwarded(), 2);
}

TEST(OnlineServiceLobbyDoubleTest, APlayerAddsAnotherByFriendCodeAndBothSeeTheFriendship) {
  LobbyProtocol::Options options;
  options.malformed_after_hello = true;
  Meeting m(options);
  SignInBoth(m.a, m.b, m.now);
  // A text that is no JSON is logged and changes nothing.
  EXPECT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return m.a.log.Has("online error malformed server message"); }));
  EXPECT_EQ(m.a.service->TakeSnapshot().status, 2);

  const std::string code_b = m.b.code();
  const std::string code_a = m.a.code();
  std::string typed = code_b;
  typed.erase(typed.find('-'), 1);
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(m.a.service->AddFriend(typed), FriendRequestResult::Sent);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] {
    return m.b.service->TakeSnapshot().incoming_requests.size() == 1 &&
           m.a.service->TakeSnapshot().outgoing_requests.size() == 1;
  }));
  EXPECT_EQ(m.b.service->TakeSnapshot().incoming_requests[0].player, code_a);
  EXPECT_TRUE(m.b.service->TakeNotices() == std::vector<std::string>{"Ann wants to be your friend."});
  EXPECT_EQ(m.a.service->TakeSnapshot().notice, "Friend request sent.");
  EXPECT_EQ(m.a.service->AddFriend(code_b), FriendRequestResult::AlreadyPending);

  m.b.service->AcceptFriend(code_a);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] {
    return m.a.service->TakeSnapshot().friends.size() == 1 && m.b.service->TakeSnapshot().friends.size() == 1;
  }));
  EXPECT_EQ(m.a.service->TakeSnapshot().friends[0].player, code_b);
  EXPECT_TRUE(m.a.service->TakeSnapshot().friends[0].online);
  EXPECT_EQ(m.b.service->TakeSnapshot().friends[0].name, "Ann");
  EXPECT_EQ(m.a.service->AddFriend(code_b), FriendRequestResult::AlreadyFriends);
}

TEST(OnlineServiceLobbyDoubleTest, ARelayClosedByTheServiceEndsTheHostsSetUp) {
  LobbyProtocol::Options options;
  options.refuse_direct = true;
  options.relay_closed_reason = "capacity";
  Meeting m(options);
  Meet(m, false);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] {
    return m.a.log.Has("relay closed reason=capacity match=M1") && m.b.log.Has("relay closed reason=capacity match=M1") &&
           !m.a.service->LobbySessionInfo() && !m.b.service->LobbySessionInfo();
  }));
  EXPECT_TRUE(m.a.log.Has("udp rendezvous failed reason=relay_unavailable"));
  // The joining side had not asked for the relay: it goes on without one, and its match ends by the host's
  // leave or, when the host's endpoint arrives first, because no direct path is possible.
  EXPECT_TRUE(m.b.log.Has("relay closed reason=capacity match=M1"));
  EXPECT_EQ(m.b.log.Count("udp rendezvous failed reason=relay_unavailable"), 0u);
  EXPECT_FALSE(m.a.socket.relay_active);
  const auto failed = m.a.service->FailedLobbySession();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->match_id, "M1");
}

TEST(OnlineServiceLobbyDoubleTest, ARefusedSignInOverTheRealLinkShowsTheServicesText) {
  LobbyProtocol::Options options;
  options.hello_code = "unauthorized";
  Meeting m(options);
  ASSERT_TRUE(PumpUntil(m.a, m.b, m.now, [&] { return m.a.service->TakeSnapshot().status == 4; }));
  EXPECT_TRUE(m.a.log.Has("online sign-in refused code=unauthorized"));
  EXPECT_EQ(m.a.service->TakeSnapshot().status_text, ServiceErrorText("unauthorized"));
}

}  // namespace online_service_lobby_double_test
}  // namespace pugil::online
