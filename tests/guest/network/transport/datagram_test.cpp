// Two socket heads on 127.0.0.1 exchange the game's datagrams through the console's socket calls: the
// payload, the side channel behind it, the peer each adopts, and a short datagram, one too long for the buffer,
// one from a stranger and a closed socket.
#include "tests/guest/network/transport/transport_test_support.h"

#include <unistd.h>

namespace {

using namespace transport_test;

// Sends datagrams between two socket heads in guest memory and checks the payload, the counters
// and the side rings. On the wire a packet is a two-byte payload length, the payload, and then as
// many queued side channel bytes as still fit. The receiver splits it again by that length, so the
// tests look at the destination buffer for the payload and at the incoming ring for the rest. Real
// loopback sockets serve most tests; the last two stub the socket calls to force failures and
// short counts.
constexpr uint32_t kPayload = 0x40007000u, kDestination = 0x40008000u, kLocal = 0x40009000u;

// Each test starts with both side rings set and empty, so what IncomingSide finds was brought by
// that test's own datagrams.
class DatagramTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    PutTransport(2);
    Call(addr::NetByteRing_Set, {nt::kOutgoingRing, nt::kOutgoingStorage, 1024});
    Call(addr::NetByteRing_Set, {nt::kIncomingRing, nt::kIncomingStorage, 1024});
  }
  // A datagram head bound to 127.0.0.1 on a port the host picks; the port.
  uint16_t OpenHead(uint32_t head, uint32_t flags) {
    PutHead(head, flags);
    Call(addr::NetConnection_CreateSocket, {head});
    EXPECT_NE(U32(head + nt::head::kHandle), nt::kNoSocket);
    PutSocketAddress(base(), kLocal, 0x7F000001u, 0);
    EXPECT_EQ(Call(addr::NetSocket_Bind, {head, kLocal}), 0u);
    return PortOf(head);
  }
  uint16_t PortOf(uint32_t head) {
    sockaddr_in a{};
    socklen_t size = sizeof(a);
    EXPECT_EQ(getsockname(guest::console_sockets::HostSocket(U32(head + nt::head::kHandle)),
                          reinterpret_cast<sockaddr*>(&a), &size),
              0);
    return ntohs(a.sin_port);
  }
  int32_t Send(uint32_t head, const std::vector<uint8_t>& payload) {
    PutBytes(kPayload, payload);
    return SignedCall(addr::NetDatagram_Send, {head, kPayload, payload.size()});
  }
  int32_t Receive(uint32_t head, uint32_t room = 1210) {
    return SignedCall(addr::NetDatagram_Receive, {head, kDestination, room});
  }
  // Raw bytes from a host socket of the test to a head's port.
  void SendRaw(uint16_t port, const std::vector<uint8_t>& bytes) {
    // Goes past the guest's send, which would write a correct length in front; here the test
    // supplies the length bytes and can make them wrong.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              ssize_t(bytes.size()));
    close(fd);
  }
  std::vector<uint8_t> IncomingSide() {
    // Takes all that waits, as 1,024 is the ring's whole capacity, so each call sees only what
    // arrived since the last one. It reads to 0x800 bytes past kDestination and leaves a received
    // payload there intact.
    const uint32_t n = Call(addr::NetSideChannel_ReadIncoming, {0, kDestination + 0x800, 1024});
    return Bytes(kDestination + 0x800, n);
  }
};

