// Connections: channel 0 over two endpoints on 127.0.0.1, compression both ways, the keep-alive, the update's
// budgets, the stream gathering, the channel queries and the reliable channel's set-up.
#include <zlib.h>

#include "guest/console/zlib/routines.h"
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Runs the guest's connection routines on two connection blocks in guest memory and checks their
// answers, the words they leave behind and the calls they make. Some tests send real datagrams
// over loopback sockets; others replace the send, the receive, the compressor or a channel's table
// entry with a stub to force one outcome. A message starts with a three-byte header, and its
// length field counts only the body. Received bodies reach the stub at kHandler, which collects
// them in delivered_. Init has to run before a connection is used, because it clears the head and
// makes channel 0.
constexpr uint32_t kConnA = 0x40010000u, kConnB = 0x40011000u, kPlainA = 0x40012000u, kPlainB = 0x40012010u;
constexpr uint32_t kHandler = 0x82FE2000u, kChannelStub = 0x82FE2100u, kData = 0x40013000u, kLocal = 0x40014000u;
constexpr uint32_t kContext = 0x1234u;

// Holds the state that the stubs write to through their captured this pointer. GoogleTest builds a
// new fixture for each test, so the collected messages and the next block address start afresh.
class ConnectionTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    InstallTable(guest::routine_lists::console_zlib);
    PutTransport(2);
    // The plain channel's table as the game's data holds it.
    PutWords(nt::kPlainVtable, {addr::NetObjectBase_Destroy, addr::NetChannel_Bind, addr::NetUnreliableChannel_Write,
                                addr::NetUnreliableChannel_Receive, addr::NetObject_Unsupported,
                                addr::NetObject_Unsupported, addr::Net_EmptyRoutine, addr::NetChannel_IsFatalError});
    // Blocks are handed out 0x10 bytes apart: the first connection initialised gets its plain
    // channel at kPlainA, the second at kPlainB. Tests that check these addresses depend on the
    // order of their Init calls.
    next_block_ = kPlainA;
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_block_;
      next_block_ += 0x10;
    });
    // Copies the body out of guest memory during the call, because it lies in a buffer that the
    // connection uses again for the next message.
    Stub(kHandler, [this](vela::PPCContext& c, uint8_t*) {
      delivered_.push_back(Bytes(c.r3.u32, c.r4.u32));
      c.r3.u64 = 0;
    });
  }
  void Init(uint32_t c) {
    // Init leaves the handler words as it finds them, so they are filled in here; without that, a
    // delivery would call whatever address the memory held.
    Call(addr::NetConnection_Init, {c});
    PutU32(c + nt::conn::kHandler, kHandler);
    PutU32(c + nt::conn::kHandlerContext, kContext);
  }
  uint16_t PortOf(uint32_t c) {
    sockaddr_in a{};
    socklen_t size = sizeof(a);
    // Asks the host which port it picked, since the sockets are bound with port 0. The handle in
    // the head is the guest's and has to be turned into the host's descriptor first.
    getsockname(guest::console_sockets::HostSocket(U32(c + nt::head::kHandle)), reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
  }
  // A and B bound on 127.0.0.1, A aimed at B.
  void OpenPair() {
    Init(kConnA);
    Init(kConnB);
    PutSocketAddress(base(), kLocal, 0x7F000001u, 0);
    // B opens first: its port is not known until it is bound, and A's peer address needs it.
    ASSERT_EQ(Call(addr::NetConn_OpenBound, {kConnB, 0, kLocal}), 0u);
    // The peer's address stands 0x10 bytes on, just past the 16 bytes of the local address, as the
    // call below takes both.
    PutSocketAddress(base(), kLocal + 0x10, 0x7F000001u, PortOf(kConnB));
    ASSERT_EQ(Call(addr::NetConn_OpenBoundToPeer, {kConnA, 0, kLocal, kLocal + 0x10, 0}), 0u);
    EXPECT_EQ(U32(kConnA), nt::kBound | nt::kPeerFixed);
    // B has no fixed peer, so it adopts the address of whoever sends to it. That is how it can
    // answer A later.
    EXPECT_EQ(U32(kConnB), nt::kBound);
  }
  // Takes the body alone; the guest routine puts the header in front. The answer is read as signed
  // because failures are negative.
  int32_t Send(uint32_t c, const std::vector<uint8_t>& data, uint32_t channel = 0) {
    PutBytes(kData, data);
    return SignedCall(addr::NetConnection_Send, {c, kData, data.size(), channel});
  }
  uint32_t next_block_ = 0;
  std::vector<std::vector<uint8_t>> delivered_;
};

