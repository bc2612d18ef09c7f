// File F7's sub-state dispatchers and move states: the attack animation step, the long leap's wind-up, the
// fall until landing and the rise to the apex, the shift-moving animation, the hold steps against the
// opponent, the three-punch starts, the stick drift and the two three-punch loops.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_states_test {

namespace addr = guest::addr;

class F7States : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::F7_StartAttackAnimation, addr::CurObj_SetAirDriftAndStep, addr::CurObj_PlayMarkerSound,
             addr::CurObj_ApplyPendingShiftX, addr::CurObj_PlaceRelativeToOpponent, addr::Player_ResetByFrameFlag,
             addr::Player_ResetMoveFields, addr::SoundCmd_PlayCommonSound, addr::F7_FaceVelocityAndStep});
    Answer(addr::Player_CheckAirborneLanding, airborne_landed_);
  }
  void Run(uint32_t routine) {
    ClearCalls();
    Call(routine);
  }
  uint32_t X() const { return U32(kPlayer + 0x08); }
  int32_t airborne_landed_ = 0;
};

TEST_F(F7States, SubStateDispatchersTakeTheirTables) {
  const uint32_t target = Handler(1);
  for (auto [routine, table] : {std::pair{addr::F7_DispatchStateG, 0x83A2F87Cu}, {addr::F7_DispatchStateH, 0x83A2F888u},
                                {addr::F7_DispatchStateI, 0x83A2F89Cu}, {addr::F7_DispatchStateJ, 0x83A2F8B4u},
                                {addr::F7_DispatchStateK, 0x83A2F8C4u}}) {
    PutU32(table + 8, target);
    SetP8(0x04, 4);
    arc().SetDL(0, 0);
    Run(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{target})) << std::hex << routine;
  }
}

TEST_F(F7States, AdvanceAttackAnimationStepsOnAndStartsTheAnimation) {
  SetP8(0x04, 2);
  Run(addr::F7_AdvanceAttackAnimation);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F7_StartAttackAnimation}));
}

TEST_F(F7States, LongLeapWindupSetsTheLeapUntilTheEndFrame) {
  SetP16(0x14, 0x0001);
  PutMotion(0, 0, 0, 0);
  Run(addr::F7_LongLeapWindup);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x1200, 0x0010, 0x0480, 0x0060}));
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F7_FaceVelocityAndStep}));
  SetP16(0x14, 0x8000);
  PutMotion(0, 0, 0, 0);
  Run(addr::F7_LongLeapWindup);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
}

TEST_F(F7States, FallDriftsUntilItLands) {
  SetP8(0x04, 2);
  SetP8(0x181, 1);
  landed_ = 0;
  Run(addr::F7_FallUntilLanding);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::CurObj_SetAirDriftAndStep}));
  EXPECT_EQ(P8(0x04), 2);
  landed_ = 1;
  SetP16(0x18, 7);
  Run(addr::F7_FallUntilLanding);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x18), 1);
}

TEST_F(F7States, RiseEndsOnlyWhenTheYVelocityTurnsNegative) {
  for (int16_t vy : {int16_t(0x0100), int16_t(0), int16_t(-1)}) {
    SetP8(0x04, 2);
    PutMotion(0x10, 0x20, vy, 0x0060);
    Run(addr::F7_RiseToApex);
    const bool ends = vy < 0;
    EXPECT_EQ(P8(0x04), ends ? 4 : 2) << vy;
    const int16_t vy_after = ends ? int16_t(0) : vy, ay_after = ends ? int16_t(0x0090) : int16_t(0x0060);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x10, 0x20, vy_after, ay_after}));
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_PlayMarkerSound,
                                               addr::CurObj_StepAnimation}));
  }
}

TEST_F(F7States, Animation54ByTheMoveStrengthThenTheShift) {
  SetP8(0x04, 0);
  SetP8(0xB5, 4);
  arc().SetDL(0, 0xFFFFFFFFu);
  Run(addr::F7_StartAnimation54);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_ApplyPendingShiftX}));
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 2u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x54u);
  for (uint16_t image : {0x0001, 0x8000}) {
    SetP16(0x14, image);
    Run(addr::F7_AnimateWithShiftUntilEnd);
    const uint32_t then = image & 0x8000 ? addr::Player_ResetByFrameFlag : addr::CurObj_ApplyPendingShiftX;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, then}));
  }
}

