// Module 15's attack state, switches and shared steps, and its normal attacks, throws, jump attacks, the
// choice of its two air specials and the airborne steps they share.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/table_entry.h"
#include "guest/fighters/attacks/m15.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_m15_support.h"

namespace attacks_m15_attacks_test {
namespace {

using namespace guest::m15;  // NOLINT: the module's routines under test
namespace addr = attacks_m15::addr;
using addr::CurObj_ResetByFrameFlag;
using addr::CurObj_StepAnimation;

// Runs one module's attack routines over guest memory and checks the calls they make and the bytes
// they leave. A test seeds player fields at offsets from kPlayer, fills jump tables with numbered
// handlers and sets helper answers through fixture members such as reach_ or landed_. The call log
// starts afresh with each run, but memory and fixture members keep their values, so a case that
// depends on a field has to write it again.
class M15AttackTest : public attacks_m15::M15Test {};

// Selectors count in twos: a 2 in the selector byte picks the second table entry, so Handler(1)
// has to be the one call. Each row pins both the byte read and the table used.
TEST_F(M15AttackTest, EachSwitchTakesItsEntryFromItsTable) {
  const struct {
    attacks_direct::Routine routine;
    uint32_t index, table;
  } switches[] = {
      {M15_DispatchByKindPair, 0x186, 0x83A2CAB0u},
      {M15_DispatchBySubSub, 0x05, 0x83A2CAB8u},
      {M15_StepsA, 0x04, 0x83A2CAC4u},
      {M15_StepsB, 0x04, 0x83A2CAD8u},
      {M15_StepsC, 0x04, 0x83A2CAECu},
      {M15_StepsD, 0x04, 0x83A2CB04u},
      {M15_StepsE, 0x04, 0x83A2CB1Cu},
      {M15_FrozenStepsA, 0x04, 0x83A2CB28u},
      {M15_FrozenStepsB, 0x04, 0x83A2CB50u},
      {M15_FrozenStepsC, 0x04, 0x83A2CB60u},
      {M15_FrozenStepsD, 0x04, 0x83A2CB6Cu},
      {M15_HitPauseSteps, 0x04, 0x83A2CB84u},
      {M15_DispatchByStrengthA, 0x187, 0x83A2CB90u},
      {M15_DispatchByStrengthB, 0x187, 0x83A2CB9Cu},
      {M15_DispatchSpecialKind, 0x186, 0x83A2CBA8u},
      {M15_DispatchByKind, 0x186, 0x83A2CBC0u},
      {M15_DispatchByPosture, 0x188, 0x83A2CBC8u},
      {M15_ArrivalEntrySteps, 0xE1, 0x83A2CC04u},
      {M15_StepsF, 0x04, 0x83A2CC14u},
      {M15_StepsG, 0x04, 0x83A2CC1Cu},
      {M15_StepsH, 0x04, 0x83A2CC4Cu},
      {M15_StepsI, 0x04, 0x83A2CC60u},
      {M15_StepsJ, 0x04, 0x83A2CC74u},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(testing::Message() << std::hex << s.table);
    PutTable(s.table, {Handler(0), Handler(1)});
    PutU8(kPlayer + s.index, 2);
    arc().SetDL(0, 0);
    Run(s.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
    // Back to 0, so a later switch that reads the wrong selector byte finds 0 and picks Handler(0)
    // instead of passing on a leftover 2.
    PutU8(kPlayer + s.index, 0);
  }
}

// The attack state stands where entry 16 of the attack state's per-fighter table says, and tests the
// special route before the hit freeze.
TEST_F(M15AttackTest, TheSpecialRouteComesBeforeTheHitFreeze) {
  constexpr uint32_t kPlacedAt = 0x82F9C000u;
  // Entries are four bytes wide, so entry 16 lies 64 bytes in, at 0x83A29190. It must be written
  // before the bind below, which takes the routine's place from this table.
  PutU32(0x83A29150u + 4 * 16, kPlacedAt);
  const auto* entries = guest::routine_lists::fighters_attacks_table_entries;
  const guest::TableBindResult bound = guest::BindTableEntryRoutines(base(), entries);
  EXPECT_EQ(bound.placed, 1u);
  EXPECT_EQ(guest::m15::placed::M15_AttackState.load(), kPlacedAt);
  PutTable(0x83A2CBC8u, {Handler(0), Handler(1)});
  // The two tables share no handler, so the logged call also tells which route ran. Kind 6 picks
  // the fourth entry here, Handler(5); posture 2 picks the second entry above, Handler(1).
  PutTable(0x83A2CBA8u, {Handler(2), Handler(3), Handler(4), Handler(5)});
  const struct {
    // A freeze of 1 drops to 0 and still ends the run without a dispatch; the posture switch needs
    // a freeze that was 0 on entry. The byte at 0xB0 is set when freeze is left after the
    // decrement, so 3 sets it and 1 doesn't.
    uint8_t freeze, special;
    uint8_t freeze_after, flag_after;
    std::vector<uint32_t> called;
  } cases[] = {
      {3, 1, 3, 0, {Handler(5)}},  // the kind at once, the freeze left
      {1, 0, 0, 0, {}},
      {3, 0, 2, 1, {}},
      {0, 0, 0, 0, {Handler(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << " " << int(c.special));
    PutU8(kPlayer + 0x47, c.freeze);
    PutU8(kPlayer + 0xB0, 0);
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x186, 6);
    PutU8(kPlayer + 0x188, 2);
    arc().SetDL(0, 0);
    Call(kPlacedAt);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0xB0), c.flag_after);
    // Its calls return to the place it was bound at.
    for (const auto& call : Calls()) EXPECT_EQ(call.lr, kPlacedAt + 4);
  }
  // The bound place is held at namespace scope and outlives the fixture, so it is dropped here
  // before another test can meet it.
  guest::ForgetTableEntryPlaces(entries);
}

// The value found on entry decides: 3 becomes 2 and 1 becomes 0, both without a call, while 0
// stays 0 without wrapping and lets the handler run. Variants C and D also set the byte at 0xB0
// while freeze is left.
TEST_F(M15AttackTest, TheFreezeAwareSwitchesCountTheFreezeDown) {
  const struct {
    attacks_direct::Routine routine;
    uint32_t table;
    bool flags;
  } switches[] = {
      {M15_FrozenStepsA, 0x83A2CB28u, false},
      {M15_FrozenStepsB, 0x83A2CB50u, false},
      {M15_FrozenStepsC, 0x83A2CB60u, true},
      {M15_FrozenStepsD, 0x83A2CB6Cu, true},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(testing::Message() << std::hex << s.table);
    PutTable(s.table, {Handler(0)});
    PutU8(kPlayer + 0x04, 0);
    for (const auto& [freeze, after, dispatched] : {std::tuple{3, 2, false}, {1, 0, false}, {0, 0, true}}) {
      PutU8(kPlayer + 0x47, uint8_t(freeze));
      PutU8(kPlayer + 0xB0, 0);
      arc().SetDL(0, 0);
      Run(s.routine);
      EXPECT_EQ(U8(kPlayer + 0x47), after);
      EXPECT_EQ(U8(kPlayer + 0xB0), s.flags && freeze == 3 ? 1 : 0);
      EXPECT_EQ(Called(), dispatched ? std::vector<uint32_t>{Handler(0)} : std::vector<uint32_t>{});
    }
  }
}

// Unlike the freeze-aware switches, this one dispatches in all three cases, even with the freeze
// still at 7. The freeze is zeroed when the words at 0x2C and 0x2E are equal and the byte at 0x49
// is 0; if either condition fails, the 7 stays.
TEST_F(M15AttackTest, TheHitPauseCutsTheFreezeWhenTheVitalityWordsAgree) {
  PutTable(0x83A2CB84u, {Handler(0)});
  const struct {
    uint16_t vitality, committed;
    uint8_t flagged, freeze_after;
  } cases[] = {{50, 50, 0, 0}, {50, 50, 1, 7}, {50, 49, 0, 7}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x2C, c.vitality);
    PutU16(kPlayer + 0x2E, c.committed);
    PutU8(kPlayer + 0x49, c.flagged);
    PutU8(kPlayer + 0x47, 7);
    PutU8(kPlayer + 0x04, 0);
    arc().SetDL(0, 0);
    Run(M15_HitPauseSteps);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(0)}));
  }
}

