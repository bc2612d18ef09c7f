// Module 5's special moves in range M4 on a synthetic player record and synthetic tables of the game image:
// the rising attack with its two sets of trail steps and its landings, the advancing strike with its
// follow-up and the release of the move's object, and the looping attack from its two starts to its landing.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;

// Selects between the two rule sets' tables, and the tests write 0 or 1 here. For 1 the rising
// attack reads its records 0x18 bytes further on (0x83A2B3F4 instead of 0x83A2B3DC), which is
// three 8-byte records, and the ground start of the looping attack reads its speeds 8 bytes
// further on.
constexpr uint32_t kRuleSetByte = 0x83A3876Du;

// Fixture that replaces the helpers the routines call with stubs, so a test sees a routine's own
// writes plus the few side effects given in SetUp. The call log covers the latest Call alone,
// which is why the loops below can compare whole call lists and demand exactly one voice per pass.
class M4SpecialTest : public AttackTest<> {
 protected:
  // Address handed out by the pool stub. It lies clear of the 16-byte table that the landing test
  // puts at kRam + 0x1800.
  static constexpr uint32_t kObject = kRam + 0x1200;

  void SetUp() override {
    AttackTest::SetUp();
    // The tests change landed_ after SetUp has run, so the answer has to follow the field and not
    // its value at this point. The same holds for free_object_ below.
    Answer(addr::CurObj_CheckLanding, landed_);
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
    // The move and the deceleration of one step; the x velocity the move used is kept.
    Stub(addr::CurObj_ApplyVelocity, [this](vela::PPCContext&, uint8_t* b) {
      // The speed is captured before the deceleration is taken off, because a routine may mirror
      // it for the move and turn it back afterwards; the player record alone would not show that.
      // The subtraction wraps at 16 bits, so 0x0000 less 0x0010 becomes 0xFFF0, a negative speed.
      moved_with_ = vela::Load16(b, kPlayer + 0x3C);
      vela::Store16(b, kPlayer + 0x3C, uint16_t(moved_with_ - vela::Load16(b, kPlayer + 0x40)));
    });
    // An animation step shows the next frame word of `frames_` when there is one.
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t* b) {
      // With no frames queued the word at +0x14 stays as the test put it, so a test can hold the
      // player on one frame over many steps.
      if (frames_.empty()) return;
      vela::Store16(b, kPlayer + 0x14, frames_.front());
      frames_.pop_front();
    });
    StubPoolObject(kObject, free_object_);
  }
  // The one voice asked: its id word, pan and parameter.
  void ExpectVoice(uint32_t id, uint8_t facing, uint32_t parameter) {
    // The registers must be saved and restored once around the request. These counts say nothing
    // about the order; the tests that compare the whole call list check that.
    EXPECT_EQ(CallsTo(addr::SaveArcadeRegisters).size(), 1u);
    EXPECT_EQ(CallsTo(addr::RestoreArcadeRegisters).size(), 1u);
    const auto voice = CallsTo(addr::SoundCmd_RequestFromRegisters);
    // A failed ASSERT leaves this helper before voice[0] is read from an empty list, but the
    // calling test goes on.
    ASSERT_EQ(voice.size(), 1u);
    // Just the low word of D1 is the id, so the high word is left out of the comparison.
    EXPECT_EQ(voice[0].d[1] & 0xFFFF, id);
    EXPECT_EQ(voice[0].d[2], facing ? 0x00050010u : 0x00062010u);
    EXPECT_EQ(voice[0].d[3], parameter);
  }
  // Answer of the landing check: nonzero means that the player has reached the ground in this
  // step.
  int32_t landed_ = 0;
  uint8_t random_ = 0;
  uint16_t moved_with_ = 0;
  // When false, the allocation finds no free object, which drives the path without a spawn.
  bool free_object_ = true;
  // Frame words still to be shown, taken from the front, one per animation step.
  std::deque<uint16_t> frames_;
};

