// Task requests started at once and the reader of the task-request ring, each decoding its request into
// a routine of the task table and a task record's two parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/arcade/services/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks how a request word is decoded. Its high byte is a byte offset into the table of 4-byte
// routine addresses and its low byte becomes the first parameter: 0x0C1C gives 0x0C / 4 = entry 3
// with 0x1C. Real starts run, but the five routines they lead to are stubs.
class TaskRequestTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kCount = 0x83C13D3Cu, kRingIndex = 0x83C13D40u, kRingSlots = 0x83C13D44u;
  static constexpr uint32_t kRecord = 0x83C13E18u, kCurrent = 0x83A2DA2Cu, kTable = 0x83A35DB8u;
  // Listed routines standing in for the task routines of table entries 0 to 3 and 8.
  const std::vector<uint32_t> routines{addr::Arcade_WaitWhileFlag667, addr::SoundCmd_Send2, addr::Grid_UpdateCells,
                                       addr::Grid_UpdateCellsB, addr::ScreenEffect_Start};

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_services);
    InstallTable(guest::routine_lists::arcade_fight);
    for (uint32_t r : routines) Stub(r);
    for (uint32_t entry = 0; entry < 4; ++entry) PutU32(kTable + 4 * entry, routines[entry]);
    PutU32(kTable + 4 * 8, routines[4]);
    // A count of 12 makes the task system ready; with 0 here, requests are ignored.
    PutU32(kCount, 12);
    // The slots name twelve records in a row, 40 bytes apart.
    for (uint32_t k = 0; k < 12; ++k) PutU32(kRingSlots + 4 * k, kRecord + 40 * k);
    Run(addr::TaskQueue_Reset);
  }
  void Push(uint16_t request, uint16_t parameter) {
    arc().SetDW(0, request);
    arc().SetDW(1, parameter);
    Run(addr::TaskQueue_Push);
  }
  // Returns the calls to the five table routines in call order, leaving out calls to other stubs,
  // so a test can compare both which tasks started and how many.
  std::vector<uint32_t> Started() const {
    std::vector<uint32_t> out;
    for (const auto& call : Calls())
      for (uint32_t r : routines)
        if (call.target == r) out.push_back(r);
    return out;
  }
};

// Request 0x2002 gives 0x20 / 4 = entry 8, which is the fifth routine in the list, and so shows
// that the table is indexed beyond its first entries. Parameter 0x808B has its top bit set and
// must be stored unchanged.
TEST_F(TaskRequestTest, ARequestStartsTheRoutineOfItsEntryAtOnce) {
  const struct {
    uint16_t request, parameter;
    uint32_t routine;
    uint16_t first;
  } cases[] = {
      {0x0C1C, 0x0002, 3, 0x1C}, {0x0002, 0x0001, 0, 0x02}, {0x0036, 0x0003, 0, 0x36}, {0x2002, 0x0000, 4, 0x02},
      {0x0400, 0x808B, 1, 0x00},
  };
  for (const auto& c : cases) {
    arc().SetDL(0, 0x5A5A0000u | c.request);
    arc().SetDW(1, c.parameter);
    ClearCalls();
    Run(addr::Task_Request);
    ASSERT_EQ(Started(), std::vector<uint32_t>{routines[c.routine]}) << std::hex << c.request;
    const uint32_t record = U32(kCurrent);
    EXPECT_EQ(U32(record + 12), routines[c.routine]);
    EXPECT_EQ(U16(record + 24), c.first);
    EXPECT_EQ(U16(record + 26), c.parameter);
    // The low word of D0 is replaced by the first parameter while its high half stays, so
    // 0x5A5A0C1C becomes 0x5A5A001C.
    EXPECT_EQ(arc().DL(0), 0x5A5A0000u | c.first);
    EXPECT_EQ(arc().DW(2), c.request >> 8);
    EXPECT_EQ(arc().A(0), routines[c.routine]);
  }
}

