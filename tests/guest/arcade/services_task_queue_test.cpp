// The task request ring, the waiting task requests, and the task records with their continuations.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "guest/arcade/services/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Tests the ring at +0x100 of work RAM: 64 slots of four bytes, each with a request word and a
// second word, a write index at +0x1E and a read index at +0x20. Both indices count bytes, not
// slots.
class TaskQueueTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_services);
    // With this stubbed, routines that end by waiting on +0x667 return at once and leave the byte
    // as they set it.
    Stub(addr::Arcade_WaitWhileFlag667);
  }
  void Push(uint16_t request, uint16_t second) {
    arc().SetDW(0, request);
    arc().SetDW(1, second);
    Run(addr::TaskQueue_Push);
  }
};

// Empty slots hold 0xFFFFFFFF, not 0, since request 0 with parameter 0 would be a valid pair.
TEST_F(TaskQueueTest, ResetEmptiesTheWholeRing) {
  PutBytes(kRam + 0x100, std::vector<uint8_t>(0x100, 0x12));
  SetW(0x1E, 0x40);
  SetW(0x20, 0x24);
  const auto before = Snapshot();
  Run(addr::TaskQueue_Reset);
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(U32(kRam + 0x100 + 4 * i), 0xFFFFFFFFu) << i;
  EXPECT_EQ(W(0x1E), 0);
  EXPECT_EQ(W(0x20), 0);
  // The registers must also end as the fill loop leaves them: the address just past the last slot
  // and the count word at -1.
  EXPECT_EQ(arc().A(0), kRam + 0x200);
  EXPECT_EQ(arc().DL(1), 0xFFFFFFFFu);
  EXPECT_EQ(arc().DW(0), 0xFFFF);
  const auto changes = before.ChangesOutside({{kRam + 0x1E, 4}, {kRam + 0x100, 0x100}, Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The pair becomes one 32-bit word with the request in the high half. The index moves on by 4, and
// from 252, the last slot at +0x1FC, it goes to 256 and wraps to 0.
TEST_F(TaskQueueTest, PushStoresThePairAndWraps) {
  Run(addr::TaskQueue_Reset);
  Push(0x0C1C, 2);
  EXPECT_EQ(U32(kRam + 0x100), 0x0C1C0002u);
  EXPECT_EQ(W(0x1E), 4);
  EXPECT_EQ(arc().A(4), kRam + 0x100);
  EXPECT_EQ(arc().DW(2), 4);
  SetW(0x1E, 252);
  Push(0x0036, 3);
  EXPECT_EQ(U32(kRam + 0x1FC), 0x00360003u);
  EXPECT_EQ(W(0x1E), 0);
}

// Push does not check for a full ring. After 65 pushes the index is 260 - 256 = 4, and slot 0
// holds push number 64, stored as 0x0040 and 0x0140, in place of push 0. Slot 1 still has push 1.
TEST_F(TaskQueueTest, SixtyFivePushesOverwriteTheOldest) {
  Run(addr::TaskQueue_Reset);
  for (uint16_t i = 0; i < 65; ++i) Push(i, 0x100 + i);
  EXPECT_EQ(W(0x1E), 4);
  EXPECT_EQ(U32(kRam + 0x100), 0x00400140u);
  EXPECT_EQ(U32(kRam + 0x104), 0x00010101u);
}

// The indices tried are past the end or not a multiple of 4. Which slot is hit is left open; the
// rule is that a push changes nothing but the ring, its index and the registers.
TEST_F(TaskQueueTest, AWriteIndexOutsideTheRingStaysInIt) {
  Run(addr::TaskQueue_Reset);
  for (const uint16_t index : {0xFFFEu, 0x0101u, 0x8000u}) {
    SetW(0x1E, index);
    const auto before = Snapshot();
    Push(0x1111, 0x2222);
    const auto changes = before.ChangesOutside({{kRam + 0x100, 0x100}, {kRam + 0x1E, 2}, Registers()});
    EXPECT_TRUE(changes.empty()) << std::hex << index << DescribeChanges(changes);
  }
}

// Each routine queues its request with parameter 3 and then runs the frame pump until its signal
// comes. The stubbed pump gives the signal on the first or third pass, so the loop must neither
// stop early nor run once more.
TEST_F(TaskQueueTest, WaitingRequestsPumpUntilTheirSignal) {
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t request;
    bool done_word;  // +0x680 set signals the end; otherwise +0x667 cleared
  } cases[] = {
      {"until done", addr::Arcade_RunTaskUntilDone, 0x0C1C, false},
      {"until signalled", addr::Arcade_RunTask0036UntilSignalled, 0x0036, true},
  };
  for (const auto& c : cases) {
    for (const int passes : {1, 3}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << passes);
      ClearCalls();
      Run(addr::TaskQueue_Reset);
      int pumped = 0;
      std::vector<uint16_t> pump_d0;
      // The pump is stubbed anew in each round because it refers to that round's local counters;
      // the earlier stub would point at variables that no longer exist.
      Stub(addr::Arcade_RunFramePump, [&, passes](vela::PPCContext&, uint8_t*) {
        pump_d0.push_back(arc().DW(0));
        if (++pumped == passes) {
          if (c.done_word) SetW(0x680, 1); else SetB(0x667, 0);
        }
      });
      // Both signals start out looking finished: +0x680 is non-zero and +0x667 is 0. The routine
      // must reset its own signal before waiting, or the loop would end without the wanted passes.
      SetW(0x680, 5);
      SetB(0x667, 0);
      Run(c.routine);
      EXPECT_EQ(pumped, passes);
      EXPECT_EQ(pump_d0, std::vector<uint16_t>(size_t(passes), 1));
      EXPECT_EQ(U32(kRam + 0x100), uint32_t(c.request) << 16 | 3);
    }
  }
}

// The busy byte must already be 1 when the first pump runs, since the wait ends once it is 0.
TEST_F(TaskQueueTest, TheRequestBeforeTheWait) {
  uint8_t busy_at_pump = 0;
  Stub(addr::Arcade_RunFramePump, [&](vela::PPCContext&, uint8_t*) {
    busy_at_pump = B(0x667);
    SetB(0x667, 0);
  });
  Run(addr::TaskQueue_Reset);
  Run(addr::Arcade_RunTaskUntilDone);
  EXPECT_EQ(busy_at_pump, 1);
  ClearCalls();
  Run(addr::Arcade_RunTask0C00UntilDone);
  // The first request left the write index at 4, so this one lands in the second slot.
  EXPECT_EQ(U32(kRam + 0x104), 0x0C000003u);
  // The wait is a stub that does nothing, so the byte is still set when the routine returns.
  EXPECT_EQ(B(0x667), 1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_WaitWhileFlag667}));
}

