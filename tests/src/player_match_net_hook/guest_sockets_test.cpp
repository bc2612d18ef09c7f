/*
 * Checks the socket hooks that carry the guest's VDP traffic over a lobby link instead of a real
 * socket. Opening a VDP socket yields a routed handle; datagrams sent through it to the lobby peer
 * come out of the fake link, and those arriving on the link are queued by destination port until
 * the guest receives them. Calls on other handles reach the console routine, which here only
 * counts and answers 0x77. The link pointer and the open handles live outside the fixture, so
 * TearDown closes the handles and unsets the link.
 */
#include "src/player_match_net_hook/guest_sockets.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace guest_sockets_test {
namespace {

namespace net = pugil::player_match_net;
namespace pm = pugil::player_match;
using pugil::LobbyDatagram;


class FakeLink final : public pugil::LobbyLink {
 public:
  std::vector<LobbyDatagram> sent;
  std::deque<LobbyDatagram> incoming;
  bool Send(const LobbyDatagram& d) override {
    sent.push_back(d);
    return true;
  }
  bool Receive(LobbyDatagram& d) override {
    // False means the link is drained for now; the hook can keep calling until it sees it.
    if (incoming.empty()) return false;
    d = incoming.front();
    incoming.pop_front();
    return true;
  }
};

// The console's own socket routines: record that they ran (a real socket would send on the network).
int g_real_calls = 0;
void RealSocketCall(vela::PPCContext& ctx, uint8_t*) {
  ++g_real_calls;
  ctx.r3.u64 = 0x77;
}

constexpr uint32_t kRecord = 0x40020000u;
constexpr uint32_t kBuffer = 0x40020100u;
constexpr uint32_t kSource = 0x40020200u;
constexpr uint32_t kSourceLength = 0x40020300u;

class GuestSocketsTest : public pugil::testing::PlayerMatchGuestTest {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    net::SetGuestLobbyLink(&link_);
    service_.lobby = pugil::online::LobbySessionIdentity{"m1", "peer", false};
    g_real_calls = 0;
  }
  void TearDown() override {
    // Routed sockets outlive a test, and one left open on a port could take datagrams meant for a
    // later test's socket.
    for (uint32_t handle : opened_) Run3(net::Close, handle);
    net::SetGuestLobbyLink(nullptr);
    PlayerMatchGuestTest::TearDown();
  }
  uint32_t PeerAddress() const { return pm::VirtualHostAddress(pm::VirtualXuid("peer")); }
  template <typename Hook>
  uint32_t Run3(Hook hook, uint32_t r3) {
    // The helpers fill the other argument registers first; r3 is both first argument and result,
    // so it has to be set again before each call.
    ctx().r3.u64 = r3;
    hook(ctx(), base(), net::kNetHooksBase013, &RealSocketCall);
    return ctx().r3.u32;
  }
  uint32_t Open(uint32_t protocol = net::kVdpProtocol) {
    // The arguments follow socket(family, type, protocol): 2 is the internet family in r3 and the
    // datagram type in r4. Only the protocol in r5 decides whether the socket is routed.
    ctx().r4.u64 = 2;
    ctx().r5.u64 = protocol;
    const uint32_t handle = Run3(net::Socket, 2);
    if (protocol == net::kVdpProtocol) opened_.push_back(handle);
    return handle;
  }
  void PutAddress(uint32_t address, uint16_t port) {
    // Laid out as a socket address: family at 0, port at 2, IPv4 address at 4. Bind and SendTo
    // share this one record, so each call overwrites the previous address.
    PutU16(kRecord, 2);
    PutU16(kRecord + 2, port);
    PutU32(kRecord + 4, address);
  }
  void BindTo(uint32_t handle, uint16_t port) {
    PutAddress(0, port);
    ctx().r4.u64 = kRecord;
    EXPECT_EQ(Run3(net::Bind, handle), 0u);
  }
  uint32_t SendTo(uint32_t handle, uint32_t address, uint16_t port, const std::vector<uint8_t>& payload) {
    PutAddress(address, port);
    PutBytes(kBuffer, payload);
    ctx().r4.u64 = kBuffer;
    ctx().r5.u64 = payload.size();
    ctx().r7.u64 = kRecord;
    return Run3(net::SendTo, handle);
  }
  int32_t RecvFrom(uint32_t handle, uint32_t length) {
    ctx().r4.u64 = kBuffer;
    ctx().r5.u64 = length;
    ctx().r7.u64 = kSource;
    ctx().r8.u64 = kSourceLength;
    // Signed, so that the failure value reads as -1 and not as a huge length.
    return int32_t(Run3(net::RecvFrom, handle));
  }

