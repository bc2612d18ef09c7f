// The per-frame send step: folding the statistics, the credits and the snapshot, and the round-robin sharing
// of the budgets among a table's active slots.
#include "guest/console/crt_math/routines.h"
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Runs the send step against guest memory with the lap timer and the senders stubbed, then checks
// the transport's words and the recorded calls. The fixture prepares a started transport with one
// table, and each Update hands it dt_ seconds. Counters from word 52 on are folded into per-second
// figures and running totals, and the credit earned over the lap becomes the table's budget. The
// last test calls the table's own scheduler directly to see how that budget is split between
// slots.
constexpr uint32_t kTable = 0x40100000u, kSlots = 5068, kSlotSize = 2532;
constexpr uint32_t Slot(uint32_t i) { return kTable + kSlots + kSlotSize * i; }
constexpr uint32_t kModeWord = 0x83A4E9A8u, kRoundRobin = 0x847D240Cu, kLocalCounter = 0x40003800u;

class ScheduleTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    InstallTable(guest::routine_lists::console_crt_math);
    Install(addr::NetContext_Update, guest::NetContext_Update);
    PutTransport(2);
    PutU32(kTransport + nt::tr::kByteRate, 3072);
    PutU32(kTransport + nt::tr::kPacketRate, 12);
    PutU32(kTransport + nt::tr::kTableCount, 1);
    PutU32(kTransport + nt::tr::kTables, kTable);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AD8u, 1.0f);
    PutDouble(0x82000C18u, 1.0);
    // Reads dt_ at call time, so a test can change the lap between two updates without a new stub.
    Stub(addr::Timer_LapSeconds, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = dt_; });
  }
  void Update(uint32_t mode) { Call(addr::NetContext_Update, {kTransport, mode}); }
  double dt_ = 0.5;
};

TEST_F(ScheduleTest, ModeZeroOnlyClearsTheCurrentCounters) {
  PutU32(kTransport + 52, 3);
  PutU32(kModeWord, 9);
  Update(0);
  EXPECT_EQ(U32(kTransport + 52), 0u);
  EXPECT_EQ(U32(kTransport + 80), 0u);
  EXPECT_EQ(U32(kModeWord), 0u);
  EXPECT_TRUE(CallsTo(addr::Timer_LapSeconds).empty());
  Update(3);
  EXPECT_TRUE(CallsTo(addr::Timer_LapSeconds).empty());
}

// Word 28 of the table is left unset, so the sender is not reached and no credit builds up over
// the half second. The lap is under a second, so the folded figures are still standing at word 80.
TEST_F(ScheduleTest, WithoutActiveSlotsNothingIsCreditedButTheCountersFold) {
  PutU32(kTransport + 52, 2);
  PutU32(kTransport + 56, 100);
  PutU32(kTransport + 72, 1);
  Stub(addr::NetConnPool_Update);
  Update(1);
  EXPECT_TRUE(CallsTo(addr::NetConnPool_Update).empty());
  EXPECT_EQ(U32(kTransport + nt::tr::kByteCredit), 0u);
  EXPECT_EQ(U32(kTransport + 80), 2u);
  EXPECT_EQ(U32(kTransport + 92), 2u);
  EXPECT_EQ(U32(kTransport + 100), 100u);
  EXPECT_EQ(U32(kTransport + 132), 1u);
  EXPECT_EQ(U32(kTransport + 52), 0u);
  EXPECT_EQ(Float(kTransport + nt::tr::kInterval), 0.5f);
  EXPECT_EQ(U32(kModeWord), 1u);
}

