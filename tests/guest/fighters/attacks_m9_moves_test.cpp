// Module M9's later stages on a synthetic player: rising, falling and sliding, the recoveries and the chain
// step, the throw, the hold and its held throw, the hit series and the pose choices.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_moves_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;

constexpr uint32_t kMove = addr::CurObj_AccelerateAndMove, kStep = addr::CurObj_StepAnimation;
constexpr uint32_t kLand = addr::CurObj_CheckLanding, kLandSound = addr::SoundCmd_PlayCommonSound;

class M9MoveTest : public M9AttackTest {};

// Rising to the top: the drift that follows (by the rule set, turned for facing 0), the frame held on an
// event while rising.
TEST_F(M9MoveTest, TheRiseTurnsIntoADriftingFall) {
  const struct {
    int16_t vy;
    uint8_t cue, rule_set, facing;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
    std::vector<int16_t> motion;
  } cases[] = {
      {0, 0, 0, 1, {kMove, kStep}, 2, {0x10, 0x20, 0, 0x30}},
      {0, 3, 0, 1, {kMove}, 2, {0x10, 0x20, 0, 0x30}},
      {-1, 3, 0, 1, {kMove, kStep}, 4, {0x0100, 0, 0, 0x0060}},
      {-1, 0, 1, 1, {kMove, kStep}, 4, {0x0400, 0, 0, 0x0060}},
      {-1, 0, 1, 0, {kMove, kStep}, 4, {-0x0400, 0, 0, 0x0060}},
  };
  for (const auto& c : cases) {
    PutMotion(0x10, 0x20, c.vy, 0x30);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x04, 2);
    RuleSet(c.rule_set);
    Call(addr::M9_RiseThenDrift);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.vy < 0) EXPECT_EQ(Motion(), c.motion);
  }
}

TEST_F(M9MoveTest, TheRiseToTheApexStopsUnderGravity) {
  const struct {
    uint8_t cue;
    int16_t vy;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {{0, 1, {kStep, kMove}, 2}, {0x80, 1, {kMove}, 2}, {1, -1, {kStep, kMove, kStep}, 4},
               {0x80, -1, {kMove, kStep}, 4}};
  for (const auto& c : cases) {
    PutMotion(0x10, 0x20, c.vy, 0x30);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x18, 5);
    Call(addr::M9_RiseUntilApex);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.sub_state == 4) {
      EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0x0048}));
      EXPECT_EQ(U16(kPlayer + 0x18), 1);
    }
  }
}

// The falls: A and B test the landing only while falling; C steps first and tests on every step.
TEST_F(M9MoveTest, TheFallsLandWithTheCommonSound) {
  const struct {
    const char* name;
    uint32_t routine;
    int16_t vy;
    uint8_t cue;
    int32_t landed;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {"A rising", addr::M9_FallUntilLandedA, 0, 0, 1, {kMove, kStep}, 2},
      {"A falling, cue held", addr::M9_FallUntilLandedA, -1, 2, 0, {kMove, kLand}, 2},
      {"A landed", addr::M9_FallUntilLandedA, -1, 2, 1, {kMove, kLand, kLandSound, kStep}, 4},
      {"B landed", addr::M9_FallUntilLandedB, -1, 0, 1, {kMove, kLand, kLandSound, kStep}, 4},
      {"C rising, landed", addr::M9_FallUntilLandedC, 5, 0, 1, {kStep, kMove, kLand, kLandSound, kStep}, 4},
      {"C in the air", addr::M9_FallUntilLandedC, -5, 1, 0, {kMove, kLand}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutMotion(0, 0, c.vy, 0);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x18, 9);
    landed_ = c.landed;
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x181), c.sub_state == 4 ? 0 : 1);
    EXPECT_EQ(U16(kPlayer + 0x18), c.routine == addr::M9_FallUntilLandedC && c.sub_state == 4 ? 1 : 9);
  }
}