// The start reads the strength's 8-byte record of the rule set's table; only the heavy strength lets the
// opponent react at once.
TEST_F(M4SpecialTest, TheRisingAttackTakesItsRecordByRuleSetAndStrength) {
  for (uint8_t rule_set : {0, 1}) {
    const uint32_t table = rule_set ? 0x83A2B3F4u : 0x83A2B3DCu;
    for (uint8_t strength : {0, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "rule set " << int(rule_set) << " strength " << int(strength));
      // Strength counts in twos, so a factor of 4 gives the 8-byte stride: strength 4 under rule
      // set 1 reads 0x83A2B3F4 + 16 = 0x83A2B404.
      const uint32_t record = table + 4u * strength;
      // The six combinations give six different speeds, 0x0300 to 0x0305, so reading a
      // neighbouring record or the other rule set's table shows up in the check of +0x3C.
      PutU16(record, uint16_t(0x0300 + strength + rule_set));
      PutU16(record + 2, 0x0020);
      PutU16(record + 4, 0x0900);
      PutU16(record + 6, 0x0050);
      PutU8(kRuleSetByte, rule_set);
      PutU8(kPlayer + 0x04, 0);
      PutU8(kPlayer + 0x187, strength);
      // Facing follows the rule set here so that both pans of the voice are covered without
      // another loop.
      PutU8(kPlayer + 0x12, rule_set);
      // The byte at +0x381 chooses the voice id: 0x013B when set, 0x0065 when clear. It is set for
      // the middle strength alone, so the id cannot be mistaken for a function of the strength.
      PutU8(kPlayer + 0x381, strength == 2 ? 1 : 0);
      Call(addr::M4_RisingAttackStart);
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 8u);
      ExpectVoice(strength == 2 ? 0x013B : 0x0065, rule_set, 0x01800054);
      // Facing 0 gets the same positive speed as facing 1. The start does not mirror it, because
      // the rise steps do so around the move; mirroring in both places would cancel out.
      EXPECT_EQ(U16(kPlayer + 0x3C), 0x0300 + strength + rule_set);  // stored as read
      EXPECT_EQ(U16(kPlayer + 0x40), 0x0020);
      EXPECT_EQ(U16(kPlayer + 0x3E), 0x0900);
      EXPECT_EQ(U16(kPlayer + 0x42), 0x0050);
      ExpectAnimation(0x4E, strength / 2u);
      EXPECT_EQ(CallsTo(addr::Player_SideMatchesRam3F0).size(), strength == 4 ? 1u : 0u);
    }
  }
}

// The take-off and the rise of both sets: the trail on every step, or for the heavy strength only.
TEST_F(M4SpecialTest, TheRisingStepsTrailByTheirSet) {
  // A nonzero cue, the low byte of the frame word, advances a take-off whatever its value, as 1
  // and 3 show. M4_StepHeavyTrail has no cue to wait for and leaves the sub-state alone.
  const struct {
    uint32_t routine;
    uint8_t strength, cue;
    bool trails, advances;
  } cases[] = {
      {addr::M4_RiseTakeOffTrail, 0, 0, true, true},       {addr::M4_RiseTakeOffTrail, 2, 1, true, false},
      {addr::M4_RiseTakeOffHeavyTrail, 2, 0, false, true}, {addr::M4_RiseTakeOffHeavyTrail, 4, 3, true, false},
      {addr::M4_StepHeavyTrail, 0, 0, false, false},       {addr::M4_StepHeavyTrail, 4, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 0);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x15, c.cue);
    Call(c.routine);
    // The animation steps first and the trail follows, also in the step that advances.
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation};
    if (c.trails) expected.push_back(addr::SpawnObjectType50);
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kPlayer + 0x04), c.advances ? 4 : 2);
    // The flag at +0x181 goes up at the take-off and comes down at the landing, so it must change
    // together with the sub-state.
    EXPECT_EQ(U8(kPlayer + 0x181), c.advances ? 1 : 0);
  }
}

