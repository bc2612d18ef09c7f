// Match resolution, session ids and the queue of the game's lobby packets.
#include "src/netplay_hook/match_start.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pugil::netplay::match_start_test {
namespace {

// The port 40123 and generation 9 set here are what the table below expects back from an online
// match.
online::ActiveMatchRecord Match(bool host, std::string address, std::string guest = "base013") {
  online::ActiveMatchRecord match;
  match.is_host = host;
  match.peer_address = std::move(address);
  match.peer_port = 40123;
  match.guest = std::move(guest);
  match.generation = 9;
  match.transport = 0;
  return match;
}

TEST(DeveloperValue, SetOnlyWhenPresentNotEmptyAndNotZero) {
  EXPECT_FALSE(DeveloperValueSet(nullptr));
  EXPECT_FALSE(DeveloperValueSet(""));
  EXPECT_FALSE(DeveloperValueSet("0"));
  // The first character decides: a text that starts with 0 counts as not set, whatever follows it.
  EXPECT_FALSE(DeveloperValueSet("0yes"));
  EXPECT_TRUE(DeveloperValueSet("1"));
  EXPECT_TRUE(DeveloperValueSet("yes"));
}

TEST(ResolveMatchConfig, TableOfSources) {
  struct Case {
    const char* name;
    MatchSources sources;
    bool wanted;
    bool is_host, online, bad_peer;
    Endpoint peer;
  };
  // Rows that are not wanted leave out their last fields, which are then zero and are not read. An
  // online host may lack a usable peer address and is not marked bad, while an online joiner is.
  // In developer mode both roles need an address, and the role picks the port: a host aims at 7002
  // and a joiner at 7001.
  const Case cases[] = {
      {"online joiner", {Match(false, "127.0.0.5"), "base013"}, true, false, true, false, {0x7F000005u, 40123}},
      {"online host", {Match(true, "127.0.0.6"), "base013"}, true, true, true, false, {0x7F000006u, 40123}},
      {"online joiner, bad address", {Match(false, "127.0.0"), "base013"}, true, false, true, true, {}},
      {"online joiner, virtual console address", {Match(false, "10.83.0.2"), "base013"}, true, false, true, true, {}},
      {"online host, virtual console address", {Match(true, "10.83.1.1"), "base013"}, true, true, true, false, {}},
      {"another image's match", {Match(false, "127.0.0.5", "tu023"), "base013"}, false},
      {"developer host", {std::nullopt, "tu023", true, "host", "127.0.0.1"}, true, true, false, false,
       {0x7F000001u, 7002}},
      {"developer host, empty address", {std::nullopt, "tu023", true, "host", ""}, true, true, false, true, {}},
      {"developer joiner", {std::nullopt, "base013", true, "join", "127.0.0.1"}, true, false, false, false,
       {0x7F000001u, 7001}},
      {"developer joiner, empty address", {std::nullopt, "base013", true, "join", ""}, true, false, false, true, {}},
      {"developer joiner, virtual console address", {std::nullopt, "base013", true, "join", "10.83.0.1"}, true, false,
       false, true, {}},
      {"role Host in another case", {std::nullopt, "base013", true, "Host", "127.0.0.1"}, false},
      {"role off", {std::nullopt, "base013", true, "off", "127.0.0.1"}, false},
      {"no developer mode", {std::nullopt, "base013", false, "host", "127.0.0.1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchConfig cfg;
    // A stale value that resolution has to clear even when it finds no match; the check for
    // unwanted rows below expects 0, not 77.
    cfg.generation = 77;  // reset before each resolution
    EXPECT_EQ(ResolveMatchConfig(c.sources, cfg), c.wanted);
    if (!c.wanted) {
      EXPECT_EQ(cfg.generation, 0u);
      continue;
    }
    EXPECT_EQ(cfg.is_host, c.is_host);
    EXPECT_EQ(cfg.online, c.online);
    EXPECT_EQ(cfg.bad_peer_address, c.bad_peer);
    EXPECT_EQ(cfg.peer, c.peer);
    // Online matches carry the service's generation, 9 from Match(); developer matches have none
    // and stay at 0.
    EXPECT_EQ(cfg.generation, c.online ? 9u : 0u);
    // Holds for every wanted row, including those given a 10.83 address: such an address is
    // replaced by the empty endpoint and must not come through as a peer.
    EXPECT_FALSE(InGuestVirtualNetwork(cfg.peer.address));
  }
}

// Takes the place of the multiplexer behind the queue. It keeps the first field of each packet
// sent, which the tests use as a serial number, and hands out `arrived` from the front, in order
// of arrival.
class RecordingSink : public GuestPacketSink {
 public:
  bool SendGuestPacket(const GuestLobbyPacket& packet) override {
    sent.push_back(packet.first);
    // Sending succeeds on every call, so these tests do not cover a multiplexer that refuses a
    // packet.
    return true;
  }
  bool ReceiveGuestPacket(GuestLobbyPacket& packet) override {
    if (arrived.empty()) return false;
    packet = arrived.front();
    arrived.erase(arrived.begin());
    return true;
  }
  std::vector<uint16_t> sent;
  std::vector<GuestLobbyPacket> arrived;
};

GuestLobbyPacket Packet(uint16_t first, size_t size = 8) { return {first, 0, std::vector<uint8_t>(size, 0xAB)}; }

// The account is filled in because the queue refuses a session without one; the tests below vary
// just the id.
online::LobbySessionIdentity Session(std::string id) { return {std::move(id), "peer-player", false}; }

TEST(LobbyPacketQueue, ReceivesFromTheActiveMultiplexerOnly) {
  LobbyPacketQueue queue;
  RecordingSink sink;
  sink.arrived.push_back(Packet(7));
  GuestLobbyPacket packet;
  EXPECT_FALSE(queue.Receive(packet));
  // Receiving does not depend on the tag: 0 belongs to no session used here, and the packet still
  // comes through.
  queue.AttachLobbyMux(&sink, 0);
  ASSERT_TRUE(queue.Receive(packet));
  EXPECT_EQ(packet.first, 7);
  EXPECT_FALSE(queue.Receive(packet));
  sink.arrived.push_back(Packet(8));
  queue.AttachLobbyMux(nullptr, 0);
  // Packet 8 is still waiting in the sink, so false shows that the queue no longer asks a detached
  // multiplexer.
  EXPECT_FALSE(queue.Receive(packet));
}

TEST(LobbyPacketQueue, KeepsPacketsOfOneSessionForItsMultiplexer) {
  LobbyPacketQueue queue;
  // Without an active multiplexer a packet needs a full identity to be kept. These three lines try
  // no session, a session without an id and one without an account.
  EXPECT_FALSE(queue.QueueLobbyPacket(Packet(1), std::nullopt));
  EXPECT_FALSE(queue.QueueLobbyPacket(Packet(1), online::LobbySessionIdentity{"", "peer", false}));
  EXPECT_FALSE(queue.QueueLobbyPacket(Packet(1), online::LobbySessionIdentity{"m1", "", false}));
  // 1400 payload bytes are the most the queue takes; 1401 on the next line is refused and leaves
  // the packets already kept alone.
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(1, 1400), Session("m1")));
  EXPECT_FALSE(queue.QueueLobbyPacket(Packet(2, 1401), Session("m1")));
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(3), Session("m1")));

  RecordingSink wrong;
  queue.AttachLobbyMux(&wrong, LobbySessionHash("m2"));  // another session's tag: the kept packets are dropped
  EXPECT_TRUE(wrong.sent.empty());
  EXPECT_EQ(queue.QueuedForTest(), 0u);
  // The tag is compared when a multiplexer attaches, not per packet: this packet of "m1" goes to
  // the sink attached for "m2".
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(4), Session("m1")));  // handed straight on while a multiplexer is active
  EXPECT_EQ(wrong.sent, std::vector<uint16_t>{4});

  queue.AttachLobbyMux(nullptr, 0);
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(5), Session("m1")));
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(6), Session("m1")));
  RecordingSink right;
  queue.AttachLobbyMux(&right, LobbySessionHash("m1"));
  // Oldest first, and packet 4 is missing because it was handed on at once and not kept.
  EXPECT_EQ(right.sent, (std::vector<uint16_t>{5, 6}));
}