// Bit 0x80 of the image marks the end. The variants differ in what they do there and in whether
// the animation still steps first: M15_StepUntilEnd resets without a step, M15_StepThenEnd steps
// and then resets. Without the bit, all six just step.
TEST_F(M15AttackTest, TheStepVariantsActAtTheEndBit) {
  const struct {
    attacks_direct::Routine step;
    uint8_t high;
    std::vector<uint32_t> called;
    uint8_t facing_after, sub_state_after, entry_after;
  } cases[] = {
      {M15_StepUntilEnd, 0x80, {CurObj_ResetByFrameFlag}, 1, 6, 1},
      {M15_StepUntilEnd, 0x00, {CurObj_StepAnimation}, 1, 6, 1},
      {M15_StepThenEnd, 0x80, {CurObj_StepAnimation, CurObj_ResetByFrameFlag}, 1, 6, 1},
      {M15_StepThenEnd, 0x00, {CurObj_StepAnimation}, 1, 6, 1},
      {M15_StepThenTurn, 0x80, {CurObj_ResetByFrameFlag}, 0, 6, 1},
      {M15_StepThenTurn, 0x00, {CurObj_StepAnimation}, 1, 6, 1},
      {M15_StepThenSound, 0x80, {addr::SoundCmd_PlayCommonSound, CurObj_ResetByFrameFlag}, 1, 6, 1},
      {M15_StepThenSound, 0x00, {CurObj_StepAnimation}, 1, 6, 1},
      {M15_StepThenNextStep, 0x80, {}, 1, 8, 1},
      {M15_StepThenNextStep, 0x00, {CurObj_StepAnimation}, 1, 6, 1},
      {M15_StepThenClearEntry, 0x80, {CurObj_ResetByFrameFlag}, 1, 6, 0},
      {M15_StepThenClearEntry, 0x00, {CurObj_StepAnimation}, 1, 6, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.high) << " " << c.called.size());
    // The fields start at values the variants would change, so a field left alone can be told from
    // one that was written.
    PutImage(c.high, 0);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 4);
    PutU8(kPlayer + 0x2B5, 1);
    Run(c.step);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U8(kPlayer + 0x05), c.sub_state_after == 8 ? 0 : 4);
    EXPECT_EQ(U8(kPlayer + 0x2B5), c.entry_after);
  }
}

