// The reliable channel: numbering, the window of 128, acknowledgements and the missing mask, resend
// priorities, in-order delivery, and two connections on 127.0.0.1 exchanging channel-1 messages.
#include <algorithm>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_sort/routines.h"
#include "guest/console/zlib/routines.h"
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Tests the guest's reliable channel, whose state lives in a bank that belongs to a connection as
// channel 1. A sent message gets the next sequence number, is kept in a send queue and byte ring,
// and goes out at once; Update sends it again until an acknowledgement releases it. On the other
// side, received messages wait in a second queue until the run from the next expected number is
// complete, and are then handed to the handler, which the fixture records in delivered_ and
// channels_. Some tests use two real sockets, while others stub the datagram send or feed Receive
// a message built by hand.
constexpr uint32_t kConnA = 0x40010000u, kConnB = 0x40011000u;
constexpr uint32_t kBlocks = 0x40100000u, kBuffers = 0x40200000u, kHeap = 0x40300000u, kData = 0x40013000u;
constexpr uint32_t kLocal = 0x40014000u, kHandler = 0x82FE7000u;
// The two rings take what is left after the first 1536 bytes. Make steps by this size, so two
// connections never share a buffer.
constexpr uint32_t kBufferSize = 1536 + 2 * 4096;

class ReliableTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    InstallTable(guest::routine_lists::console_zlib);
    PutTransport(2);
    // Constants that the channel reads from guest memory. They must be there before a connection
    // is made, since a reset copies some into the bank, such as 0.1 as the acknowledgement
    // interval.
    PutFloat(nt::kOne, 1.0f);
    PutFloat(nt::kAckIntervalStart, 0.1f);
    PutFloat(nt::kIdleStart, 0.0f);
    PutFloat(nt::kRoundTripScale, 0.001f);
    PutFloat(nt::kAckAgeFactor, 2.0f);
    PutFloat(nt::kAckGrowth, 1.5f);
    PutWords(nt::kPlainVtable, {addr::NetObjectBase_Destroy, addr::NetChannel_Bind, addr::NetUnreliableChannel_Write,
                                addr::NetUnreliableChannel_Receive, addr::NetObject_Unsupported,
                                addr::NetObject_Unsupported, addr::Net_EmptyRoutine, addr::NetChannel_IsFatalError});
    // Both tables keep one order, as entries are found by position: destroy, attach, write,
    // receive, update, acknowledge, reset, fatal-error check. In the plain table the update and
    // acknowledgement entries are unsupported and the reset is empty.
    PutWords(nt::kReliableVtable, {addr::NetObjectBase_Destroy, addr::NetTimerBank_Attach, addr::NetTimerBank_BuildMessage,
                                   addr::NetTimerBank_Receive, addr::NetTimerBank_Update, addr::NetTimerBank_SendAck,
                                   addr::NetTimerBank_Reset, addr::NetChannel_IsFatalError});
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_block_;
      next_block_ += 0x2000;
    });
    // Sets up an empty queue header: head and tail at -1, then the capacity from r5 and the entry
    // array from r4.
    Stub(addr::ScriptValue_SetPair, [this](vela::PPCContext& c, uint8_t*) {
      PutWords(c.r3.u32, {0xFFFFFFFFu, 0xFFFFFFFFu, c.r5.u32, c.r4.u32});
    });
    Stub(addr::IndexRing_Clear, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r3.u32, {0xFFFFFFFFu, 0xFFFFFFFFu}); });
    // Takes back the newest entry. If it is the last one the queue becomes empty, and a tail of 0
    // steps back to capacity - 1.
    Stub(addr::IndexQueue_DropTail, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t q = c.r3.u32;
      const int32_t head = int32_t(U32(q)), tail = int32_t(U32(q + 4));
      if (head == tail) {
        PutWords(q, {0xFFFFFFFFu, 0xFFFFFFFFu});
      } else {
        PutU32(q + 4, uint32_t(tail == 0 ? int32_t(U32(q + 8)) - 1 : tail - 1));
      }
    });
    // Each timer reading is 20 ms, which the scale of 0.001 turns into a round trip of 0.02 s.
    Stub(addr::Timer_LapMilliseconds, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 20.0; });
    // Each call returns the same block, so two allocations held at once would overwrite each
    // other.
    Stub(addr::Console_malloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kHeap; });
    Stub(addr::Console_free);
    // The C runtime's sort, as the channel uses it: 8-byte records by their second word, highest first.
    Stub(addr::Console_qsort, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r6.u32, addr::NetResendEntry_Compare);
      std::vector<std::pair<uint32_t, uint32_t>> records(c.r4.u32);
      for (uint32_t i = 0; i < records.size(); ++i) records[i] = {U32(c.r3.u32 + 8 * i), U32(c.r3.u32 + 8 * i + 4)};
      // The sort is stable, so records of equal priority keep their order and the resent datagram
      // can be compared byte for byte.
      std::stable_sort(records.begin(), records.end(), [](auto a, auto b) { return a.second > b.second; });
      for (uint32_t i = 0; i < records.size(); ++i) PutWords(c.r3.u32 + 8 * i, {records[i].first, records[i].second});
    });
    Stub(kHandler, [this](vela::PPCContext& c, uint8_t*) {
      delivered_.push_back(Bytes(c.r3.u32, c.r4.u32));
      channels_.push_back(c.r5.u32);
    });
  }
  // A connection with both channels; its reliable channel at the returned address.
  uint32_t Make(uint32_t c, uint32_t index) {
    Call(addr::NetConnection_Init, {c});
    PutU32(c + nt::conn::kHandler, kHandler);
    Call(addr::NetConnection_AttachReliable, {c, kBuffers + index * kBufferSize, kBufferSize, 0, 4, 0});
    // The second word of the channel list is channel 1, whose address the tests use as the bank.
    return U32(c + nt::conn::kChannels + 4);
  }
  // Connections here are bound to port 0, so the port that the system chose has to be read from
  // the host socket. The result is in host byte order.
  uint16_t PortOf(uint32_t c) {
    sockaddr_in a{};
    socklen_t size = sizeof(a);
    getsockname(guest::console_sockets::HostSocket(U32(c + nt::head::kHandle)), reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
  }
  // Sends on channel 1. The result is the payload's length, without headers, or a negative code.
  int32_t Send(uint32_t c, const std::vector<uint8_t>& data) {
    PutBytes(kData, data);
    return SignedCall(addr::NetConnection_Send, {c, kData, data.size(), 1});
  }
  // The elapsed seconds go in through f1 beside the integer arguments. The word at kLocal + 0x100
  // counts the datagrams sent and is not cleared here, so a test that reads it has to zero it
  // first.
  int32_t Update(uint32_t bank, uint32_t bytes = 3072, uint32_t datagrams = 4, double dt = 0.01) {
    ctx().f1.f64 = dt;
    return SignedCall(addr::NetTimerBank_Update, {bank, 0, bytes, datagrams, kLocal + 0x100});
  }
  // An inner message: header (length), sequence, bytes.
  static std::vector<uint8_t> Inner(uint8_t seq, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> r = {uint8_t(data.size() >> 8), uint8_t(data.size()), seq};
    r.insert(r.end(), data.begin(), data.end());
    return r;
  }
  // Builds a message as a peer would send it and hands it to the bank. The five header bytes are a
  // word of 0x8800 plus the length of what follows, a flag for inner messages, the acknowledgement
  // and the mask. The word is filled in last, when the size is known: one inner message with one
  // byte of data gives 0x8804.
  void Receive(uint32_t bank, uint8_t ack, uint8_t mask, const std::vector<std::vector<uint8_t>>& inners) {
    std::vector<uint8_t> m = {0, 0, uint8_t(inners.empty() ? 0 : 1), ack, mask};
    for (const auto& i : inners) m.insert(m.end(), i.begin(), i.end());
    const uint16_t h = uint16_t(0x8800 | (m.size() - 5));
    m[0] = uint8_t(h >> 8);
    m[1] = uint8_t(h);
    PutBytes(kLocal, m);
    Call(addr::NetTimerBank_Receive, {bank, kLocal});
  }
  uint32_t next_block_ = kBlocks;
  std::vector<std::vector<uint8_t>> delivered_;
  std::vector<uint32_t> channels_;
};