TEST_F(ConnectionTest, InitMakesAClosedConnectionWithAPlainChannel) {
  // A pattern over the whole block separates the words Init writes from those it leaves alone: an
  // untouched word still reads 0x5A5A5A5A.
  PutBytes(kConnA, std::vector<uint8_t>(2500, 0x5A));
  PutU32(kConnA + nt::conn::kChannels + 4, 0);
  PutFloat(nt::kFloatZero, 0.0f);
  EXPECT_EQ(Call(addr::NetConnection_Init, {kConnA}), kConnA);
  EXPECT_EQ(U32(kConnA), 0u);
  EXPECT_EQ(U32(kConnA + nt::head::kHandle), nt::kNoSocket);
  EXPECT_EQ(Float(kConnA + nt::head::kIdle), 0.0f);
  EXPECT_EQ(U16(kConnA + nt::conn::kReceiveBuffer), 0u);
  EXPECT_EQ(U8(kConnA + nt::conn::kSendBuffer + 2), 0u);
  EXPECT_EQ(U32(kConnA + nt::conn::kChannels), kPlainA);
  EXPECT_EQ(U32(kPlainA), nt::kPlainVtable);
  // The channel points back at the connection that owns it.
  EXPECT_EQ(U32(kPlainA + 4), kConnA);
  EXPECT_EQ(U32(kPlainA + 8), 1u);
  EXPECT_EQ(U32(kConnA + nt::conn::kHandler), 0x5A5A5A5Au);  // left to the owner
  EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16)[0].r3(), nt::kPlainSize);

  // Without memory for the channel, nothing is bound.
  Stub(addr::Mem_AllocAligned16, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Call(addr::NetConnection_Init, {kConnB});
  EXPECT_EQ(U32(kConnB + nt::conn::kChannels), 0u);
}

TEST_F(ConnectionTest, TwoConnectionsExchangeMessagesOnChannel0) {
  OpenPair();
  EXPECT_EQ(Send(kConnA, {'h', 'e', 'l', 'l', 'o'}), 5);
  // The header holds the body's length, 5, in two big-endian bytes and then a zero byte; the body
  // follows.
  EXPECT_EQ(Bytes(kConnA + nt::conn::kSendBuffer, 8), (std::vector<uint8_t>{0, 5, 0, 'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(U32(kTransport + nt::kBytesHandedOver), 5u);
  // Poll goes on receiving after it has delivered a message, so its answer here is that of the
  // last, empty attempt and not a sign that nothing came.
  EXPECT_EQ(SignedCall(addr::NetConnection_Poll, {kConnB}), nt::kNothingReceived);
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  const auto handler = CallsTo(kHandler);
  EXPECT_EQ(handler[0].r5(), 0u);                                    // channel
  EXPECT_EQ(handler[0].r6(), kConnB + nt::conn::kReceiveBuffer);     // the message
  // The recorded registers start at r3, so index 4 is r7, the fifth argument.
  EXPECT_EQ(uint32_t(handler[0].r[4]), kContext);
  EXPECT_EQ(U32(kTransport + nt::kMessagesReceived), 1u);
  // This count includes the header, 3 + 5 = 8, while the sender's count above takes only the 5
  // bytes of the body.
  EXPECT_EQ(U32(kTransport + nt::kMessageBytesReceived), 8u);
  // B answers the sender it learnt.
  EXPECT_EQ(Send(kConnB, {1, 2}), 2);
  Call(addr::NetConnection_Poll, {kConnA});
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[1], (std::vector<uint8_t>{1, 2}));

  // Closed, A's socket is gone and its flags are clear; sending finds no socket.
  Call(addr::NetConnection_Close, {kConnA});
  EXPECT_EQ(U32(kConnA), 0u);
  EXPECT_EQ(U32(kConnA + nt::head::kHandle), nt::kNoSocket);
  EXPECT_EQ(Send(kConnA, {1}), nt::kNotSent);
}

TEST_F(ConnectionTest, CompressedMessagesTravelInsideAControlMessageAndAreInflated) {
  OpenPair();
  PutU8(nt::kCompressionSwitch, 1);
  // A 100-byte message of zeros behind its header.
  std::vector<uint8_t> message(100, 0);
  message[1] = 97;
  PutBytes(kData, message);
  // The answer is the length of the plain message, although only n + 7 bytes went out.
  EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), 100u);
  const uint16_t wrapped_length = U16(nt::kPacketBuffer);
  // The packet buffer still holds the datagram: its length at 0, then the wrapper's own header at
  // 2. The wrapper's length counts n plus 4 bytes of body before the zlib stream; with the 3 bytes
  // of header that makes n + 7.
  const uint32_t n = U16(nt::kPacketBuffer + 2) - 4;
  EXPECT_EQ(wrapped_length, n + 7);
  EXPECT_EQ(U8(nt::kPacketBuffer + 4), 0x02);
  EXPECT_EQ(U8(nt::kPacketBuffer + 5), 6);
  EXPECT_EQ(U16(nt::kPacketBuffer + 7), 100u);
  EXPECT_EQ(U32(kTransport + nt::kCompressedBytes), n + 7);
  // Twice the expected size, so a stream that inflated to more than 100 bytes would show in size
  // instead of failing for want of room.
  std::vector<uint8_t> inflated(200);
  uLongf size = inflated.size();
  const std::vector<uint8_t> stream = Bytes(nt::kPacketBuffer + 9, n);
  ASSERT_EQ(uncompress(inflated.data(), &size, stream.data(), stream.size()), Z_OK);
  EXPECT_EQ(size, 100u);

  Call(addr::NetConnection_Poll, {kConnB});
  ASSERT_EQ(delivered_.size(), 1u);
  // The handler sees the inner body, 100 bytes less the 3 of its header, and nothing of the
  // wrapper.
  EXPECT_EQ(delivered_[0], std::vector<uint8_t>(97, 0));
  EXPECT_EQ(U8(nt::kLastInflated), 1);

  // A short message does not pay: it goes plain, and is taken plain.
  EXPECT_EQ(Send(kConnA, {1, 2, 3, 4, 5, 6, 7}), 7);
  EXPECT_EQ(U16(nt::kPacketBuffer), 10u);
  Call(addr::NetConnection_Poll, {kConnB});
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[1], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(U8(nt::kLastInflated), 0);
}

