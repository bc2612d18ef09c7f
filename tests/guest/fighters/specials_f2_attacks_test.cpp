// Fighter file F2's attack side: the seven variant selectors with their throw test, the attack animation,
// the attack program with its follow-up, the airborne drift, the throw and the hold, the attack entries and
// starters, the dispatch stubs' tables and the two per-frame programs with the hit freeze.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f2_attacks_test {

using pugil::testing::DescribeChanges;
using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Runs the F2 attack routines as guest code on seeded object memory and judges them by the fields
// they leave and the calls they make. SetUp replaces the routines they hand over to with recorded
// stubs and ties four replies, and the rule bit, to members, so a test steers a path by setting a
// member. Since SetUp also puts these members back to 0, a test that calls it again per case must
// seed fields and replies after it.
class F2AttacksTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    rule_bit_ = 0;
    new_state_ = 0;
    escaped_ = 0;
    next_frame_ = 0;
    knocked_out_ = 0;
    StubAll({addr::CurObj_DispatchByte127, addr::Player_EnterState4, addr::Player_ResetByFrameFlag});
    // The rule bit comes back in r3 and is read from the member at the call, so a value set after
    // SetUp still reaches the guest code.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bit_; });
    // These replies are read from their members too. 0 stands for no new guard state, no escape,
    // no forced frame and no knockout, which is the quiet path through the attack and the hold.
    Answer(addr::Player_UpdateState127, new_state_, Reply::Register);
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, next_frame_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
  }
  uint32_t rule_bit_ = 0;
  int32_t new_state_ = 0, escaped_ = 0, next_frame_ = 0, knocked_out_ = 0;
};