// The count is lowered first and then tested for zero, so a start of 2 resets on the second run. A
// start of 0 wraps to 255 and goes on animating, which makes it the longest wait and not an
// immediate reset.
TEST_F(M15AttackTest, TheCountdownsResetAtZero) {
  for (attacks_direct::Routine step : {M15_CountdownThenResetA, M15_CountdownThenResetB}) {
    for (const auto& [count, after, reset] : {std::tuple{2, 1, false}, {1, 0, true}, {0, 255, false}}) {
      PutU8(kPlayer + 0x1A, uint8_t(count));
      Run(step);
      EXPECT_EQ(U8(kPlayer + 0x1A), after);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{reset ? CurObj_ResetByFrameFlag : CurObj_StepAnimation}));
    }
  }
}

TEST_F(M15AttackTest, TheChainStepRestartsByPosture) {
  PutTable(0x83A2CBC8u, {Handler(0), Handler(1)});
  PutU8(kPlayer + 0x188, 2);
  PutU8(kPlayer + 0x04, 6);
  PutImage(0, 3);
  repeat_ = 1;
  arc().SetDL(0, 0);
  // The restart puts the step back to 0 and dispatches by posture within the same run, so the new
  // attack doesn't wait for another call.
  Run(M15_ChainStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_RandomChoice, addr::Player_UpdateGuardState, Handler(1)}));
  EXPECT_EQ(U8(kPlayer + 0x04), 0);
  // repeat_ and the mark are as before, yet the end bit wins: the animation is reset without a
  // random choice or a dispatch.
  PutImage(0x80, 3);
  Run(M15_ChainStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_ResetByFrameFlag}));
}