TEST_F(ConnectionTest, MalformedReceivedMessagesAreNotDelivered) {
  OpenPair();
  struct Case {
    const char* what;
    bool compression;
    std::vector<uint8_t> payload;
  };
  // The lengths agree here, 8 + 3 = 11 bytes, and the header announces 20 inflated bytes; only the
  // last four bytes, which are no zlib stream, are wrong.
  std::vector<uint8_t> bad_stream = {0, 8, 2, 6, 0, 0, 20, 1, 2, 3, 4};
  // A stream that inflates to a message whose header announces more than it holds.
  std::vector<uint8_t> short_message = {0, 50, 0, 1, 2};
  std::vector<uint8_t> packed(64);
  // Goes in as the room in packed and comes back as the length of the stream. It has to stay
  // small, because the wrapper's length below is written into a single byte.
  uLongf packed_size = packed.size();
  compress2(packed.data(), &packed_size, short_message.data(), short_message.size(), -1);
  // The wrapper itself is in order: it announces the 5 bytes that really come out. The fault lies
  // inside, where the inflated header claims 50 bytes of body and 2 are there.
  std::vector<uint8_t> lying = {uint8_t(0), uint8_t(packed_size + 4), 2, 6, 0, 0, 5};
  lying.insert(lying.end(), packed.begin(), packed.begin() + long(packed_size));
  for (const Case& c : std::vector<Case>{{"announces more than arrived", false, {0, 9, 0, 1}},
                                         {"not inflatable", true, bad_stream},
                                         {"inflates short", true, lying},
                                         {"compressed wrapper cut short", true, {0, 4, 2, 6}}}) {
    PutU8(nt::kCompressionSwitch, c.compression ? 1 : 0);
    PutBytes(kData, c.payload);
    PutU32(kConnA + nt::head::kFlags, nt::kBound | nt::kPeerFixed);
    // Sent as a raw datagram, past the message layer, so that B receives these exact bytes. The
    // datagram layer accepts them because the datagram's own length is right.
    ASSERT_EQ(SignedCall(addr::NetDatagram_Send, {kConnA, kData, c.payload.size()}), int32_t(c.payload.size()));
    // A bad message counts as nothing received and not as an error, so the connection can go on to
    // the next case.
    EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnB}), nt::kNothingReceived) << c.what;
    EXPECT_TRUE(delivered_.empty()) << c.what;
  }
}

TEST_F(ConnectionTest, Channel3MessagesAreCountedAndDropped) {
  OpenPair();
  // The first two bytes read 0x1802, which is 3 * 2048 + 2: the channel number stands above the
  // eleven bits of the length.
  PutBytes(kData, {0x18, 2, 0, 9, 9});  // channel 3, two bytes
  Call(addr::NetDatagram_Send, {kConnA, kData, 5});
  EXPECT_EQ(SignedCall(addr::NetConnection_Poll, {kConnB}), nt::kNothingReceived);
  EXPECT_TRUE(delivered_.empty());
  EXPECT_EQ(U32(kTransport + nt::kMessagesReceived), 1u);
}

