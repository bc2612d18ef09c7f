// The match start from the mode menu: the reset of the title words and the side fields, the sides that
// confirmed, the per-side slot in game mode 0 and the hand-over of task slot 0 to the fight control.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;

// Runs the match start from the mode menu and checks the work RAM it leaves and the order of its
// calls. The two side records, at 0x700 and 0xB00, are reset, and a side whose bit is set in byte
// 0x3A2 then gets its entry state on top. Task handling and round preparation are stubbed, so the
// changes found in memory are the start's own. The two entry-state routines are also run alone to
// show that each touches one side.
constexpr uint32_t kGameMode = 0x83CA294Fu, kDimLevel = 0x83C132D0u, kCurrentTask = 0x83A2DA2Cu;

class MenuMatchStartTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine, addr::Match_PrepareRound,
             addr::Arcade_RunTask0C00UntilDone, addr::Arcade_StartTaskInSlot, addr::Task_SetContinuation});
    // Every field the start writes holds something first.
    for (uint32_t o = 0; o < 0x18; o += 2) SetW(o, 0x5555);
    for (uint32_t o : {0x3A9u, 0x3ABu, 0x3C9u, 0x3AAu, 0x398u, 0x397u, 0x39Cu, 0x3A3u}) SetB(o, 0x55);
    // The fill covers 0x380 to 0x3C7, the same 0x48 bytes that the snapshot check allows to
    // change.
    for (uint32_t p : {0x700u, 0xB00u})
      for (uint32_t o = 0x380; o < 0x3C8; ++o) SetB(p + o, 0x55);
  }
};

TEST_F(MenuMatchStartTest, ResetsTheTitleAndSideFieldsAndHandsSlotZeroToTheFight) {
  // With no side confirmed the records show their plain reset state, and mode 1 keeps the per-side
  // slot out of the call list expected below.
  SetB(0x3A2, 0);
  PutU8(kGameMode, 1);
  PutU8(0x83CA6C3Eu, 1);
  const auto before = Snapshot();
  Run(addr::ModeMenu_StartMatch);
  EXPECT_EQ(U8(0x83CA2972u), 1);
  for (uint32_t o = 0; o < 0x18; o += 2) EXPECT_EQ(W(o), 0) << o;
  for (uint32_t o : {0x3A9u, 0x3ABu, 0x3C9u, 0x3AAu, 0x398u, 0x397u, 0x39Cu}) EXPECT_EQ(B(o), 0) << o;
  EXPECT_EQ(B(0x3A3), 1);
  for (uint32_t p : {0x700u, 0xB00u}) {
    SCOPED_TRACE(p);
    for (uint32_t o : {0x380u, 0x382u, 0x383u, 0x3AEu, 0x3AFu, 0x3B1u, 0x3B6u, 0x3C1u, 0x3C4u, 0x3C5u, 0x39Du, 0x3A9u})
      EXPECT_EQ(B(p + o), 0) << std::hex << o;
    EXPECT_EQ(U32(kRam + p + 0x384), 0u);
    EXPECT_EQ(U32(kRam + p + 0x3BC), 0u);
    EXPECT_EQ(B(p + 0x3A3), 0xFF);
  }
  // Each record gets its own side number and, at 0x39E, the work RAM offset of the other side's
  // record.
  EXPECT_EQ(B(0x700 + 0x381), 0);
  EXPECT_EQ(B(0xB00 + 0x381), 1);
  EXPECT_EQ(W(0x700 + 0x39E), 0x0B00);
  EXPECT_EQ(W(0xB00 + 0x39E), 0x0700);
  EXPECT_EQ(U16(kDimLevel), 0x00FF);
  EXPECT_EQ(U32(kCurrentTask), 0x83C13D78u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine,
                                              addr::Match_PrepareRound, addr::Arcade_RunTask0C00UntilDone,
                                              addr::Task_SetContinuation}));
  EXPECT_EQ(CallsTo(addr::Task_SetContinuation)[0].r3(), addr::Fight_ControlLoop);
  const auto changes = before.ChangesOutside({{kRam, 0x18},
                                              {kRam + 0x397, 0x40},
                                              {kRam + 0x700 + 0x380, 0x48},
                                              {kRam + 0xB00 + 0x380, 0x48},
                                              {0x83CA2972u, 1},
                                              {kDimLevel, 2},
                                              {kCurrentTask, 4},
                                              Stack(),
                                              Registers()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(MenuMatchStartTest, PreparesTheSidesThatConfirmed) {
  // The passes follow each other without a refill, so the pass for 2 finds the first side still
  // prepared by the pass for 1 and proves that the reset clears it. Bit 0 stands for the record at
  // 0x700 and bit 1 for the one at 0xB00.
  for (uint8_t sides = 0; sides < 4; ++sides) {
    SCOPED_TRACE(int(sides));
    ClearCalls();
    SetB(0x3A2, sides);
    Run(addr::ModeMenu_StartMatch);
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t p = side == 0 ? 0x700 : 0xB00;
      const bool prepared = (sides >> side) & 1;
      EXPECT_EQ(B(p + 0x380), prepared ? 2 : 0);
      // The reset clears the whole long at 0x384, so a 4 in its first byte shows that the
      // preparation came after it.
      EXPECT_EQ(B(p + 0x384), prepared ? 4 : 0);
      EXPECT_EQ(B(p + 0x382), prepared ? 1 : 0);
    }
  }
}

TEST_F(MenuMatchStartTest, OnlyModeZeroStartsThePerSideSlot) {
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    ClearCalls();
    PutU8(kGameMode, mode);
    Run(addr::ModeMenu_StartMatch);
    const auto starts = CallsTo(addr::Arcade_StartTaskInSlot);
    ASSERT_EQ(starts.size(), mode == 0 ? 1u : 0u);
    if (mode == 0) {
      EXPECT_EQ(uint16_t(starts[0].d[0]), 2);
      EXPECT_EQ(starts[0].a[0], addr::Fight_RunSideRoutines);
    }
  }
}

TEST_F(MenuMatchStartTest, EntryStatesWriteOnlyTheirOwnPlayer) {
  struct Case {
    uint32_t routine, player;
  };
  for (const Case& c : {Case{addr::Side1_SetEntryState, 0x700}, Case{addr::Side2_SetEntryState, 0xB00}}) {
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(B(c.player + 0x380), 2);
    EXPECT_EQ(B(c.player + 0x384), 4);
    EXPECT_EQ(B(c.player + 0x382), 1);
    EXPECT_EQ(B(c.player + 0x385), 0x55);  // a byte, not the long
    // Five bytes reach from 0x380 to 0x384. Registers are not excused here, so the routine has to
    // leave those unchanged too.
    const auto changes = before.ChangesOutside({{kRam + c.player + 0x380, 5}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

}  // namespace
