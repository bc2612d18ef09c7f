// Index queues of 4- and 8-byte entries and the 8-bit sequence numbers.
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Drives the guest's queue and sequence-number routines by address and checks them against memory
// laid out by hand. Shape writes the four-word queue header (head, tail, capacity, array address)
// in a chosen state, Call runs a routine on it, and Head and Tail read the signed indices back,
// with -1 in both for an empty queue. The same header serves both entry sizes, since the size lies
// in the routine called.
constexpr uint32_t kQueue = 0x40004000u, kArray = 0x40004100u;

class IndexQueueTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    // Pop relies on this routine to empty a queue. The stub writes -1 to head and tail, and its
    // call log shows when that path was taken.
    Stub(addr::IndexRing_Clear, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r3.u32, {0xFFFFFFFFu, 0xFFFFFFFFu}); });
  }
  void Shape(int32_t head, int32_t tail, uint32_t capacity) {
    PutWords(kQueue, {uint32_t(head), uint32_t(tail), capacity, kArray});
  }
  int32_t Head() { return int32_t(U32(kQueue)); }
  int32_t Tail() { return int32_t(U32(kQueue + 4)); }
};

TEST_F(IndexQueueTest, ACapacityOf128Takes128PushesAndRefusesThe129th) {
  Shape(-1, -1, 128);
  for (uint32_t i = 0; i < 128; ++i) EXPECT_EQ(Call(addr::IndexQueue_Push8, {kQueue}), kArray + 8 * i);
  EXPECT_EQ(Call(addr::IndexQueue_Count, {kQueue}), 128u);
  const auto before = Snapshot();
  // A push on a full queue returns 0 and may touch nothing but the stack.
  EXPECT_EQ(Call(addr::IndexQueue_Push8, {kQueue}), 0u);
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
  Shape(-1, -1, 4);
  EXPECT_EQ(Call(addr::IndexQueue_Push4, {kQueue}), kArray);
  EXPECT_EQ(Head(), 0);
  EXPECT_EQ(Call(addr::IndexQueue_Push4, {kQueue}), kArray + 4);
  EXPECT_EQ(Head(), 0);
  EXPECT_EQ(Tail(), 1);
}

TEST_F(IndexQueueTest, AWrappedQueueCountsAndWalksAcrossTheEnd) {
  // Head 3, tail 1, capacity 5: indices 3, 4, 0 and 1 are in use, which makes 1 - 3 + 5 + 1 = 4
  // entries.
  Shape(3, 1, 5);
  EXPECT_EQ(Call(addr::IndexQueue_Count, {kQueue}), 4u);
  EXPECT_EQ(Call(addr::IndexQueue_IsEmpty, {kQueue}), 0u);
  EXPECT_EQ(Call(addr::IndexQueue_Head4, {kQueue}), kArray + 12);
  EXPECT_EQ(Call(addr::IndexQueue_Tail4, {kQueue}), kArray + 4);
  EXPECT_EQ(Call(addr::IndexQueue_Next4, {kQueue, kArray + 12}), kArray + 16);
  EXPECT_EQ(Call(addr::IndexQueue_Next4, {kQueue, kArray + 16}), kArray);
  EXPECT_EQ(Call(addr::IndexQueue_Next4, {kQueue, kArray + 4}), 0u);
  EXPECT_EQ(Call(addr::IndexQueue_Next8, {kQueue, kArray + 32}), kArray);
  struct Case {
    uint32_t offset;
    uint32_t entry4, entry8;
  };
  // Offsets count from the head: 2 gives 3 + 2 = 5, which wraps to index 0. Offset 4 equals the
  // count and yields 0, as does -1.
  for (const Case& c : {Case{0, kArray + 12, kArray + 24}, Case{1, kArray + 16, kArray + 32}, Case{2, kArray, kArray},
                        Case{3, kArray + 4, kArray + 8}, Case{4, 0, 0}, Case{0xFFFFFFFFu, 0, 0}}) {
    EXPECT_EQ(Call(addr::IndexQueue_AtOffset4, {kQueue, c.offset}), c.entry4) << c.offset;
    EXPECT_EQ(Call(addr::IndexQueue_AtOffset8, {kQueue, c.offset}), c.entry8) << c.offset;
    EXPECT_EQ(Call(addr::IndexQueue_HasOffset, {kQueue, c.offset}), c.entry4 ? 1u : 0u);
  }
}