// The compressed form is sent only when its wrapper (n + 7 bytes) is shorter than the message and its zlib
// stream stays within 1,200 bytes; otherwise the message goes as it is. The compressor stands in with a
// stream of the length each case needs.
TEST_F(ConnectionTest, TheCompressedFormIsSentOnlyWhenShorterAndWithin1200Bytes) {
  Init(kConnA);
  PutHead(kConnA, nt::kPeerFixed);
  PutU8(nt::kCompressionSwitch, 1);
  std::vector<uint8_t> sent;
  // Stands in for the socket: keeps a copy of what would go out and answers that all of it was
  // sent.
  Stub(addr::NetDatagram_Send, [&](vela::PPCContext& c, uint8_t*) {
    sent = Bytes(c.r4.u32, c.r5.u32);
    c.r3.u64 = c.r5.u64;
  });
  // A 10-byte message through the real compressor: its wrapper would be at least 15 bytes.
  PutBytes(kData, {0, 7, 0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), 10u);
  // A plain message is sent straight from the caller's buffer, so the address tells the two forms
  // apart.
  EXPECT_EQ(CallsTo(addr::NetDatagram_Send).back().r4(), kData);
  EXPECT_EQ(U32(kTransport + nt::kCompressedBytes), 0u);

  uint32_t stream = 0;
  Stub(addr::Zlib_compress2, [&](vela::PPCContext& c, uint8_t*) {
    // On entry the length word holds the room for the stream; the stub then overwrites it with the
    // stream's length, as zlib does.
    EXPECT_EQ(U32(c.r4.u32), 2420u);
    PutU32(c.r4.u32, stream);
    PutBytes(c.r3.u32, std::vector<uint8_t>(stream, 0xC5));
    c.r3.u64 = 0;
  });
  // Both limits are tried from each side. 93 + 7 = 100 is no shorter than 100, while 92 + 7 = 99
  // is. With 1,300 bytes to send the wrapper is shorter either way, 1,207 or 1,208, so the limit
  // on the stream decides. In the last case 1,200 + 7 = 1,207 equals the message.
  const struct {
    uint32_t size, stream;
    bool compressed;
  } cases[] = {
      {100, 93, false},     // the wrapper as long as the message
      {100, 92, true},      // one byte shorter
      {1300, 1200, true},   // the longest stream taken
      {1300, 1201, false},  // one byte longer
      {1207, 1200, false},  // within 1,200 bytes, but no shorter
  };
  uint32_t counted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, stream " << c.stream);
    std::vector<uint8_t> message(c.size, 0x3C);
    // The length is split over two bytes: for 1,300 bytes the body is 1,297, or 0x0511, giving
    // 0x05 and 0x11.
    message[0] = uint8_t((c.size - 3) >> 8);
    message[1] = uint8_t(c.size - 3);
    message[2] = 0;
    PutBytes(kData, message);
    // The compressor stub holds this variable by reference, so setting it here chooses the length
    // of its next stream.
    stream = c.stream;
    // The call record keeps growing, so it is emptied for the count and the index 0 below to mean
    // this case alone.
    ClearCalls();
    EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), c.size);
    ASSERT_EQ(CallsTo(addr::NetDatagram_Send).size(), 1u);
    if (!c.compressed) {
      EXPECT_EQ(CallsTo(addr::NetDatagram_Send)[0].r4(), kData);
      EXPECT_EQ(sent, message);
      EXPECT_EQ(U32(kTransport + nt::kCompressedBytes), counted);
      continue;
    }
    // The guest's counter is never reset between cases: it reads 99 after the second case and 99 +
    // 1,207 = 1,306 after the third, and plain sends leave it as it is.
    counted += c.stream + 7;
    ASSERT_EQ(sent.size(), c.stream + 7);
    EXPECT_EQ(sent[0] << 8 | sent[1], int(c.stream + 4));
    EXPECT_EQ(sent[2], 0x02);
    EXPECT_EQ(sent[3], 6);
    EXPECT_EQ(sent[5] << 8 | sent[6], int(c.size));
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 7, sent.end()), std::vector<uint8_t>(c.stream, 0xC5));
    EXPECT_EQ(U32(kTransport + nt::kCompressedBytes), counted);
  }
  // A compressed send that leaves short answers the wrapper's raw count.
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 5; });
  std::vector<uint8_t> message(100, 0);
  message[1] = 97;
  PutBytes(kData, message);
  // The wrapper is 27 bytes and the send reports 5. The answer is that 5, and not the 100 that a
  // complete send gives.
  stream = 20;
  EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), 5u);
}