TEST_F(ReliableTest, TwoConnectionsDeliverChannel1MessagesInOrderAndAcknowledgeThem) {
  const uint32_t bank_a = Make(kConnA, 0), bank_b = Make(kConnB, 1);
  PutSocketAddress(base(), kLocal, 0x7F000001u, 0);
  ASSERT_EQ(Call(addr::NetConn_OpenBound, {kConnB, 0, kLocal}), 0u);
  // B's port is known only once B is open, so A's peer address is written after that.
  PutSocketAddress(base(), kLocal + 0x10, 0x7F000001u, PortOf(kConnB));
  ASSERT_EQ(Call(addr::NetConn_OpenBoundToPeer, {kConnA, 0, kLocal, kLocal + 0x10, 0}), 0u);
  // Opening reset the channels: a fresh numbering.
  EXPECT_EQ(U8(bank_a + nt::bank::kNextSend), 1);

  EXPECT_EQ(Send(kConnA, {'o', 'n', 'e'}), 3);
  // The length 6 covers two length bytes, the sequence 1 and three letters. The acknowledgement
  // 255 is the number before 1, so it says that nothing has been received yet.
  EXPECT_EQ(Bytes(kConnA + nt::conn::kSendBuffer, 11),
            (std::vector<uint8_t>{0x88, 6, 1, 255, 0, 0, 3, 1, 'o', 'n', 'e'}));
  EXPECT_EQ(Send(kConnA, {'t', 'w', 'o'}), 3);
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 2u);
  EXPECT_EQ(U32(kTransport + nt::kReliableSent), 2u);

  Call(addr::NetConnection_Poll, {kConnB});
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[0], (std::vector<uint8_t>{'o', 'n', 'e'}));
  EXPECT_EQ(delivered_[1], (std::vector<uint8_t>{'t', 'w', 'o'}));
  EXPECT_EQ(channels_, (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(U8(bank_b + nt::bank::kNextExpected), 3);
  EXPECT_EQ(Call(addr::NetByteRing_Used, {bank_b + nt::bank::kReceiveRing}), 0u);  // delivered ones are dropped

  // B acknowledges; A's send ring is released.
  PutU32(kLocal + 0x100, 0);
  // B expects 3 next and so acknowledges 2, which releases both of A's messages at once.
  EXPECT_EQ(Call(addr::NetTimerBank_SendAck, {bank_b, kLocal + 0x100}), 0u);
  EXPECT_EQ(U32(kLocal + 0x100), 1u);
  Call(addr::NetConnection_Poll, {kConnA});
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 0u);
  EXPECT_FLOAT_EQ(Float(bank_a + nt::bank::kRoundTrip), 0.02f);  // 20 ms of the second message's timer
  EXPECT_EQ(Update(bank_a), 0);                             // nothing queued
}

