// File F8's attack-button entries (nothing without a new button; the count, posture and registers each
// body sets; the airborne special case of the second version) and its kind, strength and variant
// dispatchers on synthetic tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f8_attacks_test {

namespace addr = guest::addr;

// Runs the F8 guest routines one at a time: a test writes the fighter fields, shared memory or
// registers a routine reads, runs it through Call, then checks the memory it changed and the stubs
// it reached with their registers. Members such as pressed_, reach_, landed_, random_ and free_
// are set beforehand to steer the answers a routine gets. Table handlers are told apart by number,
// handler n being counted at kHandler + 4 * n. Fields are often primed with 0xEE or another odd
// value, so that an untouched one differs from a written one. Byte 0x04 (0x05 for sub-states)
// moves up in twos as a move advances, which links the tests of one move's steps.
class F8Attacks : public SpecialsTest {
 protected:
  // A table of `count` synthetic handlers from `first` on, `stride` bytes apart.
  void PutHandlers(uint32_t table, uint32_t first, uint32_t count, uint32_t stride = 4) {
    // With a stride of 8 the second long of each pair is left as it was, so a table for the
    // variant dispatchers gets handlers at offsets 0, 8 and 16.
    for (uint32_t i = 0; i < count; ++i) PutU32(table + i * stride, Handler(first + i));
  }
};

// The three entries share one rule for a frame without a new button: ask once, answer zero in D0
// and in both results, and leave the posture byte 0x188 and the counter at kRam + 0x594 alone.
TEST_F(F8Attacks, EntriesWithoutANewButtonAnswerFalseAndChangeNothing) {
  for (uint32_t entry : {addr::F8_AttackEntryStanding, addr::F8_AttackEntryCrouching, addr::F8_AttackEntryAirborne}) {
    // Neither value is one an entry would write here: the bodies store 0, 2 or 4 as the posture,
    // and a stray count would turn the 5 into 6.
    SetP8(0x188, 0xEE);
    PutU16(kRam + 0x594, 5);
    pressed_ = 0;
    ClearCalls();
    Call(entry);
    EXPECT_EQ(P8(0x188), 0xEE) << std::hex << entry;
    EXPECT_EQ(U16(kRam + 0x594), 5) << std::hex << entry;
    guest::Arc arc(base());
    EXPECT_EQ(arc.DL(0), 0u);
    EXPECT_EQ(arc.FR(), 0);
    EXPECT_EQ(arc.FA(), 0);
    // The early return comes after the question, so the button reader must still have been called
    // exactly once.
    EXPECT_EQ(Count(addr::Player_ReadAttackButton), 1u);
  }
}

// Each body is entered with kind 0 and kind 2. The kind is already doubled, so 2 picks the second
// long of the table, and the two tables hold different handler numbers to show that an entry used
// its own.
TEST_F(F8Attacks, StandingAndCrouchingBodiesCountRecordThePostureAndGoByKind) {
  PutHandlers(0x83A2FD1C, 0, 2);
  PutHandlers(0x83A2FD24, 2, 2);
  struct Case {
    uint32_t entry;
    uint8_t kind, posture;
    uint32_t handler;
  };
  for (const Case& c : {Case{addr::F8_AttackEntryStanding, 0, 0, 0}, Case{addr::F8_AttackEntryStanding, 2, 0, 1},
                        Case{addr::F8_AttackEntryCrouching, 0, 2, 2}, Case{addr::F8_AttackEntryCrouching, 2, 2, 3}}) {
    pressed_ = 1;
    SetP8(0x186, c.kind);
    SetP8(0x188, 0xEE);
    SetP16(0x390, 0x0123);
    SetP16(0x3A4, 0x0006);
    // The counter is a 16-bit word that wraps: starting from 0xFFFF, one counted attack must leave
    // 0.
    PutU16(kRam + 0x594, 0xFFFF);
    ClearCalls();
    Call(c.entry);
    EXPECT_EQ(P8(0x188), c.posture);
    EXPECT_EQ(U16(kRam + 0x594), 0);
    const auto handled = CallsTo(kHandler + 4 * c.handler);
    ASSERT_EQ(handled.size(), 1u) << int(c.kind) << " " << int(c.posture);
    // The standing body hands over two words, 0x390 in D6 and 0x3A4 in D5, while the crouching
    // body puts the word at 0x3A4 in D6. Handlers behind these tables depend on that difference,
    // so the same D6 test reads another field in each posture.
    if (c.posture == 0) {
      EXPECT_EQ(handled[0].d[6] & 0xFFFF, 0x0123u);
      EXPECT_EQ(handled[0].d[5] & 0xFFFF, 0x0006u);
    } else {
      EXPECT_EQ(handled[0].d[6] & 0xFFFF, 0x0006u);
    }
    EXPECT_EQ(handled[0].d[0], c.kind);  // D0 cleared, then the kind
    guest::Arc arc(base());
    EXPECT_EQ(arc.DL(0), 1u);
    EXPECT_EQ(arc.FR(), 1);
  }
}

// The version byte 0x3B6 is not written here, so this test runs on the value the fixture leaves;
// the next test sets it to 1 to reach the other body.
TEST_F(F8Attacks, AirborneBodyOfTheFirstVersionGoesByKind) {
  PutHandlers(0x83A2FC68, 0, 2);
  // The stub answers 7, a value the other entry tests don't expect, so finding 7 afterwards shows
  // that the handler's result is passed on and not replaced by the body's own 1.
  Stub(kHandler + 4, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc(b).SetDL(0, 7);
    guest::Arc(b).SetFR(7);
  });
  pressed_ = 1;
  SetP8(0x186, 2);
  Call(addr::F8_AttackEntryAirborne);
  EXPECT_EQ(P8(0x188), 4);
  EXPECT_EQ(Count(kHandler + 4), 1u);
  EXPECT_EQ(guest::Arc(base()).FR(), 7);  // the handler's answer
}