// Selectors turn the stick in D6, the gap at 0x182, the held stick at 0x390 or the speed at 0x3C
// into the variant byte at 0x180. A throw has to pass the reach test and makes no strength sound;
// when the test says no, the selector falls back to a normal variant with its sound. Neighbouring
// gaps such as 0x1F and 0x20 for A, or 0x2F and 0x30 for C, pin the last value that counts as
// near.
TEST_F(F2AttacksTest, SelectorsChooseTheirVariants) {
  const struct {
    const char* name;
    uint32_t selector;
    uint16_t d6, gap, held, vx;
    uint32_t rule_bit;
    // Reply of the reach test, where 1 lets the throw through. With stick 0x0001 selector B gives
    // variant 3 on a 1, and on a 0 at gap 0x20 its far variant 1.
    int32_t reach;
    uint8_t variant;
    int reach_record;  // -1: not tested
    uint32_t sound;    // 0xFF: none
  } cases[] = {
      {"A far", addr::F2_AttackSelectA, 0, 0x20, 0, 0, 0, 0, 0, -1, 0},
      {"A near", addr::F2_AttackSelectA, 0, 0x1F, 0, 0, 0, 0, 5, -1, 0},
      {"B no stick: no throw test", addr::F2_AttackSelectB, 0x0004, 0x10, 0, 0, 0, 1, 6, -1, 1},
      {"B throw", addr::F2_AttackSelectB, 0x0001, 0x10, 0, 0, 0, 1, 3, 0, 0xFF},
      {"B out of reach, far", addr::F2_AttackSelectB, 0x0001, 0x20, 0, 0, 0, 0, 1, 0, 1},
      {"B bit 8 throws without the rule bit", addr::F2_AttackSelectB, 0x0008, 0x10, 0, 0, 0, 1, 3, 0, 0xFF},
      {"B bit 8 does not with it", addr::F2_AttackSelectB, 0x0008, 0x10, 0, 0, 1, 1, 6, -1, 1},
      {"C throw", addr::F2_AttackSelectC, 0x0002, 0x40, 0, 0, 1, 1, 4, 1, 0xFF},
      {"C near", addr::F2_AttackSelectC, 0x0000, 0x2F, 0, 0, 0, 0, 2, -1, 2},
      {"C far", addr::F2_AttackSelectC, 0x0000, 0x30, 0, 0, 0, 0, 7, -1, 2},
      {"D near", addr::F2_AttackSelectD, 0, 0x0A, 0, 0, 0, 0, 0, -1, 0},
      {"D far", addr::F2_AttackSelectD, 0, 0x0B, 0, 0, 0, 0, 3, -1, 0},
      {"E near with the stick", addr::F2_AttackSelectE, 0x0008, 0x0A, 0, 0, 0, 0, 6, -1, 1},
      {"E near without", addr::F2_AttackSelectE, 0x0004, 0x0A, 0, 0, 0, 0, 1, -1, 1},
      {"E far whatever the stick", addr::F2_AttackSelectE, 0x0001, 0x0B, 0, 0, 0, 0, 4, -1, 1},
      {"F throw", addr::F2_AttackSelectF, 0x0001, 0, 0, 0, 0, 1, 7, 2, 0xFF},
      {"F held stick", addr::F2_AttackSelectF, 0x0000, 0, 0x0008, 0, 0, 1, 5, -1, 2},
      {"F no stick held", addr::F2_AttackSelectF, 0x0001, 0, 0x0004, 0, 0, 0, 2, 2, 2},
      {"G still", addr::F2_AttackSelectG, 0, 0, 0, 0, 0, 0, 2, -1, 2},
      {"G moving", addr::F2_AttackSelectG, 0, 0, 0, 0xFFFF, 0, 0, 5, -1, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    arc().SetDW(6, c.d6);
    SetP16(0x182, c.gap);
    SetP16(0x390, c.held);
    SetP16(0x3C, c.vx);
    // Seeded with 1 because selector A clears this byte and the other six leave it; from a start
    // of 0 the two could not be told apart.
    SetP8(0x81, 1);
    rule_bit_ = c.rule_bit;
    reach_ = c.reach;
    CallGuest(c.selector);
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    const auto reach = CallsTo(addr::GorrathFixMoveHelperHook);
    // Where the stick rules a throw out the test must not be made at all, which is different from
    // a test that was made and refused. The record number in D0 depends on the selector: 0 for B,
    // 1 for C, 2 for F.
    ASSERT_EQ(reach.size(), c.reach_record >= 0 ? 1u : 0u) << c.name;
    if (c.reach_record >= 0) EXPECT_EQ(reach[0].d[0], uint32_t(c.reach_record)) << c.name;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), c.sound == 0xFF ? 0u : 1u) << c.name;
    if (c.sound != 0xFF) EXPECT_EQ(sounds[0].d[0], c.sound) << c.name;
    EXPECT_EQ(P8(0x81), c.selector == addr::F2_AttackSelectA ? 0 : 1) << c.name;
    // Among the seven, G alone raises 0xA7, and it does so at a speed of exactly 0; 0xFFFF, the
    // smallest step backwards, already counts as moving.
    EXPECT_EQ(P8(0xA7), c.selector == addr::F2_AttackSelectG && c.vx == 0 ? 1 : 0) << c.name;
  }
}

