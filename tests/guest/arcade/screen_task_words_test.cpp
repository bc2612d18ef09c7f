// The task-word dispatchers and the empty entry points.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;

// Checks how the task routines turn the request word of the current task into a call. The fixture
// points the current-task word at one record; tests store a request word at offset 0x18, run a
// routine and inspect the recorded call and the registers. The empty routines are run between two
// snapshots instead.
class TaskWordsTest : public ScreenTest {
 protected:
  static constexpr uint32_t kRecord = 0x40140000u, kCurrentTask = 0x83A2DA2Cu;
  void SetUp() override {
    ScreenTest::SetUp();
    PutU32(kCurrentTask, kRecord);
  }
};

TEST_F(TaskWordsTest, DispatchersCallTheTableEntryForTheRequestWord) {
  // Two synthetic targets, named by routines the tests stub.
  const uint32_t first = addr::Task_EndCurrent, second = addr::Arcade_NoOpD;
  struct Case {
    uint32_t routine, table;
    uint16_t word;
    uint32_t high_d0_after;
  };
  const Case cases[] = {
      {addr::Task_DispatchWordA, 0x83A2ACF8u, 4, 0},
      {addr::Task_DispatchWordA, 0x83A2ACF8u, 0xFFFE, 0},  // a negative word reads before the table
      {addr::Task_DispatchWordB, 0x83A2AD4Cu, 4, 0xABCD},  // the high half of D0 is kept
      {addr::Task_DispatchWordB, 0x83A2AD4Cu, 0xFFFE, 0xABCD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " " << c.word);
    ClearCalls();
    Stub(first);
    Stub(second);
    // The word is signed and doubled to reach a 4-byte table entry: 4 leads to table + 8, and
    // 0xFFFE, which is -2, to table - 4.
    PutU32(c.table + 8, first);
    PutU32(c.table - 4, second);
    PutU16(kRecord + 0x18, c.word);
    arc().SetDL(0, 0xABCD1234);
    Run(c.routine);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, int16_t(c.word) > 0 ? first : second);
    EXPECT_EQ(Calls()[0].a[6], kRecord);
    EXPECT_EQ(Calls()[0].d[0], (c.high_d0_after << 16) | c.word);
    EXPECT_EQ(U32(kRecord), 0u);  // the dispatcher itself does not end the task
  }
}

TEST_F(TaskWordsTest, RunEmptyByWordEndsItsTaskWhateverTheWord) {
  Stub(addr::Task_EndCurrent);
  // Zero, a large positive and a negative word all end the task, so the word picks no table entry
  // here.
  for (uint16_t word : {uint16_t(0), uint16_t(0x7FFE), uint16_t(0xFFFF)}) {
    ClearCalls();
    PutU16(kRecord + 0x18, word);
    Run(addr::Task_RunEmptyByWord);
    ASSERT_EQ(CallsTo(addr::Task_EndCurrent).size(), 1u);
    EXPECT_EQ(arc().A(6), kRecord);
    EXPECT_EQ(arc().DW(0), word);
  }
}

TEST_F(TaskWordsTest, EmptyRoutinesChangeNothing) {
  for (uint32_t routine : {addr::Arcade_NoOp, addr::Arcade_NoOpB, addr::Arcade_NoOpC, addr::Arcade_NoOpD}) {
    SCOPED_TRACE(routine);
    for (int n = 0; n < 8; ++n) {
      // Distinct values in D0 to D7 and A0 to A7 make a swapped or cleared register show up.
      arc().SetDL(n, 0x11111111u * uint32_t(n + 1));
      arc().SetA(n, 0x40000000u + uint32_t(n));
    }
    const auto before = Snapshot();
    Run(routine);
    // With no range exempt, register changes count as failures too, unlike in the other tests.
    const auto changes = before.ChangesOutside({});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
