// Fighter file F18's moves: the rising arc's launch, rise and fall, the shared closing steps, the charge
// dash's launch, wind-up, stretches and rebound, and the rapid-press attack's launch, wind-up, strike loop and
// drift.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f18_moves_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

class F18MovesTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_EnterState0, addr::Player_ResetMoveFields});
    airborne_ = 0;
    Answer(addr::Player_CheckAirborneLanding, airborne_);
  }
  int32_t airborne_ = 0;
  template <class Routine>
  void Step(Routine routine) {
    ClearCalls();
    Run(routine);
  }
};

// The launch: animation 0x52 of the strength and the record of the strength, the horizontal pair mirrored for
// facing 0.
TEST_F(F18MovesTest, TheRisingArcLaunchesByItsStrength) {
  for (uint8_t facing : {0, 1}) {
    for (uint8_t strength : {0, 1, 2}) {
      SetUp();
      for (uint32_t s = 0; s < 3; ++s) {
        PutWords(0x83A31C90u + 8 * s, {(0x0400u + s) << 16 | (0x0020u + s), (0x0700u + s) << 16 | (0x0050u + s)});
      }
      SetP8(0x12, facing);
      SetP8(0xAD, strength);
      Step(guest::F18_RisingArc_Launch);
      ExpectAnimation(0x52, strength);
      const int16_t sign = facing ? 1 : -1;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * (0x0400 + strength)), int16_t(sign * (0x0020 + strength)),
                                                int16_t(0x0700 + strength), int16_t(0x0050 + strength)}));
      EXPECT_EQ(P8(0x04), 2);
    }
  }
}

// The rise holds a marked frame; it ends when the horizontal speed has turned: 0 or more for facing 0, below 0
// for facing 1; then the fixed fall.
TEST_F(F18MovesTest, TheRisingArcTurnsIntoTheFixedFall) {
  struct Case {
    uint8_t facing;
    int16_t vx;
    bool turns;
  };
  for (Case c : {Case{0, -1, false}, Case{0, 0, true}, Case{0, 5, true}, Case{1, 0, false}, Case{1, 1, false},
                 Case{1, -1, true}}) {
    for (uint8_t marker : {0, 1}) {
      SetUp();
      SetP8(0x12, c.facing);
      SetP8(0x15, marker);
      SetP8(0x04, 2);
      PutMotion(c.vx, 0x0010, 0x0300, 0x0040);
      Step(guest::F18_RisingArc_Rise);
      std::vector<uint32_t> expected{addr::CurObj_AccelerateAndMove};
      if (marker == 0) expected.push_back(addr::CurObj_StepAnimation);
      if (c.turns) expected.push_back(addr::CurObj_StepAnimation);
      EXPECT_EQ(Called(), expected) << int(c.facing) << "/" << c.vx;
      if (c.turns) {
        EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, int16_t(0xFC00), 0x004C}));
        EXPECT_EQ(P8(0x04), 4);
      } else {
        EXPECT_EQ(P8(0x04), 2);
      }
    }
  }
}

// The fall: the landing (whatever the marker) clears the phase flag, sounds and steps once; in the air a
// marked frame holds.
TEST_F(F18MovesTest, TheRisingArcFallsUntilItLands) {
  struct Case {
    int32_t landed;
    uint8_t marker;
    std::vector<uint32_t> calls;
  };
  const auto move = addr::CurObj_AccelerateAndMove, land = addr::CurObj_CheckLanding,
             step = addr::CurObj_StepAnimation;
  for (const Case& c : {Case{0, 0, {move, land, step}}, Case{0, 1, {move, land}},
                        Case{1, 1, {move, land, addr::SoundCmd_PlayCommonSound, step}}}) {
    SetUp();
    landed_ = c.landed;
    SetP8(0x15, c.marker);
    SetP8(0x181, 1);
    SetP8(0x04, 4);
    Step(guest::F18_RisingArc_Fall);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(P8(0x04), c.landed ? 6 : 4);
    EXPECT_EQ(P8(0x181), c.landed ? 0 : 1);
  }
}