// Distance picks the close or the far form, whose row at 0x180 is one higher: the medium punch
// takes row 2 at distance 30 and row 3 at 31, while the kicks are already far at 1. A medium
// attack becomes a throw, step 4 and row 6, when the flag at 0x146 is set and the reach check
// succeeds.
TEST_F(M15AttackTest, TheStandingAttacksChooseByThrowAndDistance) {
  const struct {
    const char* name;
    attacks_direct::Routine start;
    uint8_t throw_flag;
    int32_t reach;
    uint16_t distance;
    uint8_t sub_state_after, sub_index;
    uint32_t animation;  // 0: the throw start instead
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"light kick close", M15_KickLightStart, 1, 1, 0, 2, 0, 66, {0}},
      {"light kick far", M15_KickLightStart, 0, 0, 1, 2, 1, 66, {0}},
      {"medium kick close", M15_KickMediumStart, 0, 0, 0, 2, 2, 66, {1}},
      {"medium kick far", M15_KickMediumStart, 1, 0, 1, 2, 3, 66, {1}},
      {"medium kick throw", M15_KickMediumStart, 1, 1, 1, 4, 6, 0, {}},
      {"medium punch close", M15_PunchMediumStart, 0, 0, 30, 2, 2, 64, {1}},
      {"medium punch far", M15_PunchMediumStart, 1, 0, 31, 2, 3, 64, {1}},
      {"medium punch throw", M15_PunchMediumStart, 1, 1, 31, 4, 6, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU16(kPlayer + 0x182, c.distance);
    reach_ = c.reach;
    Run(c.start);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(StrengthSounds(), c.sounds);
    if (c.animation == 0) {
      EXPECT_EQ(Called().back(), addr::M1_ThrowStart);
      EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
    } else {
      ExpectAnimation(c.animation, c.sub_index);
    }
    const auto checks = CallsTo(addr::Player_GrabReachCheck);
    // The light kick doesn't ask for reach: its first row has both the flag and a positive answer
    // and still kicks. The medium attacks ask once with the flag set and not at all without it.
    const bool tried = c.throw_flag && c.start != M15_KickLightStart;
    ASSERT_EQ(checks.size(), tried ? 1u : 0u);
    if (tried) EXPECT_EQ(checks[0].d[0], c.start == M15_PunchMediumStart ? 0u : 1u);
  }
}

// A mark with bit 0x80 plays the sound and is zeroed, so the same image can't sound again. Mark 5
// sends the opponent into state 20 and moves the player from step 6 to 8, which leaves the hold,
// so that mark may stay.
TEST_F(M15AttackTest, TheThrowHoldSoundsOnHighMarksAndReleasesOnLowOnes) {
  const struct {
    uint8_t mark;
    std::vector<uint32_t> called;
    uint8_t mark_after, sub_state_after;
  } cases[] = {
      {0x80, {addr::SoundCmd_PlayOnFacingSide, CurObj_StepAnimation}, 0, 6},
      {0x05, {addr::Opponent_EnterState20, CurObj_StepAnimation}, 5, 8},
      {0x00, {CurObj_StepAnimation}, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mark));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x12, 1);
    PutImage(0, c.mark);
    Run(M15_ThrowHold);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x15), c.mark_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    if (c.mark == 0x80) {
      const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
      EXPECT_EQ(sound.d[1], 0x014D0077u);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 128u);
    }
    if (c.mark == 0x05) {
      const auto thrown = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(thrown.d[0], 0u);
      EXPECT_EQ(thrown.d[1] & 0xFF, 0u);
      EXPECT_EQ(thrown.d[2], 11u);
    }
  }
}