// A queue entry without a place in the ring (offset 0: the message has not arrived) ends the delivery before
// anything is copied, handed over or dropped.
TEST_F(ReliableTest, DeliveryStopsAtAnEntryThatHasNotArrived) {
  const uint32_t bank = Make(kConnB, 1);
  constexpr uint32_t kEntry = 0x40015000u;
  PutU32(kEntry, 0);
  Stub(addr::IndexQueue_Head4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEntry; });
  // The copy would report success, so the entry's zero offset is the one thing that can stop the
  // delivery here.
  Stub(addr::NetByteRing_CopyRecordAt, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::IndexQueue_Pop);
  ClearCalls();
  Call(addr::NetTimerBank_DeliverInOrder, {bank});
  EXPECT_TRUE(CallsTo(addr::NetByteRing_CopyRecordAt).empty());
  EXPECT_TRUE(CallsTo(addr::IndexQueue_Pop).empty());
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(ReliableTest, AQueuedMessageIsResentByTheUpdateUntilAcknowledged) {
  const uint32_t bank_a = Make(kConnA, 0);
  // No socket is opened: a fixed peer and any handle will do, because the datagram send is
  // stubbed.
  PutHead(kConnA, nt::kPeerFixed);
  PutU32(kConnA + nt::head::kHandle, 0x77);
  std::vector<std::vector<uint8_t>> sent;
  Stub(addr::NetDatagram_Send, [&](vela::PPCContext& c, uint8_t*) {
    sent.push_back(Bytes(c.r4.u32, c.r5.u32));
    c.r3.u64 = c.r5.u64;
  });
  EXPECT_EQ(Send(kConnA, {1, 2}), 2);
  EXPECT_EQ(Send(kConnA, {3}), 1);
  // Send has already transmitted both messages, so those datagrams are dropped before the update
  // is watched.
  sent.clear();
  PutU32(kLocal + 0x100, 0);
  // Five header bytes and inner messages of 3 + 2 and 3 + 1 bytes make a datagram of 14; the
  // result counts 52 more, 66 in all.
  EXPECT_EQ(Update(bank_a), int32_t(5 + 5 + 4 + 52));
  ASSERT_EQ(sent.size(), 1u);
  // Equal priorities: the later message of the queue goes first.
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x88, 9, 1, 255, 0, 0, 1, 2, 3, 0, 2, 1, 1, 2}));
  EXPECT_EQ(U32(kLocal + 0x100), 1u);
  EXPECT_EQ(U32(kTransport + nt::kReliableDatagrams), 1u);
  EXPECT_EQ(U32(kTransport + nt::kReliableBytes), 14u);
  // No allowance: queued but not sent.
  EXPECT_EQ(Update(bank_a, 0), -1);
  EXPECT_EQ(Update(bank_a, 100, 0), -1);
  // A failed send that is not fatal is tried again, 8 times in all.
  int tries = 0;
  Stub(addr::NetDatagram_Send, [&](vela::PPCContext& c, uint8_t*) {
    ++tries;
    c.r3.u64 = uint64_t(-7);
  });
  EXPECT_EQ(Update(bank_a), -1);
  EXPECT_EQ(tries, 8);
}