// The slides: until the speed passes zero (moved first), or until it turns negative (then not moved).
TEST_F(M9MoveTest, TheSlidesStopWhenTheSpeedCrossesZero) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t facing;
    int16_t speed;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {"reversed, facing 1 at 0", addr::M9_SlideUntilReversed, 1, 0, {kMove, kStep}, 4},
      {"reversed, facing 0 at 0", addr::M9_SlideUntilReversed, 0, 0, {kMove, kStep}, 2},
      {"reversed, facing 0 negative", addr::M9_SlideUntilReversed, 0, -1, {kMove, kStep}, 4},
      {"reversed, facing 1 negative", addr::M9_SlideUntilReversed, 1, -1, {kMove, kStep}, 2},
      {"stopped, negative", addr::M9_SlideUntilStopped, 1, -1, {kStep}, 4},
      {"stopped, facing 1 moving", addr::M9_SlideUntilStopped, 1, 0x100, {kMove, kStep}, 2},
      {"stopped, facing 0 moving", addr::M9_SlideUntilStopped, 0, 0x100, {kMove, kStep}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> moved;
    Stub(kMove, [&moved](vela::PPCContext&, uint8_t* b) { moved.push_back(int16_t(vela::Load16(b, kPlayer + 0x3C))); });
    PutMotion(c.speed, 0x20, 0, 0);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x04, 2);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.sub_state == 4) {
      EXPECT_EQ(S16(kPlayer + 0x3C), 0);
      EXPECT_EQ(S16(kPlayer + 0x40), 0);
    }
    // The stopped slide moves mirrored for facing 0 and keeps its speed positive.
    if (c.routine == addr::M9_SlideUntilStopped && c.sub_state == 2) {
      EXPECT_EQ(moved, (std::vector<int16_t>{int16_t(c.facing == 0 ? -c.speed : c.speed)}));
      EXPECT_EQ(S16(kPlayer + 0x3C), c.speed);
      EXPECT_EQ(S16(kPlayer + 0x40), 0x20);
    }
  }
}

// The recoveries and the chain step: the end at the last frame (even with an event), the random choice on
// event frames, the early exit into the guard update's state or a new pass through the member's
// dispatcher, and when the sub-state is cleared.
TEST_F(M9MoveTest, TheRecoveriesEndOrRestartTheAttack) {
  constexpr uint32_t kChance = addr::Player_RandomChoice, kGuard = addr::Player_UpdateGuardState;
  constexpr uint32_t kExit = addr::CurObj_DispatchByte127B;
  const struct {
    uint32_t routine, end, restart;
    bool clears_first;
  } members[] = {
      {addr::M9_ChainStepA, addr::CurObj_ResetByFrameFlag, addr::M9_DispatchByPostureA, true},
      {addr::M9_RecoverOrCancelA, addr::CurObj_ResetByFrameFlag, addr::M9_DispatchByte188B, true},
      {addr::M9_RecoverOrCancelB, addr::CurObj_ResetStateA, addr::M9_StepsI, false},
      {addr::M9_RecoverOrCancelC, addr::CurObj_ResetStateC, addr::M9_DispatchByte04O, false},
  };
  for (const auto& m : members) {
    Stub(m.restart);
    const struct {
      uint16_t frame_word;
      int32_t chance, guard;
      std::vector<uint32_t> calls;
      uint8_t sub_state;
    } cases[] = {
        {0x8003, 1, 0, {m.end}, 6},
        {0x0000, 1, 0, {kStep}, 6},
        {0x0003, 0, 0, {kChance, kStep}, 6},
        {0x0003, 1, 1, {kChance, kGuard, kExit}, uint8_t(m.clears_first ? 0 : 6)},
        {0x0003, 1, 0, {kChance, kGuard, m.restart}, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << m.routine << " frame word " << c.frame_word);
      PutU16(kPlayer + 0x14, c.frame_word);
      PutU8(kPlayer + 0x04, 6);
      chance_ = c.chance;
      guard_ = c.guard;
      Call(m.routine);
      EXPECT_EQ(Called(), c.calls);
      EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    }
  }
}