  FakeLink link_;
  std::vector<uint32_t> opened_;
};

TEST_F(GuestSocketsTest, OnlyVdpSocketsAreRoutedAndHandlesAreNeverReused) {
  const uint32_t udp = Open(17);
  EXPECT_EQ(udp, 0x77u);
  EXPECT_EQ(g_real_calls, 1);
  const uint32_t first = Open();
  const uint32_t second = Open();
  EXPECT_EQ(second, first + 1);
  EXPECT_GE(first, net::kFirstRoutedHandle);
  EXPECT_EQ(Run3(net::Close, first), 0u);
  // The closed handle is not handed out again: a stale copy in the guest can then never reach a
  // newer socket.
  EXPECT_EQ(Open(), second + 1);
  EXPECT_EQ(Run3(net::SocketIoctlHook, second), 0u);
  EXPECT_EQ(Run3(net::SocketIoctlHook, first), 0x77u);  // closed: no longer routed
  // A null address record is accepted and logged as "-".
  ctx().r4.u64 = 0;
  EXPECT_EQ(Run3(net::Connect, second), 0u);
  EXPECT_EQ(log_.Count("player_match socket connect handle=" + fmt::format("{:08X}", second) + " address=-"), 1);
}

TEST_F(GuestSocketsTest, SentDatagramsReachOnlyTheLobbyPeer) {
  const uint32_t handle = Open();
  BindTo(handle, 1000);
  EXPECT_EQ(SendTo(handle, PeerAddress(), 2000, {1, 2, 3}), 3u);
  ASSERT_EQ(link_.sent.size(), 1u);
  // SendTo has since rewritten the shared record with port 2000, so 1000 can only come from what
  // Bind kept.
  EXPECT_EQ(link_.sent[0].source_port, 1000);
  EXPECT_EQ(link_.sent[0].destination_port, 2000);
  EXPECT_EQ(link_.sent[0].payload, (std::vector<uint8_t>{1, 2, 3}));

  // Another virtual address, a real address, or no lobby session: the guest sees success and nothing is sent.
  EXPECT_EQ(SendTo(handle, PeerAddress() ^ 1, 2000, {4}), 1u);
  EXPECT_EQ(SendTo(handle, 0x7F000001u, 2000, {4}), 1u);
  service_.lobby.reset();
  EXPECT_EQ(SendTo(handle, PeerAddress(), 2000, {4}), 1u);
  EXPECT_EQ(link_.sent.size(), 1u);
  EXPECT_EQ(g_real_calls, 0);
  EXPECT_GE(log_.Count("routed=false"), 1);
}

TEST_F(GuestSocketsTest, NothingForTheVirtualNetworkLeavesThroughARealSocket) {
  // A socket of the console (not routed) that sends into 10.83.0.0/16: dropped, never handed to the real sendto.
  for (uint32_t address : {PeerAddress(), 0x0A530101u, 0x0A53FEFEu}) {
    // The answer is the payload length, 2, so the guest takes the dropped datagram as sent.
    EXPECT_EQ(SendTo(0x1234u, address, 3074, {9, 9}), 2u);
  }
  EXPECT_EQ(g_real_calls, 0);
  EXPECT_TRUE(link_.sent.empty());
  // A real address still goes to the real routine.
  SendTo(0x1234u, 0xC0A80001u, 3074, {9});
  EXPECT_EQ(g_real_calls, 1);
}

