/*
 * Drives MatchEstablishment through the set-up of a match and checks what it asks of its host.
 * Time is passed in as a number, so deadlines are tested without waiting: OnMatchStarted opens a
 * match, Pump moves it on, and messages about the peer, the relay and the transport come in
 * between. FakeService records the requests, log lines and notices that come back out, and Side
 * ties it to a real loopback socket. The later tests cover the summary, relay sender, address
 * helpers and guest wait around it.
 */
#include "src/online/establishment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/online/game_socket_punch.h"
#include "src/online/ipv4.h"
#include "src/online/snapshot.h"
#include "tests/src/online/stun_responder.h"

namespace pugil::online {
namespace establishment_test {

using netplay::Endpoint;
using netplay::OnlineGameSocket;

constexpr uint32_t kLoopback = 0x7F000001;

// The rest of the online service, as the establishment sees it: records what it is asked to do.
class FakeService : public EstablishmentHost {
 public:
  struct Request {
    int32_t kind;
    std::string text;
    std::string key;
  };

  void Log(const std::string& line) override { lines.push_back(line); }
  // The builder gets the next sequence number, starting at 1, so the texts compared in the tests
  // carry 1 for the first request and 2 for the second.
  void SendRequest(int32_t kind, RequestBuilder builder, const std::string& key) override {
    requests.push_back({kind, builder(next_seq++), key});
  }
  void PostNotice(const std::string& text) override { notices.push_back(text); }
  bool LinkReady() override { return link_ready; }
  ServiceCapabilities Capabilities() override { return caps; }
  netplay::RelaySendFunction RelaySender() override {
    return [this](std::vector<uint8_t>&& frame) {
      relay_frames.push_back(std::move(frame));
      return true;
    };
  }
  void EndMatch() override {
    ++ended;
    // The establishment calls EndMatch itself when a set-up fails, so Clear runs while the caller
    // is still at work there. The tests read failed() afterwards, so that record must survive the
    // clearing.
    if (establishment) establishment->Clear(0);
  }

  // Counts log lines that begin with the prefix, so a test can give a whole line or leave off an
  // ending that varies, such as a port.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const Request& r : requests) kinds.push_back(r.kind);
    return kinds;
  }

  // Not owned. It is filled in after construction because the establishment needs the service
  // first.
  MatchEstablishment* establishment = nullptr;
  std::vector<std::string> lines;
  std::vector<Request> requests;
  std::vector<std::string> notices;
  std::vector<std::vector<uint8_t>> relay_frames;
  ServiceCapabilities caps{.known = true, .public_endpoints = true, .relay_supported = true};
  bool link_ready = true;
  int ended = 0;
  int32_t next_seq = 1;
};

MatchInfo Match(const char* role, uint32_t relay = 0) {
  MatchInfo m;
  m.match = "m-1";
  m.role = role;
  m.guest = "base013";
  m.build = 3;
  // The peer takes the opposite side. The role is made a std::string because comparing two char
  // pointers would compare addresses, not text.
  m.peer_player = std::string(role) == "host" ? "JOIN-0001" : "HOST-0001";
  m.peer_name = std::string(role) == "host" ? "Jo" : "Hal";
  m.relay_token = relay;
  return m;
}

MatchPeerInfo PeerOf(const MatchInfo& m, uint16_t port) {
  MatchPeerInfo p;
  p.match = m.match;
  p.player = m.peer_player;
  p.name = m.peer_name;
  p.role = m.role == "host" ? "join" : "host";
  p.ip = "127.0.0.1";
  p.port = port;
  p.lan = {"127.0.0.1"};
  p.same_network = true;
  return p;
}

// One side of a match: its game socket on loopback, the establishment and the service around it.
struct Side {
  explicit Side(bool bound = true, std::vector<Endpoint> stun = {}) {
    // EXPECT and not ASSERT: the fatal form returns from the function in a way a constructor does
    // not allow.
    if (bound) EXPECT_TRUE(socket.OpenOnFirstPort({0}, true));
    EstablishmentConfig config;
    config.guest = "base013";
    config.local_addresses = {"127.0.0.1", "192.168.7.7"};
    // The text does not matter, since the resolver ignores it and returns the endpoints given to
    // this side.
    config.stun_list = "listed";
    config.stun_resolver = [stun](const std::string&) { return stun; };
    config.run_inline = true;
    config.socket = &punch;
    establishment = std::make_unique<MatchEstablishment>(config, service);
    service.establishment = establishment.get();
  }
  MatchEstablishment& e() { return *establishment; }
  const TransportChoice& choice() { return establishment->choice(); }