// The throw: a negative event plays the throw's sound once; a positive one throws the opponent and moves
// on; the animation steps in every case.
TEST_F(M9MoveTest, TheThrowThrowsOnItsEventFrame) {
  const struct {
    uint8_t cue, cue_after, sub_state;
    std::vector<uint32_t> calls;
  } cases[] = {{0x80, 0, 2, {addr::SoundCmd_PlayObjectSound, kStep}},
               {1, 1, 4, {addr::Opponent_EnterState20, kStep}},
               {0, 0, 2, {kStep}}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x04, 2);
    Call(addr::M9_ThrowStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x15), c.cue_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.cue == 0x80) EXPECT_EQ(D(addr::SoundCmd_PlayObjectSound, 1), 0x01690093u);
    if (c.cue == 1) {
      const auto thrown = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(thrown.d[0], 0u);
      EXPECT_EQ(thrown.d[1] & 0xFF, 0u);
      EXPECT_EQ(thrown.d[2], 11u);
    }
  }
}

// The hold's start: the struggle and pace timers with the rule set's hit count, the hold counter of 210,
// and no animation step.
TEST_F(M9MoveTest, TheHoldStartSetsBothTimers) {
  for (uint8_t rule_set : {0, 1}) {
    RuleSet(rule_set);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x180, 6);
    Call(addr::M9_HoldStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_SetRandomTimer, addr::CurObj_SetRandomTimer}));
    EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFFFF, 35u);
    EXPECT_EQ(Only(addr::CurObj_SetRandomTimer).d[0] & 0xFF, 18u);
    EXPECT_EQ(Only(addr::CurObj_SetRandomTimer).d[1] & 0xFFFF, rule_set ? 5u : 8u);
    EXPECT_EQ(U16(kPlayer + 0x86), 210);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(arc().DB(0), 6);
  }
}

// The held throw, frame by frame: the counter running out releases at once; the opponent's escape releases;
// a marked frame hits (with its sound when the hit does not knock out) and is not stepped; a knock-out ends
// without the release.
TEST_F(M9MoveTest, TheHeldThrowHitsUntilTheHoldEnds) {
  constexpr uint32_t kEscape = addr::Opponent_CountDownWord7C, kPace = addr::CurObj_CountDownWord7C;
  constexpr uint32_t kHit = addr::Player_ApplyHeldHit, kRelease = addr::Opponent_EnterHeldState;
  constexpr uint32_t kEnd = addr::CurObj_ResetStateA, kSound = addr::SoundCmd_PlayObjectSound;
  const struct {
    const char* name;
    uint16_t counter;
    int32_t escaped, pace, knocked_out;
    uint8_t cue;
    std::vector<uint32_t> calls;
    uint16_t timer;
  } cases[] = {
      {"counter out", 1, 0, 0, 0, 3, {kRelease, kEnd}, 9},
      {"escaped", 5, 1, 0, 0, 3, {kEscape, kRelease, kEnd}, 9},
      {"unmarked frame", 5, 0, 0, 0, 0, {kEscape, kPace, kStep}, 9},
      {"paced unmarked frame", 5, 0, 1, 0, 0, {kEscape, kPace, kStep}, 1},
      {"paced hit frame", 5, 0, 1, 0, 3, {kEscape, kPace, kHit, kSound}, 1},
      {"knock-out", 5, 0, 0, 1, 3, {kEscape, kPace, kHit, kEnd}, 9},
  };
  for (uint8_t facing : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " facing " << int(facing));
      PutU16(kPlayer + 0x86, c.counter);
      PutU8(kPlayer + 0x15, c.cue);
      PutU8(kPlayer + 0x12, facing);
      PutU8(kPlayer + 0x1BE, 7);
      PutU8(kPlayer + 0x187, 4);
      PutU16(kPlayer + 0x18, 9);
      escaped_ = c.escaped;
      pace_ = c.pace;
      knocked_out_ = c.knocked_out;
      Call(addr::M9_ThrowHoldStep);
      EXPECT_EQ(Called(), c.calls);
      EXPECT_EQ(U16(kPlayer + 0x86), c.counter - 1);
      EXPECT_EQ(U16(kPlayer + 0x18), c.timer);
      const bool ended = c.calls.back() == kEnd;
      EXPECT_EQ(U8(kPlayer + 0x1BE), ended ? facing : 7);
      if (!CallsTo(kRelease).empty()) EXPECT_EQ(D(kRelease, 1) & 0xFF, facing);
      if (!CallsTo(kHit).empty()) {
        const auto hit = Only(kHit);
        EXPECT_EQ(hit.d[2] & 0xFFFF, 10u);
        EXPECT_EQ(hit.d[3] & 0xFF, 2u);
        EXPECT_EQ(int16_t(hit.d[4]), facing ? 23 : -23);
        EXPECT_EQ(hit.d[5] & 0xFFFF, 84u);
        EXPECT_EQ(hit.d[6], 0x0111004Du);
        EXPECT_EQ(U8(kPlayer + 0x15), 0);
      }
      if (!CallsTo(kSound).empty()) EXPECT_EQ(D(kSound, 1), 0x015F0089u);
    }
  }
}

