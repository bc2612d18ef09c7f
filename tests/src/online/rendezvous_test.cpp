/*
 * Tests how two peers find a UDP path to each other: candidate endpoints are built from what is
 * known of the peer, STUN servers are looked up and asked for the socket's mapped endpoint, and
 * punch probes go out until a candidate answers. A Rendezvous sits as a tap on the game socket,
 * takes its own datagrams out of the stream and leaves others to the game. Time enters as plain
 * numbers through BeginPunch, StartStun and Tick, so deadlines are tested without waiting. Tests
 * on real loopback sockets poll in bounded loops; those on exact packets and times use a recording
 * transport.
 */
#include "src/online/rendezvous.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "src/online/ipv4.h"
#include "src/online/stun_discovery.h"
#include "tests/src/netplay/script_transport.h"
#include "tests/src/online/stun_responder.h"

namespace pugil::online {
namespace rendezvous_test {

using netplay::Endpoint;
using netplay::OnlineGameSocket;
using netplay::Transport;
using netplay::UdpTransport;
using testing_support::StunResponder;
using RecordingTransport = netplay::testing_support::ScriptTransport;

constexpr uint32_t kLoopback = 0x7F000001;

struct LogLines {
  std::vector<std::string> lines;
  // The returned function holds a pointer to this object, so a LogLines must stay in place and
  // outlive the Rendezvous that logs to it. The tests declare it first for that reason.
  Rendezvous::LogSink sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so a prefix found further in
    // does not count.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

// Builds the 14-byte punch packet independently of the code under test: four magic bytes, kind (1
// probe, 2 answer), the sender's role, then the token with its highest byte first. Token 42 thus
// becomes seven zero bytes and 0x2A.
std::vector<uint8_t> Punch(uint8_t kind, uint8_t role, uint64_t token, const char* magic = "PGPN") {
  std::vector<uint8_t> p(magic, magic + 4);
  p.push_back(kind);
  p.push_back(role);
  for (int i = 0; i < 8; ++i) p.push_back(uint8_t(token >> (56 - 8 * i)));
  return p;
}

TEST(PunchToken, IsTheFnv1aHashOfTheMatchId) {
  // The hash of no bytes is the FNV-1a 64-bit offset basis itself; a change of the hash would give
  // two peers different tokens for one match.
  EXPECT_EQ(PunchToken(""), 0xCBF29CE484222325ull);
  EXPECT_EQ(PunchToken("a"), 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(PunchToken("foobar"), 0x85944171F73967E8ull);
}

// LAN candidates appear when the peer is flagged as on the same network or when its public address
// equals own_public. They use the peer's game port, 7001, as the observed address does, while the
// stun candidate takes public_port. If the peer lists an address found in own_local, loopback is
// put first; loopback in the peer's own list does not count as such a match, but it is the
// fallback when no other LAN address is left.
TEST(BuildPunchCandidates, OrdersLanStunObservedWithoutRepeats) {
  struct Case {
    const char* name;
    MatchPeerInfo peer;
    std::vector<std::string> own_local;
    // Zero stands for an unknown public address and must not match a peer.
    uint32_t own_public;
    std::vector<std::string> expected;  // "type endpoint"
  };
  auto peer = [](bool same, std::vector<std::string> lan, const char* public_ip, uint16_t public_port,
                 const char* ip) {
    MatchPeerInfo p;
    p.same_network = same;
    p.lan = std::move(lan);
    p.public_ip = public_ip;
    p.public_port = public_port;
    p.ip = ip;
    p.port = 7001;
    return p;
  };
  const std::vector<std::string> own = {"127.0.0.1", "192.168.1.9"};
  const Case cases[] = {
      {"same network: private address, then public, then observed; loopback left out",
       peer(true, {"192.168.1.5", "127.0.0.1"}, "203.0.113.7", 40001, "203.0.113.7"), own, 0,
       {"lan 192.168.1.5:7001", "stun 203.0.113.7:40001", "observed 203.0.113.7:7001"}},
      {"the peer is on this PC", peer(true, {"192.168.1.9"}, "", 0, ""), own, 0,
       {"lan 127.0.0.1:7001", "lan 192.168.1.9:7001"}},
      {"no LAN address at all", peer(true, {"127.0.0.1"}, "", 0, ""), own, 0, {"lan 127.0.0.1:7001"}},
      {"behind the same public address", peer(false, {"10.0.0.4", "not-an-address", "0.0.0.0"}, "[198.51.100.2]", 5000, ""),
       own, 0xC6336402, {"lan 10.0.0.4:7001", "stun 198.51.100.2:5000"}},
      {"another network: no LAN candidates", peer(false, {"10.0.0.4"}, "198.51.100.2:9", 5000, "198.51.100.3"), own,
       0, {"stun 198.51.100.2:5000", "observed 198.51.100.3:7001"}},
      {"public and observed the same", peer(false, {}, "198.51.100.2", 7001, "198.51.100.2"), own, 0,
       {"stun 198.51.100.2:7001"}},
      {"unusable public endpoint", peer(false, {}, "fe80::1", 7001, ""), own, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Candidate& candidate : BuildPunchCandidates(c.peer, c.own_local, c.own_public)) {
      got.push_back(std::string(CandidateTypeText(candidate.type)) + " " + Endpoint_ToString(candidate.endpoint()));
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(Rendezvous, TwoLocalSocketsPunchToEachOther) {
  OnlineGameSocket host_socket, join_socket;
  // Port 0 lets the system choose a free port, so the candidates below can be built only after
  // both sockets are open and BoundPort is known.
  ASSERT_TRUE(host_socket.OpenOnFirstPort({0}, true));
  ASSERT_TRUE(join_socket.OpenOnFirstPort({0}, true));
  LogLines host_log, join_log;
  Rendezvous host(host_log.sink()), join(join_log.sink());
  host_socket.SetTap(&host);
  join_socket.SetTap(&join);
  const uint64_t token = PunchToken("match-1");
  const Candidate to_join{0, kLoopback, join_socket.BoundPort()};
  const Candidate to_host{0, kLoopback, host_socket.BoundPort()};

  uint64_t now = 1000;
  // The roles must differ, 1 here and 2 for the other side, because a packet bearing the
  // receiver's own role is dropped as an echo.
  host_socket.WithTransport([&](Transport& t) { host.BeginPunch(token, 1, {to_join}, now, t); });
  join_socket.WithTransport([&](Transport& t) { join.BeginPunch(token, 2, {to_host}, now, t); });
  // Allows 200 steps of 20 ms, 4 s of simulated time, which stays below the 10 s after which a
  // punch fails. Both sides are pumped and ticked until both have selected, since one may get its
  // answer before the other.
  for (int step = 0; step < 200 && (host.punch_state() != kPunchSelected || join.punch_state() != kPunchSelected);
       ++step) {
    now += 20;
    host_socket.PumpReceive();
    join_socket.PumpReceive();
    host_socket.WithTransport([&](Transport& t) { host.Tick(now, t); });
    join_socket.WithTransport([&](Transport& t) { join.Tick(now, t); });
  }
  ASSERT_EQ(host.punch_state(), kPunchSelected);
  ASSERT_EQ(join.punch_state(), kPunchSelected);
  EXPECT_EQ(host.selected().endpoint(), to_join.endpoint());
  EXPECT_EQ(host.selected().type, 0u);
  EXPECT_EQ(join.selected().endpoint(), to_host.endpoint());
  EXPECT_EQ(host_log.Count("udp punch tx endpoint=127.0.0.1:" + std::to_string(to_join.port) + " type=lan"), 1);
  EXPECT_EQ(host_log.Count("udp candidate selected endpoint=127.0.0.1:" + std::to_string(to_join.port) + " type=lan"),
            1);

  // Nothing of the punch reached the game's readers.
  host_socket.SetTap(nullptr);
  uint8_t buffer[64];
  Endpoint from;
  EXPECT_EQ(host_socket.Receive(buffer, sizeof(buffer), from), 0u);
}

TEST(Rendezvous, AStrangerWithTheTokenIsNeitherAnsweredNorSelected) {
  OnlineGameSocket socket;
  ASSERT_TRUE(socket.OpenOnFirstPort({0}, true));
  Rendezvous rendezvous;
  socket.SetTap(&rendezvous);
  UdpTransport stranger;
  ASSERT_TRUE(stranger.Open(0, true));
  const uint64_t token = PunchToken("m");
  // The named peer is at a port nobody listens on.
  socket.WithTransport([&](Transport& t) { rendezvous.BeginPunch(token, 1, {{1, kLoopback, 9}}, 0, t); });
  for (const uint8_t kind : {1, 2}) {
    const std::vector<uint8_t> p = Punch(kind, 2, token);
    stranger.Send({kLoopback, socket.BoundPort()}, p.data(), p.size());
  }
  // The count goes up per packet, not per sender: both the probe and the answer come from one
  // socket and make it 2. Pumping is repeated because a datagram need not be readable right after
  // it was sent.
  for (int i = 0; i < 2000 && rendezvous.unnamed_senders() < 2; ++i) socket.PumpReceive();
  EXPECT_EQ(rendezvous.unnamed_senders(), 2u);
  EXPECT_EQ(rendezvous.punch_state(), kPunchRunning);
  EXPECT_TRUE(rendezvous.heard().empty());
  uint8_t buffer[64];
  Endpoint from;
  EXPECT_EQ(stranger.Receive(buffer, sizeof(buffer), from), 0u);
}

TEST(Rendezvous, ConsumesPunchPacketsAndChecksThem) {
  LogLines log;
  Rendezvous rendezvous(log.sink());
  RecordingTransport t;
  const uint64_t token = 42;
  const Endpoint lan{0x0A000002, 7001}, stun{0xC6336402, 40000};
  rendezvous.BeginPunch(token, 1, {{0, lan.address, lan.port}, {1, stun.address, stun.port}}, 0, t);
  // BeginPunch sends the first probe to each target itself, without waiting for a Tick. The record
  // is then cleared so that later counts show replies alone.
  ASSERT_EQ(t.sent.size(), 2u);
  t.sent.clear();

  struct Case {
    const char* name;
    std::vector<uint8_t> packet;
    bool consumed;
  };
  std::vector<uint8_t> long_punch = Punch(1, 2, token);
  long_punch.push_back(0);
  // The second value tells whether the tap swallows the packet. Magic and length decide that: a
  // 14-byte packet with the right magic is kept from the game even if its kind, role or token is
  // wrong, while another magic or a fifteenth byte leaves it to the game.
  const Case ignored[] = {
      {"kind 3", Punch(3, 2, token), true},
      {"other magic", Punch(1, 2, token, "PGPX"), false},
      {"15 bytes", long_punch, false},
      {"own role (an echo)", Punch(1, 1, token), true},
      {"foreign token", Punch(1, 2, token + 1), true},
  };
  for (const Case& c : ignored) {
    EXPECT_EQ(rendezvous.OnDatagram(lan, c.packet.data(), c.packet.size(), t), c.consumed) << c.name;
  }
  EXPECT_TRUE(t.sent.empty());
  EXPECT_TRUE(rendezvous.heard().empty());

  // A probe from a named endpoint is answered at once.
  const std::vector<uint8_t> probe = Punch(1, 2, token);
  EXPECT_TRUE(rendezvous.OnDatagram(stun, probe.data(), probe.size(), t));
  ASSERT_EQ(t.sent.size(), 1u);
  EXPECT_EQ(t.sent[0].peer, stun);
  // The reply repeats the token but carries this side's role, 1, not the role of the prober. Being
  // probed does not select: the state stays running until an answer comes back.
  EXPECT_EQ(t.sent[0].bytes, Punch(2, 1, token));
  EXPECT_EQ(rendezvous.punch_state(), kPunchRunning);

  // The first answer selects with its target's type; a later one changes nothing.
  const std::vector<uint8_t> answer = Punch(2, 2, token);
  EXPECT_TRUE(rendezvous.OnDatagram(lan, answer.data(), answer.size(), t));
  EXPECT_TRUE(rendezvous.OnDatagram(stun, answer.data(), answer.size(), t));
  EXPECT_EQ(rendezvous.punch_state(), kPunchSelected);
  EXPECT_EQ(rendezvous.selected().endpoint(), lan);
  EXPECT_EQ(rendezvous.selected().type, 0u);
  // Endpoints are listed in the order first heard: stun by its probe, then lan by its answer. The
  // later answer from stun adds no second entry.
  EXPECT_EQ(rendezvous.heard(), (std::vector<Endpoint>{stun, lan}));
  EXPECT_EQ(log.Count("udp candidate selected endpoint=10.0.0.2:7001 type=lan"), 1);

  // After selection the peer's probes are still answered.
  t.sent.clear();
  // The peer may still be waiting for its own answer when this side has selected, so falling
  // silent here could leave it without a path.
  EXPECT_TRUE(rendezvous.OnDatagram(stun, probe.data(), probe.size(), t));
  EXPECT_EQ(t.sent.size(), 1u);
}

TEST(Rendezvous, ProbesEveryTargetEvery100MsAndGivesUpAfter10s) {
  LogLines log;
  Rendezvous rendezvous(log.sink());
  RecordingTransport t;
  // The first and third candidates are equal and merge into one target, hence target_count 2.
  rendezvous.BeginPunch(7, 2, {{0, 0x0A000002, 1}, {2, 0x0A000003, 2}, {0, 0x0A000002, 1}}, 0, t);
  EXPECT_EQ(rendezvous.target_count(), 2u);
  // Ticks come every 50 ms, twice as often as the bursts, so every second tick must send nothing.
  for (uint64_t now = 50; now < 10000; now += 50) {
    t.now = now;
    rendezvous.Tick(now, t);
  }
  // 100 bursts to 2 targets make 200 packets; index 2 is therefore the first packet of the second
  // burst, at 100 ms.
  EXPECT_EQ(t.sent.size(), 200u);  // bursts at 0, 100, ..., 9900
  EXPECT_EQ(t.sent[2].at, 100u);
  EXPECT_EQ(rendezvous.punch_state(), kPunchRunning);
  rendezvous.Tick(10000, t);
  EXPECT_EQ(rendezvous.punch_state(), kPunchFailed);
  EXPECT_EQ(log.Count("udp rendezvous failed reason=punch_timeout candidates=2 peer_heard=false"), 1);
  // The probe is logged once per target and not for each burst, which keeps 200 packets down to 2
  // lines.
  EXPECT_EQ(log.Count("udp punch tx"), 2);

  // An empty list fails within BeginPunch, with no Tick needed, and the same object can be started
  // again after a failure.
  rendezvous.BeginPunch(7, 2, {}, 20000, t);
  EXPECT_EQ(rendezvous.punch_state(), kPunchFailed);
  EXPECT_EQ(log.Count("udp rendezvous failed reason=no_candidates"), 1);
}

TEST(Rendezvous, StunFindsTheMappedEndpointThroughLoopbackResponders) {
  OnlineGameSocket socket;
  ASSERT_TRUE(socket.OpenOnFirstPort({0}, true));
  LogLines log;
  Rendezvous rendezvous(log.sink());
  socket.SetTap(&rendezvous);
  StunResponder first, second, third;
  const uint16_t port = socket.BoundPort();
  socket.WithTransport([&](Transport& t) {
    // The entry with address 0 is skipped, leaving three servers to ask. The socket's port is
    // passed along for the log line.
    rendezvous.StartStun({first.endpoint(), {0, 3478}, second.endpoint(), third.endpoint()}, port, 0, t);
  });
  EXPECT_EQ(rendezvous.stun_state(), kStunRunning);
  int answered = 0;
  for (int i = 0; i < 2000 && answered < 3; ++i) answered += first.Serve() + second.Serve() + third.Serve();
  ASSERT_EQ(answered, 3);
  for (int i = 0; i < 2000 && log.Count("stun second") == 0; ++i) socket.PumpReceive();
  // The loop before stops at the second answer. These extra rounds give the third one time to
  // arrive, so the check that it logs nothing is not passed merely by stopping early.
  for (int i = 0; i < 200; ++i) socket.PumpReceive();
  EXPECT_EQ(rendezvous.stun_state(), kStunMapped);
  // No address translation takes place on loopback, so the responders see the socket's own address
  // and port.
  const Endpoint self{kLoopback, port};
  EXPECT_EQ(rendezvous.mapped_endpoint(), self);
  const std::string text = Endpoint_ToString(self);
  EXPECT_EQ(log.Count("stun mapped endpoint=" + text + " local_port=" + std::to_string(port)), 1);
  EXPECT_EQ(log.Count("stun second endpoint=" + text + " agrees=true"), 1);
  EXPECT_EQ(log.lines.size(), 2u);  // the third answer logs nothing
}

TEST(Rendezvous, StunRetransmitsUntilItsDeadline) {
  LogLines log;
  Rendezvous rendezvous(log.sink());
  RecordingTransport t;
  rendezvous.StartStun({{0x7F000001, 3478}, {0, 3478}}, 7001, 0, t);
  for (uint64_t now = 10; now <= 2500; now += 10) {
    t.now = now;
    rendezvous.Tick(now, t);
  }
  std::vector<uint64_t> times;
  for (const auto& s : t.sent) times.push_back(s.at);
  // The gaps double: 250, 500, then 1000 ms. The next would be 2000 ms, at 3750, but the attempt
  // has failed by 2500. The server with address 0 gets no packet, or each time would appear twice.
  EXPECT_EQ(times, (std::vector<uint64_t>{0, 250, 750, 1750}));
  EXPECT_EQ(rendezvous.stun_state(), kStunFailed);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"stun mapped endpoint=none reason=no_answer local_port=7001"}));

  // An answer after the failure changes nothing.
  const auto& request = t.sent[0].bytes;
  std::vector<uint8_t> answer = {0x01, 0x01, 0x00, 0x0C, 0x21, 0x12, 0xA4, 0x42};
  // Copies the request from byte 8 on, where STUN keeps the transaction id, so that the answer
  // belongs to this request.
  answer.insert(answer.end(), request.begin() + 8, request.end());
  const uint8_t attribute[] = {0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x1B, 0x59, 0xC6, 0x33, 0x64, 0x02};
  answer.insert(answer.end(), attribute, attribute + sizeof(attribute));
  // The late answer is still consumed, so it does not reach the game, though the state stays
  // failed.
  EXPECT_TRUE(rendezvous.OnDatagram({1, 1}, answer.data(), answer.size(), t));
  EXPECT_EQ(rendezvous.stun_state(), kStunFailed);

  // Restarted, an answer that arrives past the deadline but before the next tick is still taken.
  t.sent.clear();
  rendezvous.StartStun({{0x7F000001, 3478}}, 7001, 5000, t);
  const auto& again = t.sent[0].bytes;
  // The old answer still holds the first run's transaction id; it is replaced by that of the
  // restarted request.
  std::copy(again.begin() + 8, again.end(), answer.begin() + 8);
  EXPECT_TRUE(rendezvous.OnDatagram({1, 1}, answer.data(), answer.size(), t));
  EXPECT_EQ(rendezvous.stun_state(), kStunMapped);
  EXPECT_EQ(rendezvous.mapped_endpoint(), (Endpoint{0xC6336402, 7001}));

  // With no server to ask, StartStun fails at once and logs no_server, as opposed to no_answer
  // after a timeout.
  rendezvous.StartStun({}, 7001, 9000, t);
  EXPECT_EQ(rendezvous.stun_state(), kStunFailed);
  EXPECT_EQ(log.lines.back(), "stun mapped endpoint=none reason=no_server local_port=7001");
}

TEST(StunDiscovery, LooksUpOnceAndKeepsTheFirstServersFound) {
  int lookups = 0;
  std::string asked;
  StunResolver resolver = [&](const std::string& list) {
    ++lookups;
    asked = list;
    return std::vector<Endpoint>{{kLoopback, 3478}};
  };
  StunDiscovery discovery;
  // The last argument true runs the lookup inside Start, so Take has the result right away and the
  // captured locals need no locking.
  discovery.Start(resolver, "127.0.0.1:3478", true);
  ASSERT_EQ(discovery.Take(), (std::vector<Endpoint>{{kLoopback, 3478}}));
  EXPECT_EQ(asked, "127.0.0.1:3478");
  discovery.Start(resolver, "127.0.0.1:3478", true);  // the second match
  EXPECT_EQ(discovery.Take(), (std::vector<Endpoint>{{kLoopback, 3478}}));
  EXPECT_EQ(lookups, 1);
}

TEST(StunDiscovery, AnEmptyResultIsHandedOnButNotKept) {
  StunDiscovery discovery;
  discovery.Start({}, "off", true);
  // Take returns an optional: an empty list means the lookup finished and found nothing, while no
  // value means it is still running. Since the empty list is not cached, the next Start looks up
  // again.
  EXPECT_EQ(discovery.Take(), std::vector<Endpoint>());
  EXPECT_FALSE(discovery.cached);
  discovery.Start({}, " 127.0.0.1:3479 , 10.0.0.256 ", true);
  EXPECT_EQ(discovery.Take(), (std::vector<Endpoint>{{kLoopback, 3479}}));
}

TEST(StunDiscovery, ALookupOnItsOwnThreadIsTakenWhenDone) {
  // The promise holds the lookup back until set_value, so the first Take is certain to come before
  // the result. The lambda keeps its own copy of the shared future.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  StunDiscovery discovery;
  discovery.Start(
      [released](const std::string&) {
        released.wait();
        return std::vector<Endpoint>{{kLoopback, 1}};
      },
      "x", false);
  EXPECT_FALSE(discovery.Take());
  release.set_value();
  std::optional<std::vector<Endpoint>> got;
  for (int i = 0; i < 5000 && !got; ++i) {
    got = discovery.Take();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<Endpoint>{{kLoopback, 1}}));
}

TEST(ResolveStunServers, TakesDottedAddressesAndSkipsWhatDoesNotResolve) {
  EXPECT_EQ(ResolveStunServers("127.0.0.1:3478, 127.0.0.2, 0.0.0.0:5, 127.0.0.1:3478"),
            (std::vector<Endpoint>{{kLoopback, 3478}, {0x7F000002, 3478}, {kLoopback, 3478}}));
  EXPECT_TRUE(ResolveStunServers("off").empty());
}

}  // namespace rendezvous_test
}  // namespace pugil::online
