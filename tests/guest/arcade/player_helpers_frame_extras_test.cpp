// A frame's extras record and its dispatch, the frame start from an offset list, and the frame step.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

class FrameExtrasTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2000, kList = 0x40010000u, kRecord = 0x40011000u;
  // Listed routines stand in for the twelve extras routines: table t, entry e.
  uint32_t Routine(uint32_t t, uint32_t e) const { return kRoutines[3 * t + e]; }
  static constexpr uint32_t kRoutines[12] = {
      addr::Player_AddSuperMeter,  addr::Arcade_TestGlobal496,   addr::CurObj_CheckLanding,
      addr::Player_SetSideFromInput, addr::Player_ReadAttackButton, addr::Player_TestNewPress,
      addr::Player_TestNewRelease,  addr::Player_ResetToState2,   addr::Opponent_ClearOnCatch,
      addr::Player_CheckHoldBreak,  addr::Opponent_TestState,     addr::Catch_Release};
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kObject);
    const uint32_t tables[4] = {0x83A356E8u, 0x83A356F4u, 0x83A35700u, 0x83A3570Cu};
    for (uint32_t t = 0; t < 4; ++t)
      for (uint32_t e = 0; e < 3; ++e) {
        PutU32(tables[t] + 4 * e, Routine(t, e));
        Stub(Routine(t, e));
      }
    PutU16(kList, 4);       // entry 0: the frame 4 bytes past the list
    PutU16(kList + 2, 0x20);  // entry 1: 0x20 past the list
    PutU16(kList - 2, 0xFFE0);  // entry -1: 0x20 before it
    for (const uint32_t frame : {kList + 4, kList + 0x20, kList - 0x20}) {
      PutU16(frame, 7);
      PutU16(frame + 2, uint16_t(frame));
      PutU32(frame + 4, kRecord);
    }
    PutU16(kRecord, 0x1111);
    PutU16(kRecord + 2, 0x2222);
  }
};

TEST_F(FrameExtrasTest, TheThirdWordAndTheObjectsBytesChooseTheRoutine) {
  const struct {
    uint16_t third;
    uint8_t chooser, system;
    uint32_t table, entry;
  } cases[] = {{1, 1, 0, 0, 0}, {1, 0, 2, 1, 1}, {0, 1, 4, 2, 2}, {0, 0, 0, 3, 0}, {0, 0, 4, 3, 2}};
  for (const auto& c : cases) {
    PutU16(kRecord + 4, c.third);
    PutU8(kObject + 0x10, c.chooser);
    PutU8(kObject + 0x25, c.system);
    arc().SetA(0, kList);
    arc().SetDB(0, 0);
    ClearCalls();
    Run(addr::CurObj_StartAnimationFromListEx);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, Routine(c.table, c.entry)) << c.third << " " << int(c.chooser) << " " << int(c.system);
    EXPECT_EQ(Calls()[0].d[3] & 0xFFFF, 0x1111u);
    EXPECT_EQ(Calls()[0].d[4] & 0xFFFF, 0x2222u);
    EXPECT_EQ(Calls()[0].a[1], kRecord + 6);
  }
}

TEST_F(FrameExtrasTest, TheListsOffsetsAreSignedAndRelativeToTheList) {
  const struct {
    uint8_t entry;
    uint32_t frame;
  } cases[] = {{0, kList + 4}, {1, kList + 0x20}, {0xFF, kList - 0x20}};
  for (const auto& c : cases) {
    arc().SetA(0, kList);
    arc().SetDB(0, c.entry);
    Run(addr::CurObj_StartAnimationFromListEx);
    EXPECT_EQ(U32(kObject + 0x1C), c.frame) << int(c.entry);
    EXPECT_EQ(U16(kObject + 0x18), 7);
    EXPECT_EQ(U16(kObject + 0x14), uint16_t(c.frame));
    EXPECT_EQ(arc().A(0), c.frame);
  }
}

TEST_F(FrameExtrasTest, TheFrameStepCountsDownAndFollowsTheSequence) {
  constexpr uint32_t kA = 0x40012000u, kB = kA + 8, kC = 0x40013000u;
  Stub(addr::CurObj_ApplyFrameExtras);
  // Frame A (2 frames) then B (1 frame, the last: it continues at C), and C (last, continues at A).
  PutU16(kA, 2);
  PutU16(kA + 2, 0x0001);
  PutU32(kA + 4, kRecord);
  PutU16(kB, 1);
  PutU16(kB + 2, 0x8002);
  PutU32(kB + 4, kRecord);
  PutU32(kB + 8, kC);
  PutU16(kC, 0);  // a duration of 0 lasts 65,536 steps
  PutU16(kC + 2, 0x8003);
  PutU32(kC + 4, kRecord);
  PutU32(kC + 8, kA);
  arc().SetA(0, kA);
  Run(addr::CurObj_StartFrameEx);
  const struct {
    uint32_t frame;
    uint16_t image, left;
  } steps[] = {{kA, 0x0001, 1}, {kB, 0x8002, 1}, {kC, 0x8003, 0}};
  for (const auto& s : steps) {
    ClearCalls();
    Run(addr::CurObj_StepAnimationEx);
    EXPECT_EQ(U32(kObject + 0x1C), s.frame);
    EXPECT_EQ(U16(kObject + 0x14), s.image);
    EXPECT_EQ(U16(kObject + 0x18), s.left);
  }
  EXPECT_EQ(Count(addr::CurObj_ApplyFrameExtras), 1u);  // the new frame's extras
  for (uint32_t i = 0; i < 0xFFFF; ++i) Run(addr::CurObj_StepAnimationEx);
  EXPECT_EQ(U32(kObject + 0x1C), kC);
  Run(addr::CurObj_StepAnimationEx);
  EXPECT_EQ(U32(kObject + 0x1C), kA);  // the loop back to the first frame
  EXPECT_EQ(arc().A(0), kA);
}

}  // namespace