TEST_F(F7States, HoldStepsPlaceOnMarkedFramesAndLandOnMarkerTwo) {
  PutU16(kRam + 0x48E, 0x0028);
  for (bool turn : {false, true}) {
    const uint32_t routine = turn ? addr::F7_HoldOpponentStepTurn : addr::F7_HoldOpponentStep;
    SetP8(0x12, 1);
    SetP16(0x0C, 0x0050);
    for (uint8_t marker : {0, 1}) {
      SetP8(0x04, 2);
      SetP8(0x15, marker);
      Run(routine);
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(P8(0x15), 0);
      EXPECT_EQ(Count(addr::CurObj_PlaceRelativeToOpponent), marker);
      EXPECT_EQ(P16(0x0C), 0x0050);
    }
    SetP8(0x15, 2);
    Run(routine);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(P16(0x0C), 0x0028);
    EXPECT_EQ(P8(0x12), turn ? 0 : 1);
    EXPECT_EQ(Count(addr::CurObj_PlaceRelativeToOpponent), turn ? 2u : 1u);
  }
}

TEST_F(F7States, StickDriftsTheXPositionWhateverTheFacing) {
  struct Case {
    uint16_t buttons;
    uint32_t x;
  };
  for (const Case& c : {Case{0x0000, 0x00500000u}, Case{0x0002, 0x004EC000u}, Case{0x0001, 0x00514000u},
                        Case{0x0003, 0x00500000u}}) {
    PutU32(kPlayer + 0x08, 0x00500000u);
    SetP16(0x390, c.buttons);
    SetP8(0x12, 0);
    Run(addr::F7_DriftWithStick);
    EXPECT_EQ(X(), c.x) << c.buttons;
    EXPECT_EQ(arc().DW(0), c.buttons);
  }
}

TEST_F(F7States, TimedThreePunchLoopCountsItsFramesAndPacesItsSound) {
  SetP8(0x1A, 60);
  SetP16(0x390, 0);
  airborne_landed_ = 0;
  int calls = 0, sounds = 0;
  while (Count(addr::Player_ResetByFrameFlag) == 0 && calls < 100) {
    PutU8(kRam + 0x1C, uint8_t(calls * 4));
    Run(addr::F7_ThreePunchLoopTimed);
    ++calls;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayObjectSound)) {
      EXPECT_EQ(c.d[1], 0x01040048u);
      ++sounds;
    }
  }
  EXPECT_EQ(calls, 60);
  EXPECT_EQ(sounds, 15);  // one call in four has the low four bits clear; the last one ends before it
  // Landing ends it at once.
  SetP8(0x1A, 60);
  airborne_landed_ = 1;
  Run(addr::F7_ThreePunchLoopTimed);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::Player_CheckAirborneLanding,
                                             addr::Player_ResetMoveFields}));
  EXPECT_EQ(P8(0x1A), 60);
}

TEST_F(F7States, ThreePunchLoopEndsOnLandingOrTheEndFrame) {
  struct Case {
    int32_t landed;
    uint16_t image;
    uint8_t pace;
    std::vector<uint32_t> after;
  };
  for (const Case& c : {Case{1, 0x0001, 0, {addr::Player_ResetMoveFields}},
                        Case{0, 0x8000, 0, {addr::Player_ResetByFrameFlag}},
                        Case{0, 0x0001, 0x10, {addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
                        Case{0, 0x0001, 0x11, {addr::CurObj_StepAnimation}}}) {
    airborne_landed_ = c.landed;
    SetP16(0x14, c.image);
    PutU8(kRam + 0x1C, c.pace);
    arc().SetDL(0, 0xAB00);
    Run(addr::F7_ThreePunchLoop);
    std::vector<uint32_t> want{addr::CurObj_CheckLanding, addr::Player_CheckAirborneLanding};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Called(), want) << c.landed << " " << c.image << " " << int(c.pace);
    for (const auto& s : CallsTo(addr::SoundCmd_PlayStrengthSound)) EXPECT_EQ(s.d[0] & 0xFF, 2u);
  }
}

TEST_F(F7States, ThreePunchStartsSpawnTheObjectEveryTwentyEighthStart) {
  for (bool timed : {true, false}) {
    const uint32_t routine = timed ? addr::F7_ThreePunchStartTimed : addr::F7_ThreePunchStart;
    SetP8(0x95, 0);
    for (uint8_t expected : {27, 26}) {
      SetP8(0x04, 0);
      SetP8(0x1A, 5);
      arc().SetDL(0, 0);
      Run(routine);
      EXPECT_EQ(P8(0x95), expected);
      EXPECT_EQ(Count(addr::SpawnObjectType35), expected == 27 ? 1u : 0u);
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(P8(0x1A), timed ? 60 : 5);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x52u);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, timed ? 0u : 1u);
    }
    SetP8(0x95, 1);
    Run(routine);
    EXPECT_EQ(P8(0x95), 0);
    EXPECT_EQ(Count(addr::SpawnObjectType35), 0u);
  }
}

}  // namespace pugil::testing::specials_f7_states_test