// The rise moves by the forward speed mirrored for facing 0 and keeps it stored for facing 1; the step in
// which the speed has turned negative stops it and does not move.
TEST_F(M4SpecialTest, TheRiseMirrorsTheSpeedOnlyForTheMove) {
  // For facing 0 the deceleration has to be mirrored along with the speed. The move gets 0xFD00
  // and 0xFFF0, the stub leaves 0xFD10, and turning that back gives 0x02F0. With the speed
  // mirrored alone the result would be 0x0310, and the player would speed up. A speed of exactly
  // zero still counts as forward and moves once more; 0xFFF0 is the first value that stops the
  // rise.
  const struct {
    uint32_t routine;
    uint8_t facing, strength;
    uint16_t velocity;
    bool moves;
    uint16_t moved_with, velocity_after, deceleration_after;
    bool trails;
  } cases[] = {
      {addr::M4_RiseTrail, 1, 0, 0x0300, true, 0x0300, 0x02F0, 0x0010, true},
      {addr::M4_RiseTrail, 0, 0, 0x0300, true, 0xFD00, 0x02F0, 0x0010, true},
      {addr::M4_RiseHeavyTrail, 0, 2, 0x0000, true, 0x0000, 0xFFF0, 0x0010, false},
      {addr::M4_RiseHeavyTrail, 1, 4, 0xFFF0, false, 0, 0x0000, 0x0000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x3C, c.velocity);
    PutU16(kPlayer + 0x40, 0x0010);
    Call(c.routine);
    EXPECT_EQ(CallsTo(addr::CurObj_ApplyVelocity).size(), c.moves ? 1u : 0u);
    // Without a move moved_with_ still holds the value of an earlier case, so it is compared just
    // for the cases that move.
    if (c.moves) EXPECT_EQ(moved_with_, c.moved_with);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.velocity_after);
    EXPECT_EQ(U16(kPlayer + 0x40), c.deceleration_after);
    // The stopping step goes to the fall at sub-state 6 and clears speed and deceleration, but it
    // still steps the animation and may still trail.
    EXPECT_EQ(U8(kPlayer + 0x04), c.moves ? 4 : 6);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SpawnObjectType50).size(), c.trails ? 1u : 0u);
  }
}