TEST_F(ReliableTest, NumberingAndTheWindowOf128) {
  const uint32_t bank = Make(kConnA, 0);
  PutHead(kConnA, nt::kPeerFixed);
  PutU32(kConnA + nt::head::kHandle, 0x77);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r5.u64; });
  for (uint32_t i = 0; i < 128; ++i) ASSERT_EQ(Send(kConnA, {uint8_t(i)}), 1) << i;
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 128u);
  const auto before = Snapshot();
  // The 129th message is refused without using up a number: the next one stays 129 and the queue
  // stays at 128.
  EXPECT_EQ(Send(kConnA, {0xFF}), nt::kWindowFull);
  EXPECT_EQ(U8(bank + nt::bank::kNextSend), 129);
  EXPECT_EQ(Call(addr::NetConnection_ChannelQueued, {kConnA, 1}), 128u);
  (void)before;
  // The sequence after 255 is 1.
  Call(addr::NetTimerBank_Reset, {bank});
  PutU8(bank + nt::bank::kNextSend, 255);
  EXPECT_EQ(Send(kConnA, {1}), 1);
  // The sequence is at offset 7, after five header bytes and the two length bytes. The number
  // after it is 1 because 0 is skipped.
  EXPECT_EQ(U8(kConnA + nt::conn::kSendBuffer + 7), 255);
  EXPECT_EQ(U8(bank + nt::bank::kNextSend), 1);
}

TEST_F(ReliableTest, AFullSendRingRefusesAndKeepsNothing) {
  const uint32_t bank = Make(kConnA, 0);
  // Leaves 16 bytes for the two rings, so one message of 4 bytes fits in the send ring and a
  // second does not.
  Call(addr::NetTimerBank_SetBuffers, {bank, 0, 4, kBuffers, 1536 + 2 * 8});
  PutHead(kConnA, nt::kPeerFixed);
  PutU32(kConnA + nt::head::kHandle, 0x77);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r5.u64; });
  EXPECT_EQ(Send(kConnA, {1, 2, 3, 4}), 4);
  EXPECT_EQ(Send(kConnA, {5, 6, 7, 8}), nt::kWindowFull);
  // The refused message takes no number. Its queue entry was already pushed when the ring turned
  // out to be full, and the one DropTail call takes it off again.
  EXPECT_EQ(U8(bank + nt::bank::kNextSend), 2);
  EXPECT_EQ(Call(addr::IndexQueue_Count, {bank + nt::bank::kSendQueue}), 1u);
  EXPECT_EQ(CallsTo(addr::IndexQueue_DropTail).size(), 1u);
}