// The second version uses no handler table. It either takes the special case or starts an
// animation itself: 72 for kind 0 and 74 for kind 2, with the strength plus one for a non-zero
// velocity word as the sub-index. Strength 2 with velocity 1 gives 3; strength 0 with velocity
// 0xFF00 gives 1.
TEST_F(F8Attacks, AirborneBodyOfTheSecondVersion) {
  struct Case {
    uint8_t kind, strength;
    uint16_t height, buttons, velocity;
    bool special;
    uint16_t animation;
    uint8_t sub_index;
  };
  // The first two cases differ in height alone: with kind 0, strength 4 and bit 0x0004 held, 72 is
  // high enough for the special case and 71 falls back to the ordinary animation.
  for (const Case& c : {Case{0, 4, 72, 0x0004, 0, true, 0, 0}, Case{0, 4, 71, 0x0004, 0, false, 72, 4},
                        Case{2, 4, 80, 0x0000, 0, false, 74, 4}, Case{2, 2, 80, 0x0004, 1, false, 74, 3},
                        Case{0, 0, 10, 0x0000, 0xFF00, false, 72, 1}, Case{2, 0, 10, 0x0000, 0, false, 74, 0}}) {
    pressed_ = 1;
    SetP8(0x3B6, 1);
    SetP8(0x03, 6);
    SetP8(0x186, c.kind);
    SetP8(0x187, c.strength);
    SetP16(0x0C, c.height);
    SetP16(0x390, c.buttons);
    SetP16(0x3C, c.velocity);
    ClearCalls();
    Call(addr::F8_AttackEntryAirborne);
    guest::Arc arc(base());
    // The special case stores variant 6, moves byte 0x03 from 6 to 10 and answers -1 in place of
    // 1. It starts no animation, so the checks below the continue don't apply to it.
    if (c.special) {
      EXPECT_EQ(P8(0x180), 6);
      EXPECT_EQ(P8(0x03), 10);
      EXPECT_EQ(arc.FR(), -1);
      EXPECT_EQ(arc.DL(0), 0xFFFFFFFFu);
      EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
      continue;
    }
    EXPECT_EQ(P8(0x180), c.strength);
    EXPECT_EQ(P8(0x03), 6);
    const auto animated = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animated.size(), 1u) << c.height;
    EXPECT_EQ(animated[0].d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(animated[0].d[0] & 0xFF, c.sub_index);
    EXPECT_EQ(arc.FR(), 1);
  }
}

// Each dispatcher is given its own table address, selector byte and stride. The selector values
// are even, so value 2 means the second entry and value 4 the third, whatever the stride.
TEST_F(F8Attacks, DispatchersGoThroughTheirTablesByTheirByte) {
  struct Case {
    uint32_t routine, table, byte;
    uint8_t value;
    uint32_t stride;
    uint8_t version;
  };
  // Handler numbers move on by 8 per case while a case uses at most 6. Several tables lie directly
  // behind one another in memory, so a dispatcher that read its neighbour's table would reach
  // another number and miss the count.
  uint32_t next = 0;
  for (const Case& c : {Case{addr::F8_DispatchStrengthA, 0x83A2FC38, 0x187, 4, 4, 0},
                        Case{addr::F8_DispatchStrengthB, 0x83A2FC44, 0x187, 2, 4, 0},
                        Case{addr::F8_DispatchStrengthC, 0x83A2FC50, 0x187, 0, 4, 0},
                        Case{addr::F8_DispatchStrengthD, 0x83A2FC5C, 0x187, 4, 4, 0},
                        Case{addr::F8_DispatchKindA, 0x83A2FE0C, 0x186, 2, 4, 0},
                        Case{addr::F8_DispatchKindB, 0x83A2FE14, 0x186, 0, 4, 0},
                        Case{addr::F8_DispatchVariantA, 0x83A2FC8C, 0x180, 4, 8, 0},
                        Case{addr::F8_DispatchVariantB, 0x83A2FCA4, 0x180, 2, 8, 0},
                        Case{addr::F8_DispatchVariantC, 0x83A2FD2C, 0x180, 4, 8, 0},
                        Case{addr::F8_DispatchVariantD, 0x83A2FD4C, 0x180, 2, 8, 0},
                        Case{addr::F8_DispatchVariantD, 0x83A2FD4C, 0x180, 2, 8, 1}}) {
    // Entry k serves the value 2k (variants: 4 bytes per value, so every second long is padding).
    PutHandlers(c.table, next, c.version != 0 ? 6 : 3, c.stride);
    SetP8(c.byte, c.value);
    SetP8(0x3B6, c.version);
    ClearCalls();
    Call(c.routine);
    // Version 1 uses a second block of three entries behind the first. In the last case next is 80
    // and the value is 2, so the handler is 80 + 1 + 3 = 84, stored 4 * 8 = 32 bytes into the
    // table.
    const uint32_t handler = next + c.value / 2 + (c.version != 0 ? 3 : 0);
    EXPECT_EQ(Count(kHandler + 4 * handler), 1u) << std::hex << c.routine << " " << int(c.value);
    next += 8;
  }
}

