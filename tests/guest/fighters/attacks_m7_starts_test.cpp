// Module M7's normal-attack starters on a synthetic player: the close or far choice of each by the gap word
// and the forced variant, the animation of the kind and second key, the strength sound; the grab or strike,
// the hold and the throw from their attempts (caught and missed) through the hold's frames and the release.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m7_m8_fixture.h"

namespace attacks_m7_starts_test {
namespace {

using attacks_m7_m8::M7M8Test;
namespace addr = guest::addr;

// Checks how M7's normal attacks begin and how its grabs run on from them. A starter picks a close
// or far sub-index, keeps it at player + 0x180, looks up an animation word in this table and
// starts it. The medium and heavy D starters first try a hold or a throw when the flag at 0x146 is
// set, and fall back to the plain attack when the attempt misses. The fixture's reach, escape,
// hurry and knock-out settings decide what the called routines report, and each test compares the
// calls, the arguments and the bytes written.
constexpr uint32_t kAnimations = 0x83A2BA44u;
constexpr int kSilent = -1;

class M7StartTest : public M7M8Test {
 protected:
  void SetUp() override {
    // The fixture has to be set up first, because the table is written into the guest memory it
    // provides.
    M7M8Test::SetUp();
    // Animation words at kind + 2 x second key: kind 0/2 of keys 0, 2 and 4.
    PutBytes(kAnimations, {0x00, 0x60, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x64, 0x00, 0x65});
  }
};

// The starters' records: far and close sub-indexes, threshold, whether a forced 2 means close, the strength
// sound (of the close attack for the members with two sub-states), the two sub-states.
struct Member {
  const char* name;
  uint32_t routine;
  // Indexes stored at 0x180 and passed to the animation. In each pair the close one is even and
  // the far one is one higher.
  uint8_t far, close;
  // Exclusive limit: light A is close at a gap of 50 and far at 51.
  uint16_t threshold;
  // False for light B alone, which treats a forced 2 like other forced values and stays far.
  bool forced_close;
  int sound;
  // These members send close and far to different stages, 2 and 4, and play the strength sound
  // only for the close attack. The others just move on by one stage.
  bool two_sub_states;
};
// The two D members serve here as plain attacks: the flag at 0x146 is not set, so no hold or throw
// is tried and no reach check appears among the calls.
const Member kMembers[] = {
    {"light A", addr::M7_AttackStartLightA, 1, 0, 51, true, 0, false},
    {"medium A", addr::M7_AttackStartMediumA, 3, 2, 56, true, 1, false},
    {"heavy A", addr::M7_HeavyStrikeEntryA, 5, 4, 66, true, 2, false},
    {"light B", addr::M7_AttackStartLightB, 1, 0, 47, false, 0, false},
    {"medium B", addr::M7_MediumStrikeEntryA, 3, 2, 47, true, 1, false},
    {"heavy B", addr::M7_AttackStartHeavyB, 5, 4, 47, true, 2, false},
    {"light C", addr::M7_AttackStartLightC, 1, 0, 48, true, 0, true},
    {"medium C", addr::M7_AttackStartMediumC, 3, 2, 60, true, 1, true},
    {"heavy C", addr::M7_HeavyStrikeEntryB, 5, 4, 56, true, 2, true},
    {"medium D, no hold", addr::M7_ThrowOrMediumEntry, 3, 2, 48, true, 1, false},
    {"heavy D, no throw", addr::M7_AttackStartHeavyD, 5, 4, 60, true, 2, false},
};

TEST_F(M7StartTest, EachStarterChoosesCloseOrFarByTheGapWordOrTheForcedVariant) {
  for (const Member& m : kMembers) {
    const struct {
      uint16_t gap;
      // A non-zero value overrides the gap completely: a gap of 0 with 1 is far, and a gap of
      // 0xFFFF with 2 is close where the member allows it.
      uint8_t forced;
      bool close;
    } cases[] = {
        {uint16_t(m.threshold - 1), 0, true},
        {m.threshold, 0, false},  // a gap equal to the threshold is far
        {0x8000, 0, false},       // unsigned
        {0, 1, false},            // a forced variant other than 2 is far, whatever the gap
        {0, 3, false},
        {0xFFFF, 2, m.forced_close},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << m.name << " gap " << c.gap << " forced " << int(c.forced));
      // Starting at 0x10 tells the two ways of moving on apart: adding 2 gives 0x12, while the
      // members with two sub-states write a plain 2 or 4.
      PutU8(kPlayer + 0x04, 0x10);
      PutU16(kPlayer + 0x182, c.gap);
      PutU8(kPlayer + 0x2B2, c.forced);
      PutU8(kPlayer + 0x186, 2);
      PutU8(kPlayer + 0x188, 2);
      const auto before = Snapshot();
      Call(m.routine);
      // The far attack of a member with two sub-states starts in silence, so the sound is left out
      // of the expected calls.
      const bool sounds = !m.two_sub_states || c.close;
      std::vector<uint32_t> expected{addr::Player_SetAnimation, addr::CurObj_StepAnimation};
      if (sounds) expected.push_back(addr::SoundCmd_PlayStrengthSound);
      EXPECT_EQ(Called(), expected);
      const uint8_t sub_index = c.close ? m.close : m.far;
      EXPECT_EQ(U8(kPlayer + 0x180), sub_index);
      ExpectAnimation(0x63, sub_index);  // kind 2, key 2: the word at +6
      if (sounds) EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], uint32_t(m.sound));
      const uint8_t sub_state = m.two_sub_states ? (c.close ? 2 : 4) : 0x12;
      EXPECT_EQ(U8(kPlayer + 0x04), sub_state);
      ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x180, 1}});
    }
  }
}