TEST_F(ReliableTest, TheReceiveWindow) {
  const uint32_t bank = Make(kConnA, 0);
  // A message five ahead arrives first: five empty entries and its own, mask 0x1F.
  Receive(bank, 255, 0, {Inner(6, {6})});
  EXPECT_EQ(Call(addr::IndexQueue_Count, {bank + nt::bank::kReceiveQueue}), 6u);
  EXPECT_EQ(U8(bank + nt::bank::kMissingMask), 0x1F);
  EXPECT_TRUE(delivered_.empty());
  // The one after the next expected present, the next missing: mask bit 0 stays set.
  Receive(bank, 255, 0, {Inner(2, {2}), Inner(2, {2})});
  EXPECT_EQ(U8(bank + nt::bank::kMissingMask), 0x1D);
  // These close the gap, so all six come out by number, although 6 arrived first.
  Receive(bank, 255, 0, {Inner(1, {1}), Inner(3, {3}), Inner(4, {4}), Inner(5, {5})});
  EXPECT_EQ(delivered_, (std::vector<std::vector<uint8_t>>{{1}, {2}, {3}, {4}, {5}, {6}}));
  EXPECT_EQ(U8(bank + nt::bank::kNextExpected), 7);
  EXPECT_EQ(U8(bank + nt::bank::kMissingMask), 0);
  // Old and far-ahead messages are dropped; one 128 behind counts as 127 ahead.
  Receive(bank, 255, 0, {Inner(3, {3})});
  EXPECT_EQ(Call(addr::IndexQueue_Count, {bank + nt::bank::kReceiveQueue}), 0u);
  // The number is 7 - 128 + 255 = 134, which is 127 ahead of 7. The 127 empty entries and its own
  // just fill the queue of 128.
  Receive(bank, 255, 0, {Inner(uint8_t(7 - 128 + 255), {9})});
  EXPECT_EQ(Call(addr::IndexQueue_Count, {bank + nt::bank::kReceiveQueue}), 128u);
  EXPECT_EQ(delivered_.size(), 6u);
}

TEST_F(ReliableTest, AnInnerMessageRunningPastTheMessageIsNotTaken) {
  const uint32_t bank = Make(kConnA, 0);
  // The message says 7 bytes of inner messages; the second claims 3 bytes of data it does not have.
  PutBytes(kLocal, {0x88, 7, 1, 255, 0, 0, 1, 1, 0x42, 0, 3, 2});
  Call(addr::NetTimerBank_Receive, {bank, kLocal});
  EXPECT_EQ(delivered_, (std::vector<std::vector<uint8_t>>{{0x42}}));
  EXPECT_EQ(U8(bank + nt::bank::kNextExpected), 2);
  // A peer cannot mark its message delivered.
  PutBytes(kLocal, {0x88, 4, 1, 255, 0, 0x08, 1, 2, 0x43});
  Call(addr::NetTimerBank_Receive, {bank, kLocal});
  EXPECT_EQ(delivered_.back(), (std::vector<uint8_t>{0x43}));
}

TEST_F(ReliableTest, AcknowledgementsReleaseAndMasksSetResendPriorities) {
  const uint32_t bank = Make(kConnA, 0);
  PutHead(kConnA, nt::kPeerFixed);
  PutU32(kConnA + nt::head::kHandle, 0x77);
  Stub(addr::NetDatagram_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r5.u64; });
  for (uint8_t i = 0; i < 8; ++i) Send(kConnA, {i});
  // From a peer that has received nothing: 255 covers nothing of 1.
  Receive(bank, 255, 0, {});
  EXPECT_EQ(Call(addr::IndexQueue_Count, {bank + nt::bank::kSendQueue}), 8u);
  EXPECT_EQ(U8(bank + nt::bank::kAckDue), 1);
  // Message 1 acknowledged, 2 and 4 missing (mask 0x05 from 2 on).
  Receive(bank, 1, 0x05, {});
  EXPECT_EQ(Call(addr::IndexQueue_Count, {bank + nt::bank::kSendQueue}), 7u);
  const uint32_t queue = bank + nt::bank::kSendQueue;
  std::vector<uint32_t> priorities;
  for (uint32_t i = 0; i < 7; ++i) priorities.push_back(U32(Call(addr::IndexQueue_AtOffset8, {queue, i}) + 4));
  EXPECT_EQ(priorities, (std::vector<uint32_t>{9000, 0, 7000, 0, 0, 0, 0}));
}