// Group and kind are stored as doubled numbers, so the animation sits at byte offset 2 * group +
// kind in a table of halfwords. Group 2 with kind 2 gives offset 6 and so 0x56.
TEST_F(F2AttacksTest, AttackAnimationByGroupAndKind) {
  const struct {
    uint8_t group, kind;
    uint16_t animation;
  } cases[] = {{0, 0, 0x50}, {0, 2, 0x52}, {2, 0, 0x54}, {2, 2, 0x56}};
  for (const auto& c : cases) {
    SetUp();
    PutWords(0x83A2E724u, {0x00500052u, 0x00540056u});
    SetP8(0x188, c.group);
    SetP8(0x186, c.kind);
    SetP8(0x180, 6);
    // The state byte starts at 2 so that the check for 4 sees a real change.
    SetP8(0x04, 2);
    CallGuest(addr::F2_BeginAttackAnimation);
    EXPECT_EQ(P8(0x04), 4);
    const auto started = Only(addr::Player_SetAnimation);
    EXPECT_EQ(started.d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(started.d[0] & 0xFF, 6u);
  }
}

// Four exits compete, and the cases show which one wins. The last frame ends the attack even with
// a valid press, and a new guard state beats the follow-up. The follow-up itself needs the flag at
// 0x81, a cue and a fresh press of a chaining button; without one of these the animation just
// steps.
TEST_F(F2AttacksTest, AttackProgramEndsStepsOrChainsAFollowUp) {
  enum Outcome { kEnd, kStep, kGuard, kFollowUp };
  const struct {
    const char* name;
    uint16_t image;
    uint8_t follow_up, cue;
    uint16_t now, before;
    int32_t new_state;
    uint16_t gap;
    Outcome outcome;
    uint8_t variant;
  } cases[] = {
      {"last frame ends the attack", 0x8001, 1, 1, 0x10, 0, 0, 0, kEnd, 0},
      {"no follow-up", 0x0001, 0, 1, 0x10, 0, 0, 0, kStep, 0},
      {"no cue ignores the press", 0x0000, 1, 0, 0x10, 0, 0, 0, kStep, 0},
      {"a held button does not chain", 0x0001, 1, 1, 0x10, 0x10, 0, 0, kStep, 0},
      {"a button that does not chain", 0x0001, 1, 1, 0x20, 0, 0, 0, kStep, 0},
      {"the guard state takes over", 0x0001, 1, 1, 0x10, 0, 1, 0, kGuard, 0},
      {"follow-up near", 0x0001, 1, 1, 0x10, 0, 0, 0x1F, kFollowUp, 3},
      {"follow-up at the limit is far", 0x0001, 1, 1, 0x10, 0, 0, 0x20, kFollowUp, 4},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP16(0x14, c.image);
    SetP8(0x81, c.follow_up);
    // 0x15 is the low byte of the halfword at 0x14, so this write lands inside the image stored
    // above. The image's own low bits are put back in, and the cue is 0 only when both parts are
    // 0.
    SetP8(0x15, uint8_t(c.cue | (c.image & 0xFF)));
    SetP16(0x390, c.now);
    SetP16(0x392, c.before);
    // Mask of the buttons that chain: 0x0110 accepts 0x10 but not 0x20. A press counts when its
    // bit is in 0x390 and not yet in 0x392, so 0x10 in both is a held button and is ignored.
    SetP16(0x84, 0x0110);
    // The gap limit, followed by the near and the far variant of the follow-up. Gap 0x1F is below
    // 0x20 and picks 3 from 0x86; 0x20 itself picks 4 from 0x87.
    SetP16(0x82, 0x20);
    SetP8(0x86, 3);
    SetP8(0x87, 4);
    SetP16(0x182, c.gap);
    PutU8(kOpponent + 0x4A, 7);
    new_state_ = c.new_state;
    CallGuest(addr::F2_RunAttack);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), c.outcome == kEnd ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.outcome == kStep ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::CurObj_DispatchByte127), c.outcome == kGuard ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::Player_SetAnimation), c.outcome == kFollowUp ? 1u : 0u) << c.name;
    // A follow-up is counted like a new attack at 0x594 and clears the opponent's byte at 0x4A.
    // The other three exits must leave both alone.
    EXPECT_EQ(U16(kRam + 0x594), c.outcome == kFollowUp ? 1 : 0) << c.name;
    EXPECT_EQ(U8(kOpponent + 0x4A), c.outcome == kFollowUp ? 0 : 7) << c.name;
    if (c.outcome == kFollowUp) EXPECT_EQ(P8(0x180), c.variant) << c.name;
  }
}