// A selector stores its variant in byte 0x180 and may play a strength sound. Where both versions
// are exercised with a distance, version 1 decides by the gap word 0x182 and version 0 by a
// direction bit, so the cases set whichever input their version reads.
TEST_F(F8Attacks, GroundSelectorsPickTheVariantByTheirRuleAndPlayTheirSound) {
  struct Case {
    const char* name;
    uint32_t routine;
    uint8_t version;
    uint16_t gap, d5, d6, stick;
    int32_t reach;
    uint8_t variant;
    int sound;  // -1: none
  };
  // Pairs of cases sit on the two sides of a limit: for the light punch in version 1 a gap of 20
  // is still near (variant 0) and 21 is far (variant 1); for the crouching medium kick 59 is near
  // and 60 is far. The medium punch has three outcomes: a throw (variant 6, no sound) when a
  // horizontal bit is held and the reach test agrees, otherwise variant 2 or 3 by the word at
  // 0x3A4, which is read afresh and not taken from D5.
  for (const Case& c : std::vector<Case>{
           {"punch light far", addr::F8_SelectRow0PunchLight, 1, 21, 0, 0, 0, 0, 1, 0},
           {"punch light near", addr::F8_SelectRow0PunchLight, 1, 20, 0, 0, 0, 0, 0, 0},
           {"punch light no bit", addr::F8_SelectRow0PunchLight, 0, 0, 0x0002, 0, 0, 0, 1, 0},
           {"punch light bit", addr::F8_SelectRow0PunchLight, 0, 0, 0x0001, 0, 0, 0, 0, 0},
           {"punch medium throw", addr::F8_SelectRow0PunchMedium, 0, 0, 0, 0x0001, 0, 1, 6, -1},
           {"punch medium out of reach", addr::F8_SelectRow0PunchMedium, 0, 0, 0, 0x0001, 0x0001, 0, 2, 1},
           {"punch medium stick read again", addr::F8_SelectRow0PunchMedium, 0, 0, 0x0001, 0, 0x0002, 1, 3, 1},
           {"punch heavy throw", addr::F8_SelectRow0PunchHeavy, 1, 0, 0, 0x0002, 0, 1, 7, -1},
           {"punch heavy version far", addr::F8_SelectRow0PunchHeavy, 1, 60, 0, 0, 0, 1, 5, 2},
           {"kick light bit 2", addr::F8_SelectRow0KickLight, 0, 0, 0x0002, 0, 0, 0, 1, 0},
           {"kick light no bit 2", addr::F8_SelectRow0KickLight, 0, 0, 0x0101, 0, 0, 0, 0, 0},
           {"kick medium version", addr::F8_SelectRow0KickMedium, 1, 56, 0, 0, 0, 0, 3, 1},
           {"kick heavy near", addr::F8_SelectRow0KickHeavy, 1, 65, 0, 0, 0, 0, 4, 2},
           {"crouching punch light", addr::F8_SelectRow2PunchLight, 1, 47, 0, 0, 0, 0, 1, 0},
           {"crouching punch medium", addr::F8_SelectRow2PunchMedium, 0, 0, 0, 0x0001, 0, 0, 2, 1},
           {"crouching punch heavy version", addr::F8_SelectRow2PunchHeavy, 1, 200, 0, 0, 0, 0, 4, 2},
           {"crouching punch heavy", addr::F8_SelectRow2PunchHeavy, 0, 0, 0, 0, 0, 0, 5, 2},
           {"crouching kick light version", addr::F8_SelectRow2KickLight, 1, 0, 0, 0x0001, 0, 0, 1, -1},
           {"crouching kick light bit", addr::F8_SelectRow2KickLight, 0, 0, 0, 0x0001, 0, 0, 0, 0},
           {"crouching kick light", addr::F8_SelectRow2KickLight, 0, 0, 0, 0x0002, 0, 0, 1, -1},
           {"crouching kick medium near", addr::F8_SelectRow2KickMedium, 1, 59, 0, 0, 0, 0, 2, 1},
           {"crouching kick medium far", addr::F8_SelectRow2KickMedium, 1, 60, 0, 0, 0, 0, 3, -1},
           {"crouching kick medium bit", addr::F8_SelectRow2KickMedium, 0, 0, 0, 0x0001, 0, 0, 2, 1},
           {"crouching kick heavy version", addr::F8_SelectRow2KickHeavy, 1, 0, 0, 0x0001, 0, 0, 4, -1},
           {"crouching kick heavy bit", addr::F8_SelectRow2KickHeavy, 0, 0, 0, 0x0001, 0, 0, 4, 1},
           {"crouching kick heavy", addr::F8_SelectRow2KickHeavy, 0, 0, 0, 0, 0, 0, 5, -1}}) {
    SetP8(0x3B6, c.version);
    SetP16(0x182, c.gap);
    SetP16(0x3A4, c.stick);
    SetP8(0x180, 0xEE);
    reach_ = c.reach;
    guest::Arc arc(base());
    // The selectors take D5 and D6 as inputs, as the entry bodies leave them for their handlers.
    // Called directly, they need both registers filled here.
    arc.SetDW(5, c.d5);
    arc.SetDW(6, c.d6);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    // A sound of -1 stands for silence, and that is checked as strictly as a sound: throws and
    // some crouching kicks must not reach the sound routine at all.
    if (c.sound < 0) {
      EXPECT_TRUE(sounds.empty()) << c.name;
    } else {
      ASSERT_EQ(sounds.size(), 1u) << c.name;
      EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound)) << c.name;
    }
  }
  // The throw test asks the reach record only while a horizontal bit is held.
  guest::Arc(base()).SetDW(6, 0x0004);
  ClearCalls();
  Call(addr::F8_SelectRow0PunchHeavy);
  EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 0u);
  // Both calls run on what the last case left, version 0 and reach_ 0. With 0x0004 in D6 the reach
  // question is skipped; with 0x0003 it is asked once, with 1 in D0 for the heavy punch.
  guest::Arc(base()).SetDW(6, 0x0003);
  Call(addr::F8_SelectRow0PunchHeavy);
  EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0], 1u);
}

// From a height of 72 with bit 0x0004 held, the punch dives at strength 4 but not at strength 2,
// while the kick dives at all three strengths. Otherwise the sub-index is the strength plus one
// for a non-zero velocity word, as in the second version's airborne body.
TEST_F(F8Attacks, AirSelectorsDiveFromHighEnoughOrAnimateByStrength) {
  struct Case {
    uint32_t routine;
    uint8_t strength;
    uint16_t height, buttons, velocity;
    bool dive;
    uint8_t sub_index;
    uint16_t animation;
  };
  // Diving kicks use sub-index 6 plus half the strength, so strengths 0, 2 and 4 give 6, 7 and 8.
  // Without the dive, strength 2 and velocity 1 give 2 + 1 = 3.
  for (const Case& c : {Case{addr::F8_SelectRow4Punch, 4, 72, 0x0004, 0, true, 6, 72},
                        Case{addr::F8_SelectRow4Punch, 2, 80, 0x0004, 0, false, 2, 72},
                        Case{addr::F8_SelectRow4Punch, 4, 71, 0x0004, 0x0100, false, 5, 72},
                        Case{addr::F8_SelectRow4Punch, 4, 90, 0x0000, 0, false, 4, 72},
                        Case{addr::F8_SelectRow4Kick, 0, 72, 0x0004, 0, true, 6, 74},
                        Case{addr::F8_SelectRow4Kick, 2, 72, 0x0004, 0, true, 7, 74},
                        Case{addr::F8_SelectRow4Kick, 4, 72, 0x0004, 0, true, 8, 74},
                        Case{addr::F8_SelectRow4Kick, 2, 71, 0x0004, 0x0001, false, 3, 74}}) {
    SetP8(0x187, c.strength);
    SetP16(0x0C, c.height);
    SetP16(0x390, c.buttons);
    SetP16(0x3C, c.velocity);
    SetP8(0x180, 0xEE);
    SetP8(0x03, 6);
    ClearCalls();
    Call(c.routine);
    const auto animated = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animated.size(), 1u);
    EXPECT_EQ(animated[0].d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(animated[0].d[0] & 0xFF, c.sub_index) << int(c.strength) << " " << c.height;
    guest::Arc arc(base());
    // A dive still starts an animation but leaves the variant byte untouched, so 0xEE has to
    // survive. This differs from the entry's special case above, which writes variant 6 and
    // animates nothing.
    EXPECT_EQ(P8(0x180), c.dive ? 0xEE : c.sub_index);
    EXPECT_EQ(P8(0x03), c.dive ? 10 : 6);
    EXPECT_EQ(arc.FR(), c.dive ? -1 : 1);
  }
}

