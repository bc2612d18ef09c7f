// The deferred sends on a synthetic pool: queueing into the first free entry, the size limit, a full pool,
// and the run of one entry per call from the cursor, with the room test and the routine's answer.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace {

using namespace game_lobby_test;

constexpr uint32_t kPool = 0x40100000u, kArray = 0x40100100u, kCursor = 0x83C1E0F8u;
constexpr uint32_t kSender = 0x82330000u, kOtherSender = 0x82330100u;
constexpr uint32_t kEntries = 4, kLargest = 32;

uint32_t EntryAt(uint32_t i) { return 0x40110000u + 0x40u * i; }
uint32_t DataOf(uint32_t i) { return 0x40120000u + 0x100u * i; }

class DeferredSendTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    PutU32(kPool + 4, kEntries);
    PutU32(kPool + 8, kLargest);
    PutU32(kPool + 12, kArray);
    for (uint32_t i = 0; i < kEntries; ++i) {
      PutU32(kArray + 4 * i, EntryAt(i));
      PutU32(EntryAt(i) + 12, DataOf(i));
    }
    Stub(kSender, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100 | answer_; });
    Stub(kOtherSender, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    PutBytes(0x40130000u, {1, 2, 3, 4, 5, 6});
  }
  uint32_t Queue(uint32_t room, uint32_t routine, uint32_t data, uint32_t size) {
    return Run(addr::DeferredSend_Queue, {kPool, room, routine, data, size});
  }
  uint32_t answer_ = 1;  // the low byte is the answer
};

TEST_F(DeferredSendTest, QueueFillsTheFirstFreeEntry) {
  PutU8(EntryAt(0), 1);
  const auto before = Snapshot();
  EXPECT_EQ(Queue(100, kSender, 0x40130000u, 6), 1u);
  const uint32_t e = EntryAt(1);
  EXPECT_EQ(U8(e), 1u);
  EXPECT_EQ(U32(e + 4), 100u);
  EXPECT_EQ(U32(e + 8), kSender);
  EXPECT_EQ(U32(e + 16), 6u);
  EXPECT_EQ(Bytes(DataOf(1), 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {e, 20}, {DataOf(1), 6}}).empty());
}

TEST_F(DeferredSendTest, QueueRefusesWhatDoesNotFit) {
  EXPECT_EQ(Queue(0, kSender, 0x40130000u, kLargest), 1u) << "exactly the largest size";
  EXPECT_EQ(Queue(0, kSender, 0x40130000u, kLargest + 1), 0u);
  EXPECT_EQ(Queue(0, kSender, 0, 4), 0u) << "no data";
  for (uint32_t i = 1; i < kEntries; ++i) EXPECT_EQ(Queue(0, kSender, 0x40130000u, 4), 1u);
  const auto before = Snapshot();
  EXPECT_EQ(Queue(0, kSender, 0x40130000u, 4), 0u) << "a full pool";
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
}

TEST_F(DeferredSendTest, RunSendsOneEntryAndMovesTheCursor) {
  Queue(100, kSender, 0x40130000u, 6);
  Queue(0, kOtherSender, 0x40130000u, 2);
  PutU32(kCursor, 0);
  allowance_ = 100;  // not above the threshold: nothing runs
  Run(addr::DeferredSend_RunNext, {kPool});
  EXPECT_TRUE(CallsTo(kSender).empty());
  EXPECT_EQ(U32(kCursor), 0u);
  EXPECT_EQ(CallsTo(addr::Net_GetSendAllowance)[0].r3(), 0u);
  allowance_ = 101;
  Run(addr::DeferredSend_RunNext, {kPool});
  ASSERT_EQ(CallsTo(kSender).size(), 1u);
  EXPECT_EQ(CallsTo(kSender)[0].r3(), DataOf(0));
  EXPECT_EQ(CallsTo(kSender)[0].r4(), 6u);
  EXPECT_TRUE(CallsTo(kOtherSender).empty()) << "one send per call";
  EXPECT_EQ(U8(EntryAt(0)), 0u);
  for (const uint32_t w : {4u, 8u, 16u}) EXPECT_EQ(U32(EntryAt(0) + w), 0u);
  EXPECT_EQ(U32(EntryAt(0) + 12), DataOf(0)) << "the buffer stays";
  EXPECT_EQ(U32(kCursor), 1u);
  Run(addr::DeferredSend_RunNext, {kPool});
  EXPECT_EQ(CallsTo(kOtherSender).size(), 1u);
  EXPECT_EQ(U32(kCursor), 2u);
}

TEST_F(DeferredSendTest, AFailedSendKeepsItsEntryAndTheCursor) {
  PutU32(kCursor, 3);
  Queue(0, kSender, 0x40130000u, 6);  // entry 0: found after wrapping from the cursor
  answer_ = 0;
  Run(addr::DeferredSend_RunNext, {kPool});
  EXPECT_EQ(CallsTo(kSender).size(), 1u);
  EXPECT_EQ(U8(EntryAt(0)), 1u);
  EXPECT_EQ(U32(kCursor), 3u);
  answer_ = 1;
  Run(addr::DeferredSend_RunNext, {kPool});
  EXPECT_EQ(U8(EntryAt(0)), 0u);
  EXPECT_EQ(U32(kCursor), 1u);
}

TEST_F(DeferredSendTest, AnEmptyPoolResetsTheCursor) {
  for (const uint32_t cursor : {2u, 0u, 9u}) {
    PutU32(kCursor, cursor);
    Run(addr::DeferredSend_RunNext, {kPool});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(U32(kCursor), 0u) << cursor;
  }
  PutU32(kPool + 4, 0);  // no entries at all
  PutU32(kCursor, 1);
  Run(addr::DeferredSend_RunNext, {kPool});
  EXPECT_EQ(U32(kCursor), 0u);
}

}  // namespace