// The pump never signals here, so the routine must return by its own limit of 216000 passes, which
// would be an hour at 60 passes a second.
TEST_F(TaskQueueTest, AWaitThatNeverEndsGivesUp) {
  int pumped = 0;
  Stub(addr::Arcade_RunFramePump, [&](vela::PPCContext&, uint8_t*) { ++pumped; });
  Run(addr::TaskQueue_Reset);
  Run(addr::Arcade_RunTask0036UntilSignalled);
  EXPECT_EQ(pumped, 60 * 60 * 60);
}

// kCurrent holds the address of the current record, and kModeHandler the routine that starting a
// record or setting a continuation installs.
constexpr uint32_t kRecords = 0x83C13D78u, kCurrent = 0x83A2DA2Cu, kModeHandler = 0x83C1A820u;
constexpr uint32_t kRoutine = 0x82610000u;

// Tests the table of sixteen 40-byte records. In a record, +0 is the active word, +12 the routine,
// and +24 and +26 the two parameters.
class TaskRecordTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::DelayTimerA_Start, addr::Fight_RunSideRoutines, kRoutine});
  }
  static uint32_t Record(uint32_t n) { return kRecords + 40 * n; }
  void Start(int32_t n, uint32_t routine) {
    // The number is sign-extended to the full register, so -1 arrives as a negative 64-bit value.
    ctx().r3.u64 = uint64_t(int64_t(n));
    ctx().r4.u64 = routine;
    Run(addr::Task_StartRecord);
  }
};

TEST_F(TaskRecordTest, ResetBuildsTheTable) {
  // The filler shows which fields the reset leaves alone: +12 in each record, and +20 in records 8
  // to 15.
  PutBytes(kRecords, std::vector<uint8_t>(16 * 40, 0x33));
  Run(addr::Task_ResetTable);
  const uint32_t tops[8] = {0x83C19BF4u, 0x83C15BF4u, 0x83C157F4u, 0x83C153F4u,
                            0x83C14FF4u, 0x83C14BF4u, 0x83C147F4u, 0x83C143F4u};
  for (uint32_t n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U32(Record(n)), 0u);
    EXPECT_EQ(U32(Record(n) + 4), 0u);
    EXPECT_EQ(U32(Record(n) + 20), n < 8 ? tops[n] : 0x33333333u);
    EXPECT_EQ(U32(Record(n) + 12), 0x33333333u);
  }
  // The list of twelve slots names records 4 to 15; records 0 to 3 are not in it.
  for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(U32(0x83C13D44u + 4 * k), Record(4 + k));
  EXPECT_EQ(U32(0x83C13D40u), 0u);
  EXPECT_EQ(U32(0x83C13D3Cu), 12u);
}

