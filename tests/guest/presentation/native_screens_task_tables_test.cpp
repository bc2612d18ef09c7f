// The native screens' dispatchers, the two generic state routines and the effect sprite starter.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/presentation/native_screens_fixture.h"

namespace {

using namespace native_screens_test;

class NativeScreensTaskTablesTest : public NativeScreensTest {};

// Each dispatcher calls the routine its byte picks from its table, with the task; a byte past the table's
// four slots calls nothing.
TEST_F(NativeScreensTaskTablesTest, EachDispatcherCallsTheRoutineOfItsSlot) {
  // The state dispatchers read the byte at 0x04 and the kind dispatchers the byte at 0x60, so each
  // case names its field besides its table.
  const struct {
    uint32_t dispatcher, table, field;
  } cases[] = {{addr::FormTask_DispatchStateA, 0x83A22B48u, 0x04},   {addr::FormTask_DispatchStateB, 0x83A22B58u, 0x04},
               {addr::FormTask_DispatchKind, 0x83A22B78u, 0x60},     {addr::WindowTask_DispatchStateA, 0x83A246DCu, 0x04},
               {addr::WindowTask_DispatchStateB, 0x83A246ECu, 0x04}, {addr::WindowTask_DispatchKind, 0x83A246FCu, 0x60}};
  const uint32_t routines[] = {addr::NativeSvc_TestConfirm, addr::NativeSvc_Forward1F28, addr::NativeSvc_StepCursor,
                               addr::NativeSvc_ReadScratch};
  for (const uint32_t r : routines) Stub(r);
  const uint32_t task = Task(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dispatcher);
    PutTable(c.table, {routines[0], routines[1], routines[2], routines[3]});
    for (uint32_t i = 0; i < 6; ++i) {
      // Both bytes are cleared before one is set, so a dispatcher that read the wrong byte would
      // see 0: with i = 2 it would call routines[0] instead of routines[2].
      PutU8(task + 0x04, 0);
      PutU8(task + 0x60, 0);
      PutU8(task + c.field, uint8_t(i));
      ClearCalls();
      const auto before = Snapshot();
      Call(c.dispatcher, {task});
      if (i < 4) {
        ASSERT_EQ(Calls().size(), 1u) << "slot " << i;
        EXPECT_EQ(Calls()[0].target, routines[i]);
        EXPECT_EQ(Calls()[0].r3(), task);
      } else {
        EXPECT_TRUE(Calls().empty()) << "slot " << i;
      }
      // A dispatcher leaves the task itself as it was; changing the state is left to the routine
      // it calls, which is a stub here.
      EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
    }
  }
}

TEST_F(NativeScreensTaskTablesTest, TheGenericStateRoutines) {
  const uint32_t task = Task(3);
  PutU8(task + 0x04, 2);
  PutU8(task + 0x02, 1);
  const auto before = Snapshot();
  Call(addr::NativeTask_AdvanceHidden, {task});
  EXPECT_EQ(U8(task + 0x04), 3);
  EXPECT_EQ(U8(task + 0x02), 0);
  // The three bytes from 0x02 reach up to the state byte at 0x04, so the range takes in both
  // fields the routine writes.
  EXPECT_TRUE(before.ChangesOutside({kStack, {task + 0x02, 3}}).empty());
  StubFree();
  Call(addr::NativeTask_FreeSelf, {task});
  ASSERT_EQ(CallsTo(addr::NativeTask_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeTask_Free)[0].r3(), task);
}

TEST_F(NativeScreensTaskTablesTest, AnEffectTaskIsDrawnAndNeverChangesByItself) {
  Stub(addr::Stub_Args1);
  const uint32_t task = Call(addr::NativeObj_StartEffectTask, {0xABCD1234u});
  ASSERT_NE(task, 0u);
  EXPECT_EQ(U8(task + 0x02), 1);
  // Only the low half of the argument is kept: 0xABCD1234 is stored as the 16-bit 0x1234.
  EXPECT_EQ(U16(task + 0x1E), 0x1234);
  EXPECT_EQ(U32(task + 0x18), addr::Stub_Args1);
  EXPECT_EQ(dispatched_.at(0).list, 0u);
  EXPECT_EQ(dispatched_.at(0).mode, 0u);
  const auto before = Snapshot();
  RunFrames(3);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  // refused_ holds the numbers of the start requests to turn down, counted from 0. One request has
  // been made so far, so this refuses number 1, the next one.
  refused_ = {dispatched_.size()};
  EXPECT_EQ(Call(addr::NativeObj_StartEffectTask, {5}), 0u);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty()) << "no free record changes nothing";
}

}  // namespace