TEST_F(F18MovesTest, TheMoveEndsAtItsLastFrame) {
  for (uint16_t image : {0x0000, 0x7FFF, 0x8000}) {
    SetUp();
    SetP16(0x14, image);
    SetP8(0x181, 1);
    SetP8(0xA8, 1);
    SetP16(0x3C, 0x0123);
    Step(guest::F18_Move_AwaitEnd);
    EXPECT_EQ(P8(0x181), 0);
    if (image & 0x8000) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EnterState0}));
      EXPECT_EQ(P16(0x3C), 0);
      EXPECT_EQ(P8(0xA8), 0);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(P8(0xA8), 1);
    }
  }
}

// The dash's launch: animation 0x50, the speed of its strength (mirrored for facing 0) and the first wind-up
// frame at once.
TEST_F(F18MovesTest, TheChargeDashLaunchesIntoItsWindUp) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    Stub(addr::F18_ChargeDash_Windup);
    PutWords(0x83A31D68u, {0x05000600u, 0x07000000u});
    SetP8(0x12, facing);
    SetP8(0x87, 1);
    Step(guest::F18_ChargeDash_Launch);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::F18_ChargeDash_Windup}));
    ExpectAnimation(0x50, 1);
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? 0x0600 : -0x0600);
    EXPECT_EQ(P8(0x04), 2);
  }
}

// The wind-up: the hit flag rebounds; the pose marker 1 starts the travel with its sound; the player does not
// move.
TEST_F(F18MovesTest, TheChargeDashWindsUpUntilTheMarker) {
  Stub(addr::F18_ChargeDash_Rebound);
  SetP8(0xA8, 1);
  Step(guest::F18_ChargeDash_Windup);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F18_ChargeDash_Rebound}));
  for (uint8_t marker : {0, 2, 1}) {
    SetUp();
    SetP8(0x15, marker);
    SetP8(0x04, 2);
    SetP8(0x80, 6);
    SetP8(0x12, 1);
    SetP16(0x3E, 0x0100);
    Step(guest::F18_ChargeDash_Windup);
    if (marker != 1) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(P8(0x04), 2);
      continue;
    }
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::SoundCmd_PlaySideVariant,
                                               addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, 0u);
    EXPECT_EQ(Calls()[1].d[1], 0x014E0078u);
    EXPECT_EQ(Calls()[1].d[3] & 0xFFFF, 0x00A0u);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x80), 0);
    EXPECT_EQ(P8(0xA7), 45);
    EXPECT_EQ(P8(0xA6), 10);
    EXPECT_EQ(P16(0x3E), 0);
    EXPECT_EQ(P8(0x181), 1);
  }
}

// The stretches: strength 0 travels 10 + 9 frames, the others 10 + 40, each moving every frame.
TEST_F(F18MovesTest, TheChargeDashTravelsBothStretches) {
  for (uint8_t strength : {0, 1, 2}) {
    SetUp();
    SetP8(0x87, strength);
    SetP8(0x04, 4);
    SetP8(0xA6, 10);
    int frames = 0;
    size_t moves = 0;
    while (P8(0x04) < 10 && frames < 100) {
      Step(P8(0x04) == 4 ? guest::F18_ChargeDash_Slide : guest::F18_ChargeDash_Travel);
      moves += Count(addr::CurObj_MoveByVelocity);
      ++frames;
    }
    EXPECT_EQ(frames, strength == 0 ? 19 : 50) << int(strength);
    EXPECT_EQ(moves, size_t(frames));
  }
}