// The parameters come from D1 and D2. The routine is installed as the mode handler but not called,
// hence the empty call list.
TEST_F(TaskRecordTest, StartAFreeRecordAndInstallItsRoutine) {
  arc().SetDW(1, 0x1111);
  arc().SetDW(2, 0x2222);
  Start(2, kRoutine);
  EXPECT_EQ(U32(Record(2)), 1u);
  EXPECT_EQ(U32(Record(2) + 12), kRoutine);
  EXPECT_EQ(U16(Record(2) + 24), 0x1111);
  EXPECT_EQ(U16(Record(2) + 26), 0x2222);
  EXPECT_EQ(U32(kCurrent), Record(2));
  EXPECT_EQ(U32(kModeHandler), kRoutine);
  EXPECT_TRUE(Calls().empty());
}

// An active record keeps its routine and parameters, yet it still becomes the current one and the
// new routine still goes to the mode handler. Record and handler then name different routines.
TEST_F(TaskRecordTest, StartAnActiveRecordKeepsItsFields) {
  PutU32(Record(1), 1);
  PutU32(Record(1) + 12, 0x82620000u);
  PutU32(Record(1) + 24, 0x44445555u);
  Start(1, kRoutine);
  EXPECT_EQ(U32(Record(1) + 12), 0x82620000u);
  EXPECT_EQ(U32(Record(1) + 24), 0x44445555u);
  EXPECT_EQ(U32(kCurrent), Record(1));
  EXPECT_EQ(U32(kModeHandler), kRoutine);
}

// These two routines are called directly, and the mode handler must keep its earlier value.
TEST_F(TaskRecordTest, TwoRoutinesRunAtOnce) {
  for (const uint32_t routine : {addr::DelayTimerA_Start, addr::Fight_RunSideRoutines}) {
    ClearCalls();
    // The pass before left record 0 active, so it is freed to give both routines the same start.
    PutU32(Record(0), 0);
    PutU32(kModeHandler, 0x82630000u);
    Start(0, routine);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{routine});
    EXPECT_EQ(U32(kModeHandler), 0x82630000u);
  }
}

// The number is not range-checked. Record -1 begins 40 bytes before the table, at 0x83C13D50,
// which falls inside the list of record slots; record 16 begins 640 bytes after the table's start.
TEST_F(TaskRecordTest, RecordNumbersOutsideTheTableNameTheMemoryTheirIndexGives) {
  // Record 16 lies past the sixteen, -1 before them: the start fills it and names it current, as the game does.
  for (const int32_t n : {-1, 16}) {
    SCOPED_TRACE(n);
    // The unsigned product wraps in 32 bits, so -1 gives the table address minus 40.
    const uint32_t record = Record(uint32_t(n));
    PutU32(record, 0);
    Start(n, kRoutine);
    EXPECT_EQ(U32(record), 1u);
    EXPECT_EQ(U32(record + 12), kRoutine);
    EXPECT_EQ(U32(kCurrent), record);
    PutU32(record, 0);
  }
}

// Cancelling clears the active word and leaves the routine in place. It has no effect on the
// current record, so a task cannot cancel itself this way.
TEST_F(TaskRecordTest, Cancel) {
  PutU32(Record(5), 1);
  PutU32(Record(5) + 12, kRoutine);
  PutU32(Record(6), 1);
  PutU32(kCurrent, Record(6));
  ctx().r3.u64 = 5;
  Run(addr::Task_CancelRecord);
  EXPECT_EQ(U32(Record(5)), 0u);
  EXPECT_EQ(U32(Record(5) + 12), kRoutine);
  ctx().r3.u64 = 6;
  Run(addr::Task_CancelRecord);
  EXPECT_EQ(U32(Record(6)), 1u);  // the current record stays
}

// No record number is passed: the continuation goes to the record named by kCurrent, marks it
// active and becomes the mode handler too.
TEST_F(TaskRecordTest, ContinuationActsOnTheCurrentRecord) {
  PutU32(kCurrent, Record(3));
  ctx().r3.u64 = kRoutine;
  Run(addr::Task_SetContinuation);
  EXPECT_EQ(U32(Record(3)), 1u);
  EXPECT_EQ(U32(Record(3) + 12), kRoutine);
  EXPECT_EQ(U32(kModeHandler), kRoutine);
}

}  // namespace