TEST_F(M7StartTest, TheAttackAnimationTakesTheKindAndTwiceTheKeyWithTheHighByteOfD0) {
  PutU8(kPlayer + 0x186, 2);
  PutU8(kPlayer + 0x188, 4);
  PutU8(kPlayer + 0x180, 3);
  // D0 is cleared because its high byte takes part in the lookup. With it at 0, the offset is kind
  // 2 plus twice key 4, which is 10.
  arc().SetDL(0, 0);
  Call(addr::M7_StartAttackAnimation);
  ExpectAnimation(0x65, 3);  // +10
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation}));
  // A word placed 0x200 further on than the normal entry. The key replaces only the low byte of
  // D0, so the 0x01 above it is doubled along with the key and leads here.
  PutU16(kAnimations + 2 + 0x200, 0x77);
  arc().SetDL(0, 0x00000100u);
  PutU8(kPlayer + 0x188, 0);
  Call(addr::M7_StartAttackAnimation);  // D0.w = 0x0100: offset 2 + 0x200
  ExpectAnimation(0x77, 3);
}

TEST_F(M7StartTest, TheLightStarterOfTheForcedVariantRunsItsNextSubStateAtOnce) {
  PutU32(0x83A2BA98u + 4, Handler(0));  // sub-state 2
  // Any non-zero variant among these picks sub-index 1, including 2, even though the gap of 0
  // would otherwise mean close.
  for (uint8_t forced : {0, 2, 5}) {
    SCOPED_TRACE(int(forced));
    PutU8(kPlayer + 0x04, 0);
    PutU16(kPlayer + 0x182, 0);
    PutU8(kPlayer + 0x2B2, forced);
    Call(addr::M7_AttackStartLightD);
    // The handler runs in the same call, after the attack has started and the stage has become 2.
    // A starter that returned early would lose a frame.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation,
                                               addr::SoundCmd_PlayStrengthSound, Handler(0)}));
    EXPECT_EQ(U8(kPlayer + 0x180), forced != 0 ? 1 : 0);
    EXPECT_EQ(Calls()[2].d[0], 0u);
  }
}

