/*
 * Tests the datagram layers of netplay, from the plain UDP socket up to the lobby multiplexer, and
 * the address parser. The UDP tests use real sockets on loopback with ports the system picks.
 * OnlineGameSocket adds a tap, a bounded queue and a relay that must be prepared, then activated,
 * before it carries sends. LobbyMux runs over a ScriptTransport, so its arrivals and sends are
 * exact and need no waiting.
 */
#include "src/netplay/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/netplay/script_transport.h"

namespace pugil::netplay {
namespace transport_test {

using testing_support::ScriptTransport;

// Endpoints hold the address with its first octet in the top byte, so this is 127.0.0.1.
constexpr uint32_t kLoopback = 0x7F000001;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Reads until a datagram arrives (loopback delivery is immediate, but not always before the first read).
size_t ReceiveSoon(Transport& transport, uint8_t* buffer, size_t capacity, Endpoint& from) {
  // The retries are bounded, so a datagram that never comes ends as a failed length check instead
  // of a hang.
  for (int i = 0; i < 2000; ++i) {
    if (const size_t got = transport.Receive(buffer, capacity, from); got != 0) return got;
  }
  return 0;
}

// Consumes datagrams that begin with "TAP" and answers each through the reply transport.
class EchoTap : public DatagramTap {
 public:
  // Returning true means the datagram is consumed and the game never reads it. It is recorded
  // before that choice, so seen also lists those that are passed on.
  bool OnDatagram(const Endpoint& from, const uint8_t* data, size_t length, Transport& reply) override {
    seen.push_back(std::string(data, data + length));
    if (length >= 3 && std::string(data, data + 3) == "TAP") {
      reply.Send(from, data, length);
      return true;
    }
    return false;
  }
  std::vector<std::string> seen;
};

TEST(UdpTransport, SendsAndReceivesOnLoopbackAndDropsWhatDoesNotFit) {
  UdpTransport a, b;
  // Port 0 lets the system choose a free port, so the test cannot collide with a port already in
  // use.
  ASSERT_TRUE(a.Open(0, true));
  ASSERT_TRUE(b.Open(0, true));
  EXPECT_NE(a.BoundPort(), 0);
  const std::vector<uint8_t> hello = Bytes("hello");
  // An empty datagram is refused at the sender; Receive uses 0 to say that nothing is waiting.
  EXPECT_FALSE(a.Send({kLoopback, b.BoundPort()}, hello.data(), 0));
  ASSERT_TRUE(a.Send({kLoopback, b.BoundPort()}, hello.data(), hello.size()));
  uint8_t buffer[16];
  Endpoint from;
  ASSERT_EQ(ReceiveSoon(b, buffer, sizeof(buffer), from), 5u);
  EXPECT_EQ(std::string(buffer, buffer + 5), "hello");
  EXPECT_EQ(from, (Endpoint{kLoopback, a.BoundPort()}));

  // A datagram longer than the buffer is dropped, not cut.
  ASSERT_TRUE(a.Send({kLoopback, b.BoundPort()}, hello.data(), hello.size()));
  uint8_t small[2];
  long got = -1;
  // ReceiveOne returns -1 while nothing has arrived, so the loop goes on only for that. The -2
  // expected below stands for a datagram that was too long.
  for (int i = 0; i < 2000 && got == -1; ++i) got = b.ReceiveOne(small, sizeof(small), from);
  EXPECT_EQ(got, -2);
  // The long datagram is gone for good: a buffer that would hold it finds nothing.
  EXPECT_EQ(b.Receive(buffer, sizeof(buffer), from), 0u);

  b.Close();
  EXPECT_FALSE(b.IsOpen());
  EXPECT_EQ(b.BoundPort(), 0);
  EXPECT_EQ(b.Receive(buffer, sizeof(buffer), from), 0u);
}

TEST(UdpTransport, ASecondSocketOnATakenPortFails) {
  UdpTransport a, b;
  ASSERT_TRUE(a.Open(0, true));
  // Asks for the very port that the first socket holds.
  EXPECT_FALSE(b.Open(a.BoundPort(), true));
  EXPECT_FALSE(b.IsOpen());
}

TEST(OnlineGameSocket, OpensOnTheFirstFreePortOfItsList) {
  UdpTransport taken;
  ASSERT_TRUE(taken.Open(0, true));
  OnlineGameSocket socket;
  // The first entry is taken, so opening must move on to 0, which stands for any free port.
  ASSERT_TRUE(socket.OpenOnFirstPort({taken.BoundPort(), 0}, true));
  EXPECT_NE(socket.BoundPort(), taken.BoundPort());
  const uint16_t port = socket.BoundPort();
  // Port 1 is not tried, because an open socket keeps its port and the call still reports success.
  EXPECT_TRUE(socket.OpenOnFirstPort({1}, true));  // already open: nothing changes
  EXPECT_EQ(socket.BoundPort(), port);
}

TEST(OnlineGameSocket, TheTapSeesArrivalsFirstAndAnswersOnTheRawSocket) {
  OnlineGameSocket socket;
  ASSERT_TRUE(socket.OpenOnFirstPort({0}, true));
  EchoTap tap;
  socket.SetTap(&tap);
  UdpTransport peer;
  ASSERT_TRUE(peer.Open(0, true));
  const Endpoint to{kLoopback, socket.BoundPort()};
  const std::vector<uint8_t> punch = Bytes("TAP1"), game = Bytes("GAME");
  // The tap's datagram goes out first, so reading GAME as the first result proves that TAP1 was
  // held back from the game.
  peer.Send(to, punch.data(), punch.size());
  peer.Send(to, game.data(), game.size());

  uint8_t buffer[64];
  Endpoint from;
  ASSERT_EQ(ReceiveSoon(socket, buffer, sizeof(buffer), from), 4u);
  EXPECT_EQ(std::string(buffer, buffer + 4), "GAME");
  EXPECT_EQ(from, (Endpoint{kLoopback, peer.BoundPort()}));
  EXPECT_EQ(tap.seen, (std::vector<std::string>{"TAP1", "GAME"}));
  // The tap's answer comes back to the peer from the game socket.
  ASSERT_EQ(ReceiveSoon(peer, buffer, sizeof(buffer), from), 4u);
  EXPECT_EQ(std::string(buffer, buffer + 4), "TAP1");
  // Only what reaches the game counts as received, so the consumed TAP1 is left out.
  EXPECT_EQ(socket.Stats().received, 1u);
}

TEST(OnlineGameSocket, ThePendingQueueKeepsTheNewest64) {
  OnlineGameSocket socket;
  ASSERT_TRUE(socket.OpenOnFirstPort({0}, true));
  UdpTransport peer;
  ASSERT_TRUE(peer.Open(0, true));
  for (int i = 0; i < 70; ++i) {
    const std::vector<uint8_t> d = Bytes("d" + std::to_string(i));
    peer.Send({kLoopback, socket.BoundPort()}, d.data(), d.size());
  }
  // Nothing is read while the queue fills, so 70 arrivals overflow its 64 places. The oldest six,
  // d0 to d5, are discarded, which leaves d6 in front.
  for (int i = 0; i < 50; ++i) socket.PumpReceive();
  socket.SetTap(nullptr);
  uint8_t buffer[16];
  Endpoint from;
  std::vector<std::string> got;
  while (const size_t n = socket.Receive(buffer, sizeof(buffer), from)) got.push_back(std::string(buffer, buffer + n));
  ASSERT_EQ(got.size(), 64u);
  EXPECT_EQ(got.front(), "d6");
  EXPECT_EQ(got.back(), "d69");
}

TEST(OnlineGameSocket, RelaySendsFramesOnlyToTheRelayPeer) {
  OnlineGameSocket socket;
  ASSERT_TRUE(socket.OpenOnFirstPort({0}, true));
  std::vector<std::vector<uint8_t>> frames;
  EXPECT_FALSE(socket.ActivateRelay());  // nothing prepared
  // The callback takes over each finished frame, and its result tells the socket whether the frame
  // was accepted.
  socket.PrepareRelay(0x01020304, [&](std::vector<uint8_t>&& frame) {
    frames.push_back(std::move(frame));
    return true;
  });
  ASSERT_TRUE(socket.ActivateRelay());

  const std::vector<uint8_t> full(kRelayMaxPayload, 0xAB), over(kRelayMaxPayload + 1, 0xAB);
  // Payloads of no bytes and of one byte over the limit never reach the callback, which is why a
  // single frame is expected below.
  EXPECT_FALSE(socket.Send(kRelayPeerEndpoint, full.data(), 0));
  EXPECT_FALSE(socket.Send(kRelayPeerEndpoint, over.data(), over.size()));
  ASSERT_TRUE(socket.Send(kRelayPeerEndpoint, full.data(), full.size()));
  ASSERT_EQ(frames.size(), 1u);
  // A 14-byte header and the largest payload of 1472 bytes.
  ASSERT_EQ(frames[0].size(), 1486u);
  // Refused sends still took sequence numbers 1 and 2.
  const std::vector<uint8_t> header(frames[0].begin(), frames[0].begin() + 14);
  // After the match number 0x01020304 come the sequence number 3 and the payload length, both
  // big-endian: 0x05C0 is 1472.
  EXPECT_EQ(header, (std::vector<uint8_t>{'P', 'R', 1, 1, 1, 2, 3, 4, 0, 0, 0, 3, 0x05, 0xC0}));

  // Any other destination goes directly.
  UdpTransport peer;
  ASSERT_TRUE(peer.Open(0, true));
  const std::vector<uint8_t> d = Bytes("direct");
  ASSERT_TRUE(socket.Send({kLoopback, peer.BoundPort()}, d.data(), d.size()));
  // The count of frames stays at 1, since an active relay does not capture traffic to other
  // endpoints.
  EXPECT_EQ(frames.size(), 1u);
  const RelayStats stats = socket.Stats();
  EXPECT_EQ(stats.direct_sent, 1u);
  EXPECT_EQ(stats.relay_frames_sent, 1u);
  // Counts payload bytes only, without the 14 header bytes. The direct send adds nothing to the
  // relay figures or to the list of first sizes.
  EXPECT_EQ(stats.relay_bytes_sent, kRelayMaxPayload);
  EXPECT_EQ(stats.first_sent_sizes, (std::vector<uint64_t>{kRelayMaxPayload}));
}

// The callback reads accept by reference, so the test can change its answer without preparing the
// relay again. The socket is never opened here, because the relay path needs no UDP port.
TEST(OnlineGameSocket, ARefusedRelaySendBreaksTheRelayUntilItIsPreparedAgain) {
  OnlineGameSocket socket;
  bool accept = false;
  socket.PrepareRelay(7, [&](std::vector<uint8_t>&&) { return accept; });
  socket.ActivateRelay();
  const std::vector<uint8_t> d = Bytes("x");
  EXPECT_FALSE(socket.Send(kRelayPeerEndpoint, d.data(), d.size()));
  EXPECT_EQ(socket.LastError(), "send_refused");
  accept = true;
  // The callback would accept now, but the earlier refusal still holds in both directions: a
  // well-formed incoming frame is turned away too.
  EXPECT_FALSE(socket.Send(kRelayPeerEndpoint, d.data(), d.size()));
  const std::vector<uint8_t> frame = BuildRelayFrame(7, 1, d.data(), d.size());
  EXPECT_FALSE(socket.DeliverRelayed(frame.data(), frame.size()));
  // Preparing again clears the error, and activation must follow before sends go through.
  socket.PrepareRelay(7, [&](std::vector<uint8_t>&&) { return accept; });
  socket.ActivateRelay();
  EXPECT_TRUE(socket.Send(kRelayPeerEndpoint, d.data(), d.size()));
  EXPECT_EQ(socket.LastError(), "");
}

TEST(OnlineGameSocket, RelayedFramesAreCheckedQueuedAndReadFirst) {
  OnlineGameSocket socket;
  socket.PrepareRelay(9, [](std::vector<uint8_t>&&) { return true; });
  const std::vector<uint8_t> payload = Bytes("relayed");
  std::vector<uint8_t> good = BuildRelayFrame(9, 5, payload.data(), payload.size());
  // Well-formed, but built for match 8 while the socket was prepared for 9.
  std::vector<uint8_t> foreign = BuildRelayFrame(8, 1, payload.data(), payload.size());
  // The header still announces 7 payload bytes and only 6 follow.
  std::vector<uint8_t> short_by_one(good.begin(), good.end() - 1);
  std::vector<uint8_t> bad_version = good;
  bad_version[2] = 2;
  for (const auto* frame : {&foreign, &short_by_one, &bad_version}) {
    EXPECT_FALSE(socket.DeliverRelayed(frame->data(), frame->size()));
  }
  EXPECT_EQ(socket.Stats().relay_frames_dropped, 3u);
  // Frames are accepted as soon as the relay is prepared, so a peer that starts earlier loses
  // nothing.
  ASSERT_TRUE(socket.DeliverRelayed(good.data(), good.size()));

  uint8_t buffer[32];
  Endpoint from;
  EXPECT_EQ(socket.Receive(buffer, sizeof(buffer), from), 0u);  // not active yet: relayed payloads wait
  ASSERT_TRUE(socket.ActivateRelay());
  ASSERT_EQ(socket.Receive(buffer, sizeof(buffer), from), payload.size());
  EXPECT_EQ(from, kRelayPeerEndpoint);
  EXPECT_EQ(std::string(buffer, buffer + payload.size()), "relayed");

  // The queue is empty at this point, so it takes exactly kRelayedLimit frames. One more does not
  // push out the oldest, as in the direct queue: it fails the relay and drops everything queued.
  for (size_t i = 0; i < OnlineGameSocket::kRelayedLimit; ++i) {
    ASSERT_TRUE(socket.DeliverRelayed(good.data(), good.size()));
  }
  EXPECT_FALSE(socket.DeliverRelayed(good.data(), good.size()));
  EXPECT_EQ(socket.LastError(), "receive_overflow");
  EXPECT_EQ(socket.Receive(buffer, sizeof(buffer), from), 0u);  // the queue was emptied

  // After a reset the socket has no match to check frames against, so even the good frame is
  // refused.
  MatchTransportState_Reset(socket);
  EXPECT_EQ(socket.LastError(), "");
  EXPECT_FALSE(socket.RelayActive());
  EXPECT_FALSE(socket.DeliverRelayed(good.data(), good.size()));  // no relay match any more
}

// Builds the lobby wire format by hand, not through the mux, so a layout change there cannot hide.
// It is 4 bytes of magic, a 4-byte tag and two 2-byte ports, all big-endian: 12 bytes before the
// payload.
std::vector<uint8_t> LobbyPacket(uint32_t tag, uint16_t source, uint16_t destination, size_t payload_size,
                                 uint8_t fill = 0x5A) {
  std::vector<uint8_t> p = {'P',
                            'G',
                            'L',
                            'B',
                            uint8_t(tag >> 24),
                            uint8_t(tag >> 16),
                            uint8_t(tag >> 8),
                            uint8_t(tag),
                            uint8_t(source >> 8),
                            uint8_t(source),
                            uint8_t(destination >> 8),
                            uint8_t(destination)};
  p.resize(p.size() + payload_size, fill);
  return p;
}

TEST(LobbyMux, SendsTunnelledLobbyDatagramsToTheTunnelPeer) {
  ScriptTransport lower;
  LobbyMux mux(lower);
  LobbyDatagram d{1000, 2000, std::vector<uint8_t>(kLobbyMaxPayload, 1)};
  // Without a tunnel there is no peer to address, so the send fails.
  EXPECT_FALSE(mux.SendLobby(d));  // no tunnel yet
  const Endpoint peer{kLoopback, 7001};
  mux.SetTunnel(0xCAFE, peer);
  ASSERT_TRUE(mux.SendLobby(d));
  ASSERT_EQ(lower.sent.size(), 1u);
  EXPECT_EQ(lower.sent[0].peer, peer);
  EXPECT_EQ(lower.sent[0].bytes, LobbyPacket(0xCAFE, 1000, 2000, kLobbyMaxPayload, 1));
  d.payload.push_back(1);
  EXPECT_FALSE(mux.SendLobby(d));  // 1,401 bytes
  // Neither refused send is counted.
  EXPECT_EQ(mux.LobbySent(), 1u);
}

// One pump sorts the arrivals by content: valid lobby datagrams wait for ReceiveLobby, the rest
// for Receive. The sender is checked only for lobby datagrams, so a stranger's game datagram still
// gets through.
TEST(LobbyMux, SeparatesLobbyFromGameDatagramsAndKeepsItsPeer) {
  ScriptTransport lower;
  LobbyMux mux(lower);
  const Endpoint peer{kLoopback, 7001}, stranger{0x0A000005, 7001};
  mux.SetTunnel(0xCAFE, peer);
  lower.arrivals = {
      {peer, LobbyPacket(0xCAFE, 1, 2, 3)},                      // lobby
      {stranger, LobbyPacket(0xCAFE, 1, 2, 3)},                  // right tag, wrong sender: dropped
      {peer, LobbyPacket(0xBEEF, 1, 2, 3)},                      // wrong tag: dropped
      {peer, LobbyPacket(0xCAFE, 1, 2, kLobbyMaxPayload + 1)},   // too long for lobby: a game datagram
      {stranger, Bytes("game")},
  };
  LobbyDatagram got;
  ASSERT_TRUE(mux.ReceiveLobby(got));
  EXPECT_EQ(got.source_port, 1);
  EXPECT_EQ(got.destination_port, 2);
  EXPECT_EQ(got.payload, std::vector<uint8_t>(3, 0x5A));
  EXPECT_FALSE(mux.ReceiveLobby(got));
  EXPECT_EQ(mux.LobbyReceived(), 1u);
  EXPECT_EQ(mux.LobbyDropped(), 2u);
  // A stranger who knows the tag does not become the tunnel peer.
  EXPECT_EQ(mux.TunnelPeer(), peer);

  uint8_t buffer[2048];
  Endpoint from;
  // The oversized packet arrives whole, header included: 12 + 1401 = 1413 bytes. The two dropped
  // datagrams do not turn up here either.
  EXPECT_EQ(mux.Receive(buffer, sizeof(buffer), from), kLobbyHeaderBytes + kLobbyMaxPayload + 1);
  EXPECT_EQ(from, peer);
  EXPECT_EQ(mux.Receive(buffer, sizeof(buffer), from), 4u);
  EXPECT_EQ(from, stranger);
  EXPECT_EQ(mux.Receive(buffer, sizeof(buffer), from), 0u);
}

TEST(LobbyMux, ANewTagDiscardsWhatWaitsForTheOldOne) {
  ScriptTransport lower;
  LobbyMux mux(lower);
  const Endpoint peer{kLoopback, 7001};
  // Setting the same tag again must keep the waiting datagram, and changing it must discard it.
  // The first pass reads its datagram, so the second starts with an empty lobby queue.
  for (const bool same_tag : {true, false}) {
    mux.SetTunnel(1, peer);
    lower.arrivals = {{peer, LobbyPacket(1, 1, 2, 3)}};
    uint8_t buffer[8];
    Endpoint from;
    mux.Receive(buffer, sizeof(buffer), from);  // pumps the lobby datagram into its queue
    mux.SetTunnel(same_tag ? 1 : 2, peer);
    LobbyDatagram got;
    EXPECT_EQ(mux.ReceiveLobby(got), same_tag);
  }
}

TEST(ParseIpv4Address, TellsTheFormsApart) {
  struct Case {
    const char* text;
    int form;
    uint32_t address;
  };
  // A bracketed address with a port counts as plain, but without brackets the port gives a form of
  // its own. Octets have at most three digits and are read as decimal: 010 is 10, not octal 8, and
  // 0010 is refused. Of the names, localhost is known and lobby.example is not looked up.
  const Case cases[] = {
      {" 192.168.1.20\t", kIpv4Plain, 0xC0A80114},
      {"[192.168.1.20]:7001", kIpv4Plain, 0xC0A80114},
      {"192.168.1.20:7001", kIpv4WithPort, 0xC0A80114},
      {"::FFFF:10.0.0.1", kIpv4Mapped, 0x0A000001},
      {"[::ffff:10.0.0.1]", kIpv4Mapped, 0x0A000001},
      {"fe80::1", kIpv4OtherIpv6, 0},
      {"::ffff:zz", kIpv4OtherIpv6, 0},
      {"lobby.example", kIpv4NotAddress, 0},
      {"[10.0.0.1", kIpv4NotAddress, 0},
      {"[]", kIpv4Empty, 0},
      {"", kIpv4Empty, 0},
      {" \t ", kIpv4Empty, 0},
      {"10.0.0.256", kIpv4NotAddress, 0},
      {"1.2.3.4.5", kIpv4NotAddress, 0},
      {"0010.0.0.1", kIpv4NotAddress, 0},
      {"010.000.000.001", kIpv4Plain, 0x0A000001},
      {"localhost", kIpv4Plain, 0x7F000001},
      {"localhost:7001", kIpv4WithPort, 0x7F000001},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so forms without an address must write 0 themselves.
    uint32_t address = 0xFFFFFFFF;
    EXPECT_EQ(ParseIpv4Address(c.text, address), c.form) << c.text;
    EXPECT_EQ(address, c.address) << c.text;
  }
}

}  // namespace transport_test
}  // namespace pugil::netplay