// The landing test is made once the vertical speed is negative; 0x0100 and 0 both skip it. A
// landing enters state 4 and drops both drift and movement for that call. Otherwise the fighter
// moves, and stick bit 1 or 2 adds a drift unless the last frame is showing.
TEST_F(F2AttacksTest, AirDriftFollowsTheStickUntilTheLanding) {
  const struct {
    const char* name;
    uint16_t vy, image, held;
    uint8_t rule_set;
    int32_t landed;
    bool tested, lands;
    // Drift in 16.16 fixed point: -0x18000 is 1.5 units towards lower x, -0x24000 is 2.25, and
    // 0x20000 is 2 units the other way. With both stick bits set the amount of bit 2 is used, not
    // the sum.
    int32_t dx;
  } cases[] = {
      {"bit 2", 0x0100, 0, 0x0002, 0, 1, false, false, -0x18000},
      {"bit 2 under the rule set", 0x0100, 0, 0x0002, 1, 1, false, false, -0x24000},
      {"bit 1", 0x0100, 0, 0x0001, 1, 0, false, false, 0x20000},
      {"both: bit 2's amount", 0x0000, 0, 0x0003, 0, 0, false, false, -0x18000},
      {"no stick", 0xFF00, 0, 0x0004, 0, 0, true, false, 0},
      {"last frame: no drift", 0xFF00, 0x8000, 0x0002, 0, 0, true, false, 0},
      {"landing", 0xFF00, 0, 0x0002, 0, 1, true, true, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP16(0x3E, c.vy);
    SetP16(0x14, c.image);
    SetP16(0x390, c.held);
    PutU8(kRuleSet, c.rule_set);
    // Starts at 128.0. All 32 bits are compared later, because the half and quarter units sit in
    // the low halfword and a 16-bit read of 0x08 would lose them.
    PutU32(kPlayer + 0x08, 0x00800000u);
    SetP8(0x181, 1);
    SetP8(0x18B, 1);
    SetP8(0x1B2, 1);
    // The first two cases answer 1 while the fighter still rises, so a landing test made too early
    // would show up as a landing.
    landed_ = c.landed;
    CallGuest(addr::F2_RunAirDrift);
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.tested ? 1u : 0u) << c.name;
    EXPECT_EQ(int32_t(U32(kPlayer + 0x08) - 0x00800000u), c.dx) << c.name;
    EXPECT_EQ(Count(addr::Player_EnterState4), c.lands ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), c.lands ? 0u : 1u) << c.name;
    // The sum covers three flags seeded with 1: 3 means that none was cleared, 0 that the landing
    // cleared them all.
    EXPECT_EQ(P8(0x181) + P8(0x18B) + P8(0x1B2), c.lands ? 0 : 3) << c.name;
  }
}