TEST_F(DatagramTest, TwoEndpointsExchangePayloadAndSideChannel) {
  const uint16_t port_a = OpenHead(kHeadA, nt::kPeerFixed);
  const uint16_t port_b = OpenHead(kHeadB, 0);
  PutSocketAddress(base(), kScratch, 0x7F000001u, port_b);
  EXPECT_EQ(Call(addr::NetSocket_SetPeer, {kHeadA, kScratch}), 0u);  // a datagram head only keeps the peer
  EXPECT_EQ(U32(kHeadA + nt::head::kFlags), nt::kPeerFixed);
  PutBytes(kPayload + 0x100, {0xA1, 0xA2, 0xA3});
  Call(addr::NetSideStream_QueueOutgoing, {0, kPayload + 0x100, 3});
  PutFloat(kHeadA + nt::head::kIdle, 3.0f);

  // The answer counts the payload only, although the length and the side bytes went out with it.
  EXPECT_EQ(Send(kHeadA, {1, 0, 5, 'h', 'i'}), 5);
  EXPECT_EQ(Float(kHeadA + nt::head::kIdle), 0.0f);
  EXPECT_EQ(U32(kTransport + nt::tr::kDatagramsSent), 1u);
  EXPECT_EQ(U32(kTransport + nt::tr::kPayloadBytesSent), 5u);
  // The packet is 2 + 5 + 3 = 10 bytes, and the wire count is 47 more for the datagram itself: 57.
  // Less the payload of 5, that leaves 52.
  EXPECT_EQ(U32(kTransport + nt::tr::kWireBytes), 57u);
  EXPECT_EQ(U32(kTransport + nt::tr::kWireMinusPayload), 52u);
  EXPECT_EQ(U32(kTransport + nt::tr::kOverheadBytes), 52u);
  EXPECT_EQ(U32(kTransport + nt::tr::kSideBytesSent), 3u);
  EXPECT_EQ(Bytes(nt::kPacketBuffer, 10), (std::vector<uint8_t>{0, 5, 1, 0, 5, 'h', 'i', 0xA1, 0xA2, 0xA3}));

  EXPECT_EQ(Receive(kHeadB), 5);
  EXPECT_EQ(Bytes(kDestination, 5), (std::vector<uint8_t>{1, 0, 5, 'h', 'i'}));
  EXPECT_EQ(IncomingSide(), (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
  // B had no fixed peer: the sender became its peer, so its answer goes back to A.
  EXPECT_EQ(U16(kHeadB + nt::head::kPeer), 2u);
  EXPECT_EQ(U16(kHeadB + nt::head::kPeer + 2), port_a);
  EXPECT_EQ(U32(kHeadB + nt::head::kPeerAddress), 0x7F000001u);

  EXPECT_EQ(Send(kHeadB, {7}), 1);
  EXPECT_EQ(Receive(kHeadA), 1);
  EXPECT_EQ(U8(kDestination), 7);
  EXPECT_TRUE(IncomingSide().empty());  // 2 + n bytes: nothing for the side channel

  // Nothing waiting on a non-blocking socket.
  EXPECT_EQ(Receive(kHeadA), nt::kNothingReceived);
}

TEST_F(DatagramTest, AFullPayloadLeavesNoRoomForTheSideChannel) {
  OpenHead(kHeadA, nt::kPeerFixed);
  const uint16_t port_b = OpenHead(kHeadB, 0);
  PutSocketAddress(base(), kHeadA + nt::head::kPeer, 0x7F000001u, port_b);
  PutBytes(kPayload + 0x1000, {1, 2});
  Call(addr::NetSideStream_QueueOutgoing, {0, kPayload + 0x1000, 2});
  // With its two length bytes this payload makes the largest packet, 1,264 bytes, so the queued
  // side bytes have to wait. One byte more is refused below.
  EXPECT_EQ(Send(kHeadA, std::vector<uint8_t>(1262, 0x33)), 1262);
  EXPECT_EQ(U32(kTransport + nt::tr::kSideBytesSent), 0u);
  // The usual room of 1,210 would be too small for this payload.
  EXPECT_EQ(Receive(kHeadB, 2420), 1262);
  EXPECT_TRUE(IncomingSide().empty());
  EXPECT_EQ(Send(kHeadA, std::vector<uint8_t>(1263, 0x33)), nt::kNotSent);
}

TEST_F(DatagramTest, MalformedAndForeignDatagramsAreRefused) {
  const uint16_t port_a = OpenHead(kHeadA, nt::kPeerFixed);
  // A's peer is fixed, so it does not adopt the sender as B would, and a sound datagram from
  // elsewhere counts as nothing received.
  PutSocketAddress(base(), kHeadA + nt::head::kPeer, 0x7F000002u, 9);  // the peer is another address
  struct Case {
    const char* what;
    std::vector<uint8_t> datagram;
    int32_t result;
  };
  // From 127.0.0.1, which is not A's peer.
  for (const Case& c : std::vector<Case>{{"stranger", {0, 1, 9}, nt::kNothingReceived}}) {
    SendRaw(port_a, c.datagram);
    EXPECT_EQ(Receive(kHeadA), c.result) << c.what;
  }
  const uint16_t port_b = OpenHead(kHeadB, 0);
  // B takes any sender, so the contents alone decide: one byte is no length, 9 is announced with 3
  // there, 1,300 bytes overrun the receive buffer, and 4 bytes of payload meet a room of 3. Only
  // the overrun is an error.
  for (const Case& c : std::vector<Case>{{"one byte", {5}, nt::kNothingReceived},
                                         {"length past the end", {0, 9, 1, 2, 3}, nt::kNothingReceived},
                                         {"too long for the buffer", std::vector<uint8_t>(1300, 0), nt::kSocketError},
                                         {"bigger than the room", {0, 4, 1, 2, 3, 4}, nt::kNothingReceived}}) {
    PutBytes(kDestination, std::vector<uint8_t>(8, 0xEE));
    SendRaw(port_b, c.datagram);
    // The six-byte case is the one that gets the small room.
    EXPECT_EQ(Receive(kHeadB, c.datagram.size() == 6 ? 3 : 1210), c.result) << c.what;
    // The fill is intact: a refused datagram copies nothing to the caller, not even the part that
    // would fit.
    EXPECT_EQ(Bytes(kDestination, 8), std::vector<uint8_t>(8, 0xEE)) << c.what;
    EXPECT_TRUE(IncomingSide().empty()) << c.what;
  }
}

TEST_F(DatagramTest, AClosedSocket) {
  OpenHead(kHeadA, nt::kPeerFixed);
  const uint16_t port_b = OpenHead(kHeadB, 0);
  PutSocketAddress(base(), kHeadA + nt::head::kPeer, 0x7F000001u, port_b);
  EXPECT_EQ(Call(addr::NetSocket_CloseHandle, {kHeadB}), 0u);
  // The handle still stands in the head: the socket layer answers that it is no socket.
  EXPECT_EQ(Receive(kHeadB), nt::kSocketError);
  EXPECT_EQ(Send(kHeadB, {1}), nt::kNotSent);
  // Without a handle, neither direction reaches the socket layer.
  PutU32(kHeadB + nt::head::kHandle, nt::kNoSocket);
  ClearCalls();
  Stub(addr::Console_recvfrom);
  Stub(addr::Console_sendto);
  EXPECT_EQ(Receive(kHeadB), nt::kNotSent);
  EXPECT_EQ(Send(kHeadB, {1}), nt::kNotSent);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DatagramTest, AFailedSendStillConsumesTheSideChannelBytes) {
  PutHead(kHeadA, nt::kPeerFixed);
  // A made-up handle; it is never used on the host, because sendto is stubbed.
  PutU32(kHeadA + nt::head::kHandle, 0x77);
  PutBytes(kPayload + 0x100, {1, 2, 3});
  Call(addr::NetSideStream_QueueOutgoing, {0, kPayload + 0x100, 3});
  Stub(addr::Console_sendto, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFFu; });
  Stub(addr::Console_WSAGetLastError, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 10054; });
  EXPECT_EQ(Send(kHeadA, {9}), nt::kNotSent);
  EXPECT_EQ(CallsTo(addr::Console_WSAGetLastError).size(), 1u);
  // The ring is empty again: the side bytes were taken out to build the packet and are not put
  // back when the send fails.
  EXPECT_EQ(U32(nt::kOutgoingRing + 8), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kTransport + nt::tr::kDatagramsSent), 0u);
  // A short send answers the bytes that went out.
  Stub(addr::Console_sendto, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  // The packet is 2 + 2 = 4 bytes and 2 are reported sent. That raw count is the answer, where a
  // complete send would give the payload's length.
  EXPECT_EQ(Send(kHeadA, {9, 9}), 2);
  const auto sent = CallsTo(addr::Console_sendto);
  EXPECT_EQ(sent.back().r3(), 0x77u);
  // No side bytes are left from the failed send, so the packet is the length and the payload
  // alone.
  EXPECT_EQ(sent.back().r5(), 4u);
  EXPECT_EQ(uint32_t(sent.back().r[4]), kHeadA + nt::head::kPeer);
  EXPECT_EQ(uint32_t(sent.back().r[5]), 16u);
}

TEST_F(DatagramTest, AStreamHeadUsesSendAndRecv) {
  PutHead(kHeadA, nt::kStream);
  PutU32(kHeadA + nt::head::kHandle, 0x77);
  Stub(addr::NetDll_send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r5.u64; });
  // Delivers a packet as it stands on the wire: a length of 1, then one byte of payload, 3 bytes
  // in all.
  Stub(addr::NetDll_recv, [](vela::PPCContext& c, uint8_t* m) {
    vela::Store16(m, c.r4.u32, 1);
    vela::Store8(m, c.r4.u32 + 2, 0x42);
    c.r3.u64 = 3;
  });
  EXPECT_EQ(Send(kHeadA, {1, 2}), 2);
  EXPECT_EQ(Receive(kHeadA), 1);
  EXPECT_EQ(U8(kDestination), 0x42);
  // The receive asks for a whole packet and not for the caller's room, since the length in front
  // has to be read and removed first.
  EXPECT_EQ(CallsTo(addr::NetDll_recv)[0].r5(), nt::kDatagramSize);
  EXPECT_TRUE(CallsTo(addr::Console_sendto).empty());
}

}  // namespace