// A hit in the first stretch passes on unmoved; in the second it rebounds, and so does the work RAM word, but
// only after the contact test; the contact counts only on the faced side.
TEST_F(F18MovesTest, TheChargeDashEndsOnContactOrRebounds) {
  Stub(addr::F18_ChargeDash_Rebound);
  SetP8(0xA8, 1);
  SetP8(0x04, 4);
  Step(guest::F18_ChargeDash_Slide);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x04), 6);
  Step(guest::F18_ChargeDash_Travel);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F18_ChargeDash_Rebound}));
  struct Case {
    uint8_t facing, wall, edge;
    uint16_t ram;
    uint32_t last;
    uint8_t sub_state;
  };
  for (Case c : {Case{0, 1, 0, 0, addr::CurObj_MoveByVelocity, 10}, Case{0, 0, 2, 0, addr::CurObj_MoveByVelocity, 6},
                 Case{1, 0, 2, 1, addr::CurObj_MoveByVelocity, 10}, Case{1, 1, 0, 1, addr::F18_ChargeDash_Rebound, 6},
                 Case{0, 2, 2, 0, addr::CurObj_MoveByVelocity, 6}}) {
    SetUp();
    Stub(addr::F18_ChargeDash_Rebound);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.wall);
    SetP8(0x5B, c.edge);
    PutU16(kRam + 0x6D0, c.ram);
    SetP8(0x04, 6);
    SetP8(0xA6, 20);
    Step(guest::F18_ChargeDash_Travel);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.last})) << int(c.facing) << int(c.wall) << int(c.edge);
    EXPECT_EQ(P8(0x04), c.sub_state);
  }
}

TEST_F(F18MovesTest, TheChargeDashReboundsAwayFromItsFacing) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    SetP8(0x04, 6);
    PutMotion(0x0500, 0x0010, 0x0100, 0x0020);
    Step(guest::F18_ChargeDash_Rebound);
    EXPECT_EQ(P8(0x04), 8);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x0400 : 0x0400), int16_t(0xFFE0), 0, 0}));
    EXPECT_TRUE(Called().empty());
  }
}

// The rapid-press attack's launch and wind-up: animation 0x4E, then the first strike frame once the image
// word's high byte is set, with the re-press timer at 15.
TEST_F(F18MovesTest, TheRapidPressAttackWindsUpIntoTheStrikes) {
  Stub(addr::F18_MashAttack_Windup);
  SetP8(0x98, 2);
  Step(guest::F18_MashAttack_Launch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::F18_MashAttack_Windup}));
  ExpectAnimation(0x4E, 2);
  EXPECT_EQ(P8(0x04), 2);
  for (uint16_t image : {0x00FF, 0x0100}) {
    SetUp();
    Stub(addr::F18_MashAttack_Strike);
    SetP16(0x14, image);
    SetP8(0x04, 2);
    Step(guest::F18_MashAttack_Windup);
    if (image & 0xFF00) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::F18_MashAttack_Strike}));
      EXPECT_EQ(P8(0x97), 15);
      EXPECT_EQ(P8(0x04), 4);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(P8(0x04), 2);
    }
  }
}

// The strike loop's presses: accepted only while the timer exceeds the strength's threshold; the same strength
// refills the timer, another switches the animation at the frame's offset; without an accepted press the timer
// counts down and its end starts the recovery.
TEST_F(F18MovesTest, TheStrikeLoopKeepsGoingOnQuickPresses) {
  struct Case {
    uint16_t presses;
    uint8_t timer, strength;
    uint8_t timer_after, strength_after;
    std::vector<uint32_t> calls;
  };
  const auto drift = addr::F18_MashAttack_Drift, step = addr::CurObj_StepAnimation,
             test = addr::Player_CheckAirborneLanding, anim = addr::Player_SetAnimation;
  for (const Case& c : {Case{0x0000, 9, 0, 8, 0, {test, drift, step}},
                        Case{0x0010, 4, 0, 3, 0, {test, drift, step}},        // threshold 4: not below the timer
                        Case{0x0010, 5, 0, 15, 0, {test, drift, step}},       // accepted, same strength
                        Case{0x0050, 5, 1, 15, 0, {test, anim, addr::CurObj_StartFrame}},  // light wins, switch
                        Case{0x0040, 7, 0, 6, 0, {test, drift, step}},        // threshold 8
                        Case{0x0040, 9, 0, 15, 2, {test, anim, addr::CurObj_StartFrame}},
                        Case{0x0000, 1, 1, 0, 1, {test, anim}}}) {               // the recovery
    SetUp();
    StubAll({addr::F18_MashAttack_Drift, addr::CurObj_StartFrame});
    PutBytes(0x83A31D08u, {4, 6, 8});
    SetP16(0x94, c.presses);
    SetP8(0x97, c.timer);
    SetP8(0x98, c.strength);
    SetP8(0x04, 4);
    SetP16(0x14, 0x0130);
    PutU32(kPlayer + 0x1C, kFrame);
    Step(guest::F18_MashAttack_Strike);
    const std::string label = std::to_string(c.presses) + "/" + std::to_string(c.timer);
    EXPECT_EQ(Called(), c.calls) << label;
    EXPECT_EQ(P8(0x97), c.timer_after) << label;
    EXPECT_EQ(P8(0x98), c.strength_after) << label;
    if (c.calls.back() == addr::CurObj_StartFrame) {
      ExpectAnimation(0x4E, c.strength_after);
      EXPECT_EQ(Calls()[2].a[0], kFrame + 0x130) << label;
      EXPECT_EQ(P8(0x04), 4);
    }
    if (c.timer_after == 0) {
      ExpectAnimation(0x4E, 3 + c.strength);
      EXPECT_EQ(P8(0x04), 6);
    }
  }
}