  // The order of the members matters. They are destroyed from the last to the first, so the
  // establishment goes before the punch, service and socket it works with, and the punch before
  // the service and socket it refers to.
  OnlineGameSocket socket;
  FakeService service;
  GameSocketPunch punch{socket, [this](const std::string& line) { service.Log(line); }};
  std::unique_ptr<MatchEstablishment> establishment;
};

TEST(MatchEstablishment, TwoSidesWithoutRelayPunchAndChooseDirectOnTheirOwn) {
  testing_support::StunResponder stun;
  Side host(true, {stun.endpoint()}), join(true, {stun.endpoint()});
  const MatchInfo host_match = Match("host"), join_match = Match("join");
  double now = 100.0;
  host.e().OnMatchStarted(host_match, 1, now);
  // 4 here and 1 for the host are carried through to the fifth field of the active match records
  // below.
  join.e().OnMatchStarted(join_match, 4, now);
  EXPECT_EQ(host.choice().direct_state, kDirectDiscovering);
  EXPECT_EQ(host.choice().transport_state, kTransportDirectProbing);
  EXPECT_EQ(host.service.Count("network establishment begin match=m-1 role=host deadline_ms=15000"), 1);

  // STUN through the loopback responder: both learn their (loopback, hence not public) mapped endpoint.
  for (int i = 0; i < 500 && (host.choice().direct_state == kDirectDiscovering ||
                              join.choice().direct_state == kDirectDiscovering);
       ++i) {
    // Simulated time moves 10 ms a round, at most 5 s in all, which stays below the 15 s deadline.
    now += 0.01;
    host.e().Pump(now);
    join.e().Pump(now);
    stun.Serve();
  }
  ASSERT_EQ(host.choice().direct_state, kDirectWaitingPeer);
  ASSERT_EQ(join.choice().direct_state, kDirectWaitingPeer);
  EXPECT_EQ(host.choice().public_endpoint, (Endpoint{kLoopback, host.socket.BoundPort()}));
  // A loopback address is not public, so none is advertised, and the request below leaves the
  // public address empty and its port 0.
  EXPECT_EQ(host.service.Count("match endpoint advertised=none local=0.0.0.0:" +
                               std::to_string(host.socket.BoundPort())),
            1);
  ASSERT_EQ(host.service.Kinds(), std::vector<int32_t>{kRequestMatchEndpoint});
  EXPECT_EQ(host.service.requests[0].text,
            BuildMatchEndpoint(1, "m-1", host.socket.BoundPort(), {"127.0.0.1", "192.168.7.7"}, "", 0));
  EXPECT_EQ(host.service.requests[0].key, "m-1");

  host.e().OnMatchPeer(PeerOf(host_match, join.socket.BoundPort()), now);
  join.e().OnMatchPeer(PeerOf(join_match, host.socket.BoundPort()), now);
  EXPECT_EQ(host.choice().direct_state, kDirectPunching);
  EXPECT_EQ(host.service.Count("peer candidate received type=lan endpoint=127.0.0.1:"), 1);
  // Both sockets are real, so each side needs repeated pumps to send and to hear the other; the
  // loop stops when both have a path.
  for (int i = 0; i < 500 && (!host.e().ActiveMatch() || !join.e().ActiveMatch()); ++i) {
    now += 0.02;
    host.e().Pump(now);
    join.e().Pump(now);
  }
  ASSERT_TRUE(host.e().ActiveMatch());
  ASSERT_TRUE(join.e().ActiveMatch());
  // Fields in order: host side, peer address, peer port, guest, the number from OnMatchStarted,
  // and the transport, 0 for direct and 1 for relay.
  EXPECT_EQ(*host.e().ActiveMatch(),
            (ActiveMatchRecord{true, "127.0.0.1", join.socket.BoundPort(), "base013", 1, 0}));
  EXPECT_EQ(*join.e().ActiveMatch(),
            (ActiveMatchRecord{false, "127.0.0.1", host.socket.BoundPort(), "base013", 4, 0}));
  EXPECT_EQ(host.choice().transport_state, kTransportDirect);
  EXPECT_EQ(host.choice().establishment_state, kEstablishmentReady);
  EXPECT_EQ(host.service.Count("network establishment ready match=m-1 transport=direct"), 1);
  EXPECT_EQ(host.service.notices, std::vector<std::string>{"Connected with Jo."});
  // Without a relay nobody announces the choice.
  EXPECT_EQ(host.service.Kinds(), std::vector<int32_t>{kRequestMatchEndpoint});

  host.e().Clear(now);
  EXPECT_FALSE(host.e().ActiveMatch());
  EXPECT_EQ(host.choice().direct_state, kDirectIdle);
  EXPECT_EQ(host.choice().chosen_after_ms, -1);
}

TEST(MatchEstablishment, AHostWhoseServiceHidesPublicEndpointsGoesToTheRelay) {
  Side host;
  host.service.caps.public_endpoints = false;
  host.e().OnMatchStarted(Match("host", 77), 1, 10.0);
  EXPECT_EQ(host.service.Count("relay available match=m-1 role=host relay_available=true"), 1);
  host.e().Pump(10.1);  // no STUN server: the discovery ends at once
  EXPECT_EQ(host.service.Count("stun mapped endpoint=none reason=no_server"), 1);
  EXPECT_EQ(host.service.Count("direct unavailable reason=service_public_endpoints_unsupported"), 1);
  EXPECT_EQ(host.service.Count("direct path not established"), 0);
  // The relay is asked for before the endpoint is sent. As the service does not pass on public
  // endpoints, the host does not wait for the direct probe's budget.
  ASSERT_EQ(host.service.Kinds(), (std::vector<int32_t>{kRequestTransportRelay, kRequestMatchEndpoint}));
  EXPECT_EQ(host.service.requests[0].text, BuildMatchTransport(1, "m-1", "relay"));
  EXPECT_TRUE(host.choice().relay_requested);

  // The peer's details change nothing now, and the reply selects the relay.
  MatchPeerInfo peer = PeerOf(Match("host"), 9);
  peer.same_network = false;
  host.e().OnMatchPeer(peer, 10.2);
  EXPECT_EQ(host.service.Count("direct unavailable"), 1);
  host.e().OnRelayReply("m-1", true, "", 10.5);
  EXPECT_EQ(host.choice().transport_state, kTransportRelay);
  EXPECT_TRUE(host.choice().relay_selected);
  EXPECT_EQ(*host.e().ActiveMatch(), (ActiveMatchRecord{true, "127.0.0.2", 1, "base013", 1, 1}));
  // The reply comes 0.5 s after the start: 500 ms elapsed, 15000 - 500 = 14500 ms left of the
  // whole deadline, and a relay budget of 10000 ms that starts now.
  EXPECT_EQ(host.service.Count("relay establishment begin match=m-1 elapsed_ms=500 relay_budget_remaining_ms=10000 "
                               "absolute_remaining_ms=14500"),
            1);
  EXPECT_EQ(host.service.Count("transport selected=relay match=m-1 role=host"), 1);

  // The game socket now carries datagrams for the relay peer over the lobby link.
  const uint8_t datagram[] = {1, 2, 3};
  ASSERT_TRUE(host.socket.Send(netplay::kRelayPeerEndpoint, datagram, sizeof(datagram)));
  ASSERT_EQ(host.service.relay_frames.size(), 1u);
  EXPECT_EQ(host.service.relay_frames[0], netplay::BuildRelayFrame(77, 1, datagram, sizeof(datagram)));
}

TEST(MatchEstablishment, TheHostsDirectProbeBudgetAndItsExtension) {
  struct Case {
    const char* name;
    double peer_at;  // seconds after the end of STUN; negative: never
    double relay_at;
    const char* reason;
  };
  // Times count from the end of STUN. The host gives the direct path 2.5 s, or 1.5 s from the
  // start of punching if that ends later: peer details at 1.0 give 1.0 + 1.5 = 2.5, so no
  // extension, and details at 2.0 give 3.5.
  const Case cases[] = {
      {"no peer details", -1, 2.5, "peer_endpoint_missing"},
      {"punch from 1 s", 1.0, 2.5, "no_punch_answer"},
      {"punch from 2 s waits until 3.5 s", 2.0, 3.5, "no_punch_answer"},
  };
  for (const Case& c : cases) {
    Side host;
    const MatchInfo match = Match("host", 5);
    host.e().OnMatchStarted(match, 1, 0.0);
    host.e().Pump(1.0);  // the end of STUN
    ASSERT_EQ(host.choice().direct_state, kDirectWaitingPeer) << c.name;
    // The peer's endpoint is a port nobody answers on.
    netplay::UdpTransport silent;
    ASSERT_TRUE(silent.Open(0, true));
    bool peer_sent = false;
    double requested_at = -1;
    for (double t = 1.0; t <= 6.0 && requested_at < 0; t += 0.05) {
      // The steps of 0.05 add up with rounding errors; the small margin keeps the details from
      // arriving a step late.
      if (c.peer_at >= 0 && !peer_sent && t >= 1.0 + c.peer_at - 1e-9) {
        host.e().OnMatchPeer(PeerOf(match, silent.BoundPort()), t);
        peer_sent = true;
      }
      host.e().Pump(t);
      if (host.choice().relay_requested) requested_at = t;
    }
    // The loop can notice the request up to one step of 0.05 late, hence the tolerance.
    EXPECT_NEAR(requested_at - 1.0, c.relay_at, 0.051) << c.name;
    EXPECT_EQ(host.service.Count(std::string("direct path not established elapsed_ms=") ), 1) << c.name;
    EXPECT_EQ(host.service.Count(std::string("direct path not established elapsed_ms=") +
                                 std::to_string(host.choice().chosen_after_ms) + " reason=" + c.reason),
              1)
        << c.name;
    const size_t sent = host.service.requests.size();
    host.e().Pump(7.0);  // a second request is not sent
    EXPECT_EQ(host.service.requests.size(), sent) << c.name;
  }
}

TEST(MatchEstablishment, TheJoinSideFollowsTheHostsChoice) {
  {
    Side join;
    join.e().OnMatchStarted(Match("join", 5), 1, 0.0);
    join.e().OnMatchTransport("m-1", "relay", 0.0);  // before STUN ended
    EXPECT_EQ(join.choice().transport_state, kTransportRelay);
    EXPECT_EQ(join.choice().chosen_after_ms, 0);
    EXPECT_TRUE(join.service.requests.empty());  // the join side never asks for the relay itself
  }
  {
    Side join;
    join.e().OnMatchStarted(Match("join", 5), 1, 0.0);
    join.e().Pump(0.5);
    // A direct choice needs a datagram heard from the peer. None came, so the set-up fails at once
    // instead of waiting for the deadline.
    join.e().OnMatchTransport("m-1", "direct", 0.6);  // no peer datagram heard yet
    EXPECT_EQ(join.service.Count("udp rendezvous failed reason=direct_unconfirmed"), 1);
    EXPECT_EQ(join.service.ended, 1);
    EXPECT_EQ(join.service.Kinds(), (std::vector<int32_t>{kRequestMatchEndpoint, kRequestMatchLeave}));
    EXPECT_EQ(join.service.requests[1].text, BuildMatchRequest("match.leave", 2, "m-1", ""));
    EXPECT_EQ(join.service.notices,
              std::vector<std::string>{"Could not connect to Hal: no direct connection between your networks."});
    // The failure record outlives the clearing of the match and keeps its time, 0.6 s after the
    // start, as 600 ms.
    EXPECT_TRUE(join.e().failed().present);
    EXPECT_EQ(join.e().failed().reason, "direct_unconfirmed");
    EXPECT_EQ(join.e().failed().elapsed_ms, 600);
    EXPECT_EQ(join.choice().direct_state, kDirectIdle);  // the match was cleared
    // The host's choice of another match, or after the match, is ignored.
    join.e().OnMatchTransport("m-1", "relay", 0.7);
    EXPECT_FALSE(join.e().ActiveMatch());
  }
}

TEST(MatchEstablishment, DeadlinesEndTheSetUp) {
  {
    Side join;
    join.e().OnMatchStarted(Match("join", 5), 1, 0.0);
    join.e().Pump(14.9);
    EXPECT_EQ(join.service.ended, 0);
    // The deadline is inclusive: 14.9 s is still in time, 15.0 s is not.
    join.e().Pump(15.0);
    EXPECT_EQ(join.service.Count("network establishment timeout match=m-1 elapsed_ms=15000 "
                                 "transport_state=direct_probing direct_state=waiting_peer relay_state=available"),
              1);
    EXPECT_EQ(join.service.notices, std::vector<std::string>{"Could not connect to Hal."});
    EXPECT_EQ(join.e().failed().reason, "establishment_timeout");
  }
  {
    Side host;  // no relay: the peer's details have 10 s
    host.e().OnMatchStarted(Match("host"), 1, 0.0);
    host.e().Pump(1.0);
    host.e().Pump(10.9);
    EXPECT_EQ(host.service.ended, 0);
    // The 10 s run from the end of STUN at 1.0, so they are up at 11.0, before the 15 s deadline
    // of the whole set-up.
    host.e().Pump(11.0);
    EXPECT_EQ(host.service.Count("peer endpoint wait timeout"), 1);
    EXPECT_EQ(host.service.Count("udp rendezvous failed reason=peer_endpoint_timeout peer_signaled=false "
                                 "service_forwards_public=false"),
              1);
    EXPECT_EQ(host.service.notices,
              std::vector<std::string>{"Could not connect to Jo: their connection details never arrived."});
  }
  {
    Side unbound(false);
    unbound.e().OnMatchStarted(Match("host"), 1, 0.0);
    EXPECT_EQ(unbound.e().failed().reason, "socket_unbound");
    EXPECT_EQ(unbound.service.ended, 1);
  }
}

TEST(MatchEstablishment, WithoutTheServiceForwardingPublicEndpointsOrARelayTheJoinSideFailsFast) {
  Side join;
  join.service.caps.public_endpoints = false;
  const MatchInfo match = Match("join");
  join.e().OnMatchStarted(match, 1, 0.0);
  MatchPeerInfo peer = PeerOf(match, 7001);
  // On another network the LAN address is of no use, and with no public endpoints and no relay
  // nothing is left to try. The join side gives up at 0.1 s and does not run into the deadline.
  peer.same_network = false;
  join.e().OnMatchPeer(peer, 0.1);
  EXPECT_EQ(join.service.Count("join network capability service_forwards_public=false action=fail_fast"), 1);
  EXPECT_EQ(join.service.notices,
            std::vector<std::string>{"Could not connect to Hal: the online service is out of date."});
  EXPECT_EQ(join.e().failed().reason, "no_direct_path");
}

TEST(MatchEstablishment, WithoutAGameSocketTheServiceNamesThePeerAddress) {
  FakeService service;
  // The socket member is left unset. There is then no STUN and no punching: the endpoint request
  // goes out at the start, and the address from the peer details becomes the active match without
  // a Pump.
  EstablishmentConfig config;
  config.guest = "tu023";
  config.ports = {7001, 7002};
  config.local_addresses = {"127.0.0.1"};
  MatchEstablishment e(config, service);
  service.establishment = &e;
  const MatchInfo match = Match("join");
  e.OnMatchStarted(match, 2, 0.0);
  ASSERT_EQ(service.Kinds(), std::vector<int32_t>{kRequestMatchEndpoint});
  // The join side announces the second configured port, 7002.
  EXPECT_EQ(service.requests[0].text, BuildMatchEndpoint(1, "m-1", 7002, {"127.0.0.1"}, "", 0));
  MatchPeerInfo peer = PeerOf(match, 7001);
  peer.same_network = false;
  peer.ip = "198.51.100.4";
  e.OnMatchPeer(peer, 0.1);
  EXPECT_EQ(*e.ActiveMatch(), (ActiveMatchRecord{false, "198.51.100.4", 7001, "tu023", 2, 0}));
  EXPECT_EQ(service.Count("signaling peer endpoint=198.51.100.4:7001"), 1);
  EXPECT_EQ(e.GuestWaitBegin(true, 1.0), 0);  // no game socket: no opinion
}

TEST(MatchEstablishment, BothSidesFallBackToTheRelayAndExchangeDatagramsThroughIt) {
  Side host, join;
  host.service.caps.public_endpoints = false;
  join.service.caps.public_endpoints = false;
  const MatchInfo host_match = Match("host", 31), join_match = Match("join", 31);
  host.e().OnMatchStarted(host_match, 1, 0.0);
  join.e().OnMatchStarted(join_match, 1, 0.0);
  host.e().Pump(0.1);
  join.e().Pump(0.1);
  MatchPeerInfo to_join = PeerOf(host_match, join.socket.BoundPort()), to_host = PeerOf(join_match, 1);
  // Different networks, so the LAN addresses are out and the relay is the way left.
  to_join.same_network = to_host.same_network = false;
  host.e().OnMatchPeer(to_join, 0.2);
  join.e().OnMatchPeer(to_host, 0.2);
  ASSERT_TRUE(host.choice().relay_requested);
  EXPECT_FALSE(join.choice().relay_requested);  // the join side waits for the host

  // The service grants the host's request and tells the join side.
  host.e().OnRelayReply("m-1", true, "", 0.3);
  join.e().OnMatchTransport("m-1", "relay", 0.3);
  ASSERT_EQ(host.e().ActiveMatch()->transport, 1);
  ASSERT_EQ(join.e().ActiveMatch()->transport, 1);

  // The lobby double forwards relay frames between the two members of the relay.
  const std::string hello = "hello through the relay";
  ASSERT_TRUE(host.socket.Send(netplay::kRelayPeerEndpoint, reinterpret_cast<const uint8_t*>(hello.data()),
                               hello.size()));
  ASSERT_EQ(host.service.relay_frames.size(), 1u);
  // Hands the host's frame over unchanged; it comes out of Receive as an ordinary datagram from
  // the relay endpoint.
  ASSERT_TRUE(join.socket.DeliverRelayed(host.service.relay_frames[0].data(), host.service.relay_frames[0].size()));
  uint8_t buffer[64];
  Endpoint from;
  ASSERT_EQ(join.socket.Receive(buffer, sizeof(buffer), from), hello.size());
  EXPECT_EQ(std::string(buffer, buffer + hello.size()), hello);
  EXPECT_EQ(from, netplay::kRelayPeerEndpoint);

  // Clearing the match takes the socket out of relay mode.
  host.e().Clear(0.4);
  EXPECT_FALSE(host.socket.RelayActive());
  host.socket.Send(netplay::kRelayPeerEndpoint, buffer, 1);
  EXPECT_EQ(host.service.relay_frames.size(), 1u);
}

TEST(MatchEstablishment, AClosedRelayLeavesTheHostToItsOwnPunch) {
  Side host;
  host.e().OnMatchStarted(Match("host", 31), 1, 0.0);
  host.e().Pump(0.1);
  host.e().OnRelayClosed("relay_full", 0.1);
  EXPECT_FALSE(host.choice().relay_available);
  host.e().Pump(5.0);  // past the direct probe's budget: no relay request now
  EXPECT_FALSE(host.choice().relay_requested);
  // STUN ended at 0.1, so the wait is over at 10.1. The reason differs from peer_endpoint_timeout,
  // which a match that had no relay from the start gives.
  host.e().Pump(10.2);  // the peer's details have 10 s as without a relay
  EXPECT_EQ(host.e().failed().reason, "no_direct_path");
}

TEST(MatchEstablishment, ARefusedRelayEndsTheMatch) {
  Side host;
  host.service.caps.public_endpoints = false;
  host.e().OnMatchStarted(Match("host", 31), 1, 0.0);
  host.e().Pump(0.1);
  host.e().OnRelayReply("other-match", false, "relay_full", 0.2);  // not this match's request
  EXPECT_EQ(host.service.ended, 0);
  host.e().OnRelayReply("m-1", false, "relay_full", 0.2);
  EXPECT_EQ(host.service.Count("relay fallback refused code=relay_full"), 1);
  EXPECT_EQ(host.e().failed().reason, "relay_unavailable");
  EXPECT_EQ(host.service.ended, 1);
  host.e().OnDirectReply(false, "bad_request");
  EXPECT_EQ(host.service.Count("transport choice failed code=bad_request"), 1);
}

TEST(ServiceStateCopies, TheMatchSummaryAndTheNoticeAge) {
  Side join;
  const NetplayLinkReport link{2, 5, true};
  EXPECT_FALSE(SummarizeMatch(std::nullopt, false, link, join.e()));
  const MatchInfo match = Match("join", 5);
  join.e().OnMatchStarted(match, 1, 0.0);
  std::optional<MatchSummary> summary = SummarizeMatch(match, true, link, join.e());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->peer_player, "HOST-0001");
  EXPECT_EQ(summary->peer_name, "Hal");
  EXPECT_FALSE(summary->is_host);
  EXPECT_TRUE(summary->peer_lost);
  EXPECT_FALSE(summary->path_chosen);
  EXPECT_FALSE(join.e().ActiveMatch());  // between match start and the choice of a path
  EXPECT_EQ(summary->link, 2);
  EXPECT_EQ(summary->link_detail, 5);
  EXPECT_EQ(summary->transport_state, kTransportDirectProbing);
  join.e().OnMatchTransport("m-1", "relay", 1.0);
  EXPECT_TRUE(SummarizeMatch(match, false, link, join.e())->path_chosen);
  join.e().Clear(1.0);
  EXPECT_FALSE(join.e().ActiveMatch());