// The three falls to the landing: the pose each lands into, the landing sound, the bounce's launch, and
// the trail of the steps before the landing.
TEST_F(M4SpecialTest, TheFallsLandIntoTheirPoses) {
  // A positive vertical speed means rising: the second case answers "landed" and yet expects no
  // landing check at all, so the player cannot land on the way up. A landing replaces the
  // animation step and the trail of that step by the new pose. M4_RiseFallLandTrail lands without
  // the common sound, the other two with it.
  const struct {
    uint32_t routine;
    uint8_t strength;
    uint16_t velocity_y;
    int32_t landed;
    std::vector<uint32_t> calls;  // after the move
    uint32_t sub_index;
  } cases[] = {
      {addr::M4_RiseFallLandTrail, 0, 0xFF00, 1, {addr::CurObj_CheckLanding, addr::Player_SetAnimation}, 8},
      {addr::M4_RiseFallLandTrail, 0, 0x0100, 1, {addr::CurObj_StepAnimation, addr::SpawnObjectType50}, 0},
      {addr::M4_RiseFallLandHeavyTrail, 2, 0xFF00, 1,
       {addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}, 4},
      {addr::M4_RiseFallLandHeavyTrail, 4, 0xFF00, 0,
       {addr::CurObj_CheckLanding, addr::CurObj_StepAnimation, addr::SpawnObjectType50}, 0},
      {addr::M4_RiseFallLandHeavyTrail, 2, 0xFF00, 0, {addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 0},
      {addr::M4_FallLandBounce, 4, 0xFF00, 1,
       {addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}, 9},
      {addr::M4_FallLandBounce, 4, 0xFF00, 0, {addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    // With speed and deceleration both zero the stub's subtraction changes nothing, so a nonzero
    // value afterwards can come only from the bounce's launch.
    PutU16(kPlayer + 0x3C, 0);
    PutU16(kPlayer + 0x40, 0);
    PutU16(kPlayer + 0x42, 0x0030);
    landed_ = c.landed;
    Call(c.routine);
    std::vector<uint32_t> expected{addr::CurObj_ApplyVelocity};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(Called(), expected);
    // The landing is recognised by the new animation, and the sub-state, the flag and the launch
    // values must then agree with it.
    const bool landing = !CallsTo(addr::Player_SetAnimation).empty();
    EXPECT_EQ(U8(kPlayer + 0x04), landing ? 8 : 6);
    EXPECT_EQ(U8(kPlayer + 0x181), landing ? 0 : 1);
    if (landing) ExpectAnimation(0x4E, c.sub_index);
    const bool bounce = landing && c.routine == addr::M4_FallLandBounce;
    EXPECT_EQ(U16(kPlayer + 0x3C), bounce ? 0x0C00 : 0);
    EXPECT_EQ(U16(kPlayer + 0x40), bounce ? 0x0078 : 0);
    EXPECT_EQ(U16(kPlayer + 0x42), bounce ? 0x0060 : 0x0030);
    if (bounce) EXPECT_EQ(U16(kPlayer + 0x3E), 0x0A00);
  }
}

// Bit 0x8000 of the frame word ends the pose. It is tested before anything else, so the ending
// step makes no calls, not even an animation step or a trail. The two sets differ in the byte at
// +0x05: the heavy set's pose resets it to 0, the other leaves it at 2.
TEST_F(M4SpecialTest, TheLandingPosesEndAtTheirLastFrame) {
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    uint8_t strength;
    std::vector<uint32_t> calls;
    uint8_t sub_state, step;
  } cases[] = {
      {addr::M4_LandPoseEndTrail, 0x8000, 4, {}, 10, 2},
      {addr::M4_LandPoseEndTrail, 0x0000, 0, {addr::CurObj_StepAnimation, addr::SpawnObjectType50}, 8, 2},
      {addr::M4_LandPoseEndHeavyTrail, 0x8000, 4, {}, 10, 0},
      {addr::M4_LandPoseEndHeavyTrail, 0x0000, 0, {addr::CurObj_StepAnimation}, 8, 2},
      {addr::M4_LandPoseEndHeavyTrail, 0x0000, 4, {addr::CurObj_StepAnimation, addr::SpawnObjectType50}, 8, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 8);
    PutU8(kPlayer + 0x05, 2);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x187, c.strength);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
  }
}

// The latch at +0xDF and the shift sum at +0x2AA are filled with leftovers first, since the strike
// steps build on both: a stale latch would allow the follow-up without its mark, and a stale sum
// would carry over into this strike. The byte at +0x2A7 is raised in the same step.
TEST_F(M4SpecialTest, TheAdvancingStrikeStartsWithTheShiftArmed) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0xDF, 1);
  PutU16(kPlayer + 0x2AA, 0x0040);
  Call(addr::M4_AdvanceStrikeStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayStrengthSound}));
  EXPECT_EQ(Calls()[0].d[0], 6u);
  ExpectAnimation(0x56, 2);
  EXPECT_EQ(Calls()[2].d[0], 2u);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0xDF), 0);
  EXPECT_EQ(U8(kPlayer + 0x2A7), 1);
  EXPECT_EQ(U16(kPlayer + 0x2AA), 0);
}