TEST_F(F8Attacks, AttackAnimationStartsByPostureAndKindAndRunsToItsLastFrame) {
  // With posture 2 and kind 2 the start routine must read the word at offset 6 of this table, so
  // that entry alone is filled. The variant in byte 0x180 then becomes the sub-index.
  PutU16(0x83A2FC10 + 6, 0x0051);
  SetP8(0x188, 2);
  SetP8(0x186, 2);
  SetP8(0x180, 3);
  SetP8(0x04, 2);
  Call(addr::F8_StartAttackAnimation);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x0051u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, 3u);
  Stub(addr::Player_ResetByFrameFlag);
  // The top bit of the word at 0x14 marks the last frame. Comparing the whole list of targets
  // shows that the two routes exclude each other: a last frame resets the fighter and is not
  // stepped as well.
  for (uint16_t frame : {0x0001, 0x8001}) {
    SetP16(0x14, frame);
    ClearCalls();
    Call(addr::F8_AnimateAttackToEnd);
    EXPECT_EQ(Targets({addr::Player_ResetByFrameFlag, addr::CurObj_StepAnimation}),
              std::vector<uint32_t>{frame & 0x8000 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation});
  }
}

// The start sets a limit of 180 in byte 0x1A, which the step routine below counts down, and gives
// the opponent and the fighter separate timers. Variant 7, the one the heavy punch selector stores
// for a throw, is passed on to the fighter's timer and used as the sub-index.
TEST_F(F8Attacks, HoldThrowStartsItsTimersAndAnimation) {
  SetP8(0x04, 2);
  SetP8(0x180, 7);
  Call(addr::F8_HoldThrowStart);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x1A), 180);
  EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0], 37u);
  EXPECT_EQ(Only(addr::CurObj_SetRandomTimer).d[0], 12u);
  EXPECT_EQ(Only(addr::CurObj_SetRandomTimer).d[1], 7u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 64u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, 7u);
}

// One step of the hold counts byte 0x1A down, then either lets go, because time ran out or the
// opponent broke free, or goes on to a possible hit and the animation.
TEST_F(F8Attacks, HoldThrowStepReleasesHitsOnMarkedFramesOrAnimates) {
  // The answers are registered once but changed in every round of the loop, so the stubs have to
  // read these variables at call time. They must therefore outlive the last Call of the test.
  int32_t broke = 0, rhythm = 0, ended = 0;
  Answer(addr::Opponent_CountDownWord7C, broke);
  Answer(addr::CurObj_CountDownWord7C, rhythm);
  Answer(addr::Player_ApplyHeldHit, ended);
  Stub(addr::Player_ResetByFrameFlag);
  const uint32_t release[] = {addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag};
  struct Case {
    const char* name;
    uint8_t left, cue;
    int32_t broke, rhythm, ended;
    std::vector<uint32_t> calls;
  };
  // Targets filters the recorded calls down to these five and keeps their order, so the expected
  // lists fix the sequence as well: the opponent is released before the fighter resets, and the
  // hit comes before its sound.
  const std::initializer_list<uint32_t> watched = {
      addr::Opponent_EnterHeldState, addr::Player_ResetByFrameFlag, addr::Player_ApplyHeldHit,
      addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation};
  // A cue of 1 leads to a hit, while 0x85 and 0 just animate. If the hit itself ends the hold, the
  // fighter resets at once, without the sound, the animation step or a separate release of the
  // opponent.
  for (const Case& c : std::vector<Case>{
           {"time up", 1, 1, 0, 0, 0, {release[0], release[1]}},
           {"broke free", 5, 1, 1, 0, 0, {release[0], release[1]}},
           {"unmarked", 5, 0, 0, 1, 0, {addr::CurObj_StepAnimation}},
           {"marked without hit", 5, 0x85, 0, 0, 0, {addr::CurObj_StepAnimation}},
           {"hit", 5, 1, 0, 0, 0, {addr::Player_ApplyHeldHit, addr::SoundCmd_PlayObjectSound,
                                   addr::CurObj_StepAnimation}},
           {"hit ends the hold", 5, 1, 0, 0, 1, {addr::Player_ApplyHeldHit, addr::Player_ResetByFrameFlag}}}) {
    SetP8(0x1A, c.left);
    SetP8(0x15, c.cue);
    SetP8(0x12, 1);
    SetP16(0x18, 9);
    broke = c.broke;
    rhythm = c.rhythm;
    ended = c.ended;
    ClearCalls();
    Call(addr::F8_HoldThrowStep);
    EXPECT_EQ(Targets(watched), c.calls) << c.name;
    // The countdown runs on all routes, including the one where the opponent breaks free with time
    // left: 5 becomes 4.
    EXPECT_EQ(P8(0x1A), c.left - 1) << c.name;
    // The word at 0x18 is set to 1 while the fighter's own countdown answers non-zero and keeps
    // its 9 otherwise.
    EXPECT_EQ(P16(0x18), c.rhythm != 0 ? 1 : 9) << c.name;
    if (c.calls.front() == addr::Opponent_EnterHeldState) {
      EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, 1u) << c.name;
    }
    if (c.calls.front() == addr::Player_ApplyHeldHit) {
      const StubCall hit = Only(addr::Player_ApplyHeldHit);
      EXPECT_EQ(hit.d[2], 10u);
      EXPECT_EQ(hit.d[3], 2u);
      EXPECT_EQ(hit.d[4] & 0xFFFF, 32u);
      EXPECT_EQ(hit.d[5] & 0xFFFF, 86u);
      EXPECT_EQ(hit.d[6], 0x0111004Du);
    }
    // Of the lists above, only that of the plain hit has three entries, so the size singles out
    // the case that plays a sound.
    if (c.calls.size() == 3) EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01560080u);
  }
  // The cue of 1 and the zero timer answers are still in place from the last case, so clearing
  // ended and restoring the countdown is enough to get another hit. The offset in D4 changes sign
  // with the facing: 32 becomes 0xFFE0 in 16 bits.
  SetP8(0x12, 0);
  SetP8(0x1A, 5);
  ended = 0;
  ClearCalls();
  Call(addr::F8_HoldThrowStep);
  EXPECT_EQ(Only(addr::Player_ApplyHeldHit).d[4] & 0xFFFF, 0xFFE0u);  // -32 facing the other way
}