TEST_F(ConnectionTest, SendingSuppressedOrRefused) {
  Init(kConnA);
  PutHead(kConnA, nt::kPeerFixed);
  // Seven bytes in all: the header announces a body of 4.
  PutBytes(kData, {0, 4, 2, 5, 0, 0, 0});
  Stub(addr::NetDatagram_Send);
  PutU8(kTransport + nt::tr::kReceiveSuspend, 1);
  // Suspended reception stops sending as well, and the answer says that no byte went.
  EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), 0u);
  PutU8(kTransport + nt::tr::kReceiveSuspend, 0);
  PutU8(kTransport + nt::tr::kSendSuppress, 1);
  // Suppressed sending answers the full length, so the caller takes the message as sent although
  // no datagram is made.
  EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), 7u);
  EXPECT_TRUE(CallsTo(addr::NetDatagram_Send).empty());
  PutU8(kTransport + nt::tr::kSendSuppress, 0);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r5.u64; });
  EXPECT_EQ(Call(addr::NetConn_SendMessage, {kConnA, kData}), 7u);
  EXPECT_EQ(CallsTo(addr::NetDatagram_Send)[0].r4(), kData);
  EXPECT_EQ(CallsTo(addr::NetDatagram_Send)[0].r5(), 7u);
  // Channel 1 before the reliable channel is attached, and a short send.
  EXPECT_EQ(Send(kConnA, {1}, 1), nt::kNotSent);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  // The message is 3 + 3 = 6 bytes and 2 went out: a partial send becomes a failure at this level
  // and not a smaller count.
  EXPECT_EQ(Send(kConnA, {1, 2, 3}), nt::kNotSent);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-7); });
  EXPECT_EQ(Send(kConnA, {1, 2, 3}), nt::kNotSent);
}

TEST_F(ConnectionTest, FlushSendsAKeepAliveWhenNoChannelHasAnything) {
  Init(kConnA);
  std::vector<uint8_t> sent;
  Stub(addr::NetDatagram_Send, [&](vela::PPCContext& c, uint8_t*) {
    sent = Bytes(c.r4.u32, c.r5.u32);
    c.r3.u64 = c.r5.u64;
  });
  PutBytes(kData, {0xEE, 0xEE, 0xEE, 0xEE});
  PutU32(kData, 5);
  // The second argument points at a count of datagrams, which a keep-alive that goes out raises
  // from 5 to 6. The answer is its 7 bytes.
  EXPECT_EQ(Call(addr::NetConn_Flush, {kConnA, kData}), 7u);
  ASSERT_EQ(sent.size(), 7u);
  // A body of 4 bytes, the same 0x02 mark as the compressed wrapper and 5 where the wrapper has 6.
  // The byte at index 4 is left unchecked.
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 4), (std::vector<uint8_t>{0, 4, 2, 5}));
  EXPECT_EQ(sent[5], 0);
  EXPECT_EQ(sent[6], 0);
  EXPECT_EQ(U32(kData), 6u);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-7); });
  EXPECT_EQ(SignedCall(addr::NetConn_Flush, {kConnA, kData}), nt::kNotSent);
  // The failed keep-alive is not counted.
  EXPECT_EQ(U32(kData), 6u);
  // A channel that sends: no keep-alive.
  PutWords(0x40015000u, {0, 0, 0, 0, 0, kChannelStub});
  // A made-up channel in the second slot. Flush calls the sixth entry of its table, at offset 20,
  // which is why five zeros stand before the stub.
  PutU32(kConnA + nt::conn::kChannels + 4, 0x40016000u);
  PutU32(0x40016000u, 0x40015000u);
  Stub(kChannelStub, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ClearCalls();
  EXPECT_EQ(Call(addr::NetConn_Flush, {kConnA, kData}), 1u);
  EXPECT_TRUE(CallsTo(addr::NetDatagram_Send).empty());
  EXPECT_EQ(CallsTo(kChannelStub)[0].r3(), 0x40016000u);
  EXPECT_EQ(CallsTo(kChannelStub)[0].r4(), kData);
}

TEST_F(ConnectionTest, UpdateSharesTheBudgets) {
  Init(kConnA);
  constexpr uint32_t kTable = 0x40015000u, kBank = 0x40016000u;
  PutWords(kTable, {0, 0, 0, 0, kChannelStub});
  PutU32(kBank, kTable);
  PutU32(kConnA + nt::conn::kChannels + 4, kBank);
  // Update calls the fifth entry, at offset 16, on both channels. The plain channel's entry is
  // replaced so that the totals come from the made-up channel alone.
  PutWords(nt::kPlainVtable + 16, {kChannelStub + 0x10});
  Stub(kChannelStub + 0x10, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });  // channel 0 sends nothing
  struct Case {
    uint32_t reported;
    uint32_t datagrams;
    uint32_t budget, packets;
    uint32_t bytes_sent, counter;
  };
  // 150 bytes reported against a budget of 100 count as 100, and bytes reported with no datagrams
  // count as one datagram. 40 bytes in 3 datagrams pass unchanged. With no bytes reported, the 5
  // datagrams are not counted.
  for (const Case& c : {Case{150, 0, 100, 4, 100, 1}, Case{40, 3, 100, 4, 40, 3}, Case{0, 5, 100, 4, 0, 0}}) {
    Stub(kChannelStub, [&](vela::PPCContext& x, uint8_t* m) {
      // The fourth integer argument after the object, in r7, points at the word where the channel
      // leaves its datagram count.
      vela::Store32(m, x.r7.u32, c.datagrams);
      x.r3.u64 = c.reported;
    });
    PutU32(kData, 0);
    PutFloat(kConnA + nt::conn::kQuiet, 1.0f);
    ClearCalls();
    // The elapsed time is a float argument and travels in f1, apart from the integer list given to
    // Call. It is passed on to the channel and added to the quiet time: 1.0 + 0.5 = 1.5.
    ctx().f1.f64 = 0.5;
    EXPECT_EQ(Call(addr::NetConn_Update, {kConnA, 9, c.budget, c.packets, kData}), c.bytes_sent) << c.reported;
    EXPECT_EQ(U32(kData), c.counter) << c.reported;
    EXPECT_EQ(Float(kConnA + nt::conn::kQuiet), 1.5f);
    const auto update = CallsTo(kChannelStub);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(update[0].r4(), 9u);
    EXPECT_EQ(update[0].r5(), c.budget);
    EXPECT_EQ(update[0].r6(), c.packets);
    EXPECT_EQ(update[0].f[0], 0.5);
  }
}