TEST_F(GuestSocketsTest, ReceivedDatagramsGoToTheSocketOfTheirPortFromTheSessionsPeer) {
  const uint32_t older = Open();
  const uint32_t newer = Open();
  BindTo(older, 5);
  BindTo(newer, 5);
  const uint32_t unbound = Open();
  ctx().r4.u64 = 0;
  Run3(net::Bind, unbound);  // null record: port 0
  // Both sockets sit on port 5 and the older one is served first. Of these 129 datagrams numbers 0
  // to 128, it queues the first 128 and the last, number 128, spills over to the newer socket.
  for (size_t i = 0; i < net::kRoutedQueueLimit + 1; ++i) link_.incoming.push_back({77, 5, {uint8_t(i)}});
  link_.incoming.push_back({78, 0, {0xAB, 1, 2, 3, 4, 5, 6, 7, 8, 9}});
  link_.incoming.push_back({79, 6, {0xCD}});  // no socket on port 6: dropped

  // The 0xEE fill proves that the hook writes the whole 16-byte source record, including the eight
  // zero bytes at its end.
  PutBytes(kSource, std::vector<uint8_t>(16, 0xEE));
  EXPECT_EQ(RecvFrom(newer, 64), 1);
  EXPECT_EQ(U8(kBuffer), uint8_t(net::kRoutedQueueLimit));  // the one past the older socket's 128
  EXPECT_EQ(U16(kSource), 2u);
  EXPECT_EQ(U16(kSource + 2), 77u);
  EXPECT_EQ(U32(kSource + 4), PeerAddress());
  EXPECT_EQ(U64(kSource + 8), 0u);
  EXPECT_EQ(U32(kSourceLength), 16u);
  EXPECT_EQ(RecvFrom(older, 64), 1);
  EXPECT_EQ(U8(kBuffer), 0u);

  // A payload longer than the buffer is cut.
  EXPECT_EQ(RecvFrom(unbound, 4), 4);
  EXPECT_EQ(Bytes(kBuffer, 4), (std::vector<uint8_t>{0xAB, 1, 2, 3}));
  // The six bytes cut off above are gone, not kept for the next call; the queue is empty and the
  // call would block.
  EXPECT_EQ(RecvFrom(unbound, 4), -1);

  // A would-block reaches the next WSAGetLastError of this thread once.
  EXPECT_EQ(Run3(net::SocketLastErrorHook, 0), net::kWouldBlock);
  EXPECT_EQ(Run3(net::SocketLastErrorHook, 0), 0x77u);
}

TEST_F(GuestSocketsTest, ANewLobbySessionEmptiesTheQueues) {
  const uint32_t handle = Open();
  BindTo(handle, 9);
  // The second datagram has not been received when the session changes from m1 to m2. The peer
  // stays the same, so the session id alone must be enough to discard it.
  link_.incoming.push_back({1, 9, {1}});
  link_.incoming.push_back({1, 9, {2}});
  EXPECT_EQ(RecvFrom(handle, 8), 1);
  service_.lobby = pugil::online::LobbySessionIdentity{"m2", "peer", false};
  EXPECT_EQ(RecvFrom(handle, 8), -1);
  // Takes the pending would-block off this thread, where it would otherwise answer the first error
  // query of a later test.
  Run3(net::SocketLastErrorHook, 0);
}

TEST_F(GuestSocketsTest, HexHeadShowsTheFirstSixteenBytes) {
  std::vector<uint8_t> bytes(20);
  // Each byte up to the sixteenth repeats one hex digit, 1 * 17 = 0x11 up to 15 * 17 = 0xff, so a
  // swapped or skipped byte shows at once.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 17);
  EXPECT_EQ(net::HexHead(bytes.data(), bytes.size()), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(net::HexHead(bytes.data(), 2), "0011");
}

}  // namespace
}  // namespace guest_sockets_test