// Follows the throw through its three steps: the grip sets state 2, the release waits there for a
// marker and moves on to 4, and the end turns the fighter round on the last frame.
TEST_F(F8Attacks, ThrowGripsTowardsTheStickReleasesOnTheMarkerAndTurnsAtTheEnd) {
  for (uint16_t stick : {0x0001, 0x0002}) {
    SetP8(0x04, 0);
    SetP16(0x390, stick);
    ClearCalls();
    Call(addr::F8_ThrowGrip);
    EXPECT_EQ(P8(0x04), 2);
    // Bit 0x0001 of the word at 0x390 turns the fighter to facing 0 and bit 0x0002 to facing 1.
    // The opponent is given the opposite value, so the two end up with different facings whichever
    // side is chosen.
    EXPECT_EQ(P8(0x12), stick == 1 ? 0 : 1);
    EXPECT_EQ(U8(kOpponent + 0x12), stick == 1 ? 1 : 0);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 64u);
  }
  for (uint8_t cue : {0, 3}) {
    SetP8(0x04, 2);
    SetP8(0x15, cue);
    SetP8(0x12, 1);
    ClearCalls();
    Call(addr::F8_ThrowRelease);
    EXPECT_EQ(P8(0x04), cue != 0 ? 4 : 2);
    // The animation is stepped in both rounds, so the release happens in addition to the step and
    // does not replace it.
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    EXPECT_EQ(Count(addr::Opponent_EnterState20), cue != 0 ? 1u : 0u);
    if (cue != 0) {
      const StubCall thrown = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(thrown.d[0], 0u);
      EXPECT_EQ(thrown.d[1], 0u);
      EXPECT_EQ(thrown.d[2], 12u);
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01390063u);
    }
  }
  Stub(addr::Player_ResetByFrameFlag);
  for (uint16_t frame : {0x0001, 0x8001}) {
    SetP16(0x14, frame);
    SetP8(0x12, 0);
    SetP8(0x1BE, 0xEE);
    ClearCalls();
    Call(addr::F8_ThrowEnd);
    // On the last frame the facing flips from 0 to 1, byte 0x1BE is written and the reset replaces
    // the animation step. On other frames both bytes keep their values.
    const bool last = frame & 0x8000;
    EXPECT_EQ(P8(0x12), last ? 1 : 0);
    EXPECT_EQ(P8(0x1BE), last ? 1 : 0xEE);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), last ? 1u : 0u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), last ? 0u : 1u);
  }
}

// The strength serves directly as a byte offset into a table of words, so strength 2 reads the
// second word, 0x0300. Facing 1 keeps the sign and facing 0 negates it.
TEST_F(F8Attacks, TravellingAttackTakesItsStrengthsSpeedTowardsTheFacing) {
  PutU16(0x83A2FC18, 0x0200);
  PutU16(0x83A2FC1A, 0x0300);
  PutU16(0x83A2FC1C, 0x0400);
  for (uint8_t facing : {0, 1}) {
    SetP8(0x187, 2);
    SetP8(0x12, facing);
    SetP8(0x04, 0);
    // The motion words start at 1 so that the two expected zeros prove a write. The second word
    // has the fixed size 0x0100 and follows the sign of the first.
    PutMotion(1, 1, 1, 1);
    ClearCalls();
    Call(addr::F8_TravellingAttackStart);
    EXPECT_EQ(P8(0x04), 2);
    const int16_t sign = facing != 0 ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0300), int16_t(sign * 0x0100), 0, 0}));
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 70u);
  }
}

// Each move keeps its strength in a byte of its own (0x9D, 0x83 or 0x87). The sub-index is half of
// it plus a base, so Move0 uses 0 to 2 and Move2 uses 3 to 5 of the same animation 76.
TEST_F(F8Attacks, ShotStartsPlayTheirSoundAndAnimateByTheMovesStrength) {
  struct Case {
    uint32_t routine, strength;
    uint16_t animation;
    uint8_t first;
  };
  for (const Case& c : {Case{addr::F8_Move8ShotStart, 0x9D, 86, 0}, Case{addr::F8_Move0ShotStart, 0x83, 76, 0},
                        Case{addr::F8_Move2ShotStart, 0x87, 76, 3}}) {
    for (uint8_t strength : {0, 2, 4}) {
      SetP8(0x04, 0);
      SetP8(c.strength, strength);
      SetP8(0x1B, 0);
      ClearCalls();
      Call(c.routine);
      EXPECT_EQ(P8(0x04), 2);
      // Byte 0x1B is the delay that the recovery step counts down before its voice, so it has to
      // be set here, ahead of the shot.
      EXPECT_EQ(P8(0x1B), 10);
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01560080u);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], uint32_t(strength / 2 + c.first));
    }
  }
}

// A spawn step animates in each call and acts when byte 0x15 equals the move's marker. It then
// moves on to state 4 whether or not an object was free, so a full object list costs the shot but
// does not hold up the move.
TEST_F(F8Attacks, ShotSpawnsOnTheirMarkerFillTheShotAndMove0TakesItsRecoveryByRules) {
  Stub(addr::Player_PickTableByRules);
  Stub(addr::Player_PickTableByRulesH);
  struct Case {
    uint32_t routine;
    uint8_t marker, type, strength_byte, parameter_plus;
    bool recovery;
  };
  for (const Case& c : {Case{addr::F8_Move8ShotSpawn, 4, 2, 0x9D, 6, false},
                        Case{addr::F8_Move0ShotSpawn, 1, 1, 0x83, 0, true},
                        Case{addr::F8_Move2ShotSpawn, 1, 2, 0x87, 0, false}}) {
    for (uint8_t version : {0, 1}) {
      for (bool free : {true, false}) {
        // The object is cleared for each round; otherwise fields filled by an earlier case could
        // pass for this one's.
        for (uint32_t b = 0; b < 0x30; ++b) PutU8(kObject + b, 0);
        free_ = free;
        SetP8(0x04, 2);
        SetP8(0x15, uint8_t(c.marker + 1));
        SetP8(0x3B6, version);
        SetP8(c.strength_byte, 4);
        SetP16(0x08, 0x0123);
        SetP16(0x0C, 0x0045);
        SetP8(0x12, 1);
        SetP16(0x1D4, 0);
        ClearCalls();
        Call(c.routine);  // not the marker: the animation only
        EXPECT_EQ(P8(0x04), 2);
        EXPECT_EQ(Count(addr::Obj_AllocFromList5C3), 0u);
        EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
        SetP8(0x15, c.marker);
        ClearCalls();
        Call(c.routine);
        EXPECT_EQ(P8(0x04), 4);
        EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
        // The fighter keeps the low 16 bits of the shot's address in 0x1D4, and the shot keeps the
        // low 16 bits of the fighter's in 0x28. With no free object the link stays 0.
        EXPECT_EQ(P16(0x1D4), free ? uint16_t(kObject) : 0);
        if (free) {
          EXPECT_EQ(U8(kObject + 0x00), 1);
          EXPECT_EQ(U8(kObject + 0x20), c.type);
          EXPECT_EQ(U16(kObject + 0x08), 0x0123);
          EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
          EXPECT_EQ(U8(kObject + 0x12), 1);
          // The parameter is the strength, plus 6 for Move8: strength 4 gives 10 there and 4 for
          // the other two moves.
          EXPECT_EQ(U8(kObject + 0x21), 4 + c.parameter_plus);
          EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
        }
        // The recovery is picked for Move0 alone, by a different routine in each version, and also
        // when no object was free.
        EXPECT_EQ(Count(addr::Player_PickTableByRules), c.recovery && version == 0 ? 1u : 0u);
        EXPECT_EQ(Count(addr::Player_PickTableByRulesH), c.recovery && version != 0 ? 1u : 0u);
      }
    }
  }
}

