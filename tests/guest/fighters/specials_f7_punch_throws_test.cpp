// File F7's punch command throw and super throw states: the grab's start and take-off by the strength, the
// two slams with the bounce, the bounce until landing, the miss with its held marker frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_punch_throws_test {

namespace addr = guest::addr;

class F7ThrowStates : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36, addr::Player_EnterState4,
             addr::Player_AddSuperMeter});
    SetP16(0x39E, uint16_t(kOpponent - kRam));
  }
  void Run(uint32_t routine) {
    ClearCalls();
    Call(routine);
  }
};

TEST_F(F7ThrowStates, StartSetsTheGrabAnimationAndItsSound) {
  SetP8(0x04, 0);
  Run(addr::F7_PunchThrowStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x4Cu);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 0u);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01580082u);
}

TEST_F(F7ThrowStates, TakeOffLoadsTheStrengthRowOnTheMarkerTurningOnlyTheXVelocity) {
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t w = 0; w < 4; ++w) PutU16(0x83A2F798u + 8 * row + 2 * w, uint16_t(0x100 * (row + 1) + w + 1));
  SetP8(0x84, 1);
  for (uint8_t direction : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x181, 0);
    SetP8(0x87, direction);
    SetP8(0x15, 1);
    Run(addr::F7_PunchThrowTakeOff);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 1);
    const int16_t vx = direction ? int16_t(-0x201) : int16_t(0x201);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{vx, 0x202, 0x203, 0x204}));
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
  SetP8(0x15, 0);
  PutMotion(0, 0, 0, 0);
  Run(addr::F7_PunchThrowTakeOff);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
}

TEST_F(F7ThrowStates, SlamsHitFreezeBothAndBounceAwayFromTheFacing) {
  const uint8_t hits[3] = {0x41, 0x42, 0x43}, damage[6] = {1, 2, 3, 4, 5, 6};
  for (uint32_t i = 0; i < 3; ++i) PutU8(0x83A2F7B0u + i, hits[i]);
  for (uint32_t i = 0; i < 6; ++i) PutU8(0x83A2F7B4u + i, damage[i]);
  struct Case {
    uint32_t routine;
    uint8_t strength, facing, hit, kind, high, low;
    bool super;
  };
  for (const Case& c : {Case{addr::F7_PunchThrowSlam, 2, 0, 0x43, 2, 5, 6, false},
                        Case{addr::F7_PunchThrowSlam, 0, 1, 0x41, 0, 1, 2, false},
                        Case{addr::F7_SuperThrowSlam, 1, 1, 0xD0, 2, 1, 1, true}}) {
    SetP8(0x04, 4);
    SetP8(0x84, c.strength);
    SetP8(0x12, c.facing);
    PutU8(kOpponent + 0x2B5, 1);
    PutU8(kOpponent + 0x47, 0);
    Run(c.routine);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(P8(0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    const auto& hit = Only(addr::Player_ApplyHitCEntryB);
    EXPECT_EQ(hit.d[0], 14u);
    EXPECT_EQ(hit.d[1] & 0xFF, c.facing);
    EXPECT_EQ(hit.d[2] & 0xFF, c.hit) << std::hex << c.routine;
    EXPECT_EQ(hit.d[3] & 0xFF, c.kind);
    EXPECT_EQ(hit.d[4] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(P8(0x28F), c.high);
    EXPECT_EQ(P8(0x290), c.low);
    EXPECT_EQ(U8(kOpponent + 0x2B5), c.super ? 0 : 1);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.facing ? int16_t(-0x0300) : int16_t(0x0300), 0, 0x0800, 0x0060}));
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
  }
}

TEST_F(F7ThrowStates, BounceTestsTheLandingOnlyWhileDescending) {
  for (int16_t vy : {int16_t(0x100), int16_t(0), int16_t(-0x100)}) {
    for (int32_t landed : {0, 1}) {
      PutMotion(0, 0, vy, 0);
      landed_ = landed;
      Run(addr::F7_BounceUntilLanding);
      std::vector<uint32_t> want{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove};
      if (vy < 0) want.push_back(addr::CurObj_CheckLanding);
      if (vy < 0 && landed) want.push_back(addr::Player_EnterState4);
      EXPECT_EQ(Called(), want) << vy << " " << landed;
    }
  }
}

TEST_F(F7ThrowStates, NextFrameNowAndTheMissFlag) {
  SetP8(0x04, 2);
  SetP16(0x18, 9);
  Run(addr::F7_NextFrameNow);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  arc().SetDL(0, 7);
  arc().SetFR(3);
  Run(addr::F7_SetPunchMissFlagA8);
  EXPECT_EQ(P8(0xA8), 1);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(F7ThrowStates, MissStartsWithTheStrengthsHoldAndHoldsTheMarkerFrame) {
  PutU8(0x83A2F7BCu + 2, 3);
  SetP8(0x84, 2);
  SetP8(0x04, 0);
  Run(addr::F7_PunchThrowMissStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0xA5), 3);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 5u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 2u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x4Cu);
  // Off the marker frame the animation steps; on it the count runs down and the third frame moves on.
  SetP8(0x15, 0);
  Run(addr::F7_HoldMarkerFrameA5);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0xA5), 3);
  SetP8(0x15, 1);
  for (int frame = 1; frame <= 3; ++frame) {
    Run(addr::F7_HoldMarkerFrameA5);
    EXPECT_EQ(P8(0x04), frame == 3 ? 4 : 2) << frame;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), frame == 3 ? 1u : 0u) << frame;
  }
  // A count of 0 holds for 256 frames.
  SetP8(0x04, 2);
  SetP8(0xA5, 0);
  for (int frame = 1; frame < 256; ++frame) Run(addr::F7_HoldMarkerFrameA5);
  EXPECT_EQ(P8(0x04), 2);
  Run(addr::F7_HoldMarkerFrameA5);
  EXPECT_EQ(P8(0x04), 4);
}

}  // namespace pugil::testing::specials_f7_punch_throws_test