  // A notice is kept up to and including 12 s after it was posted; at 12.1 s the text is empty.
  EXPECT_EQ(FreshNotice("Connected with Hal.", 100.0, 112.0), "Connected with Hal.");
  EXPECT_EQ(FreshNotice("Connected with Hal.", 100.0, 112.1), "");
}

// A lobby link that takes binary messages until it is full.
class FakeChannel : public LobbyChannel {
 public:
  bool Poll(ChannelEvent&) override { return false; }
  void SendText(const std::string&) override {}
  bool SendBinary(const void* data, size_t size) override {
    if (full) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    sent.emplace_back(bytes, bytes + size);
    return true;
  }
  void Close() override {}
  // Makes SendBinary refuse, so a test can switch the link between taking messages and turning
  // them away.
  bool full = false;
  std::vector<std::vector<uint8_t>> sent;
};

TEST(MakeRelaySender, SendsOnTheMatchsLinkWhileItLives) {
  auto channel = std::make_shared<FakeChannel>();
  const netplay::RelaySendFunction send = MakeRelaySender(channel);
  EXPECT_TRUE(send({1, 2, 3}));
  EXPECT_EQ(channel->sent, (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
  channel->full = true;
  EXPECT_FALSE(send({4}));
  channel->full = false;
  // Watches whether the reset below drops the last share. If it does, the sender holds no strong
  // reference, and sending must then fail instead of reaching a dead link.
  std::weak_ptr<FakeChannel> watch = channel;
  channel.reset();  // the service let the link go: the sender does not keep it
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(send({5}));
}

TEST(ChoosePeerAddress, PrefersThisPcThenTheLan) {
  struct Case {
    bool same_network;
    std::vector<std::string> lan;
    const char* ip;
    const char* expected;
  };
  const std::vector<std::string> own = {"127.0.0.1", "192.168.1.9"};
  const Case cases[] = {
      {true, {"127.0.0.1", "192.168.1.9"}, "1.2.3.4", "127.0.0.1"},
      {true, {"127.0.0.1"}, "1.2.3.4", "127.0.0.1"},
      {true, {"127.0.1.1", "10.0.0.5", "10.0.0.6"}, "1.2.3.4", "10.0.0.5"},
      {false, {"10.0.0.5"}, "", ""},
      {false, {}, "1.2.3.4", "1.2.3.4"},
  };
  for (const Case& c : cases) {
    MatchPeerInfo peer;
    peer.same_network = c.same_network;
    peer.lan = c.lan;
    peer.ip = c.ip;
    EXPECT_EQ(ChoosePeerAddress(own, peer), c.expected);
  }
}

TEST(IsPublicIpv4, LeavesOutPrivateSharedAndSpecialRanges) {
  const std::pair<const char*, bool> cases[] = {
      {"203.0.113.9", true},  {"1.0.0.1", true},     {"223.255.255.255", true}, {"224.0.0.1", false},
      {"0.1.2.3", false},     {"10.1.2.3", false},   {"127.0.0.1", false},      {"172.16.0.1", false},
      {"172.32.0.1", true},   {"192.168.0.1", false}, {"169.254.1.1", false},   {"100.64.0.1", false},
      {"100.128.0.1", true},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsPublicIpv4(ParseIpv4Strict(text)), expected) << text;
}

TEST(GuestWait, TheVerdictFollowsTheJoinSidesDeadlines) {
  {
    Side host;
    host.e().OnMatchStarted(Match("host"), 1, 0.0);
    // The host side gets no verdict on the wait: 0 at the start and past the deadline as well.
    EXPECT_EQ(host.e().GuestWaitBegin(true, 0.0), 0);
    EXPECT_EQ(host.e().GuestWaitBegin(true, 20.0), 0);
  }
  struct Case {
    double ready_at;
    std::vector<std::pair<double, int32_t>> verdicts;
  };
  // 1 is keep waiting and 2 is give up. The wait ends 10 s after the path was chosen but no later
  // than 15 s after the start: ready at 2.0 ends at 12.0, while ready at 12.0 would end at 22.0
  // and is cut to 15.0. A negative ready_at leaves the path unchosen.
  const Case cases[] = {
      {-1, {{0.0, 1}, {14.99, 1}, {15.0, 2}}},
      {12.0, {{12.5, 1}, {14.9, 1}, {15.0, 2}}},
      {2.0, {{11.9, 1}, {12.0, 2}}},
  };
  for (const Case& c : cases) {
    Side join;
    join.e().OnMatchStarted(Match("join", 5), 1, 0.0);
    EXPECT_EQ(join.e().GuestWaitBegin(false, 0.0), 0);  // online play off
    if (c.ready_at >= 0) join.e().OnMatchTransport("m-1", "relay", c.ready_at);
    for (const auto& [at, verdict] : c.verdicts) {
      EXPECT_EQ(join.e().GuestWaitBegin(true, at), verdict) << "ready " << c.ready_at << " at " << at;
    }
  }
  Side join;
  join.e().OnMatchStarted(Match("join", 5), 1, 0.0);
  join.e().OnMatchTransport("m-1", "direct", 3.0);  // fails and clears the match
  // The failure at 3.0 is still reported 30 s later, at 33.0, and no longer at 33.1.
  EXPECT_EQ(join.e().GuestWaitBegin(true, 33.0), 2);
  EXPECT_EQ(join.e().GuestWaitBegin(true, 33.1), 0);
}

TEST(GuestWait, TheReportNamesTheReasonOncePerMatch) {
  struct Case {
    const char* name;
    std::function<void(MatchEstablishment&)> setup;
    bool connected;
    const char* line;
  };
  // The reason depends on how far the set-up got: no path yet gives the establishment timeout, a
  // chosen path gives the handshake timeout, and a recorded failure gives its own reason and its
  // own time, 2.5 s, in place of the 4.0 s at which the wait ended.
  const Case cases[] = {
      {"connected", [](MatchEstablishment&) {}, true, "guest wait complete result=connected elapsed_ms=4000"},
      {"still begun", [](MatchEstablishment&) {}, false,
       "guest wait complete result=failed reason=establishment_timeout elapsed_ms=4000"},
      {"ready, no failure", [](MatchEstablishment& e) { e.OnMatchTransport("m-1", "relay", 1.0); }, false,
       "guest wait complete result=failed reason=handshake_timeout elapsed_ms=4000"},
      {"failed and cleared", [](MatchEstablishment& e) { e.OnMatchTransport("m-1", "direct", 2.5); }, false,
       "guest wait complete result=failed reason=direct_unconfirmed elapsed_ms=2500"},
  };
  for (const Case& c : cases) {
    Side join;
    join.e().OnMatchStarted(Match("join", 5), 1, 0.0);
    c.setup(join.e());
    // Drops the lines of the set-up so that the comparison sees the report alone.
    join.service.lines.clear();
    join.e().GuestWaitComplete(c.connected, 4.0);
    join.e().GuestWaitComplete(c.connected, 5.0);
    EXPECT_EQ(join.service.lines, std::vector<std::string>{c.line}) << c.name;
  }
}

}  // namespace establishment_test
}  // namespace pugil::online