TEST_F(ReliableTest, TheBareAcknowledgement) {
  const uint32_t bank = Make(kConnA, 0);
  PutU32(kLocal + 0x100, 0);
  // A new bank owes no acknowledgement, so nothing is sent until the due flag is set.
  EXPECT_EQ(SignedCall(addr::NetTimerBank_SendAck, {bank, kLocal + 0x100}), nt::kNothingToFlush);
  PutU8(bank + nt::bank::kAckDue, 1);
  std::vector<uint8_t> sent;
  Stub(addr::NetDatagram_Send, [&](vela::PPCContext& c, uint8_t*) {
    sent = Bytes(c.r4.u32, c.r5.u32);
    // 3 of the 5 bytes is a short send. It is reported as a socket error and does not raise the
    // datagram count.
    c.r3.u64 = 3;
  });
  PutHead(kConnA, nt::kPeerFixed);
  EXPECT_EQ(SignedCall(addr::NetTimerBank_SendAck, {bank, kLocal + 0x100}), nt::kSocketError);
  EXPECT_EQ(sent, (std::vector<uint8_t>{0x88, 0, 0, 255, 0}));
  EXPECT_EQ(U32(kLocal + 0x100), 0u);
  // Takes the bank and gives the number before its next expected one: 1 gives 255, as 0 is not in
  // use, and 9 gives 8.
  EXPECT_EQ(Call(addr::NetSeq_Prev, {bank}), 255u);
  PutU8(bank + nt::bank::kNextExpected, 9);
  EXPECT_EQ(Call(addr::NetSeq_Prev, {bank}), 8u);
  // The update sends it once the repeat interval has passed.
  Stub(addr::NetDatagram_Send, [&](vela::PPCContext& c, uint8_t*) {
    sent = Bytes(c.r4.u32, c.r5.u32);
    c.r3.u64 = c.r5.u64;
  });
  sent.clear();
  // 0.05 s is still under the interval of 0.1 s; the next call brings the sum to 0.25 s and the
  // acknowledgement goes out, now with the number 8.
  EXPECT_EQ(Update(bank, 3072, 4, 0.05), 0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Update(bank, 3072, 4, 0.2), 0);
  EXPECT_EQ(sent, (std::vector<uint8_t>{0x88, 0, 0, 8, 0}));
}

TEST_F(ReliableTest, ResetStartsTheNumberingAndTheTiming) {
  const uint32_t bank = Make(kConnA, 0);
  // These fields are changed first, so that the values read after the reset must come from the
  // reset itself.
  PutU8(bank + nt::bank::kNextSend, 9);
  PutU8(bank + nt::bank::kTimerRunning + 3, 1);
  PutU8(bank + nt::bank::kAckDue, 1);
  Call(addr::NetTimerBank_Reset, {bank});
  EXPECT_EQ(U8(bank + nt::bank::kNextSend), 1);
  EXPECT_EQ(U8(bank + nt::bank::kNextExpected), 1);
  EXPECT_EQ(U8(bank + nt::bank::kTimerRunning + 3), 0);
  EXPECT_EQ(U8(bank + nt::bank::kAckDue), 0);
  EXPECT_EQ(Float(bank + nt::bank::kIntervalFloor), 1.0f);
  EXPECT_EQ(Float(bank + nt::bank::kAckInterval), 0.1f);
  // This start value lies outside the sequence numbers 1 to 255, so it equals no real
  // acknowledgement.
  EXPECT_EQ(U32(bank + nt::bank::kLastAck), 9999999u);
  EXPECT_EQ(U32(bank + nt::bank::kSendQueue), 0xFFFFFFFFu);
}

}  // namespace