// A throw passes through three routines: the start settles the direction, the grab waits for its
// cues and sends the opponent off, and the finish turns the fighter round and ends the move.
TEST_F(F2AttacksTest, ThrowTurnsGrabsAndFinishes) {
  const struct {
    uint16_t stick;
    uint8_t facing_after_start, side_after_start;
  } starts[] = {{0x0001, 1, 0}, {0x0000, 0, 1}, {0x0002, 0, 1}};
  for (const auto& s : starts) {
    SetUp();
    // Facing 1 and side 0 stay as they are when the stick at 0x3A4 has bit 1. With no stick or
    // with bit 2 both turn over, to facing 0 and side 1.
    SetP8(0x12, 1);
    SetP8(0x1BE, 0);
    SetP16(0x3A4, s.stick);
    SetP8(0x180, 2);
    CallGuest(addr::F2_StartThrow);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x12), s.facing_after_start);
    EXPECT_EQ(P8(0x1BE), s.side_after_start);
    ExpectAnimation(0x40, 2);
  }
  // The grab: nothing on a plain frame, the sound once on a sound cue, the knock-away on an action cue.
  SetUp();
  SetP8(0x12, 1);
  CallGuest(addr::F2_ThrowGrab);
  // The grab sets the sound cue back to 0 itself, so the sound does not repeat while the same
  // frame stays up.
  SetP8(0x15, 0x80);
  CallGuest(addr::F2_ThrowGrab);
  EXPECT_EQ(P8(0x15), 0);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x014C0076u);
  SetP8(0x15, 5);
  CallGuest(addr::F2_ThrowGrab);
  EXPECT_EQ(P8(0x04), 2);
  const auto grab = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(grab.d[0], 0u);
  EXPECT_EQ(grab.d[1] & 0xFF, 0u);
  EXPECT_EQ(grab.d[2], 11u);
  // Three calls give three steps: the animation goes on through the plain, the sound and the
  // action frame alike.
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 3u);
  // The finish flips the facing and shifts by it on the frame 0x8000.
  for (const uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    SetUp();
    SetP8(0x12, facing);
    SetP8(0x1BE, 5);
    SetP16(0x08, 0x100);
    // 0x8001 has the last-frame bit but also a low byte, and the finish waits for exactly 0x8000.
    // Had this call acted too, the next one would turn the facing back and undo the shift.
    SetP16(0x14, 0x8001);
    CallGuest(addr::F2_FinishThrow);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 0u);
    SetP16(0x14, 0x8000);
    CallGuest(addr::F2_FinishThrow);
    EXPECT_EQ(P8(0x12), facing ^ 1);
    EXPECT_EQ(P8(0x1BE), 5);
    // The shift is 0x28 units, and its sign goes by the facing before the flip: 0x100 becomes
    // 0x128 from facing 0 and 0xD8 from facing 1.
    EXPECT_EQ(P16(0x08), facing == 0 ? 0x128 : 0xD8);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  }
}

// The hold counts its steps down in 0x1A and has three ways out: the count, the opponent's escape
// and a strike that knocks out. The first two release the opponent through
// Opponent_EnterHeldState, the knockout does not; all three finish in Player_ResetByFrameFlag.
TEST_F(F2AttacksTest, HoldStrikesOnCuesUntilItsTimeOrTheEscape) {
  SetP8(0x186, 2);
  SetP8(0x180, 1);
  CallGuest(addr::F2_StartHold);
  ExpectAnimation(0x42, 1);
  EXPECT_EQ(P8(0x1A), 129) << "the first hold step ran at once";
  EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFFFF, 35u);
  const auto timer = Only(addr::CurObj_SetRandomTimer);
  EXPECT_EQ(timer.d[0] & 0xFFFF, 12u);
  EXPECT_EQ(timer.d[1] & 0xFFFF, 6u);
  // No escape and no strike result: the release on the 130th step.
  int steps = 1;
  // The count of steps begins at 1 because F2_StartHold already ran one and left 129; 129 further
  // calls bring 0x1A to 0. The bound of 200 stops the loop if the release fails to come.
  while (Count(addr::Player_ResetByFrameFlag) == 0 && steps < 200) {
    CallGuest(addr::F2_RunHold);
    ++steps;
  }
  EXPECT_EQ(steps, 130);
  EXPECT_EQ(Count(addr::Opponent_EnterHeldState), 1u);

  const struct {
    const char* name;
    uint8_t facing, cue;
    int32_t escaped, next_frame, knocked_out;
    bool released, struck, ended;
    uint16_t x, y;
    uint32_t sound;
  } cases[] = {
      {"the escape", 0, 1, 1, 0, 0, true, false, true, 0, 0, 0},
      {"no cue", 0, 0, 0, 1, 0, false, false, false, 0, 0, 0},
      {"a strike", 0, 1, 0, 0, 0, false, true, false, 0xFFC7, 0x40, 0x0111004D},
      {"a strike facing 1", 1, 3, 0, 0, 0, false, true, false, 0x39, 0x40, 0x0111004D},
      {"the heavy strike", 1, 2, 0, 0, 0, false, true, false, 0x28, 0x4D, 0x014D0077},
      {"a strike that knocks out", 0, 1, 0, 0, 1, false, true, true, 0xFFC7, 0x40, 0x0111004D},
  };
  for (const auto& c : cases) {
    SetUp();
    // With 50 steps left the time limit stays out of these cases, so an end can come only from the
    // escape or the knockout.
    SetP8(0x1A, 50);
    SetP8(0x12, c.facing);
    SetP8(0x15, c.cue);
    SetP16(0x18, 9);
    escaped_ = c.escaped;
    next_frame_ = c.next_frame;
    knocked_out_ = c.knocked_out;
    CallGuest(addr::F2_RunHold);
    EXPECT_EQ(Count(addr::Opponent_EnterHeldState), c.released ? 1u : 0u) << c.name;
    if (c.released) EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, c.facing) << c.name;
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), c.ended ? 1u : 0u) << c.name;
    // A nonzero reply of CurObj_CountDownWord7C cuts the frame timer from 9 to 1, which leaves the
    // current frame a single tick.
    EXPECT_EQ(P16(0x18), c.next_frame ? 1 : 9) << c.name;
    const auto hits = CallsTo(addr::Player_ApplyHeldHit);
    ASSERT_EQ(hits.size(), c.struck ? 1u : 0u) << c.name;
    if (c.struck) {
      EXPECT_EQ(hits[0].d[2], 10u) << c.name;
      EXPECT_EQ(hits[0].d[3], 2u) << c.name;
      // The strike's x offset is mirrored by the facing: 0xFFC7 is -0x39 for facing 0, against
      // 0x39 for facing 1. Cue 2 has its own spot at 0x28 and 0x4D, its own sound and an extra
      // sound call, while cues 1 and 3 share the ordinary strike.
      EXPECT_EQ(hits[0].d[4] & 0xFFFF, c.x) << c.name;
      EXPECT_EQ(hits[0].d[5] & 0xFFFF, c.y) << c.name;
      EXPECT_EQ(hits[0].d[6], c.sound) << c.name;
    }
    EXPECT_EQ(Count(addr::SoundCmd_PlayAtObjectVariant), c.cue == 2 ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), !c.released && !c.ended ? 1u : 0u) << c.name;
  }
}