// Strike steps one after the other, each showing the next frame: the frame mark takes the latch only with
// the variant flag, marked frames without it skip the end test, the frame marked 2 with the latch starts
// the follow-up, the last frame moves the player by the strength's distance.
TEST_F(M4SpecialTest, TheStrikeStepsFollowTheFrameMarks) {
  // The distances are words indexed by the strength byte itself, so strength 2 reads the word at
  // offset 2.
  PutU16(0x83A2B41Cu + 2, 0x0030);
  // The frame word's low byte is a signed shift added to the sum: 3, 5 and 0xFE give 3 + 5 - 2 =
  // 6. The high byte holds the marks 1 and 2 and the last-frame bit 0x80. In 0x8102 without the
  // variant flag the mark wins over the last-frame bit, so the strike goes on. In 0x8203 with the
  // flag, one frame both sets the latch and starts the follow-up; its shift of 3 is not added.
  const struct {
    uint8_t variant, facing;
    std::vector<uint16_t> frames;
    uint8_t latch_after, sub_state_after;
    uint16_t shift_after, x_after;
    bool finishes;
  } cases[] = {
      {0, 1, {0x0003, 0x0105, 0x02FE, 0x8000}, 0, 2, 0x0006, 0x0130, true},
      {0, 0, {0x0001, 0x8000}, 0, 2, 0x0001, 0x00D0, true},
      {0, 1, {0x8102}, 0, 2, 0x0002, 0x0100, false},
      {1, 1, {0x0101, 0x0004}, 1, 2, 0x0005, 0x0100, false},
      {1, 1, {0x0101, 0x8000}, 1, 2, 0x0001, 0x0130, true},
      {1, 0, {0x0101, 0x0201}, 1, 4, 0x0001, 0x0100, false},
      {1, 0, {0x8203}, 1, 4, 0x0000, 0x0100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x149, c.variant);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xDF, 0);
    PutU16(kPlayer + 0x2AA, 0);
    PutU16(kPlayer + 0x08, 0x0100);
    PutU16(kPlayer + 0x14, 0);
    frames_.assign(c.frames.begin(), c.frames.end());
    // Keeps the calls of the final step, the one that finishes the strike or starts the follow-up.
    std::vector<uint32_t> last;
    // The loop also stops when the sub-state leaves 2, because a further strike step would then
    // run outside its state.
    while (!frames_.empty() && U8(kPlayer + 0x04) == 2) {
      Call(addr::M4_AdvanceStrikeStep);
      last = Called();
    }
    EXPECT_EQ(U8(kPlayer + 0xDF), c.latch_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U16(kPlayer + 0x2AA), c.shift_after);
    EXPECT_EQ(U16(kPlayer + 0x08), c.x_after);
    // The strike looks at the frame word after stepping the animation, so the last frame is shown
    // and ends the strike within one call.
    EXPECT_EQ(!last.empty() && last.back() == addr::CurObj_ResetByFrameFlag, c.finishes);
    if (c.sub_state_after == 4) {
      EXPECT_EQ(last, (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayStrengthSound}));
      ExpectAnimation(0x56, 4);
    }
  }
  // The follow-up ends with its own distance.
  PutU16(0x83A2B424u + 4, 0x0011);
  // Unlike the strike, the follow-up tests the frame word before stepping: at 0x8000 it makes the
  // reset call and no animation step. The distance is added for facing 1 and subtracted for facing
  // 0, so 0x0100 becomes 0x0111 or 0x00EF.
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x12, facing);
    PutU16(kPlayer + 0x08, 0x0100);
    PutU16(kPlayer + 0x14, 0x0000);
    Call(addr::M4_AdvanceFollowUpStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    PutU16(kPlayer + 0x14, 0x8000);
    Call(addr::M4_AdvanceFollowUpStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag}));
    EXPECT_EQ(U16(kPlayer + 0x08), facing ? 0x0111 : 0x00EF);
  }
}