// Byte 0x1A holds the frames left and byte 0x1B the delay before the voice; both run down
// together, one per call.
TEST_F(F8Attacks, ShotRecoveryPlaysItsVoiceOnceAfterTheDelay) {
  Stub(addr::Player_ResetByFrameFlag);
  // Each call's records kept: the voices, the frame it came on, the end and the animation steps.
  struct Run {
    std::vector<StubCall> voices;
    int voice_frame = -1, ends = 0, steps = 0;
  };
  const auto recover = [this](uint8_t frames) {
    Run run;
    SetP8(0x1A, frames);
    SetP8(0x1B, 10);
    for (int frame = 0; frame < frames; ++frame) {
      // The totals rely on Call starting a new record each time. If old records stayed, the voice
      // of frame 10 would be counted again in frames 11, 12 and 13.
      Call(addr::F8_ShotRecovery);
      for (const StubCall& v : CallsTo(addr::SoundCmd_RequestFromRegisters)) {
        run.voices.push_back(v);
        run.voice_frame = frame;
      }
      run.ends += int(Count(addr::Player_ResetByFrameFlag));
      run.steps += int(Count(addr::CurObj_StepAnimation));
    }
    return run;
  };
  for (uint8_t side : {0, 1}) {
    SetP8(0x381, side);
    SetP8(0x12, side);
    // Ten calls use up the delay and the eleventh plays the voice. Of the 14 calls, the last ends
    // the move without an animation step, which leaves 13 steps.
    const Run run = recover(14);
    ASSERT_EQ(run.voices.size(), 1u);
    EXPECT_EQ(run.voice_frame, 10);  // the eleventh call
    EXPECT_EQ(run.voices[0].d[1], side != 0 ? 340u : 126u);
    EXPECT_EQ(run.voices[0].d[2], side != 0 ? 0x00050010u : 0x00062010u);
    EXPECT_EQ(run.voices[0].d[3], 0x02800200u);
    EXPECT_EQ(run.ends, 1);
    EXPECT_EQ(run.steps, 13);
  }
  // A recovery of 11 frames ends before the voice.
  EXPECT_TRUE(recover(11).voices.empty());
}

// Marker 3 steps the animation and stays in state 2; marker 4 starts the super move instead of
// stepping and goes on to state 4.
TEST_F(F8Attacks, SuperFlashStartsOnMarker4WithoutAnAnimationStep) {
  for (uint8_t marker : {3, 4}) {
    SetP8(0x04, 2);
    SetP8(0x15, marker);
    ClearCalls();
    Call(addr::F8_SuperFlashOnMarker);
    EXPECT_EQ(P8(0x04), marker == 4 ? 4 : 2);
    EXPECT_EQ(Targets({addr::Player_StartSuperMove, addr::CurObj_StepAnimation}),
              std::vector<uint32_t>{marker == 4 ? addr::Player_StartSuperMove : addr::CurObj_StepAnimation});
  }
}

// Covers the fade, the appearance and the end of the cross-over. The fade and the end wait for a
// non-zero image word at 0x14, while the appearance runs on its own counter.
TEST_F(F8Attacks, CrossOverFadesAppearsOnceAndEnds) {
  for (uint16_t image : {0x0000, 0x0101}) {
    SetP8(0x04, 2);
    SetP16(0x14, image);
    Call(addr::F8_CrossOverFade);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    EXPECT_EQ(P8(0x04), image != 0 ? 4 : 2);
    EXPECT_EQ(Count(addr::Player_SetAnimation), image != 0 ? 1u : 0u);
    if (image != 0) {
      // The fade prepares the next steps: 0x91 is the wait that the countdown step runs down and
      // 0x94 the length of the appearance.
      EXPECT_EQ(P8(0x91), 12);
      EXPECT_EQ(P8(0x94), 8);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 84u);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 2u);
    }
  }
  // Byte 0x95 records that the appearance sound has been played, so it must be 0 for the first
  // call to make a sound. The counter of 8 then runs out on the eighth call, which moves state 6
  // to 8.
  SetP8(0x95, 0);
  SetP8(0x94, 8);
  SetP8(0x04, 6);
  int sounds = 0;
  for (int frame = 0; frame < 8; ++frame) {
    Call(addr::F8_CrossOverAppear);
    sounds += int(Count(addr::SoundCmd_PlayObjectSound));
    if (frame == 0) EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01920191u);
    EXPECT_EQ(P8(0x04), frame == 7 ? 8 : 6) << frame;
  }
  EXPECT_EQ(sounds, 1);
  Stub(addr::Player_EnterState0);
  for (uint16_t image : {0x0000, 0x0101}) {
    SetP16(0x14, image);
    Call(addr::F8_CrossOverEnd);
    EXPECT_EQ(Count(addr::Player_EnterState0), image != 0 ? 1u : 0u);
  }
}