// The strike frame 0x7048 on its frame timer 1 sounds; the round's end or the time over starts the recovery
// before the airborne test; above the ground line the move ends.
TEST_F(F18MovesTest, TheStrikeLoopEndsOnTheFightFlagsOrInTheAir) {
  StubAll({addr::F18_MashAttack_Drift});
  SetP16(0x14, 0x7048);
  SetP16(0x18, 1);
  SetP8(0x97, 9);
  Step(guest::F18_MashAttack_Strike);
  EXPECT_EQ(Called().front(), addr::SoundCmd_PlayObjectSound);
  EXPECT_EQ(Calls()[0].d[1], 0x014B0075u);
  for (uint32_t flag : {0x584u, 0x587u}) {
    SetUp();
    PutU8(kRam + flag, 1);
    SetP8(0x98, 1);
    SetP8(0x04, 4);
    Step(guest::F18_MashAttack_Strike);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
    ExpectAnimation(0x4E, 4);
    EXPECT_EQ(P8(0x04), 6);
  }
  SetUp();
  airborne_ = 1;
  Step(guest::F18_MashAttack_Strike);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CheckAirborneLanding, addr::Player_ResetMoveFields}));
}

// The drift by the absolute stick: 1.125 pixels toward the facing, 0.625 away; any other code none.
TEST_F(F18MovesTest, TheDriftFollowsTheStick) {
  struct Case {
    uint16_t stick;
    uint8_t facing;
    uint32_t x;
    uint8_t drift;
  };
  for (Case c : {Case{2, 0, 0x00640000u - 0x12000u, 0xFF}, Case{2, 1, 0x00640000u - 0xA000u, 0xFF},
                 Case{1, 0, 0x00640000u + 0xA000u, 1}, Case{1, 1, 0x00640000u + 0x12000u, 1},
                 Case{6, 0, 0x00640000u, 0}, Case{0, 1, 0x00640000u, 0}}) {
    SetUp();
    PutU32(kPlayer + 0x08, 0x00640000u);
    SetP16(0x390, uint16_t(0x0070 | c.stick));
    SetP8(0x12, c.facing);
    SetP8(0xB5, 7);
    Step(guest::F18_MashAttack_Drift);
    EXPECT_EQ(U32(kPlayer + 0x08), c.x) << c.stick << int(c.facing);
    EXPECT_EQ(P8(0xB5), c.drift);
  }
}

// The move dispatchers: the sub-state's routine of each move's table.
TEST_F(F18MovesTest, TheMovesRunTheirSubStates) {
  struct Case {
    vela::PPCFunc* run;
    uint32_t table;
  };
  for (Case c : {Case{guest::F18_RisingArc_Run, 0x83A31CE0u}, Case{guest::F18_ChargeDash_Run, 0x83A31CF0u},
                 Case{guest::F18_MashAttack_Run, 0x83A31D98u}}) {
    SetUp();
    PutTable(c.table, {Handler(0), Handler(1), Handler(2), Handler(3)});
    SetP8(0x04, 6);
    Step(c.run);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(3)}));
  }
}

}  // namespace specials_f18_moves_test