// An entry answers in D0: 0 without a press, 1 after a start. The three share the press test, the
// attack count and the jump through a table by the kind at 0x186; they differ in the group they
// store and in what they prepare for the selector.
TEST_F(F2AttacksTest, AttackEntriesStartTheirGroups) {
  const struct {
    uint32_t entry, table;
    uint8_t group;
    bool loads_d6;
  } cases[] = {{addr::F2_AttackEntryGroup0, 0x83A2E828u, 0, true},
               {addr::F2_AttackEntryGroup2, 0x83A2E830u, 2, false},
               {addr::F2_AttackEntryGroup4, 0x83A2E838u, 4, true}};
  for (const auto& c : cases) {
    SetUp();
    pressed_ = 0;
    const auto before = Snapshot();
    CallGuest(c.entry);
    EXPECT_EQ(arc().DL(0), 0u);
    // Without a press an entry may touch its registers and stack but no other guest memory.
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

    SetUp();
    pressed_ = 1;
    const uint32_t punch = Handler(0), kick = Handler(1);
    PutTable(c.table, {punch, kick});
    SetP8(0x186, 2);
    SetP8(0x81, 1);
    SetP16(0x390, 0x0123);
    // D6 gets a marker first. Groups 0 and 4 replace it with the held stick from 0x390, while
    // group 2 hands on what its caller left there, so its selectors depend on the caller for the
    // stick.
    arc().SetDW(6, 0x7777);
    CallGuest(c.entry);
    const auto selected = Only(kick);
    // The kind is a doubled number: 2 reaches the second pointer, and the same 2 is still in D0
    // when the handler runs.
    EXPECT_EQ(selected.d[0], 2u);
    EXPECT_EQ(selected.d[6] & 0xFFFF, c.loads_d6 ? 0x0123u : 0x7777u);
    EXPECT_EQ(P8(0x188), c.group);
    // Group 0 starts with the follow-up flag down; groups 2 and 4 keep it as it was.
    EXPECT_EQ(P8(0x81), c.group == 0 ? 0 : 1);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

TEST_F(F2AttacksTest, Group4StartEntersState10WhenTheSelectorAsks) {
  pressed_ = 1;
  // The table holds the real selector G instead of a recording handler, so the request for state
  // 10 comes from guest code. The entry then answers -1, where an ordinary start answers 1.
  PutTable(0x83A2E838u, {addr::F2_AttackSelectG});
  SetP8(0x186, 0);
  CallGuest(addr::F2_AttackEntryGroup4);
  EXPECT_EQ(P8(0x03), 10);
  EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
  EXPECT_EQ(U16(kRam + 0x594), 1) << "counted before the selector ran";
}

// Most index bytes hold an already doubled number, while the variant byte at 0x180 holds a plain
// one that the stub doubles. Both ways D0 ends up as 2 * entry and the pointer is read at table +
// 4 * entry. Entry 3 is byte 6 for F2_DispatchSub4A, with its pointer at 0x83A2E7E0, and byte 3
// for F2_DispatchVariantA, with its pointer at 0x83A2E85C.
TEST_F(F2AttacksTest, StubsReadTheirTables) {
  const struct {
    uint32_t stub, index, table, room;
    bool doubled;
  } cases[] = {
      {addr::F2_DispatchIndexA, 0x187, 0x83A2E7A4u, 3, false}, {addr::F2_DispatchIndexB, 0x187, 0x83A2E7B0u, 3, false},
      {addr::F2_DispatchIndexAnimate48, 0x187, 0x83A2E7BCu, 3, false},
      {addr::F2_DispatchIndexAnimate4A, 0x187, 0x83A2E7C8u, 3, false},
      {addr::F2_DispatchSub4A, 0x04, 0x83A2E7D4u, 4, false}, {addr::F2_DispatchSub4B, 0x04, 0x83A2E7ECu, 6, false},
      {addr::F2_DispatchSub5A, 0x05, 0x83A2E804u, 2, false}, {addr::F2_DispatchSub4C, 0x04, 0x83A2E840u, 2, false},
      {addr::F2_DispatchSub4D, 0x04, 0x83A2E848u, 2, false}, {addr::F2_DispatchVariantA, 0x180, 0x83A2E850u, 8, true},
      {addr::F2_DispatchVariantB, 0x180, 0x83A2E870u, 3, true}, {addr::F2_DispatchSub4E, 0x04, 0x83A2E87Cu, 4, false},
      {addr::F2_DispatchSub4F, 0x04, 0x83A2E88Cu, 6, false}, {addr::F2_DispatchSub4G, 0x04, 0x83A2E904u, 10, false},
      {addr::F2_DispatchSub4H, 0x04, 0x83A2E92Cu, 6, false}, {addr::F2_DispatchVariantC, 0x180, 0x83A2E944u, 8, true},
      {addr::F2_DispatchKindA, 0x186, 0x83A2E964u, 2, false}, {addr::F2_DispatchKindB, 0x186, 0x83A2E980u, 2, false},
      {addr::F2_ForwardSub4D, 0x04, 0x83A2E848u, 2, false}, {addr::F2_ForwardVariantB, 0x180, 0x83A2E870u, 3, true},
  };
  for (const auto& c : cases) {
    for (uint32_t entry = 0; entry < c.room; ++entry) {
      SetUp();
      const uint32_t h = Handler(entry);
      PutU32(c.table + 4 * entry, h);
      // The check reads the low 16 bits of D0, so the register starts from a known 0.
      arc().SetDL(0, 0);
      SetP8(c.index, uint8_t(c.doubled ? entry : 2 * entry));
      CallGuest(c.stub);
      const auto called = Only(h);
      EXPECT_EQ(called.d[0] & 0xFFFF, 2 * entry) << std::hex << c.stub << " " << entry;
    }
  }
}

TEST_F(F2AttacksTest, StubsWithWorkBeforeOrAfter) {
  const uint32_t h = Handler(0);
  PutTable(0x83A2E7BCu, {h});
  PutTable(0x83A2E7C8u, {h});
  PutTable(0x83A2E7ECu, {h});
  SetP8(0x81, 1);
  SetP8(0x180, 5);
  arc().SetDL(0, 0);
  CallGuest(addr::F2_DispatchIndexAnimate48);
  EXPECT_EQ(P8(0x81), 0);
  CallGuest(addr::F2_DispatchIndexAnimate4A);
  const auto started = CallsTo(addr::Player_SetAnimation);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].d[1] & 0xFFFF, 0x48u);
  EXPECT_EQ(started[1].d[1] & 0xFFFF, 0x4Au);
  EXPECT_EQ(started[1].d[0] & 0xFF, 5u);
  // The handler runs before the animation starts in both stubs, so what it writes is in place when
  // Player_SetAnimation is called.
  EXPECT_EQ(Targets({h, addr::Player_SetAnimation}),
            (std::vector<uint32_t>{h, addr::Player_SetAnimation, h, addr::Player_SetAnimation}));
  CallGuest(addr::F2_DispatchSub4B);
  EXPECT_EQ(P8(0x1B3), 2);
}

