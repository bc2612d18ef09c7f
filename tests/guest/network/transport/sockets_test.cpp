// The socket head: creation, binding, connecting and the address conversions.
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Checks the routines that work on a socket head, a record of flags, handle, local address and
// peer, while stubs stand in for the console's socket calls. Creation fills the handle, binding
// stores the local address and prepares the socket, and connecting uses the peer kept in the head.
// The flags steer this path: kStream selects the TCP steps, kPeerFixed is needed for a peer, and
// kConnected or kFailed stops a further connect. The tests therefore compare the flags and handle
// left behind as well as the results.
class SocketHeadTest : public TransportTest {};

TEST_F(SocketHeadTest, CreateMakesAVdpDatagramSocketOrATcpStreamSocketOnce) {
  // Rising handles show which socket went to which head: 0x500 to the datagram head, 0x501 to the
  // stream head.
  uint32_t next = 0x500;
  Stub(addr::Console_socket, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next++; });
  Stub(addr::Console_ioctlsocket);
  PutHead(kHeadA, 0);
  Call(addr::NetConnection_CreateSocket, {kHeadA});
  PutHead(kHeadB, nt::kStream);
  Call(addr::NetConnection_CreateSocket, {kHeadB});
  Call(addr::NetConnection_CreateSocket, {kHeadB});  // has one: nothing
  // Two sockets and one ioctl: the ioctl belongs to the stream head, and the repeated call on that
  // head adds nothing.
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0].target, addr::Console_socket);
  EXPECT_EQ(Calls()[0].r4(), 2u);
  EXPECT_EQ(Calls()[0].r5(), 254u);
  EXPECT_EQ(Calls()[1].r3(), 2u);
  EXPECT_EQ(Calls()[1].r4(), 1u);
  EXPECT_EQ(Calls()[1].r5(), 6u);
  EXPECT_EQ(Calls()[2].target, addr::Console_ioctlsocket);
  EXPECT_EQ(Calls()[2].r3(), 0x501u);
  EXPECT_EQ(Calls()[2].r4(), 1u);
  EXPECT_EQ(U32(kHeadA + nt::head::kHandle), 0x500u);
  EXPECT_EQ(U32(kHeadB + nt::head::kHandle), 0x501u);
}

// Each case gives the head's flags, the results of the three console calls and the expected
// answer. The failures cover each step in turn: bind, the ioctl on a datagram head, and listen on
// a stream head.
TEST_F(SocketHeadTest, BindFailuresCloseTheSocketAndMarkTheHead) {
  struct Case {
    uint32_t flags;
    uint32_t bind, listen, ioctl;
    int32_t result;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{0, 0xFFFFFFFFu, 0, 0, nt::kSetupFailed},
                        Case{0, 0, 0, 0xFFFFFFFEu, nt::kSetupFailed}, Case{nt::kStream, 0, 0, 0, 0},
                        Case{nt::kStream, 0, 0xFFFFFFFFu, 0, nt::kSetupFailed}}) {
    Stub(addr::Console_bind, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.bind; });
    Stub(addr::NetDll_listen, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.listen; });
    Stub(addr::Console_ioctlsocket, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.ioctl; });
    Stub(addr::Console_closesocket);
    PutHead(kHeadA, c.flags);
    PutU32(kHeadA + nt::head::kHandle, 0x66);
    PutSocketAddress(base(), kScratch, 0x7F000001u, 4000);
    ClearCalls();
    EXPECT_EQ(SignedCall(addr::NetSocket_Bind, {kHeadA, kScratch}), c.result);
    // The address is copied into the head even when bind then fails, and bind is given the head's
    // copy, not the caller's.
    EXPECT_EQ(Bytes(kHeadA + nt::head::kLocal, 16), Bytes(kScratch, 16));
    EXPECT_EQ(CallsTo(addr::Console_bind)[0].r4(), kHeadA + nt::head::kLocal);
    // Listening needs a stream head and a successful bind; the datagram cases must not reach it.
    EXPECT_EQ(CallsTo(addr::NetDll_listen).size(), (c.flags & nt::kStream) && c.bind == 0 ? 1u : 0u);
    if (!CallsTo(addr::NetDll_listen).empty()) EXPECT_EQ(CallsTo(addr::NetDll_listen)[0].r4(), 0x7FFFFFFFu);
    const bool failed = c.result != 0;
    EXPECT_EQ(CallsTo(addr::Console_closesocket).size(), failed ? 1u : 0u);
    // A failure drops the closed handle from the head, so it can't be used again, and adds kFailed
    // while keeping the flags that were there.
    EXPECT_EQ(U32(kHeadA + nt::head::kHandle), failed ? nt::kNoSocket : 0x66u);
    EXPECT_EQ(U32(kHeadA + nt::head::kFlags), c.flags | (failed ? nt::kFailed : 0));
    // The ioctl is expected once bind and listen have succeeded, including in the case where the
    // ioctl itself fails.
    if (c.bind == 0 && c.listen == 0) {
      const auto ioctl = CallsTo(addr::Console_ioctlsocket);
      ASSERT_EQ(ioctl.size(), 1u);
      EXPECT_EQ(ioctl[0].r4(), nt::kFionbio);
    }
  }
}