// The row is the strength, plus 1 when the sideways speed isn't 0: strength 4 at speed -1 gives
// row 5. The answer is 1 when an ordinary attack starts and -1 when a special takes over.
TEST_F(M15AttackTest, TheJumpAttacksAndTheAirSpecialsChoice) {
  const struct {
    const char* name;
    uint8_t variant, kind, strength;
    int16_t vx;
    uint16_t height;
    int32_t answer;
    uint32_t animation, sub_index;
    uint8_t special_kind;
  } cases[] = {
      {"plain jump punch", 0, 0, 2, 0, 100, 1, 72, 2, 0},
      {"plain jump kick moving", 0, 2, 4, -1, 100, 1, 74, 5, 0},
      {"a punch with the permission", 1, 0, 0, 1, 100, 1, 72, 1, 0},
      {"a kick with the permission, low", 1, 2, 2, 0, 55, 1, 74, 2, 0},
      {"a kick with the permission, high: the spin", 1, 2, 2, 0, 56, -1, 0, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x04, 6);
    // This byte permits an air special. A kick spends it whether or not the spin follows: at
    // height 55 it is cleared and an ordinary kick comes out, at 56 the spin is entered. A punch
    // through this entry keeps it.
    PutU8(kPlayer + 0x14D, c.variant);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x148, 0);
    PutU8(kPlayer + 0x255, 0);
    PutU16(kPlayer + 0x3C, uint16_t(c.vx));
    PutU16(kPlayer + 0x0C, c.height);
    Run(M15_JumpAttackEntry);
    EXPECT_EQ(U8(kPlayer + 0x188), 4);
    EXPECT_EQ(int32_t(arc().DL(0)), c.answer);
    EXPECT_EQ(arc().FR(), c.answer);
    EXPECT_EQ(U8(kPlayer + 0x14D), c.kind != 0 ? 0 : c.variant);
    // Entering the spin writes state and makes no calls. The flag at 0x148 is the one
    // M15_AttackState tests ahead of the freeze.
    if (c.special_kind != 0) {
      EXPECT_EQ(U8(kPlayer + 0x03), 10);
      EXPECT_EQ(U8(kPlayer + 0x148), 1);
      EXPECT_EQ(U8(kPlayer + 0x186), c.special_kind);
      EXPECT_EQ(U8(kPlayer + 0x255), 1);
      EXPECT_EQ(U8(kPlayer + 0x04), 0);
      EXPECT_TRUE(Called().empty());
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x03), 4);
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{uint32_t(c.strength >> 1), uint32_t(c.strength >> 1)}));
  }
  // The punch of the kick choice enters the projectile special.
  PutU8(kPlayer + 0x186, 0);
  PutU8(kPlayer + 0x14D, 1);
  PutU8(kPlayer + 0x255, 0);
  PutU16(kPlayer + 0x0C, 90);
  // Called directly, because M15_JumpAttackEntry gives kind 0 its ordinary punch, as the third
  // case shows. Here kind 0 at height 90 becomes kind 8 and the permission is spent.
  Run(M15_JumpKickChoice);
  EXPECT_EQ(U8(kPlayer + 0x186), 8);
  EXPECT_EQ(U8(kPlayer + 0x255), 0);
  EXPECT_EQ(U8(kPlayer + 0x14D), 0);
  EXPECT_EQ(arc().FR(), -1);
}

