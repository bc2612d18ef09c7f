// Guard resolution: the posture from the frame or a pending turn, the guard rules by posture and struck part,
// the forced guard of game mode 2, and the chip, quarter and absorbed outcomes of the guard.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;
namespace rf = guest::arcade::rule_flags;

using pugil::testing::hit_steps::HitStepTest;
using pugil::testing::hit_steps::kAttacker;
using pugil::testing::hit_steps::kDefender;
using pugil::testing::hit_steps::kFrame;
using pugil::testing::hit_steps::kRecord;
// Drives Hit_ResolveGuard through its stages: finding the defender's posture, calling the guard
// rule that the attack's reaction selects, and turning a guard into an absorbed, chip or
// quarter-damage hit. D0 and FR answer 1 when the guard absorbs the hit and 0 when damage still
// has to be dealt, so a 0 alone does not mean unguarded; the byte at +0x49 of the defender tells
// the two apart. The fixture fills the rule table itself and stubs the animation starter and the
// event counter.
constexpr uint8_t kReactionPosture2 = 0x10, kReactionUpper = 0x12, kReactionIfZero = 0x14, kReactionIfSet = 0x16,
                  kReactionAlways = 0x18;

class GuardTest : public HitStepTest {
 protected:
  void SetUp() override {
    HitStepTest::SetUp();
    // Reactions are even and a table entry is a four-byte pointer, hence the factor 2: reaction
    // 0x10 lies at +0x20 and reaction 0x12 at +0x24.
    PutU32(0x83A2A6B0u + 2 * kReactionPosture2, addr::GuardRule_Posture2);
    PutU32(0x83A2A6B0u + 2 * kReactionUpper, addr::GuardRule_Posture2OrUpperPart);
    PutU32(0x83A2A6B0u + 2 * kReactionIfZero, addr::Guard_ApplyIfZero);
    PutU32(0x83A2A6B0u + 2 * kReactionIfSet, addr::Guard_ApplyIfSet);
    PutU32(0x83A2A6B0u + 2 * kReactionAlways, addr::Guard_ApplyAlways);
    Stub(addr::Match_BumpEventCounter);
    // The answer for an unguarded hit, with D0 and FR both 0. The test compares both, so a
    // replacement stub has to set both.
    Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, 0);
      a.SetFA(0);
      a.SetFR(0);
    });
    Stub(addr::Player_SetAnimationFirst, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(5, 0xBAD);  // a starter that spoils registers; the forced guard restores them
      a.SetA(3, 0);
    });
  }
};

