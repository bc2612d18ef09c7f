// The byte rings and the side channel.
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Drives the guest's byte ring routines through Call and checks their answers and the four words
// at kRing: the capacity, the index of the last byte written, the index of the first unread byte
// and the storage address. An empty ring holds 0xFFFFFFFF in both indexes, which tells it from a
// full one. Set has to come before a write, since it gives the ring its storage. The last test
// runs the same kind of ring as the side channel's outgoing and incoming queues.
constexpr uint32_t kRing = 0x40004000u, kStore = 0x40004100u, kSource = 0x40005000u, kOut = 0x40006000u;

class ByteRingTest : public TransportTest {
 protected:
  void Set(uint32_t capacity) { Call(addr::NetByteRing_Set, {kRing, kStore, capacity}); }
  // Answers the storage address where the first byte went, or 0 when the bytes do not fit.
  uint32_t Write(std::vector<uint8_t> bytes) {
    PutBytes(kSource, bytes);
    return Call(addr::NetByteRing_Write, {kRing, kSource, bytes.size()});
  }
  uint32_t Free() { return Call(addr::NetByteRing_FreeSpace, {kRing}); }
  uint32_t Used() { return Call(addr::NetByteRing_Used, {kRing}); }
  std::vector<uint8_t> Peek(uint32_t count, uint32_t offset) {
    // The 0xEE fill shows up in the result if Peek copies fewer than count bytes.
    PutBytes(kOut, std::vector<uint8_t>(count, 0xEE));
    EXPECT_EQ(Call(addr::NetByteRing_Peek, {kRing, kOut, count, offset}), 1u);
    return Bytes(kOut, count);
  }
};

TEST_F(ByteRingTest, InitAndSet) {
  // Junk in all four words, so the checks below see values that Init wrote.
  PutWords(kRing, {1, 2, 3, 4});
  Call(addr::NetByteRing_Init, {kRing});
  EXPECT_EQ(U32(kRing), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRing + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRing + 8), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRing + 12), 0u);
  Set(8);
  EXPECT_EQ(U32(kRing), 8u);
  EXPECT_EQ(U32(kRing + 12), kStore);
  EXPECT_EQ(Free(), 8u);
  EXPECT_EQ(Used(), 0u);
}

TEST_F(ByteRingTest, ARingFillsToItsCapacityAndRefusesMore) {
  Set(8);
  EXPECT_EQ(Write({1, 2, 3, 4, 5, 6, 7, 8}), kStore);
  EXPECT_EQ(Free(), 0u);
  EXPECT_EQ(Used(), 8u);
  const auto before = Snapshot();
  EXPECT_EQ(Write({9}), 0u);
  // A refused write leaves the ring alone: the source byte is put there by the helper, and the
  // stack is used by the call.
  EXPECT_TRUE(before.ChangesOutside({{kSource, 1}, Stack()}).empty());
  EXPECT_EQ(Peek(8, 0), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ByteRingTest, AWriteAcrossTheEndWrapsAndReadsBackInOrder) {
  Set(8);
  Write({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(Call(addr::NetByteRing_Discard, {kRing, 4}), 1u);
  // After the discard, indexes 4 and 5 are unread. 7 and 8 go to indexes 6 and 7, then 9 and 10 to
  // 0 and 1; the answer is where the run began.
  EXPECT_EQ(Write({7, 8, 9, 10}), kStore + 6);
  EXPECT_EQ(U32(kRing + 4), 1u);  // last byte written
  EXPECT_EQ(U32(kRing + 8), 4u);  // first unread
  EXPECT_EQ(Bytes(kStore, 2), (std::vector<uint8_t>{9, 10}));
  EXPECT_EQ(Used(), 6u);
  EXPECT_EQ(Free(), 2u);
  EXPECT_EQ(Peek(6, 0), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Peek(3, 2), (std::vector<uint8_t>{7, 8, 9}));
  // Offset 3 plus 4 bytes makes 7, past the 6 held, so the answer is 0.
  EXPECT_EQ(Call(addr::NetByteRing_Peek, {kRing, kOut, 4, 3}), 0u);
}

TEST_F(ByteRingTest, DiscardingEverythingEmptiesTheRingAndTheNextWriteStartsAtZero) {
  Set(8);
  Write({1, 2, 3});
  // Asking for 4 of 3 bytes drops none: the next discard still finds all 3.
  EXPECT_EQ(Call(addr::NetByteRing_Discard, {kRing, 4}), 0u);
  EXPECT_EQ(Call(addr::NetByteRing_Discard, {kRing, 3}), 1u);
  EXPECT_EQ(U32(kRing + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRing + 8), 0xFFFFFFFFu);
  EXPECT_EQ(Write({4}), kStore);
  EXPECT_EQ(Free(), 7u) << "a ring holding one byte";
}

TEST_F(ByteRingTest, AWriteOfNothingChangesNothing) {
  Set(8);
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::NetByteRing_Write, {kRing, kSource, 0}), kStore);
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
}

TEST_F(ByteRingTest, ARingOf1024FillsWhole) {
  Set(1024);
  PutBytes(kSource, std::vector<uint8_t>(1024, 3));
  EXPECT_EQ(Call(addr::NetByteRing_Write, {kRing, kSource, 1024}), kStore);
  EXPECT_EQ(Free(), 0u);
  EXPECT_EQ(Call(addr::NetByteRing_Write, {kRing, kSource, 1}), 0u);
}

TEST_F(ByteRingTest, SideChannelQueuesAndTakesInOrder) {
  Call(addr::NetByteRing_Set, {nt::kOutgoingRing, nt::kOutgoingStorage, 1024});
  Call(addr::NetByteRing_Set, {nt::kIncomingRing, nt::kIncomingStorage, 1024});
  PutBytes(kSource, {1, 2, 3, 4, 5});
  EXPECT_EQ(Call(addr::NetSideStream_QueueOutgoing, {0, kSource, 5}), nt::kOutgoingStorage);
  EXPECT_EQ(Call(addr::NetSideStream_StoreIncoming, {0, kSource + 2, 3}), nt::kIncomingStorage);
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::NetSideStream_TakeOutgoing, {0, kOut, 0}), 0u);
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
  EXPECT_EQ(Call(addr::NetSideStream_TakeOutgoing, {0, kOut, 3}), 3u);
  EXPECT_EQ(Bytes(kOut, 3), (std::vector<uint8_t>{1, 2, 3}));
  // Only 4 and 5 are left, so a request for 10 answers 2.
  EXPECT_EQ(Call(addr::NetSideStream_TakeOutgoing, {0, kOut, 10}), 2u);
  EXPECT_EQ(Bytes(kOut, 2), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(U32(nt::kOutgoingRing + 8), 0xFFFFFFFFu);
  EXPECT_EQ(Call(addr::NetSideChannel_ReadIncoming, {0, kOut, 10}), 3u);
  EXPECT_EQ(Bytes(kOut, 3), (std::vector<uint8_t>{3, 4, 5}));
}

}  // namespace