TEST_F(ConnectionTest, OpenRefusals) {
  Init(kConnA);
  PutSocketAddress(base(), kLocal, 0x7F000001u, 0);
  ASSERT_EQ(Call(addr::NetConn_OpenBound, {kConnA, 0, kLocal}), 0u);
  const auto before = Snapshot();
  EXPECT_EQ(SignedCall(addr::NetConn_OpenBound, {kConnA, 0, kLocal}), nt::kAlreadyStarted);
  EXPECT_EQ(SignedCall(addr::NetConnection_Open, {kConnA, 0, 0, 0}), nt::kAlreadyStarted);
  // A refused second open leaves the running connection as it was, its socket and flags included.
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
  Init(kConnB);
  // State 2, set by the fixture, is the one in which connections may open.
  PutU32(kTransport + nt::tr::kState, 1);
  EXPECT_EQ(SignedCall(addr::NetConnection_Open, {kConnB, 0, 0, 0}), nt::kNotStarted);
  EXPECT_EQ(SignedCall(addr::NetConn_OpenBoundToPeer, {kConnB, 0, kLocal, kLocal, 0}), nt::kNotStarted);
  PutU32(kTransport + nt::tr::kState, 2);
  Stub(addr::Console_socket, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFFu; });
  EXPECT_EQ(SignedCall(addr::NetConnection_Open, {kConnB, 1, 0, 0}), nt::kSetupFailed);
  // The flags of the attempt stay behind together with the failure mark, so a failed connection
  // does not look like a closed one. The second argument, 1, is what asked for a stream.
  EXPECT_EQ(U32(kConnB), nt::kStream | nt::kPeerFixed | nt::kFailed);
  // Aimed at no peer, a datagram connection opens with its peer cleared.
  Init(kConnB);
  // Puts the working socket routines back over the failing stub; otherwise this open would end
  // like the one above.
  InstallTable(guest::routine_lists::console_net);
  EXPECT_EQ(Call(addr::NetConnection_Open, {kConnB, 0, 0, 0}), 0u);
  EXPECT_EQ(U32(kConnB), nt::kPeerFixed);
}