// At the last frame the move's object leaves with the voice, or, with no free object, nothing is spawned
// and no voice asked; the sub-state, the recovery count and the animation step go on in both cases.
TEST_F(M4SpecialTest, TheMoveObjectLeavesAtTheLastFrame) {
  const struct {
    uint16_t frame_word;
    bool free_object;
    uint8_t side, facing;
  } cases[] = {{0x0001, true, 0, 0}, {0x8000, true, 0, 0}, {0x8000, true, 1, 1}, {0x8000, false, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    free_object_ = c.free_object;
    // The object is filled with 0x5A so that the zeros expected at +0x20 and +0x46 must have been
    // written by the routine and cannot be left over from clean memory.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0x5A));
    PutU8(kPlayer + 0x04, 4);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, 2);
    PutU16(kPlayer + 0x08, 0x0123);
    PutU16(kPlayer + 0x0C, 0x0045);
    PutU16(kPlayer + 0x1D4, 0);
    const auto before = Snapshot();
    Call(addr::M4_SpawnMoveObjectAtEnd);
    if (!(c.frame_word & 0x8000)) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(U8(kPlayer + 0x04), 4);
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    std::vector<uint32_t> expected{addr::Obj_AllocFromList5C3};
    if (c.free_object) {
      expected.insert(expected.end(), {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                       addr::RestoreArcadeRegisters});
    }
    expected.insert(expected.end(), {addr::Player_PickTableByRulesB, addr::CurObj_StepAnimation});
    EXPECT_EQ(Called(), expected);
    // The recovery lookup gets 0 in D2 whether or not an object was found.
    EXPECT_EQ(CallsTo(addr::Player_PickTableByRulesB)[0].d[2], 0u);
    if (!c.free_object) {
      // Without an object the sub-state byte is the one change to the player record; the link at
      // +0x1D4 stays 0. The register block is allowed because the routine works through it.
      ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 0);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    EXPECT_EQ(U8(kObject + 0x21), 2);
    // Player and object point at each other by the low 16 bits of their addresses, here and at
    // +0x1D4 of the player.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(U8(kObject + 0x46), 0);
    EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
    ExpectVoice(c.side ? 0x013C : 0x0066, c.facing, 0x01500078);
  }
}

// The ground start: the pass count and speed by strength (the speed of the rule set's half), mirrored for
// facing 0, and the hop.
TEST_F(M4SpecialTest, TheLoopingAttackStartsWithAHop) {
  for (uint8_t rule_set : {0, 1}) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "rule set " << int(rule_set) << " facing " << int(facing));
      PutU8(kRuleSetByte, rule_set);
      // Pass counts are bytes, so strength 4 reads offset 2, while the speeds below are words and
      // use offset 4, or 8 + 4 for rule set 1.
      PutU8(0x83A2B444u + 2, 3);
      PutU16(0x83A2B434u + 4, 0x0500);
      PutU16(0x83A2B434u + 8 + 4, 0x0600);
      PutU8(kPlayer + 0x04, 0);
      PutU8(kPlayer + 0x05, 4);
      PutU8(kPlayer + 0x187, 4);
      PutU8(kPlayer + 0x12, facing);
      PutU8(kPlayer + 0x381, facing);
      // Leftovers in the word after the height and in the deceleration must both be cleared by the
      // start.
      PutU16(kPlayer + 0x0E, 0x8000);
      PutU16(kPlayer + 0x40, 0x1234);
      PutU8(kPlayer + 0xDE, 7);
      PutU8(kPlayer + 0xD9, 1);
      Call(addr::M4_LoopAttackStart);
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      EXPECT_EQ(U8(kPlayer + 0x05), 0);
      EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 6u);
      ExpectVoice(facing ? 0x013D : 0x0067, facing, 0x0180004C);
      EXPECT_EQ(U8(kPlayer + 0x1A), 3);
      const uint16_t speed = rule_set ? 0x0600 : 0x0500;
      // This speed is stored already mirrored, so 0x0500 becomes 0xFB00 for facing 0, unlike the
      // rising attack, which keeps the forward value.
      EXPECT_EQ(U16(kPlayer + 0x3C), facing ? speed : uint16_t(-speed));
      EXPECT_EQ(U16(kPlayer + 0x40), 0);
      EXPECT_EQ(U16(kPlayer + 0x3E), 0x0400);
      EXPECT_EQ(U16(kPlayer + 0x42), 0x0060);
      EXPECT_EQ(U16(kPlayer + 0x0E), 0);
      EXPECT_EQ(U8(kPlayer + 0x181), 1);
      EXPECT_EQ(U8(kPlayer + 0xDE), 7);  // only the boost start clears the air counts
      EXPECT_EQ(U8(kPlayer + 0xD9), 1);
      ExpectAnimation(0x50, 0);
    }
  }
}