// The freeze count at 0x47 goes down once per call, and its new value is copied to 0x9A while the
// move is held back: 3 gives 2, then 1. The third call brings the count to 0 and runs the move at
// once, with 0x9A still at 1.
TEST_F(F2AttacksTest, SpecialMoveProgramMirrorsTheFreezeAndEntersOnce) {
  const uint32_t move = Handler(0);
  PutTable(0x83A2E96Cu, {0, 0, move});
  // 0x80 holds a doubled move number, so 4 reaches the third pointer of the table.
  SetP8(0x80, 4);
  SetP8(0x47, 3);
  SetP8(0x9B, 1);
  SetP8(0x9A, 0);
  std::vector<uint8_t> mirrored;
  for (int call = 1; call <= 2; ++call) {
    CallGuest(addr::F2_RunSpecialMove);
    mirrored.push_back(P8(0x9A));
  }
  EXPECT_EQ(mirrored, (std::vector<uint8_t>{2, 1}));
  EXPECT_EQ(Count(move), 0u);
  CallGuest(addr::F2_RunSpecialMove);
  EXPECT_EQ(Count(move), 1u) << "the move runs on the call that ends the freeze";
  EXPECT_EQ(P8(0x9A), 1) << "the move sees that it connected";
  // The entry step clears the mirror once.
  SetP8(0x9B, 0);
  CallGuest(addr::F2_RunSpecialMove);
  EXPECT_EQ(P8(0x9B), 1);
  EXPECT_EQ(P8(0x9A), 0);
  // With 0x9B now at 1 the entry step is done, so a new value in 0x9A has to survive the call.
  SetP8(0x9A, 6);
  CallGuest(addr::F2_RunSpecialMove);
  EXPECT_EQ(P8(0x9A), 6);
  EXPECT_EQ(Count(move), 3u);
}

// Unlike the special-move program, this one also skips the call on which the freeze count reaches
// 0. A count of 2 thus costs two calls, and the attack runs on the third.
TEST_F(F2AttacksTest, AttackProgramSkipsTheFreezeCalls) {
  const uint32_t attack = Handler(0);
  PutTable(0x83A2E988u, {0, attack});
  SetP8(0x188, 2);
  SetP8(0x47, 2);
  CallGuest(addr::F2_DispatchAttackGroup);
  CallGuest(addr::F2_DispatchAttackGroup);
  EXPECT_EQ(Count(attack), 0u) << "also on the call that brings the count to 0";
  CallGuest(addr::F2_DispatchAttackGroup);
  EXPECT_EQ(Count(attack), 1u);
}

}  // namespace specials_f2_attacks_test