// Both projectile words must be 0, and the player airborne, facing the opponent and not falling.
// The height must then exceed a floor that rises with distance: at 112, 80 fails and 81 passes; 84
// fails at 144 while 85 passes at 175; 88 fails at 176 and 93 passes at 208.
TEST_F(M15AttackTest, TheAirSpecialCheckGoesByHeightAndDistance) {
  const struct {
    const char* name;
    uint16_t projectile_a, projectile_b;
    uint8_t airborne, side;
    uint16_t height;
    int16_t vy;
    uint16_t distance;
    uint8_t rule_set, mode;
    bool enters;
  } cases[] = {
      {"a projectile out", 1, 0, 1, 1, 100, 0, 150, 0, 0, false},
      {"the second projectile out", 0, 1, 1, 1, 100, 0, 150, 0, 0, false},
      {"on the ground", 0, 0, 0, 1, 100, 0, 150, 0, 0, false},
      {"too low", 0, 0, 1, 1, 71, 0, 150, 0, 0, false},
      {"falling", 0, 0, 1, 1, 100, -1, 150, 0, 0, false},
      {"not facing the opponent", 0, 0, 1, 0, 100, 0, 150, 0, 0, false},
      {"too near", 0, 0, 1, 1, 100, 0, 111, 0, 0, false},
      {"near band at 80", 0, 0, 1, 1, 80, 0, 112, 0, 0, false},
      {"near band at 81", 0, 0, 1, 1, 81, 0, 112, 0, 0, true},
      {"second band at 84", 0, 0, 1, 1, 84, 0, 144, 0, 0, false},
      {"second band at 85", 0, 0, 1, 1, 85, 0, 175, 0, 0, true},
      {"third band at 88", 0, 0, 1, 1, 88, 0, 176, 0, 0, false},
      {"last band at 92", 0, 0, 1, 1, 92, 0, 0xFFFF, 0, 0, false},
      {"last band at 93", 0, 0, 1, 1, 93, 0, 208, 0, 0, true},
      {"rule set and mode: near thresholds", 0, 0, 1, 1, 81, 0, 40, 1, 1, true},
      {"rule set alone: far thresholds", 0, 0, 1, 1, 81, 0, 40, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kPlayer + 0x1D4, c.projectile_a);
    PutU16(kPlayer + 0x2AE, c.projectile_b);
    PutU8(kPlayer + 0x181, c.airborne);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x1BE, c.side);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU16(kPlayer + 0x182, c.distance);
    PutU8(kRuleSetByte, c.rule_set);
    PutU8(kGameModeByte, c.mode);
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x186, 0);
    Call(addr::M15_AirSpecialCheck);
    // A refusal answers 0 and must leave state 4 and kind 0 as they were.
    EXPECT_EQ(int32_t(arc().DL(0)), c.enters ? -1 : 0);
    EXPECT_EQ(arc().FR(), c.enters ? -1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x03), c.enters ? 10 : 4);
    EXPECT_EQ(U8(kPlayer + 0x186), c.enters ? 8 : 0);
  }
}

TEST_F(M15AttackTest, TheAirborneStepsLandIntoTheLandingState) {
  landed_ = 1;
  PutMotion(0, 0, 100, 10);
  // A rising player is moved without a landing check, so landed_ at 1 has no effect yet. Otherwise
  // a jump could land in the frame it leaves the ground.
  Run(M15_AirMoveAndLand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  PutMotion(0, 0, -100, 10);
  PutU8(kPlayer + 0x147, 1);
  PutU8(kPlayer + 0x14A, 1);
  PutU8(kPlayer + 0x213, 1);
  Run(M15_StepInAir);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::Player_EnterState4Sub4}));
  EXPECT_EQ(U8(kPlayer + 0x147), 0);
  EXPECT_EQ(U8(kPlayer + 0x14A), 0);
  EXPECT_EQ(U8(kPlayer + 0x213), 0);
  landed_ = 0;
  PutU8(kPlayer + 0x04, 2);
  // The speed is still downward from the run before, so the pose start also reaches the landing
  // check. With landed_ at 0 it stays in the air and goes from step 2 to 4.
  Run(M15_AirPoseStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimationFirst, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding}));
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1], 84u);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

}  // namespace
}  // namespace attacks_m15_attacks_test