// A vertical speed of zero counts as rising; a negative one leaves both speed and gravity alone.
// The boost follows the sign of the current speed, so 0xFF00 less 0x0200 gives 0xFD00 even for
// facing 1, and facing decides only when the speed is zero. While rising, gravity is lowered to
// 0x0020 from height 0x50 upwards, and at 0x4F it is kept.
TEST_F(M4SpecialTest, TheBoostStartAddsSpeedOnlyWhileRising) {
  const struct {
    uint16_t velocity_y, height, velocity_x;
    uint8_t facing;
    uint16_t velocity_x_after, gravity_after;
  } cases[] = {{0xFF00, 0x90, 0x0100, 1, 0x0100, 0x0077}, {0x0100, 0x4F, 0x0100, 1, 0x0300, 0x0077},
               {0x0100, 0x50, 0xFF00, 1, 0xFD00, 0x0020}, {0x0000, 0x10, 0x0000, 0, 0xFE00, 0x0077},
               {0x0000, 0x10, 0x0000, 1, 0x0200, 0x0077}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU16(0x83A2B42Cu + 2, 0x0200);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3C, c.velocity_x);
    PutU16(kPlayer + 0x42, 0x0077);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xDE, 9);
    PutU8(kPlayer + 0xD9, 9);
    Call(addr::M4_LoopAttackBoostStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.velocity_x_after);
    EXPECT_EQ(U16(kPlayer + 0x42), c.gravity_after);
    // The pass count is 3 although this test puts no count into the strength's table.
    EXPECT_EQ(U8(kPlayer + 0x1A), 3);
    // The start in the air clears the step count and the descent flag, which the ground start
    // leaves untouched.
    EXPECT_EQ(U8(kPlayer + 0xDE), 0);
    EXPECT_EQ(U8(kPlayer + 0xD9), 0);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::CurObj_AccelerateAndMove,
                                               addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters, addr::Player_SetAnimation,
                                               addr::Player_SideMatchesRam3F0}));
    ExpectAnimation(0x50, 6);
  }
}

// The stub does not change the vertical speed, so the value put here is the one the routine tests
// after its move. Zero is not yet falling: the loop starts at the first negative value.
TEST_F(M4SpecialTest, TheHopStartsTheLoopWhenTheFallBegins) {
  for (uint16_t velocity_y : {0x0010, 0x0000, 0xFFF0}) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x187, 4);
    PutU16(kPlayer + 0x3C, 0x0100);
    PutU16(kPlayer + 0x40, 0);
    PutU16(kPlayer + 0x3E, velocity_y);
    Call(addr::M4_LoopAttackHop);
    const bool falling = int16_t(velocity_y) < 0;
    EXPECT_EQ(U8(kPlayer + 0x04), falling ? 4 : 2);
    if (falling) {
      ExpectAnimation(0x50, 4);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::CurObj_StepAnimation}));
    }
  }
}