// The flight hands its table pointer and direction byte to the mover in A0 and D0 on each step.
// Landing takes the place of the animation step, clears three bytes and sets a wait of 7.
TEST_F(F8Attacks, FlightMovesByItsTableUntilItLandsThenWaits) {
  Stub(addr::Player_ResetByFrameFlag);
  Stub(addr::CurObj_MoveByTableStep);
  // Landing has to be the last round, because the waiting loop below starts from the 7 it leaves
  // in byte 0x1A.
  for (int32_t landed : {0, 1}) {
    landed_ = landed;
    PutU32(kPlayer + 0x30, 0x40003000u);
    SetP8(0x93, 5);
    SetP8(0x04, 2);
    for (uint32_t b : {0x181u, 0x18Bu, 0x1B2u}) SetP8(b, 1);
    Call(addr::F8_FlightStep);
    const StubCall moved = Only(addr::CurObj_MoveByTableStep);
    EXPECT_EQ(moved.a[0], 0x40003000u);
    EXPECT_EQ(moved.d[0] & 0xFF, 5u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), landed != 0 ? 0u : 1u);
    EXPECT_EQ(P8(0x04), landed != 0 ? 4 : 2);
    if (landed != 0) {
      for (uint32_t b : {0x181u, 0x18Bu, 0x1B2u}) EXPECT_EQ(P8(b), 0);
      EXPECT_EQ(P8(0x1A), 7);
      EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
      EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 10u);
    }
  }
  int ends = 0;
  for (int frame = 0; frame < 7; ++frame) {
    Call(addr::F8_LandingWait);
    ends += int(Count(addr::Player_ResetByFrameFlag));
    // The reset comes on the seventh call, when the count of 7 runs out, and not one call later.
    EXPECT_EQ(ends, frame == 6 ? 1 : 0);
  }
}

TEST_F(F8Attacks, PoseStepsSoundTurnWaitAndBob) {
  for (uint8_t marker : {0, 2}) {
    SetP8(0x04, 2);
    SetP8(0x15, marker);
    SetP8(0x12, 1);
    Call(addr::F8_MarkerSoundStep);
    EXPECT_EQ(P8(0x04), marker != 0 ? 4 : 2);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    EXPECT_EQ(Count(addr::SoundCmd_PlaySideVariant), marker != 0 ? 1u : 0u);
    if (marker != 0) {
      const StubCall sound = Only(addr::SoundCmd_PlaySideVariant);
      EXPECT_EQ(sound.d[0] & 0xFF, 0u);
      EXPECT_EQ(sound.d[1], 0x01A30195u);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 160u);
    }
    // Runs on the same marker and facing as the sound step before it: marker 2 turns facing 1 to
    // 0, marker 0 leaves it, and the animation is stepped either way.
    Call(addr::F8_PoseTurnOnMarker);
    EXPECT_EQ(P8(0x12), marker != 0 ? 0 : 1);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
  for (uint8_t waiting : {1, 0}) {
    // This is the shared byte at kRam + 0x3A4, not the fighter's field with the same offset that
    // the selectors read. While it is non-zero the sub-state holds; at 0 the pose goes on with a
    // wait of 60.
    PutU8(kRam + 0x3A4, waiting);
    SetP8(0x05, 2);
    SetP8(0x1A, 0);
    Call(addr::F8_PoseWaitStart);
    EXPECT_EQ(P8(0x05), waiting != 0 ? 2 : 4);
    EXPECT_EQ(P8(0x1A), waiting != 0 ? 0 : 60);
    EXPECT_TRUE(Calls().empty());
  }
  // The bob: entry 31 then entry 0 of the table the pointer long names.
  constexpr uint32_t kBobs = 0x40003400u;
  PutU32(0x83B3E8C8, kBobs);
  PutU16(kBobs + 31 * 4, 0xFF80);  // -0.5 pixel
  PutU16(kBobs, 0x0100);           // +1 pixel
  PutU32(kPlayer + 0x0C, 0x00400000u);
  SetP16(0x14, 0x0101);
  // Index 31 is the last entry and wraps to 0. Table words count in 1/256 pixel and the height
  // long in 1/65536, so 0xFF80 (-128) takes off 0x8000 and 0x0100 then adds 0x10000: 0x00400000
  // becomes 0x003F8000, then 0x00408000.
  SetP8(0x1A, 31);
  Call(addr::F8_PoseBob);
  EXPECT_EQ(P8(0x1A), 0);
  EXPECT_EQ(U32(kPlayer + 0x0C), 0x003F8000u);
  Call(addr::F8_PoseBob);
  EXPECT_EQ(P8(0x1A), 1);
  EXPECT_EQ(U32(kPlayer + 0x0C), 0x00408000u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  // With a zero image word the routine steps the animation and leaves the bob index at 1; the bob
  // and the animation step are alternatives.
  SetP16(0x14, 0);
  Call(addr::F8_PoseBob);
  EXPECT_EQ(P8(0x1A), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

// The fighter lands on the far side of the target, at a distance taken from a table of words by
// the strength in 0x8B. From the left, 0x0100 + 0x30 = 0x0130; from the right, 0x0100 - 0x30 =
// 0x00D0. Equal positions count as coming from the left, giving 0x0150 at strength 4.
TEST_F(F8Attacks, CrossOverPlacesTheFighterBeyondTheTarget) {
  PutBytes(0x83A2FB64, {0x00, 0x00, 0x00, 0x30, 0x00, 0x50});
  // Strength 0 does not use the target but takes its position from this routine. The stub answers
  // with the fighter's present x, so the expected place is the 0x0080 it started from.
  Stub(addr::CurObj_LoadXWord, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDW(0, P16(0x08)); });
  struct Case {
    uint8_t strength;
    uint16_t x, target, placed;
  };
  for (const Case& c : {Case{2, 0x0080, 0x0100, 0x0130}, Case{2, 0x0180, 0x0100, 0x00D0},
                        Case{4, 0x0100, 0x0100, 0x0150}, Case{0, 0x0080, 0x0100, 0x0080}}) {
    SetP8(0x8B, c.strength);
    SetP16(0x08, c.x);
    SetP16(0x8E, c.target);
    SetP8(0x95, 0);
    // A wait of 2 makes the first call a plain countdown and the second the one that places the
    // fighter.
    SetP8(0x91, 2);
    SetP8(0x94, 8);
    Call(addr::F8_CrossOverCountdown);  // one frame of the countdown: nothing else
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(P16(0x08), c.x);
    Call(addr::F8_CrossOverCountdown);
    EXPECT_EQ(P16(0x08), c.placed) << int(c.strength) << " " << c.x;
    EXPECT_EQ(Count(addr::CurObj_LoadXWord), c.strength == 0 ? 1u : 0u);
    EXPECT_EQ(P8(0x95), 1);  // the appearance ran in the same frame
    EXPECT_EQ(P8(0x94), 7);
  }
}

TEST_F(F8Attacks, CrossOverStartTakesTheOpponentsXAndFadesAtOnce) {
  SetP8(0x04, 0);
  SetP8(0x95, 1);
  PutU16(kOpponent + 0x08, 0x0234);
  // A zero image word keeps the fade, which runs within the same call, from advancing at once; the
  // state would otherwise not be 2 afterwards.
  SetP16(0x14, 0);
  Call(addr::F8_CrossOverStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x95), 0);
  // The opponent's x is copied into 0x8E when the move starts, and that stored value is the target
  // the countdown step later measures from. Clearing 0x95 lets the appearance play its sound
  // again.
  EXPECT_EQ(P16(0x8E), 0x0234);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 84u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 0u);
  const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].d[1], 0x01560080u);
  EXPECT_EQ(sounds[1].d[1], 0x01920191u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);  // the fade's step
}