TEST_F(ScheduleTest, CreditsRefillAndTheFirstTableSendsWithinThem) {
  PutU32(kTable + 28, 1);
  // The sender reports in two ways: packets through the pointer in r7, bytes as its result. Both
  // are taken off the credit: 1536 - 100 = 1436 and 6 - 2 = 4.
  Stub(addr::NetConnPool_Update, [this](vela::PPCContext& c, uint8_t*) {
    PutU32(c.r7.u32, 2);
    c.r3.u64 = 100;
  });
  Update(2);
  const auto calls = CallsTo(addr::NetConnPool_Update);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), kTable);
  EXPECT_EQ(calls[0].r5(), 1536u);  // 3,072 a second for half a second
  EXPECT_EQ(calls[0].r6(), 6u);     // 12 a second
  EXPECT_EQ(calls[0].f[0], 0.5);
  EXPECT_EQ(U32(kTransport + nt::tr::kByteCredit), 1436u);
  EXPECT_EQ(Float(kTransport + nt::tr::kPacketCredit), 4.0f);
  // Credit never grows past a second's worth.
  dt_ = 5.0;
  // Uncapped, the byte credit would be 1436 + 5 * 3072 = 16796 and the packet credit 4 + 60 = 64.
  Update(2);
  EXPECT_EQ(CallsTo(addr::NetConnPool_Update)[1].r5(), 3072u);
  EXPECT_EQ(CallsTo(addr::NetConnPool_Update)[1].r6(), 12u);
}

TEST_F(ScheduleTest, ASnapshotOnceASecond) {
  PutU32(kTransport + 52, 4);
  PutU32(kTransport + 60, 400);
  PutU32(kTransport + 124, 2);
  PutU32(kTransport + 128, 3);
  // The lap passes one second, so the snapshot is taken and the 0.25 left over is carried on. The
  // count of 4 is copied as it is, not divided by 1.25.
  dt_ = 1.25;
  Update(1);
  EXPECT_EQ(U32(kTransport + 44), 4u);    // datagrams sent this second
  EXPECT_EQ(U32(kTransport + 28), 400u);  // wire bytes
  EXPECT_EQ(Float(kTransport + 16), 1.5f);
  EXPECT_EQ(Float(kTransport + nt::tr::kRateTime), 0.25f);
  EXPECT_EQ(U32(kTransport + 80), 0u);  // the per-second figures start again
  EXPECT_EQ(U32(kTransport + 92), 4u);  // the totals do not
}

TEST_F(ScheduleTest, TheSlotsShareTheBudgetInTurn) {
  PutU32(kTable + 36, 4);
  PutU32(kTable + 28, 2);
  for (const uint32_t i : {1u, 3u}) {
    PutU32(Slot(i) + 2512, 5);
    PutU32(Slot(i) + 2524, i);
  }
  PutFloat(0x82000AD8u, 1.0f);
  std::vector<uint32_t> order;
  Stub(addr::NetPoolSlot_Update, [&](vela::PPCContext& c, uint8_t*) {
    order.push_back(c.r3.u32);
    EXPECT_EQ(c.r5.u32, order.size() == 1 ? 500u : 450u);  // half of what is left
    c.r3.u64 = 100;
  });
  // The walk starts at slot 2 and wraps, so slot 3 comes before slot 1. The first gets 1000 / 2 =
  // 500 and uses 100; the second gets 900 / 2 = 450.
  PutU32(kRoundRobin, 2);
  PutU32(kLocalCounter, 0);
  EXPECT_EQ(Call(addr::NetConnPool_SendScheduled, {kTable, 0, 1000, 4, kLocalCounter}), 200u);
  EXPECT_EQ(order, (std::vector<uint32_t>{Slot(3), Slot(1)}));
  EXPECT_EQ(U32(kLocalCounter), 2u);
  EXPECT_EQ(U32(kRoundRobin), 3u);
  // A slot that fails while budget is left withholds it from the later slots.
  order.clear();
  Stub(addr::NetPoolSlot_Update, [&](vela::PPCContext& c, uint8_t*) {
    // Here order collects the budgets offered, not the slot addresses.
    order.push_back(c.r5.u32);
    c.r3.u64 = uint64_t(-7);
  });
  EXPECT_EQ(Call(addr::NetConnPool_SendScheduled, {kTable, 0, 1000, 4, kLocalCounter}), 0u);
  EXPECT_EQ(order, (std::vector<uint32_t>{500, 0}));
  EXPECT_EQ(U32(kRoundRobin), 3u);  // nothing was sent: the start stays
}

}  // namespace