TEST_F(SocketHeadTest, ConnectAnswers) {
  struct Case {
    int32_t state;  // 0: no transport
    uint32_t flags;
    uint32_t connect;
    int32_t result;
    uint32_t flags_after;
  };
  const uint32_t fixed = nt::kPeerFixed;
  // In order: no transport, a transport not started, no fixed peer, already connected, already
  // failed, a datagram head, a stream that connects and a stream that is refused. The datagram
  // head answers 0 without a console call and without gaining kConnected. A refusal leaves the
  // flags as they were, with no kFailed.
  for (const Case& c : {Case{0, fixed, 0, nt::kNotStarted, fixed}, Case{1, fixed, 0, nt::kNotStarted, fixed},
                        Case{2, 0, 0, nt::kNoPeer, 0}, Case{2, fixed | nt::kConnected, 0, nt::kSocketError, fixed | nt::kConnected},
                        Case{2, fixed | nt::kFailed, 0, nt::kSocketError, fixed | nt::kFailed}, Case{2, fixed, 0, 0, fixed},
                        Case{2, fixed | nt::kStream, 0, 0, fixed | nt::kStream | nt::kConnected},
                        Case{2, fixed | nt::kStream, 0xFFFFFFFFu, nt::kConnectRefused, fixed | nt::kStream}}) {
    // The routine takes just the head and finds the transport through the global word, so clearing
    // that word is how a case has no transport.
    if (c.state == 0) {
      PutU32(nt::kTransportWord, 0);
    } else {
      PutTransport(c.state);
    }
    Stub(addr::Console_connect, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.connect; });
    Stub(addr::Console_ioctlsocket, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
    PutHead(kHeadA, c.flags);
    PutU32(kHeadA + nt::head::kHandle, 0x66);
    ClearCalls();
    EXPECT_EQ(SignedCall(addr::NetSocket_Connect, {kHeadA}), c.result) << c.state << " " << c.flags;
    EXPECT_EQ(U32(kHeadA + nt::head::kFlags), c.flags_after);
    // The console is asked to connect for a started transport and a stream head that is neither
    // connected nor failed; the other cases are answered from the state alone.
    const bool reached = c.state == 2 && (c.flags & nt::kStream) && !(c.flags & (nt::kConnected | nt::kFailed));
    EXPECT_EQ(CallsTo(addr::Console_connect).size(), reached ? 1u : 0u);
    if (reached) EXPECT_EQ(CallsTo(addr::Console_connect)[0].r4(), kHeadA + nt::head::kPeer);
  }
}