// One hit of the series: the delay drawn, the meter of the count (by the rule set), the animation at the
// count and the count's voice on each side.
TEST_F(M9MoveTest, TheSeriesHitTakesItsCountsMeterAndVoice) {
  PutBytes(0x83A2BF80u + 5, {0x0C});
  PutBytes(0x83A2BF70u, {1, 2, 3, 4, 5, 6, 7, 8});
  PutBytes(0x83A2BF78u, {11, 12, 13, 14, 15, 16, 17, 18});
  Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0xFFFF1225u); });
  const struct {
    uint8_t count, side, rule_set;
    uint32_t meter, sub_index, voice;
  } cases[] = {{7, 0, 0, 8, 7, 0x01FC00BEu}, {9, 0, 0, 2, 1, 0x01F301E9u + 9}, {2, 1, 0, 3, 2, 0x01F501E9u},
               {0, 0, 1, 11, 0, 0x01F301E9u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << int(c.count));
    PutU8(kPlayer + 0x149, c.count);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x88, 1);
    RuleSet(c.rule_set);
    Call(addr::M9_SeriesHitStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Player_AddSuperMeter,
                                               addr::Player_SetAnimation, kStep, addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x88), 0);
    EXPECT_EQ(U8(kPlayer + 0x1A), 0x0C);
    EXPECT_EQ(D(addr::Player_AddSuperMeter, 0) & 0xFF, c.meter);
    EXPECT_EQ(D(addr::Player_SetAnimation, 1) & 0xFFFF, 0x4Cu);
    EXPECT_EQ(D(addr::Player_SetAnimation, 0) & 0xFF, c.sub_index);
    EXPECT_EQ(D(addr::SoundCmd_PlayObjectSound, 1) & (c.side ? 0xFFFF0000u : 0xFFFFu),
              c.voice & (c.side ? 0xFFFF0000u : 0xFFFFu));
  }
}

// The series hit's launch: the delay holds the event frame, then the hit launches at the speed of its
// count, turned for facing 0.
TEST_F(M9MoveTest, TheSeriesHitLaunchesAfterItsDelay) {
  PutWords(0x83A2BFA0u + 4 * 3, {0x02000030u});
  PutU8(kPlayer + 0x149, 11);
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x1A, 3);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x04, 4);
  PutMotion(0, 0, 0x11, 0x22);
  for (int held = 0; held < 3; ++held) {
    Call(addr::M9_SeriesHitLaunch);
    EXPECT_TRUE(Called().empty());
  }
  EXPECT_EQ(U8(kPlayer + 0x1A), 0);
  Call(addr::M9_SeriesHitLaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, kStep}));
  EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0) & 0xFF, 2u);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0200, -0x0030, 0, 0}));
  // Without an event the frame steps.
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M9_SeriesHitLaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
}