TEST_F(TaskRequestTest, NothingStartsBeforeTheTaskSystemIsReady) {
  PutU32(kCount, 0);
  arc().SetDL(0, 0x11110C1Cu);
  arc().SetDL(2, 0x22222222u);
  arc().SetA(0, 0x33333333u);
  // Queued before the snapshot, so the reader has a request waiting and the push's own writes are
  // not counted as changes. The request must stay in the ring, and the registers must keep their
  // values too.
  Push(0x0C1C, 2);
  const auto before = Snapshot();
  Run(addr::Task_Request);
  Run(addr::TaskQueue_StartNext);
  EXPECT_TRUE(Started().empty());
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// One run takes one request even when more are waiting. The slot it used goes back to 0xFFFFFFFF
// and the read index moves on by 4.
TEST_F(TaskRequestTest, TheRingStartsOneRequestPerRunOldestFirst) {
  Push(0x0C1C, 2);
  Push(0x0002, 1);
  Push(0x2002, 3);
  for (uint32_t run = 0; run < 3; ++run) {
    ClearCalls();
    Run(addr::TaskQueue_StartNext);
    EXPECT_EQ(Started().size(), 1u) << run;
    EXPECT_EQ(U32(kRam + 0x100 + 4 * run), 0xFFFFFFFFu) << run;
    EXPECT_EQ(W(0x20), 4 * (run + 1));
  }
  // The current record is the one started last, from request 0x2002 with parameter 3.
  EXPECT_EQ(U16(U32(kCurrent) + 24), 0x02);
  EXPECT_EQ(U16(U32(kCurrent) + 26), 3);
  EXPECT_EQ(arc().DW(0), 0x02);
  EXPECT_EQ(arc().DW(1), 3);
  // The ring is empty now: a further run changes nothing.
  ClearCalls();
  const auto before = Snapshot();
  Run(addr::TaskQueue_StartNext);
  EXPECT_TRUE(Started().empty());
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Both indices start at the last slot, 252, so the reader finds the pushed request there and its
// index goes to 0 rather than 256.
TEST_F(TaskRequestTest, TheReadIndexWrapsAfterTheLastSlot) {
  SetW(0x1E, 252);
  SetW(0x20, 252);
  Push(0x0C1C, 7);
  Run(addr::TaskQueue_StartNext);
  EXPECT_EQ(Started(), std::vector<uint32_t>{routines[3]});
  EXPECT_EQ(W(0x20), 0);
  EXPECT_EQ(U32(kRam + 0x1FC), 0xFFFFFFFFu);
}

TEST_F(TaskRequestTest, AFullRingLosesItsOldestRequest) {
  // The first 64 requests have a high byte of 0 and lead to entry 0; the last one alone leads to
  // entry 3. It overwrites slot 0, where the read index still points, so it starts before the
  // older ones. Request 0 is lost and the next run finds parameter 1.
  for (uint16_t i = 0; i < 65; ++i) Push(uint16_t(i == 64 ? 0x0C00 : 0x0000 | (i & 0xFF)), i);
  ClearCalls();
  Run(addr::TaskQueue_StartNext);
  EXPECT_EQ(Started(), std::vector<uint32_t>{routines[3]});  // the 65th, over the oldest
  EXPECT_EQ(U16(U32(kCurrent) + 26), 64);
  ClearCalls();
  Run(addr::TaskQueue_StartNext);
  EXPECT_EQ(U16(U32(kCurrent) + 26), 1);
}

// A task may look at the ring while it runs, so the slot must be emptied and the index advanced
// before the routine is called.
TEST_F(TaskRequestTest, ATaskSeesItsOwnRequestGone) {
  Push(0x0C1C, 2);
  uint32_t slot_seen = 0;
  uint16_t index_seen = 0;
  // The values are taken inside the task, because after the run they would look the same whichever
  // order was used.
  Stub(routines[3], [&](vela::PPCContext&, uint8_t* b) {
    slot_seen = vela::Load32(b, kRam + 0x100);
    index_seen = vela::Load16(b, kRam + 0x20);
  });
  Run(addr::TaskQueue_StartNext);
  EXPECT_EQ(slot_seen, 0xFFFFFFFFu);
  EXPECT_EQ(index_seen, 4);
}

}  // namespace