// Air steps on a pass's last frame each: a pass count of c sounds c + 1 times before the descent starts;
// after it last frames neither sound nor count, but the air steps still grow; the landing draws the reach
// lock-out from the sixteen-value table.
TEST_F(M4SpecialTest, TheAirPhaseCountsPassesThenDescendsAndLands) {
  // With a count of 2, the first two last frames sound and are counted, and the third sounds too
  // but finds no pass left and starts the descent. That makes three sounds and a step count of 2.
  // A count of 0 sounds once and descends at once.
  for (uint8_t passes : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "passes " << int(passes));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x1A, passes);
    PutU8(kPlayer + 0xD9, 0);
    PutU8(kPlayer + 0xDE, 0);
    PutU16(kPlayer + 0x3E, 0x0100);
    PutU16(kPlayer + 0x42, 0x0030);
    // No frames are queued, so the word stays at 0x8000 and each air step falls on a last frame.
    PutU16(kPlayer + 0x14, 0x8000);
    int sounds = 0;
    // The descent flag at +0xD9 ends the loop; the limit of ten steps keeps a routine that never
    // sets it from hanging the test.
    for (int step = 0; step < 10 && U8(kPlayer + 0xD9) == 0; ++step) {
      Call(addr::M4_LoopAttackAirStep);
      sounds += int(CallsTo(addr::SoundCmd_PlayObjectSound).size());
    }
    EXPECT_EQ(sounds, passes + 1);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x01040048u);
    ExpectAnimation(0x50, 8);
    // The descent brings its own gravity, 0x0050 in place of the 0x0030 set above.
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0050);
    EXPECT_EQ(U8(kPlayer + 0xDE), passes);  // the step that starts the descent is not counted
    Call(addr::M4_LoopAttackAirStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0xDE), passes + 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
  // The routine reaches the table through a pointer held in the game image, so the test puts a
  // pointer to its own sixteen bytes there.
  PutU32(0x83B3D2F4u, kRam + 0x1800);
  for (uint32_t i = 0; i < 16; ++i) PutU8(kRam + 0x1800 + i, uint8_t(0x20 + i));
  // The landing continues from the record the last pass left, already descending in sub-state 4.
  // The negative speed is needed because the landing check is made only in a fall.
  PutU16(kPlayer + 0x3E, 0xFF00);
  PutU8(kPlayer + 0x181, 1);
  landed_ = 1;
  // The low four bits of the random byte choose the entry: 0x3C gives index 12, whose value is
  // 0x20 + 12 = 0x2C.
  random_ = 0x3C;
  Call(addr::M4_LoopAttackAirStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::Arcade_RandomByte, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayCommonSound}));
  EXPECT_EQ(U8(kPlayer + 0x191), 0x2C);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  ExpectAnimation(0x50, 9);
}

// The end of the landing pose cuts a short air phase's voice on every step; the landing end finishes at
// the landing. Both clear the move flags.
TEST_F(M4SpecialTest, TheLoopingAttackEndsAndCutsAShortVoice) {
  // The voice is cut below 26 steps, and the count is compared as a signed byte: 25 cuts, 26 and
  // 127 do not, and 0xA0 does because it reads as -96. The landing end ignores the frame word:
  // 0x8000 does not finish it while rising, and a landing finishes it at 0x0000.
  const struct {
    uint32_t routine;
    uint8_t steps;
    uint16_t frame_word, velocity_y;
    int32_t landed;
    std::vector<uint32_t> calls;
  } cases[] = {
      {addr::M4_LoopAttackEnd, 25, 0x0000, 0, 0, {addr::SoundCmd_StopHeldVoice, addr::CurObj_StepAnimation}},
      {addr::M4_LoopAttackEnd, 26, 0x0000, 0, 0, {addr::CurObj_StepAnimation}},
      {addr::M4_LoopAttackEnd, 127, 0x8000, 0, 0, {addr::CurObj_ResetByFrameFlag}},
      {addr::M4_LoopAttackEnd, 0xA0, 0x8000, 0, 0, {addr::SoundCmd_StopHeldVoice, addr::CurObj_ResetByFrameFlag}},
      {addr::M4_LoopAttackLandEnd, 0, 0x8000, 0x0100, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}},
      {addr::M4_LoopAttackLandEnd, 0, 0x0000, 0xFF00, 0,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {addr::M4_LoopAttackLandEnd, 0, 0x0000, 0xFF00, 1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::CurObj_ResetByFrameFlag}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0xDE, c.steps);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    landed_ = c.landed;
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    // The reset is the final call of a finishing step, so the last expected call tells whether the
    // flags must be cleared.
    const bool finished = c.calls.back() == addr::CurObj_ResetByFrameFlag;
    EXPECT_EQ(U8(kPlayer + 0x213), finished ? 0 : 1);
    EXPECT_EQ(U8(kPlayer + 0x255), finished ? 0 : 1);
    // The flag raised at the take-off is cleared by the landing end alone; M4_LoopAttackEnd leaves
    // it as it finds it, since the landing before its pose has already cleared it.
    EXPECT_EQ(U8(kPlayer + 0x181), finished && c.routine == addr::M4_LoopAttackLandEnd ? 0 : 1);
  }
}

}  // namespace