TEST(LobbyPacketQueue, AnotherSessionDropsTheKeptPacketsAndTheQueueHoldsThirtyTwo) {
  LobbyPacketQueue queue;
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(1), Session("a")));
  // Packets of one session at a time: this one pushes out the packet of "a", so the count below is
  // 1 and not 2.
  EXPECT_TRUE(queue.QueueLobbyPacket(Packet(2), Session("b")));
  EXPECT_EQ(queue.QueuedForTest(), 1u);
  // One packet of "b" is already kept, so 31 more fill the queue to 32. The next is refused; the
  // older ones are not pushed out to make room.
  for (uint16_t i = 0; i < 31; ++i) EXPECT_TRUE(queue.QueueLobbyPacket(Packet(i), Session("b")));
  EXPECT_FALSE(queue.QueueLobbyPacket(Packet(99), Session("b")));
  EXPECT_EQ(queue.QueuedForTest(), 32u);
}

TEST(LobbyPacketQueue, GuestThreadsQueueWhileTheMultiplexerAttaches) {
  LobbyPacketQueue queue;
  RecordingSink sink;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&queue, t] {
      // The result is ignored on purpose of the race: before the attach the queue may be full and
      // refuse, and after it packets go straight to the sink.
      for (int i = 0; i < 100; ++i) queue.QueueLobbyPacket(Packet(uint16_t(t)), Session("m"));
    });
  }
  // Attached while the threads are running. The sink's vector has no lock of its own, so the test
  // relies on the queue to make its calls to the sink one at a time.
  queue.AttachLobbyMux(&sink, LobbySessionHash("m"));
  for (std::thread& thread : threads) thread.join();
  // How many packets arrive before the attach differs from run to run, so just the upper limit can
  // be checked.
  EXPECT_LE(queue.QueuedForTest(), 32u);
}

TEST(LobbySessionHash, IsFnv1aAndNeverZero) {
  EXPECT_EQ(LobbySessionHash(""), 0x811C9DC5u);
  // One step of 32-bit FNV-1a: 0x811C9DC5 XOR 0x61 is 0x811C9DA4, and that times 0x01000193, cut
  // to 32 bits, is 0xE40C292C.
  EXPECT_EQ(LobbySessionHash("a"), 0xE40C292Cu);
}

}  // namespace
}  // namespace pugil::netplay::match_start_test