// Facing 1 mirrors a direction as 32 minus its value: 22 becomes 10 and 21 becomes 11, while 16
// maps to itself. In version 0, kind 2 reads its direction from a byte table by half the strength,
// so strength 2 gives 18 and strength 4 gives 16.
TEST_F(F8Attacks, FlightDirectionByKindStrengthFacingAndVersion) {
  PutU32(0x83B3E8E8, 0x40003800u);
  PutBytes(0x83A2FCCC, {20, 18, 16});
  // Version 1 goes straight on into the flight step. With that stubbed, the state and direction
  // can be checked as the direction routine left them.
  Stub(addr::F8_FlightStep);
  struct Case {
    uint8_t version, kind, strength, facing, direction;
    uint16_t animation;  // 0: none, no flight step
  };
  for (const Case& c : {Case{0, 0, 4, 0, 22, 0}, Case{0, 0, 4, 1, 10, 0}, Case{0, 2, 2, 0, 18, 0},
                        Case{0, 2, 4, 1, 16, 0}, Case{1, 0, 0, 0, 22, 72}, Case{1, 0, 0, 1, 10, 72},
                        Case{1, 2, 0, 0, 21, 74}, Case{1, 2, 0, 1, 11, 74}}) {
    SetP8(0x3B6, c.version);
    SetP8(0x186, c.kind);
    SetP8(0x187, c.strength);
    SetP8(0x12, c.facing);
    SetP8(0x04, 0);
    Call(addr::F8_SetFlightDirection);
    const std::string name = std::to_string(c.version) + std::to_string(c.kind) + std::to_string(c.facing);
    EXPECT_EQ(P8(0x04), 2) << name;
    EXPECT_EQ(U32(kPlayer + 0x30), 0x40003800u) << name;
    EXPECT_EQ(P8(0x93), c.direction) << name;
    EXPECT_EQ(Count(addr::F8_FlightStep), c.animation != 0 ? 1u : 0u) << name;
    if (c.animation != 0) {
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation) << name;
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 6u) << name;
    }
  }
}

// The random value is a bit number tested in a mask, and a set bit chooses the second follow-up.
// The mask depends on the byte at kRam + 0x496 and on how 0x39C compares with kRam + 0x6DB: with
// both ranks 0 and that byte clear, bit 3 is set and bit 4 is not; with rank 5 against 2 it is the
// other way round.
TEST_F(F8Attacks, TimedStepChoosesItsFollowUpByARandomBitOfItsMask) {
  Stub(addr::DebugOutputSink);
  struct Case {
    uint8_t freeze, rank, ram_rank, random;
    bool second;
  };
  for (const Case& c : {Case{1, 0, 0, 0, true}, Case{1, 0, 0, 1, false}, Case{0, 0, 0, 3, true},
                        Case{0, 0, 0, 4, false}, Case{0, 5, 2, 4, true}, Case{0, 5, 2, 3, false},
                        Case{0, 2, 5, 7, true}}) {
    PutU8(kRam + 0x496, c.freeze);
    SetP8(0x39C, c.rank);
    PutU8(kRam + 0x6DB, c.ram_rank);
    PutU8(kRam + 0x593, 0);
    random_ = c.random;
    SetP8(0x05, 0);
    SetP8(0x1A, 2);
    SetP8(0x1A0, 0);
    SetP8(0x163, 0);
    // Byte 0x1A starts at 2, so this call just counts down and the choice falls on the next one.
    Call(addr::F8_RandomFollowUpChoice);
    EXPECT_EQ(Count(addr::DebugOutputSink), 1u);
    EXPECT_EQ(P8(0x05), 0);
    Call(addr::F8_RandomFollowUpChoice);
    EXPECT_EQ(P8(0x05), c.second ? 4 : 2) << int(c.random);
    EXPECT_EQ(P8(0x1A0), 1);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    EXPECT_EQ(P8(0x163), c.second ? 1 : 0);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 78u);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], c.second ? 1u : 0u);
  }
}

// Byte value 2 must reach the second long of a table, four bytes in. Handler numbers differ from
// table to table, so reading a neighbouring table would not satisfy the count.
TEST_F(F8Attacks, StateDispatchersGoThroughTheirTables) {
  struct Case {
    uint32_t routine, table, byte;
  };
  uint32_t next = 40;
  for (const Case& c :
       {Case{addr::F8_DispatchStateA, 0x83A2FC70, 0x04}, Case{addr::F8_DispatchStateB, 0x83A2FC78, 0x04},
        Case{addr::F8_DispatchStateC, 0x83A2FC80, 0x04}, Case{addr::F8_DispatchStateD, 0x83A2FCBC, 0x04},
        Case{addr::F8_DispatchStateE, 0x83A2FCD0, 0x04}, Case{addr::F8_DispatchStateF, 0x83A2FCDC, 0x04},
        Case{addr::F8_DispatchStateG, 0x83A2FCE8, 0x04}, Case{addr::F8_DispatchStateH, 0x83A2FCF4, 0x04},
        Case{addr::F8_DispatchStateI, 0x83A2FD78, 0x04}, Case{addr::F8_DispatchSubStateJ, 0x83A2FD84, 0x05},
        Case{addr::F8_DispatchStateK, 0x83A2FE1C, 0x04}}) {
    PutU32(c.table, Handler(next));
    PutU32(c.table + 4, Handler(next + 1));
    // Both state bytes are cleared before the one in question is set to 2. A dispatcher reading
    // the other byte would find 0 and call the first handler instead.
    SetP8(0x04, 0);
    SetP8(0x05, 0);
    SetP8(c.byte, 2);
    Call(c.routine);
    EXPECT_EQ(Count(kHandler + 4 * (next + 1)), 1u) << std::hex << c.routine;
    next += 2;
  }
}

}  // namespace pugil::testing::specials_f8_attacks_test