// The pose choices: the pattern by the global freeze and the rank (its 8-bit difference), the random bit,
// the pose's sub-index and voice.
TEST_F(M9MoveTest, ThePoseChoicesDrawByTheirPattern) {
  uint8_t draw = 0;
  Stub(addr::Arcade_RandomByte, [&draw](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0xFF00u | draw); });
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t freeze, rank, ram_rank, draw;
    uint32_t sub_index;
  } cases[] = {
      // 0x2210 without the freeze: bits 4, 9 and 13 set.
      {"voice, equal rank, bit 4", addr::M9_PoseVoiceChoice, 0, 3, 3, 4, 1},
      {"voice, equal rank, bit 5", addr::M9_PoseVoiceChoice, 0, 3, 3, 5, 0},
      {"voice, difference 0x80 negative", addr::M9_PoseVoiceChoice, 0, 0x90, 0x10, 9, 1},
      // 0xF77B ahead in rank.
      {"voice, ahead, bit 2", addr::M9_PoseVoiceChoice, 0, 4, 3, 2, 0},
      {"voice, ahead, bit 3", addr::M9_PoseVoiceChoice, 0, 4, 3, 3, 1},
      // 0x5555 under the freeze.
      {"voice, freeze, bit 0", addr::M9_PoseVoiceChoice, 1, 4, 3, 0, 1},
      {"voice, freeze, bit 1", addr::M9_PoseVoiceChoice, 1, 4, 3, 1, 0},
      // The high word of D2 as the routine found it.
      {"voice, high bit", addr::M9_PoseVoiceChoice, 1, 4, 3, 16, 1},
      // Pose 0x52: sub-index 1 on a clear bit.
      {"52, 0x1110 bit 4", addr::M9_PoseChoice52, 0, 3, 3, 4, 0},
      {"52, 0x1110 bit 5", addr::M9_PoseChoice52, 0, 3, 3, 5, 1},
      {"52, 0xEEEF bit 4", addr::M9_PoseChoice52, 0, 4, 3, 4, 1},
      {"52, 0x5555 bit 2", addr::M9_PoseChoice52, 1, 4, 3, 2, 0},
      {"52, 0x5555 bit 19 masked to 3", addr::M9_PoseChoice52, 1, 4, 3, 0x13, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kRam + 0x496, c.freeze);
    PutU8(kPlayer + 0x39C, c.rank);
    PutU8(kRam + 0x6DB, c.ram_rank);
    PutU8(kRam + 0x593, 0);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x1BE, 1);
    arc().SetDL(2, 0x00010000u);
    draw = c.draw;
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(U8(kPlayer + 0x1A0), 1);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    const bool voice = c.routine == addr::M9_PoseVoiceChoice;
    ExpectAnimation(voice ? 0x40 : 0x52, c.sub_index);
    if (voice) {
      EXPECT_EQ(U8(kPlayer + 0x12), 1);
      EXPECT_EQ(D(addr::SoundCmd_PlayObjectSound, 1), c.sub_index ? 0x00950095u : 0x00940094u);
      EXPECT_EQ(Called().back(), addr::Player_SetAnimation);
    } else {
      EXPECT_EQ(U8(kPlayer + 0xC7), c.sub_index);
      EXPECT_EQ(U8(kPlayer + 0x12), 0);
      EXPECT_EQ(Called().back(), kStep);
    }
  }
}

}  // namespace
}  // namespace attacks_m9_moves_test