TEST_F(GuardTest, PostureRulesAndOutcomes) {
  // Guard byte 0x82 gives chip shift 2, while 0x80 on a heavy attack leaves the shift at 0 and
  // asks for quarter damage. Both count as guarded and still return 0. Of the single-posture
  // rules, the IfZero one accepts posture 1 and the IfSet one posture 2; game mode 2 does not
  // rescue a failed IfSet rule, though it does rescue the posture-2 rule.
  const struct {
    const char* name;
    uint8_t reaction, frame_posture, pending, pending_posture, struck_part;
    uint8_t guard_byte = 0, flags = 0;
    bool mode2 = false;
    uint32_t result = 0;
    bool guarded = false;
    uint8_t chip = 0, quarter = 0;
    bool forced = false;
  } cases[] = {
      {"no guard frame, nothing pending", kReactionAlways, 0, 0, 0, 0, 0, 0, false, 0, false},
      {"posture 2 guards the posture-2 rule", kReactionPosture2, 2, 0, 0, 0, 0, 0, false, 1, true},
      {"posture 1 misses the posture-2 rule", kReactionPosture2, 1, 0, 0, 0, 0, 0, false, 0, false},
      {"forced guard in game mode 2", kReactionPosture2, 1, 0, 0, 0, 0, 0, true, 1, true, 0, 0, true},
      {"posture 1, upper part 0", kReactionUpper, 1, 0, 0, 0, 0, 0, false, 1, true},
      {"posture 1, upper part 2", kReactionUpper, 1, 0, 0, 2, 0, 0, false, 1, true},
      {"posture 1, lower part 4", kReactionUpper, 1, 0, 0, 4, 0, 0, false, 0, false},
      {"chip shift 2", kReactionAlways, 1, 0, 0, 0, 0x82, 0x80, false, 0, true, 2},
      {"heavy attack: quarter damage", kReactionAlways, 1, 0, 0, 0, 0x80, 0x80, false, 0, true, 0, 1},
      {"light attack absorbed", kReactionAlways, 2, 0, 0, 0, 0, 0x05, false, 1, true},
      {"turning: pending posture 2", kReactionPosture2, 0, 3, 2, 0, 0, 0, false, 1, true},
      {"only posture 1 rule, posture 1", kReactionIfZero, 1, 0, 0, 0, 0, 0, false, 1, true},
      {"only posture 1 rule, posture 2", kReactionIfZero, 2, 0, 0, 0, 0, 0, false, 0, false},
      {"only posture 2 rule, posture 2", kReactionIfSet, 2, 0, 0, 0, 0, 0, false, 1, true},
      {"only posture 2 rule: no forced guard", kReactionIfSet, 1, 0, 0, 0, 0, 0, true, 0, false},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kRecord + hits::kAttackReaction, c.reaction);
    PutU8(kRecord + 0x0C, c.guard_byte);
    PutU8(kRecord + hits::kAttackFlags, c.flags);
    PutU8(kFrame + 0x11, c.frame_posture);
    PutU8(kDefender + 0x280, c.pending);
    PutU8(kDefender + 0x281, c.pending_posture);
    PutU8(hits::kStruckPart, c.struck_part);
    // Both outputs start at 7, a value no case expects, so even the unguarded paths must write
    // them and cannot pass on a leftover.
    PutU8(hits::kChipShift, 7);
    PutU8(hits::kQuarterDamage, 7);
    if (c.mode2) {
      PutU8(rf::kGameMode, 2);
      PutU32(rf::kModeOptionWord, 2);
    }
    arc().SetDL(5, 0x5555);
    // Taken after the last input is written, so the comparison at the end sees only what the
    // routine changed.
    const auto before = Snapshot();
    CallGuest(addr::Hit_ResolveGuard);
    EXPECT_EQ(arc().DL(0), c.result) << c.name;
    EXPECT_EQ(arc().FR(), int32_t(c.result)) << c.name;
    EXPECT_EQ(U8(kDefender + 0x49), c.guarded ? 1u : 0u) << c.name;
    EXPECT_EQ(U8(hits::kChipShift), c.chip) << c.name;
    EXPECT_EQ(U8(hits::kQuarterDamage), c.quarter) << c.name;
    // The pending turn is used up by the call, even in the case that starts it at 3.
    EXPECT_EQ(U8(kDefender + 0x280), 0u) << c.name;
    const auto animations = CallsTo(addr::Player_SetAnimationFirst);
    ASSERT_EQ(animations.size(), c.forced ? 1u : 0u) << c.name;
    if (c.forced) {
      // A6 held the attacker at the call, so the routine must put the defender there for the
      // animation starter and bring the old registers back afterwards.
      EXPECT_EQ(animations[0].a[6], kDefender);
      EXPECT_EQ(animations[0].d[1] & 0xFFFF, 0x20u);
      EXPECT_EQ(arc().DL(5), 0x5555u);  // registers back after the animation
    }
    // A guard that leads to quarter damage is not counted as a guard event; a chip guard is.
    EXPECT_EQ(CallsTo(addr::Match_BumpEventCounter).size(), c.guarded && c.quarter == 0 ? 1u : 0u) << c.name;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kDefender + 0x49, 1},
                                                     {kDefender + 0x280, 1},
                                                     {0x83C13280u, 0x40},
                                                     {0x83CD52A0u, 21 * 4},
                                                     {kStackTop - kStackSize, kStackSize}})),
              "")
        << c.name;
  }
}

// With the test switch on and +0x382 at 0, posture 2 in the frame is ignored and the hit lands. A
// pending turn still supplies its posture, and a nonzero +0x382 makes the frame count again.
TEST_F(GuardTest, TestSwitchIgnoresTheFramePostureUnderOldRules) {
  const struct {
    uint8_t version, pending;
    uint32_t result;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kRecord + hits::kAttackReaction, kReactionAlways);
    PutU8(kFrame + 0x11, 2);
    PutU8(kDefender + 0x280, c.pending);
    PutU8(kDefender + 0x281, 2);
    PutU8(kDefender + 0x382, c.version);
    PutU8(hits::kTestSwitch, 1);
    CallGuest(addr::Hit_ResolveGuard);
    EXPECT_EQ(arc().DL(0), c.result) << int(c.version) << int(c.pending);
  }
}

}  // namespace