TEST_F(IndexQueueTest, IndexArithmetic) {
  Shape(-1, -1, 5);
  EXPECT_EQ(Call(addr::IndexQueue_IsEmpty, {kQueue}), 1u);
  EXPECT_EQ(Call(addr::IndexQueue_Count, {kQueue}), 0u);
  EXPECT_EQ(Call(addr::IndexQueue_NextIndex, {kQueue, 0xFFFFFFFFu}), 0u);
  EXPECT_EQ(Call(addr::IndexQueue_NextIndex, {kQueue, 4}), 0u);
  EXPECT_EQ(Call(addr::IndexQueue_NextIndex, {kQueue, 2}), 3u);
  // Gives the index before the argument, with 0 wrapping to capacity - 1 = 4.
  EXPECT_EQ(Call(addr::LastIndexOrCount, {kQueue, 0}), 4u);
  EXPECT_EQ(Call(addr::LastIndexOrCount, {kQueue, 3}), 2u);
  EXPECT_EQ(Call(addr::IndexQueue_At8, {kQueue, 4}), kArray + 32);
  EXPECT_EQ(Call(addr::IndexQueue_At8, {kQueue, 5}), 0u);
  EXPECT_EQ(Call(addr::IndexQueue_At4, {kQueue, 0xFFFFFFFFu}), 0u);
  EXPECT_EQ(SignedCall(addr::IndexQueue_IndexOf8, {kQueue, kArray + 24}), 3);
  EXPECT_EQ(SignedCall(addr::IndexQueue_IndexOf4, {kQueue, kArray - 4}), -1);
  EXPECT_EQ(Call(addr::IndexQueue_Head8, {kQueue}), 0u);
  Shape(0, 0, 0);
  EXPECT_EQ(Call(addr::IndexQueue_NextIndex, {kQueue, 3}), 0u);
}

TEST_F(IndexQueueTest, PopAdvancesTheHeadAndEmptiesTheLastEntry) {
  // Indices 4, 0 and 1 are in use. The first pop wraps the head past the end; the third finds head
  // equal to tail and clears the queue.
  Shape(4, 1, 5);
  Call(addr::IndexQueue_Pop, {kQueue});
  EXPECT_EQ(Head(), 0);
  Call(addr::IndexQueue_Pop, {kQueue});
  EXPECT_EQ(Head(), 1);
  EXPECT_TRUE(CallsTo(addr::IndexRing_Clear).empty());
  Call(addr::IndexQueue_Pop, {kQueue});
  EXPECT_EQ(Head(), -1);
  EXPECT_EQ(Tail(), -1);
  EXPECT_EQ(CallsTo(addr::IndexRing_Clear).size(), 1u);
}

TEST_F(IndexQueueTest, SequenceNumbersRunFrom1To255) {
  PutU8(kQueue, 1);
  for (int i = 0; i < 255; ++i) Call(addr::NetSeq_Next, {kQueue});
  EXPECT_EQ(U8(kQueue), 1);
  PutU8(kQueue, 255);
  Call(addr::NetSeq_Next, {kQueue});
  EXPECT_EQ(U8(kQueue), 1);
  struct Case {
    uint32_t a, b;
    uint32_t distance, within;
  };
  // Distance counts the steps from b forward to a on a circle of 255 numbers: 10 - 138 + 255 =
  // 127. The second result is 1 for distances 0, 127 and 254, and 0 for 1, 2 and 126. In the last
  // case the low 8 bits count, 7 and 5.
  for (const Case& c : {Case{1, 255, 1, 0}, Case{255, 1, 254, 1}, Case{10, 138, 127, 1}, Case{10, 139, 126, 0},
                        Case{7, 7, 0, 1}, Case{0x107, 0x205, 2, 0}}) {
    EXPECT_EQ(Call(addr::NetSeq_Distance, {c.a, c.b}), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(Call(addr::NetSeq_IsWithinHalf, {c.a, c.b}), c.within) << c.a << " " << c.b;
  }
}

TEST_F(IndexQueueTest, ResendEntriesCompareByTheirSecondWordHighestFirst) {
  // The second words are 5, 9 and 5. An entry with 5 compares as greater than the one with 9, so
  // an ascending sort puts 9 first.
  PutWords(kArray, {0, 5, 0, 9, 0, 5});
  EXPECT_EQ(SignedCall(addr::NetResendEntry_Compare, {kArray, kArray + 8}), 1);
  EXPECT_EQ(SignedCall(addr::NetResendEntry_Compare, {kArray + 8, kArray}), -1);
  EXPECT_EQ(SignedCall(addr::NetResendEntry_Compare, {kArray, kArray + 16}), 0);
}

}  // namespace