TEST_F(M7StartTest, TheGrabOrStrikeTakesTheGrabStepsInReachOrTheStrikeStepsTwoOn) {
  PutU32(0x83A2B9ACu + 4, Handler(0));  // grab step 2
  PutU32(0x83A2B9D8u + 4, Handler(1));  // strike step 2
  // This byte is the key for both step tables, so with 2 the handler at offset 4 of whichever
  // table is chosen must run.
  PutU8(kPlayer + 0x05, 2);
  for (int32_t reach : {1, 0}) {
    SCOPED_TRACE(reach);
    PutU8(kPlayer + 0x04, 0);
    reach_ = reach;
    Call(addr::M7_GrabOrStrikeEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_GrabReachCheck, Handler(reach ? 0 : 1)}));
    // The argument tells the reach check which attempt is being made: 2 here, 0 for the hold and 1
    // for the throw.
    EXPECT_EQ(Calls()[0].d[0], 2u);
    // One stage on for a grab and two for a strike, so the next frame continues in the right
    // branch.
    EXPECT_EQ(U8(kPlayer + 0x04), reach ? 2 : 4);
  }
}

TEST_F(M7StartTest, TheMediumStarterHoldsTheOpponentWhenTheAttemptCatches) {
  // The reach check is made only when the flag is set, and the hold needs both. A missed attempt
  // leaves one extra call in front of an otherwise ordinary close medium attack.
  const struct {
    uint8_t flag;
    int32_t reach;
    bool held;
  } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.flag) << " " << c.reach);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.flag);
    PutU16(kPlayer + 0x182, 0);
    reach_ = c.reach;
    const auto before = Snapshot();
    Call(addr::M7_ThrowOrMediumEntry);
    if (!c.held) {
      std::vector<uint32_t> expected{addr::Player_SetAnimation, addr::CurObj_StepAnimation,
                                     addr::SoundCmd_PlayStrengthSound};
      if (c.flag) expected.insert(expected.begin(), addr::Player_GrabReachCheck);
      EXPECT_EQ(Called(), expected);
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      EXPECT_EQ(U8(kPlayer + 0x180), 2);
      continue;
    }
    // The hold: its timers, its animation, then its first frame (no cue: the animation steps).
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_GrabReachCheck, addr::Opponent_SetRandomTimer,
                                               addr::CurObj_SetRandomTimer, addr::Player_SetAnimation,
                                               addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C,
                                               addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 0u);
    // The opponent's random timer gets 37, while the player's own is set from the pair 12 and 7.
    EXPECT_EQ(Calls()[1].d[0], 37u);
    EXPECT_EQ(Calls()[2].d[0], 12u);
    EXPECT_EQ(Calls()[2].d[1], 7u);
    EXPECT_EQ(Calls()[3].d[1], 0x40u);
    EXPECT_EQ(Calls()[3].d[0], 6u);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x180), 6);
    // The hold's first frame runs within the starting call and already takes one from the time, so
    // 179 here means that 180 was loaded.
    EXPECT_EQ(U8(kPlayer + 0x1A), 179);
    ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x180, 1}, {0x1A, 1}});
  }
}

TEST_F(M7StartTest, TheHeavyStarterThrowsWhenTheAttemptCatches) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x146, 1);
  PutU8(kPlayer + 0x1AF, 1);
  // No cue yet, so the first throw step, which runs in the same call, only steps the animation and
  // leaves the stage at 4.
  PutU8(kPlayer + 0x15, 0);
  reach_ = 1;
  const auto before = Snapshot();
  Call(addr::M7_AttackStartHeavyD);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_GrabReachCheck, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 1u);
  EXPECT_EQ(Calls()[1].d[1], 0x40u);
  EXPECT_EQ(Calls()[1].d[0] & 0xFF, 7u);
  EXPECT_EQ(Calls()[2].d[1], 0x01390063u);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x180), 7);
  EXPECT_EQ(U8(kPlayer + 0x11), 0);
  EXPECT_EQ(U8(kPlayer + 0x12), 0);
  // The throw sets both facings itself, and they end up opposite: 0 for the player and 1 for the
  // opponent.
  EXPECT_EQ(U8(kOpponent + 0x12), 1);
  // A4 is left pointing at the opponent.
  EXPECT_EQ(arc().A(4), kOpponent);
  ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x180, 1}, {0x11, 2}}, {{kOpponent + 0x12, 1}});
}