TEST_F(SocketHeadTest, SetPeerKeepsOrClearsThePeer) {
  PutTransport(2);
  PutHead(kHeadA, nt::kPeerFixed);
  PutSocketAddress(base(), kScratch, 0x7F000001u, 4000);
  EXPECT_EQ(Call(addr::NetSocket_SetPeer, {kHeadA, kScratch}), 0u);
  EXPECT_EQ(Bytes(kHeadA + nt::head::kPeer, 16), Bytes(kScratch, 16));
  PutHead(kHeadB, 0);
  EXPECT_EQ(SignedCall(addr::NetSocket_SetPeer, {kHeadB, kScratch}), nt::kNoPeer);
  // A null address is accepted and zeroes all 16 bytes of the peer, whereas a head without
  // kPeerFixed is turned down.
  EXPECT_EQ(Call(addr::NetSocket_SetPeer, {kHeadA, 0}), 0u);
  EXPECT_EQ(Bytes(kHeadA + nt::head::kPeer, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(SocketHeadTest, SetNonBlockingPassesANegativeResultOn) {
  Stub(addr::Console_ioctlsocket, [](vela::PPCContext& c, uint8_t* m) {
    // The stub reads the on/off value through the pointer in r5. On gives 7, which must come back
    // as 0. Off gives 0xFFFFFFF0 with the upper half of the register clear, so the routine has to
    // judge the low 32 bits as signed to see -16.
    c.r3.u64 = vela::Load32(m, c.r5.u32) == 1 ? 7 : 0xFFFFFFF0u;
  });
  PutHead(kHeadA, 0);
  PutU32(kHeadA + nt::head::kHandle, 0x66);
  EXPECT_EQ(Call(addr::Socket_SetNonBlocking, {kHeadA, 1}), 0u);
  EXPECT_EQ(SignedCall(addr::Socket_SetNonBlocking, {kHeadA, 0}), -16);
  EXPECT_EQ(CallsTo(addr::Console_ioctlsocket)[0].r3(), 0x66u);
}

TEST_F(SocketHeadTest, AddressConversions) {
  PutSocketAddress(base(), kScratch, 0x7F000003u, 5);
  EXPECT_EQ(Call(addr::NetAddr_ToXnAddr, {0, kScratch, kScratch + 0x40}), 1u);
  EXPECT_EQ(U32(kScratch + 0x40), 0x7F000003u);
  // Going there and back keeps the address but loses the port: 5 went in, 0 comes out.
  EXPECT_EQ(Call(addr::XnAddr_ToSockAddr, {0, kScratch + 0x40, 0, kScratch + 0x80}), 1u);
  EXPECT_EQ(U16(kScratch + 0x80), 2u);
  EXPECT_EQ(U16(kScratch + 0x82), 0u);
  EXPECT_EQ(U32(kScratch + 0x84), 0x7F000003u);

  // A nonzero answer from the console means failure, which the conversions turn into 0.
  Stub(addr::Console_XNetXnAddrToInAddr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::Console_XNetInAddrToXnAddr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  PutBytes(kScratch + 0xC0, std::vector<uint8_t>(16, 0xEE));
  // Taken after the 0xEE fill, so a partly written output would show as a change; the stack is
  // left out of the comparison because the calls use it.
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::XnAddr_ToSockAddr, {0, kScratch + 0x40, 0, kScratch + 0xC0}), 0u);
  EXPECT_EQ(Call(addr::NetAddr_ToXnAddr, {0, kScratch, kScratch + 0x40}), 0u);
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
}

TEST_F(SocketHeadTest, SockAddrMake) {
  PutString(kScratch + 0x40, "127.0.0.1");
  // The fill proves that the eight trailing bytes are really zeroed. The family and the port
  // 0x1B59 are stored high byte first.
  PutBytes(kScratch, std::vector<uint8_t>(16, 0xEE));
  Call(addr::SockAddr_Make, {kScratch, kScratch + 0x40, 0x1B59});
  EXPECT_EQ(Bytes(kScratch, 16), (std::vector<uint8_t>{0, 2, 0x1B, 0x59, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Null text gives address 0 instead of an error.
  Call(addr::SockAddr_Make, {kScratch, 0, 7});
  EXPECT_EQ(U32(kScratch + 4), 0u);
}

}  // namespace