TEST_F(ConnectionTest, ChannelQueries) {
  Init(kConnA);
  for (const uint32_t q : {addr::NetConn_ChannelBacklog, addr::NetConnection_ChannelCapacity,
                           addr::NetConnection_ChannelQueued, addr::NetConnection_ChannelWindow}) {
    // A channel number past the two slots is an error, while a channel that has no queue answers
    // 0.
    EXPECT_EQ(SignedCall(q, {kConnA, 2}), nt::kSocketError);
    EXPECT_EQ(Call(q, {kConnA, 0}), 0u);
    EXPECT_EQ(Call(q, {kConnA, 1}), 0u);  // no reliable channel yet
  }
  constexpr uint32_t kBank = 0x40020000u, kBuffer = 0x40030000u;
  PutU32(kConnA + nt::conn::kChannels + 4, kBank);
  Stub(addr::ScriptValue_SetPair);
  PutWords(kBank, {0x40015000u});
  // SetBuffers calls the seventh entry of the table, at offset 24, to reset the channel, so the
  // stub has to stand there.
  PutWords(0x40015000u, {0, 0, 0, 0, 0, 0, kChannelStub});
  Stub(kChannelStub);
  // The first 1,536 bytes are set aside and the rest is halved between the rings: (5,632 - 1,536)
  // / 2 = 2,048 each. The receive ring's storage follows the send ring's.
  Call(addr::NetTimerBank_SetBuffers, {kBank, 7, 3, kBuffer, 5632});
  EXPECT_EQ(U32(kBank + nt::bank::kSendRing), 2048u);
  EXPECT_EQ(U32(kBank + nt::bank::kSendRing + 12), kBuffer + 1536);
  EXPECT_EQ(U32(kBank + nt::bank::kReceiveRing + 12), kBuffer + 1536 + 2048);
  EXPECT_EQ(U32(kBank + nt::bank::kBufferWord), 7u);
  EXPECT_EQ(U32(kBank + nt::bank::kPacketLimit), 3u);
  const auto pairs = CallsTo(addr::ScriptValue_SetPair);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].r3(), kBank + 12);
  EXPECT_EQ(pairs[0].r4(), kBuffer);
  EXPECT_EQ(pairs[0].r5(), 128u);
  EXPECT_EQ(pairs[1].r4(), kBuffer + 1024);
  EXPECT_EQ(CallsTo(kChannelStub).size(), 1u);  // reset
  PutBytes(kData, {0, 2, 1, 7, 7});
  Call(addr::NetByteRing_WriteMessage, {kBank + nt::bank::kSendRing, kData});
  Call(addr::NetByteRing_WriteMessage, {kBank + nt::bank::kSendRing, kData});
  // Two messages of 2 + 3 = 5 bytes make a backlog of 10, while the queued count is in messages,
  // 2. The room left is 2,048 - 10 = 2,038.
  EXPECT_EQ(Call(addr::NetConn_ChannelBacklog, {kConnA, 1}), 10u);
  EXPECT_EQ(Call(addr::NetConnection_ChannelCapacity, {kConnA, 1}), 2048u);
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 2u);
  EXPECT_EQ(Call(addr::NetConnection_ChannelWindow, {kConnA, 1}), 128u);
  EXPECT_EQ(Call(addr::NetTimerBank_SendRoom, {kBank}), 2038u);
  EXPECT_EQ(Call(addr::NetByteRing_DropMessage, {kBank + nt::bank::kSendRing}), 1u);
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 1u);
  Call(addr::NetByteRing_DropAllRecords, {kBank + nt::bank::kSendRing});
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 0u);
  EXPECT_EQ(Call(addr::NetByteRing_DropMessage, {kBank + nt::bank::kSendRing}), 0u);
  // A buffer of 1,537 bytes leaves both rings without room.
  Call(addr::NetTimerBank_SetBuffers, {kBank, 0, 0, kBuffer, 1537});
  // One byte remains after the 1,536, and half of it rounds down to 0.
  EXPECT_EQ(U32(kBank + nt::bank::kSendRing), 0u);
}

TEST_F(ConnectionTest, AttachReliableMakesTheChannelOnce) {
  Init(kConnA);
  constexpr uint32_t kBank = 0x40020000u, kBuffer = 0x40030000u;
  // Replaced only after Init, whose plain channel takes its block from the fixture's allocator.
  // From here on a block lands at kBank.
  Stub(addr::Mem_AllocAligned16, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBank; });
  PutWords(nt::kReliableVtable, {0, kChannelStub});
  Stub(kChannelStub);
  Stub(addr::NetTimerBank_SetBuffers);
  ClearCalls();
  Call(addr::NetConnection_AttachReliable, {kConnA, kBuffer, 4000, 1, 2, 3});
  EXPECT_EQ(U32(kConnA + nt::conn::kChannels + 4), kBank);
  EXPECT_EQ(U32(kBank), nt::kReliableVtable);
  const auto timers = CallsTo(addr::Timer_Start);
  ASSERT_EQ(timers.size(), 256u);
  EXPECT_EQ(timers[0].r3(), kBank + 112);
  // The timers lie 16 bytes apart: 112 + 255 * 16 = 4,192.
  EXPECT_EQ(timers[255].r3(), kBank + 4192);
  ASSERT_EQ(CallsTo(kChannelStub).size(), 1u);
  EXPECT_EQ(CallsTo(kChannelStub)[0].r4(), kConnA);
  // The last argument goes to the channel's bind entry; the 1 and 2 before it go to SetBuffers
  // with the buffer and its size.
  EXPECT_EQ(CallsTo(kChannelStub)[0].r5(), 3u);
  const auto buffers = CallsTo(addr::NetTimerBank_SetBuffers);
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(buffers[0].r3(), kBank);
  EXPECT_EQ(buffers[0].r4(), 1u);
  EXPECT_EQ(buffers[0].r5(), 2u);
  EXPECT_EQ(buffers[0].r6(), kBuffer);
  EXPECT_EQ(uint32_t(buffers[0].r[4]), 4000u);
  ClearCalls();
  Call(addr::NetConnection_AttachReliable, {kConnA, kBuffer, 4000, 1, 2, 3});
  // A second attach keeps the existing channel and makes no new one, but still sets its buffers
  // again.
  EXPECT_TRUE(CallsTo(addr::Mem_AllocAligned16).empty());
  EXPECT_EQ(CallsTo(addr::NetTimerBank_SetBuffers).size(), 1u);
}