TEST_F(M7StartTest, TheHoldReleasesHitsOrSoundsFrameByFrame) {
  // The rows follow the order of the checks. Time running out ends the hold before either timer is
  // counted, and an escape ends it after the opponent's timer but before the player's own. Only
  // then does the cue decide between a sound, a hit and nothing.
  const struct {
    const char* name;
    // The time is decremented before it is tested for 0, so 1 ends the hold while 0 wraps to 0xFF
    // and goes on. A cue with its top bit set, such as 0x85, plays a sound; 3 applies a hit.
    uint8_t time, cue, facing;
    // A knock-out reported by the hit ends the move in place of the animation step. Hurry cuts the
    // word at 0x18 short, from 9 to 1.
    int32_t escaped, hurry, knocked_out;
    std::vector<uint32_t> called;
    uint8_t time_after;
    uint16_t timer_after;
  } cases[] = {
      {"time runs out", 1, 3, 1, 0, 0, 0, {addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag}, 0, 9},
      {"escaped",
       5,
       3,
       0,
       1,
       0,
       0,
       {addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag},
       4,
       9},
      {"a time of 0 wraps",
       0,
       0,
       0,
       0,
       1,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation},
       0xFF,
       1},
      {"sound cue",
       5,
       0x85,
       0,
       0,
       0,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::SoundCmd_PlayObjectSound,
        addr::CurObj_StepAnimation},
       4,
       9},
      {"held hit",
       5,
       3,
       1,
       0,
       0,
       0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::CurObj_StepAnimation},
       4,
       9},
      {"knock-out",
       5,
       3,
       0,
       0,
       0,
       1,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::Player_ResetByFrameFlag},
       4,
       9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x1A, c.time);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x18, 9);
    escaped_ = c.escaped;
    hurry_ = c.hurry;
    knocked_out_ = c.knocked_out;
    const auto before = Snapshot();
    Call(addr::M7_HoldContinue);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.time_after);
    EXPECT_EQ(U16(kPlayer + 0x18), c.timer_after);
    ExpectOnlyPlayerWrote(before, {{0x1A, 1}, {0x18, 2}});
    for (const auto& held : CallsTo(addr::Opponent_EnterHeldState)) EXPECT_EQ(held.d[1] & 0xFF, c.facing);
    // This loop checks nothing in the rows without a hit; the comparison of the call list above
    // already proves whether one took place.
    for (const auto& hit : CallsTo(addr::Player_ApplyHeldHit)) {
      EXPECT_EQ(hit.d[2], 10u);
      EXPECT_EQ(hit.d[3], 2u);
      // The sign follows the player's facing: 32 for facing 1 and -32 for facing 0.
      EXPECT_EQ(int16_t(hit.d[4]), c.facing ? 32 : -32);
      EXPECT_EQ(hit.d[5] & 0xFFFF, 86u);
      EXPECT_EQ(hit.d[6], 0x0111004Du);
    }
    for (const auto& sound : CallsTo(addr::SoundCmd_PlayObjectSound)) EXPECT_EQ(sound.d[1], 0x01560080u);
  }
}

TEST_F(M7StartTest, TheThrowStepThrowsOnItsCueAndStepsOnEveryFrame) {
  for (uint8_t cue : {0, 2}) {
    SCOPED_TRACE(int(cue));
    // Stage 4 is where a caught throw leaves the player, so this run is the frame that follows.
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x15, cue);
    PutU8(kPlayer + 0x12, 1);
    Call(addr::M7_ThrowReleaseStep);
    if (cue == 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(U8(kPlayer + 0x04), 4);
      continue;
    }
    // The opponent is sent into state 20 before the step. The cue adds this call and raises the
    // stage to 6, but the animation steps with or without it.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_EnterState20, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 0u);
    EXPECT_EQ(Calls()[0].d[2], 12u);
    EXPECT_EQ(Calls()[0].d[1] & 0xFF, 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
}

}  // namespace
}  // namespace attacks_m7_starts_test