TEST_F(ConnectionTest, AStreamConnectionGathersAMessageFromPieces) {
  Init(kConnA);
  PutHead(kConnA, nt::kStream | nt::kPeerFixed);
  std::vector<std::vector<uint8_t>> pieces;
  // Hands over one whole piece a call, whatever room was asked for, and answers -18 once none are
  // left.
  Stub(addr::NetDatagram_Receive, [&](vela::PPCContext& c, uint8_t* m) {
    if (pieces.empty()) {
      c.r3.u64 = uint64_t(-18);
      return;
    }
    const std::vector<uint8_t> piece = pieces.front();
    pieces.erase(pieces.begin());
    vela::GuestWrite(m, c.r4.u32, piece.data(), uint32_t(piece.size()));
    c.r3.u64 = piece.size();
  });
  pieces = {{0, 3}, {0, 7, 8, 9}};
  // Two bytes are not yet a header, so the call ends and the count of bytes held carries over. The
  // next piece completes the header and brings the body of 3, for 3 + 3 = 6 bytes.
  EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnA}), nt::kNothingReceived);
  EXPECT_EQ(U32(kConnA + nt::conn::kStreamHave), 2u);
  EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnA}), 6);
  EXPECT_EQ(Bytes(kConnA + nt::conn::kReceiveBuffer, 6), (std::vector<uint8_t>{0, 3, 0, 7, 8, 9}));
  EXPECT_EQ(U32(kConnA + nt::conn::kStreamHave), 0u);
  // The header then the body in one more receive.
  pieces = {{0, 2, 0}, {5, 6}};
  EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnA}), 5);
  // Too long a message.
  pieces = {{0x07, 0xFF, 0}};
  // The length field is at its largest here, 0x07FF or 2,047 bytes of body, and the message is
  // refused on its header alone.
  EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnA}), nt::kStreamTooLong);
  // Suspended reception and suppressed delivery.
  PutU32(kConnA + nt::conn::kStreamHave, 0);
  PutU8(kTransport + nt::tr::kReceiveSuspend, 1);
  EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnA}), -1);
  PutU8(kTransport + nt::tr::kReceiveSuspend, 0);
  PutU8(kTransport + nt::tr::kSendSuppress, 1);
  pieces = {{0, 0, 0}};
  // An empty message would otherwise answer the 3 bytes of its header. The switch that suppresses
  // sending also holds back what is received.
  EXPECT_EQ(SignedCall(addr::NetConnection_Receive, {kConnA}), 0);
}

TEST_F(ConnectionTest, SmallChannelRoutines) {
  EXPECT_EQ(SignedCall(addr::NetObject_Unsupported, {}), nt::kUnsupported);
  // Zero and positive answers are no errors, and three of the negative codes are let through as
  // harmless; -3 and -18 are fatal.
  for (const auto& [code, fatal] : std::vector<std::pair<int32_t, uint32_t>>{
           {0, 0}, {5, 0}, {-7, 0}, {-15, 0}, {-17, 0}, {-3, 1}, {-18, 1}}) {
    // Widened through a signed type, so a negative code fills the 64-bit register with its sign,
    // as the guest expects.
    EXPECT_EQ(Call(addr::NetChannel_IsFatalError, {0, uint64_t(int64_t(code))}), fatal) << code;
  }
  Stub(addr::Mem_DeleteObject);
  // The second argument says whether to free the memory too. With 0 only the table pointer goes
  // back to the base class's.
  EXPECT_EQ(Call(addr::NetObjectBase_Destroy, {kPlainB, 0}), kPlainB);
  EXPECT_EQ(U32(kPlainB), nt::kBaseVtable);
  EXPECT_TRUE(CallsTo(addr::Mem_DeleteObject).empty());
  Call(addr::NetObjectBase_Destroy, {kPlainB, 1});
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject).size(), 1u);
  Init(kConnA);
  PutU32(kConnA + nt::conn::kOwnerWord, 1);
  Call(addr::NetConnection_DestroyChannels, {kConnA});
  EXPECT_EQ(U32(kConnA + nt::conn::kOwnerWord), 0u);
  // The count includes the deletion made just above, so the connection freed one channel, the
  // plain one.
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject).size(), 2u);
  EXPECT_EQ(U32(kConnA + nt::conn::kChannels), kPlainA);  // the word keeps its value
  // The reliable channel delivers through the callback with no message.
  Call(addr::NetConnection_InvokeCallback, {kConnA, kData, 0, 1});
  const auto handler = CallsTo(kHandler);
  ASSERT_EQ(handler.size(), 1u);
  EXPECT_EQ(handler[0].r3(), kData);
  EXPECT_EQ(handler[0].r5(), 1u);
  EXPECT_EQ(handler[0].r6(), 0u);
  EXPECT_EQ(uint32_t(handler[0].r[4]), kContext);
}

}  // namespace
