// File F7's kick command throw: the hop-and-slam states of a caught throw, each state's step and what it
// writes, the hop's thresholds and its turn by the facing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_throws_test {

namespace addr = guest::addr;

// Fixture for the states of the hop throw. The byte at 0x04 holds the sub-state: every case starts
// it at 2 and takes 4 as proof that the routine moved on, since the state tables are stepped
// through in twos. Animation is replaced by a stub that writes the frame marker, so a case decides
// which marker the step lands on.
class F7HopThrow : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    SetP8(0x04, 2);
    // The marker the step lands on, set by a case.
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { SetP8(0x15, marker_); });
  }
  // Read by the stub when it runs, not when SetUp installs it, so a case may change it at any
  // point before the call.
  uint8_t marker_ = 0;
};

// D0 is filled with ones beforehand. The animation call must still see exactly 5 in the whole
// register, so the routine has to write all 32 bits and not just the low byte or word. The sound
// is asked for after the animation.
TEST_F(F7HopThrow, StartStepsOnWithTheHopAnimationAndItsSounds) {
  arc().SetDL(0, 0xFFFFFFFFu);
  Call(addr::F7_HopThrowStart);
  EXPECT_EQ(P8(0x04), 4);
  ExpectAnimation(0x50, 5);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 5u);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01570081u);
  EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}),
            (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
}

// The routine steps the animation first and then looks at the marker that step left. With the
// marker at 0 it must stop there.
TEST_F(F7HopThrow, TakeOffWaitsForTheMarkerTheStepReaches) {
  marker_ = 0;
  PutU32(kPlayer + 0x08, 0x01000000u);
  PutMotion(0, 0, 0, 0);
  // The snapshot makes this stricter than the checks above it: apart from the marker byte written
  // by the stub, the registers and the stack, no guest memory may change. A stray write to the
  // position or the motion on a waiting frame would show here.
  const auto before = Snapshot();
  Call(addr::F7_HopThrowTakeOff);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_TRUE(before.ChangesOutside({PlayerBytes(0x15, 1), Registers(), Stack()}).empty());
}

// Positions are 32-bit values with the whole pixels in the high word. Facing 1 takes x from 0x0107
// - 7 = 0x0100 to 0x0107, facing 0 takes it to 0x00F9, and y rises by 9 from 0x0020 to 0x0029. The
// fractions 0xABCD and 0x1234 must survive, so the routine may add to the high word alone. The
// facing turns the x speed and x acceleration but not the vertical pair.
TEST_F(F7HopThrow, TakeOffMovesOnlyTheWholePixelsAndTurnsTheMotionByTheFacing) {
  struct Case {
    uint8_t facing;
    uint32_t x;
    std::vector<int16_t> motion;
  };
  for (const Case& c : {Case{1, 0x0107ABCDu, {0x0360, 0x000E, 0x0640, 0x003C}},
                        Case{0, 0x00F9ABCDu, {-0x0360, -0x000E, 0x0640, 0x003C}}}) {
    SetP8(0x04, 2);
    SetP8(0x12, c.facing);
    PutU32(kPlayer + 0x08, 0x0100ABCDu);
    PutU32(kPlayer + 0x0C, 0x00201234u);
    marker_ = 1;
    ClearCalls();
    Call(addr::F7_HopThrowTakeOff);
    EXPECT_EQ(P8(0x04), 4) << int(c.facing);
    EXPECT_EQ(U32(kPlayer + 0x08), c.x) << int(c.facing);
    EXPECT_EQ(U32(kPlayer + 0x0C), 0x00291234u) << int(c.facing);
    EXPECT_EQ(Motion(), c.motion) << int(c.facing);
  }
}

// Speeds count 256 to the pixel, so 0x0280 is two and a half pixels a frame. The state ends at or
// below that value: 0x0281 goes on, 0x0280 ends. The case of -0x0100 needs a signed compare,
// because as an unsigned word it would be 0xFF00 and look like a fast rise.
TEST_F(F7HopThrow, RiseEndsAtTwoAndAHalfPixelsWithTheStrongerPull) {
  struct Case {
    int16_t vy;
    bool ends;
  };
  for (const Case& c : {Case{0x0281, false}, Case{0x0280, true}, Case{-0x0100, true}}) {
    SetP8(0x04, 2);
    PutMotion(0x100, 0, c.vy, 0x003C);
    // A value other than 1 lets the test tell a frame count that was rewritten just for the step
    // from one left alone. While the hop still rises the 7 has to stay and no animation step may
    // happen.
    SetP16(0x18, 7);
    ClearCalls();
    Call(addr::F7_HopThrowRise);
    EXPECT_EQ(P8(0x04), c.ends ? 4 : 2) << c.vy;
    EXPECT_EQ(S16(kPlayer + 0x42), c.ends ? 0x00A0 : 0x003C) << c.vy;
    EXPECT_EQ(P16(0x18), c.ends ? 1 : 7) << c.vy;
    const std::vector<uint32_t> moved = {addr::CurObj_AccelerateAndMove};
    const std::vector<uint32_t> stepped = {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation};
    EXPECT_EQ(Called(), c.ends ? stepped : moved) << c.vy;
  }
}

// A speed of exactly 0 still counts as the apex, and the state ends at -1. Unlike the end of the
// rise, this change leaves the vertical acceleration at 0x00A0, so the pull chosen there carries
// on into the fall.
TEST_F(F7HopThrow, ApexEndsOnTheFirstDownwardSpeed) {
  struct Case {
    int16_t vy;
    bool ends;
  };
  for (const Case& c : {Case{1, false}, Case{0, false}, Case{-1, true}}) {
    SetP8(0x04, 2);
    PutMotion(0, 0, c.vy, 0x00A0);
    SetP16(0x18, 7);
    ClearCalls();
    Call(addr::F7_HopThrowApex);
    EXPECT_EQ(P8(0x04), c.ends ? 4 : 2) << c.vy;
    EXPECT_EQ(P16(0x18), c.ends ? 1 : 7) << c.vy;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.ends ? 1u : 0u) << c.vy;
    EXPECT_EQ(S16(kPlayer + 0x42), 0x00A0) << c.vy;
  }
}

// The move comes before the landing test, so the test sees this frame's position. Both calls are
// made whether or not the ground is found; the answer decides just the sub-state, and no animation
// step is made here.
TEST_F(F7HopThrow, FallStepsOnWhenTheLandingIsFound) {
  for (int32_t landed : {0, 1}) {
    landed_ = landed;
    SetP8(0x04, 2);
    ClearCalls();
    Call(addr::F7_HopThrowFall);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
    EXPECT_EQ(P8(0x04), landed != 0 ? 4 : 2) << landed;
  }
}

// Checks the hit's registers, the freeze of 12 frames on both players and the values stored for
// the slam. The order matters too: the hit is applied before the object is spawned.
TEST_F(F7HopThrow, SlamFreezesBothAndHitsTowardsTheFacing) {
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x12, facing);
    SetP8(0x47, 0);
    PutU8(kOpponent + 0x47, 0);
    // This byte and the two below start at values the slam doesn't write, so a missing store can't
    // pass by luck.
    SetP8(0x1BE, 0x55);
    SetP8(0x28F, 9);
    SetP8(0x290, 9);
    PutMotion(0x0123, 0, -0x0200, 0x00A0);
    // Each register gets its own pattern so that the expectations show how much of it is written.
    // D1, D2 and D3 keep their upper 24 bits, D5 keeps its high word, while D0 and D6 are compared
    // whole. Widening one of these stores in the routine would break the match.
    arc().SetDL(1, 0xAAAAAAAAu);
    arc().SetDL(2, 0xBBBBBBBBu);
    arc().SetDL(3, 0xCCCCCCCCu);
    arc().SetDL(5, 0xDDDDDDDDu);
    ClearCalls();
    Call(addr::F7_HopThrowSlam);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(P8(0x1BE), facing);
    EXPECT_EQ(P8(0x28F), 0);
    EXPECT_EQ(P8(0x290), 1);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    const auto hit = Only(addr::Player_ApplyHitCEntryB);
    EXPECT_EQ(hit.d[0], 2u);
    EXPECT_EQ(hit.d[1], 0xAAAAAA00u | facing);
    EXPECT_EQ(hit.d[2], 0xBBBBBB8Cu);
    EXPECT_EQ(hit.d[3], 0xCCCCCC02u);
    // D4 carries a signed word: 96 towards facing 1 and -96, or 0xFFA0, towards facing 0. Its high
    // word was not prepared, so it is masked off.
    EXPECT_EQ(hit.d[4] & 0xFFFF, facing != 0 ? 96u : uint32_t(uint16_t(-96)));
    EXPECT_EQ(hit.d[5], 0xDDDD0000u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    // The slam leaves the motion as the landing left it.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0123, 0, -0x0200, 0x00A0}));
  }
}

}  // namespace pugil::testing::specials_f7_throws_test

namespace pugil::testing::specials_f7_throws_test {

// Guest addresses of the state tables, each a row of 32-bit handler addresses indexed by half the
// sub-state. The fixture fills them with its own handlers, so the call made reveals both the table
// and the entry used.
constexpr uint32_t kCaughtStates = 0x83A2FAC4u, kSlideStates = 0x83A2FA70u, kCatchStates = 0x83A2F9C8u;
// One byte for each strength, read with the byte at 0x99.
constexpr uint32_t kReachRecords = 0x83A2F9ECu;

// Fixture for the kick throw's top routine, its slide and the states around them. The three state
// tables get handlers with separate numbers, so no handler belongs to two tables and a wrong
// choice of table can't look like a right one.
class F7KickThrow : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    for (uint32_t i = 0; i < 3; ++i) caught_.push_back(Handler(i));
    for (uint32_t i = 0; i < 3; ++i) slide_.push_back(Handler(8 + i));
    for (uint32_t i = 0; i < 3; ++i) catch_.push_back(Handler(16 + i));
    PutTable(kCaughtStates, {caught_[0], caught_[1], caught_[2]});
    PutTable(kSlideStates, {slide_[0], slide_[1], slide_[2]});
    PutTable(kCatchStates, {catch_[0], catch_[1], catch_[2]});
    PutBytes(kReachRecords, {0x21, 0x22, 0x23});
    airborne_landed_ = 0;
    // The member is handed over once here while cases change it later, so the answer has to follow
    // the member's value at the time of the call.
    Answer(addr::Player_CheckAirborneLanding, airborne_landed_);
    Stub(addr::Player_ResetMoveFields);
    Stub(addr::CurObj_FallAndLand);
    Stub(addr::Player_AddSuperMeter);
    Stub(addr::Match_BumpEventCounter);
  }
  std::vector<uint32_t> caught_, slide_, catch_;
  int32_t airborne_landed_ = 0;
};

// With the byte at 0xA0 clear the caught throw runs, whatever 0xA1 holds. With it set, 0xA1
// chooses between the slide at 0 and the catch at 1. The sub-state then picks the entry: 2 gives
// entry 1 and 4 gives entry 2. The handler must receive the sub-state in D0 with the caller's high
// word 0x1234 intact.
TEST_F(F7KickThrow, TopRoutineChoosesTheCaughtThrowTheSlideOrTheCatchKeepingD0) {
  struct Case {
    uint8_t missed, caught_by_slide, sub_state;
    // Which table is expected, not which entry: 0 for the caught throw, 1 for the slide, 2 for the
    // catch.
    uint32_t handler;
  };
  for (const Case& c : {Case{0, 0, 2, 0}, Case{0, 1, 4, 0}, Case{1, 0, 2, 1}, Case{1, 1, 4, 2}}) {
    SetP8(0xA0, c.missed);
    SetP8(0xA1, c.caught_by_slide);
    SetP8(0x04, c.sub_state);
    arc().SetDL(0, 0x12340000u);
    arc().SetFA(1);
    ClearCalls();
    Call(addr::F7_KickThrow);
    const std::vector<uint32_t>& table = c.handler == 0 ? caught_ : c.handler == 1 ? slide_ : catch_;
    const uint32_t handler = table[c.sub_state / 2];
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler})) << int(c.missed) << int(c.caught_by_slide);
    EXPECT_EQ(Only(handler).d[0], 0x12340000u | c.sub_state);
    EXPECT_EQ(arc().FA(), 0);
  }
}

// The opponent is set within reach on purpose. A frame with the marker set must return after the
// step, before any movement or reach test, so nothing is caught.
TEST_F(F7KickThrow, SlideFrameWithTheMarkerOnlySteps) {
  SetP8(0x15, 1);
  reach_ = 1;
  Call(addr::F7_SlideCatch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0xA1), 0);
}

// Landing takes precedence over the catch: the opponent is in reach here, yet 0xA1 stays 0 because
// the routine resets the move fields and leaves before testing the reach.
TEST_F(F7KickThrow, SlideLandingResetsTheMoveFields) {
  SetP8(0x15, 0);
  airborne_landed_ = 1;
  reach_ = 1;
  Call(addr::F7_SlideCatch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_CheckAirborneLanding,
                                             addr::Player_ResetMoveFields}));
  EXPECT_EQ(P8(0xA1), 0);
}

// Strength 2 selects the third reach record, 0x23. On success the sub-state must go from 6 back to
// 0 before the catch table is used; with 6 kept, the index would be entry 3, past the three states
// filled in. The catch's first state then runs within the same call, after the counter and the
// meter, so no frame is lost between reaching and catching.
TEST_F(F7KickThrow, SlideReachingTheOpponentCatchesAndRunsTheCatchAtOnce) {
  SetP8(0x15, 0);
  SetP8(0x99, 2);
  SetP8(0x04, 6);
  SetP8(0x18B, 0);
  SetP8(0x2BF, 0);
  reach_ = 1;
  Call(addr::F7_SlideCatch);
  EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0] & 0xFF, 0x23u);
  EXPECT_EQ(P8(0xA1), 1);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(P8(0x18B), 1);
  EXPECT_EQ(P8(0x2BF), 1);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 12u);
  EXPECT_EQ(Targets({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter, catch_[0]}),
            (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter, catch_[0]}));
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
}

// The speed is measured along the facing against the least speed in the word at 0xA2. At 0x0100
// the slide goes on and at 0x00FF it stops, with the signs reversed for facing 0. A slide already
// moving backwards, such as -0x0010 at facing 1, does not stop, which is what an unsigned compare
// gives: 0xFFF0 is far above 0x0100.
TEST_F(F7KickThrow, SlideStopsOnlyWhenTheForwardSpeedFallsBelowTheLeast) {
  struct Case {
    uint8_t facing;
    int16_t vx;
    bool stops;
  };
  for (const Case& c : {Case{1, 0x0100, false}, Case{1, 0x00FF, true}, Case{0, -0x0100, false},
                        Case{0, -0x00FF, true}, Case{1, -0x0010, false}, Case{0, 0x0010, false}}) {
    SetP8(0x15, 0);
    SetP8(0x04, 2);
    SetP8(0x12, c.facing);
    SetP16(0xA2, 0x0100);
    PutMotion(c.vx, 0, 0, 0);
    reach_ = 0;
    ClearCalls();
    Call(addr::F7_SlideCatch);
    EXPECT_EQ(P8(0x04), c.stops ? 4 : 2) << c.vx;
    EXPECT_EQ(P8(0xA1), 0) << c.vx;
    if (c.stops) {
      // A slide that ends without a catch gives 5 to the meter, against 12 for a catch. It starts
      // a new animation instead of stepping the old one, hence no step call on this path.
      EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 5u) << c.vx;
      ExpectAnimation(0x4C, 2);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u) << c.vx;
    } else {
      EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u) << c.vx;
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u) << c.vx;
    }
  }
}

// The fall begins in the same call that starts the animation, so the first frame of this state
// already moves.
TEST_F(F7KickThrow, FallStateStartsItsAnimationAndFalls) {
  SetP8(0x04, 4);
  Call(addr::F7_StartAnimation50Sub1);
  EXPECT_EQ(P8(0x04), 6);
  ExpectAnimation(0x50, 1);
  EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::CurObj_FallAndLand}),
            (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_FallAndLand}));
}

// All four motion words are filled with 0x7777 first, so the zero for the x acceleration has to be
// stored and can't be assumed. The x speed is 0x0200 against the facing: -0x0200 at facing 1. The
// frame count becomes 1 along with the step.
TEST_F(F7KickThrow, HopBackGoesAwayFromTheFacing) {
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 4);
    SetP8(0x12, facing);
    SetP16(0x18, 9);
    PutMotion(0x7777, 0x7777, 0x7777, 0x7777);
    ClearCalls();
    Call(addr::F7_HopBack);
    EXPECT_EQ(P8(0x04), 6) << int(facing);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing != 0 ? -0x0200 : 0x0200), 0, 0x0500, 0x0042}));
    EXPECT_EQ(P16(0x18), 1) << int(facing);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_FallAndLand}));
  }
}

}  // namespace pugil::testing::specials_f7_throws_test

namespace pugil::testing::specials_f7_throws_test {

// The slide's motion tables hold two words a strength, speed then acceleration, so a row is 4
// bytes and three rows fill the 12 bytes up to the next table. A wrong row size would read into
// the neighbour.
constexpr uint32_t kSlideHolds = 0x83A2F6ECu, kSlideMotions = 0x83A2F6F0u, kSlideMotionsRuleSet = 0x83A2F6FCu;
// Leap rows hold four words, 8 bytes a strength: x speed, x acceleration, vertical speed, vertical
// acceleration. Three of them end exactly where the leap slam's hit bytes begin.
constexpr uint32_t kSlideEndSpeeds = 0x83A2F708u, kStrikeHits = 0x83A2F7C4u, kLeapMotions = 0x83A2F7C8u;
constexpr uint32_t kLeapSlamHits = 0x83A2F7E0u;

// Fixture for the slide, the strike and the leap. Nearly every table entry is different, so a
// value found in the player's fields or in a hit's registers points back to the strength row and
// the table it came from.
class F7Slide : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    SetP8(0x04, 2);
    PutBytes(kSlideHolds, {3, 4, 5});
    PutWords16(kSlideMotions, {0x0400, 0xFFE0, 0x0500, 0xFFD0, 0x0600, 0xFFC0});
    PutWords16(kSlideMotionsRuleSet, {0x0300, 0xFFF0, 0x0380, 0xFFE8, 0x0420, 0xFFE4});
    PutWords16(kSlideEndSpeeds, {0x0100, 0x0120, 0x0140});
    PutBytes(kStrikeHits, {0x31, 0x32, 0x33});
    PutWords16(kLeapMotions, {0x0200, 0x0010, 0x0700, 0x0060, 0x0240, 0x0012, 0x0740, 0x0064,
                              0x0280, 0x0014, 0x0780, 0x0068});
    PutBytes(kLeapSlamHits, {0x41, 0x42, 0x43});
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { SetP8(0x15, marker_); });
    // Leaves the usual freeze of 12 behind, as a hit would. The strike has to write its own
    // shorter count after this call; a store made before it would be lost.
    Stub(addr::Player_ApplyHitDEntry, [this](vela::PPCContext&, uint8_t*) { SetP8(0x47, 12); });
  }
  // Writes the words two bytes apart. Negative values are given as their 16-bit pattern, so 0xFFE0
  // stands for -0x0020.
  void PutWords16(uint32_t at, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  uint8_t marker_ = 0;
};

// The strength picks the row, the rule set picks between the two motion tables, and facing 0
// negates speed and acceleration together so the slide still brakes. Strength 2 under rule set 1
// reads 0x0420 and 0xFFE4, that is -0x001C. The hold and the end speed ignore the rule set:
// strength 1 gives 4 and 0x0120 under both. The vertical words must be cleared.
TEST_F(F7Slide, StartTakesTheStrengthsRowsAndTurnsByTheFacing) {
  struct Case {
    uint8_t strength, rule_set, facing;
    std::vector<int16_t> motion;
    uint8_t hold;
    uint16_t end_speed;
  };
  for (const Case& c : {Case{0, 0, 1, {0x0400, -0x0020, 0, 0}, 3, 0x0100},
                        Case{1, 0, 0, {-0x0500, 0x0030, 0, 0}, 4, 0x0120},
                        Case{2, 1, 1, {0x0420, -0x001C, 0, 0}, 5, 0x0140},
                        Case{1, 1, 0, {-0x0380, 0x0018, 0, 0}, 4, 0x0120}}) {
    SetP8(0x04, 2);
    SetP8(0x99, c.strength);
    SetP8(0x12, c.facing);
    PutU8(kRuleSet, c.rule_set);
    PutMotion(0x1111, 0x1111, 0x1111, 0x1111);
    ClearCalls();
    Call(addr::F7_SlideStart);
    EXPECT_EQ(P8(0x04), 4) << int(c.strength);
    EXPECT_EQ(Motion(), c.motion) << int(c.strength) << int(c.rule_set);
    EXPECT_EQ(P8(0xA4), c.hold) << int(c.strength);
    EXPECT_EQ(P16(0xA2), c.end_speed) << int(c.strength);
    ExpectAnimation(0x50, c.strength + 2u);
  }
}

// Braking could push the slide into reverse, so once the speed points against the facing both it
// and the acceleration are set to 0. A speed of exactly 0 is not yet reversed and keeps its
// acceleration; the next frame's move is what turns it. The expectations rely on the stubbed move
// leaving the speed as it was set.
TEST_F(F7Slide, BrakeStopsTheMotionOnlyOnceItTurnsBackwards) {
  struct Case {
    uint8_t facing;
    int16_t vx;
    bool clamped;
  };
  for (const Case& c : {Case{1, -0x0010, true}, Case{1, 0, false}, Case{1, 0x0010, false}, Case{0, 0x0010, true},
                        Case{0, 0, false}, Case{0, -0x0010, false}}) {
    SetP8(0x12, c.facing);
    SetP8(0x15, 0);
    PutMotion(c.vx, -0x0020, 0, 0);
    ClearCalls();
    Call(addr::F7_SlideBrake);
    EXPECT_EQ(Targets({addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}),
              (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(S16(kPlayer + 0x3C), c.clamped ? 0 : c.vx) << int(c.facing) << ' ' << c.vx;
    EXPECT_EQ(S16(kPlayer + 0x40), c.clamped ? 0 : -0x0020) << int(c.facing) << ' ' << c.vx;
  }
}

// The hold is counted down before it is tested, so 2 means two calls: the first leaves 1 and
// freezes the animation, the second reaches 0, sets the frame count to 1, steps and changes state.
// The slide keeps moving during the hold, as the move call comes first in both.
TEST_F(F7Slide, BrakeHoldsTheMarkerFrameForTheHoldCount) {
  SetP8(0x12, 1);
  SetP8(0x15, 1);
  SetP8(0xA4, 2);
  SetP16(0x18, 9);
  PutMotion(0x0100, -0x0020, 0, 0);
  Call(addr::F7_SlideBrake);
  EXPECT_EQ(P8(0xA4), 1);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  ClearCalls();
  Call(addr::F7_SlideBrake);
  EXPECT_EQ(P8(0xA4), 0);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
}

// This start goes through a different animation call, with the number in the low word of D1.
TEST_F(F7Slide, StartAnimation50StartsItsFirstFrame) {
  Call(addr::F7_StartAnimation50);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 0x50u);
}

// Without the marker the frame just animates, and no hit goes out.
TEST_F(F7Slide, StrikeWaitsForTheMarker) {
  SetP8(0x15, 0);
  Call(addr::F7_SlideStrike);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x04), 2);
}

// Strength 1 takes the second hit byte, 0x32. The marker has to be cleared with the hit, or the
// same frame could strike again. No animation step follows on a hit frame.
TEST_F(F7Slide, StrikeHitsOnTheMarkerAndLeavesAShortFreeze) {
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x15, 1);
    SetP8(0x12, facing);
    SetP8(0x99, 1);
    SetP8(0x150, 0x20);
    // Here the whole of D2 must be rewritten, since 0x32 is expected with no leftover ones, while
    // D3 gets a new low byte alone.
    arc().SetDL(2, 0xFFFFFFFFu);
    arc().SetDL(3, 0xCCCCCCCCu);
    arc().SetDL(5, 0xDDDDDDDDu);
    ClearCalls();
    Call(addr::F7_SlideStrike);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(P8(0x150), 0xFF);
    // The hit stub left 12 here, so a 2 proves that the routine shortens the freeze after the hit
    // has returned.
    EXPECT_EQ(P8(0x47), 2);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitDEntry}));
    const auto hit = Only(addr::Player_ApplyHitDEntry);
    EXPECT_EQ(hit.d[2], 0x32u);
    EXPECT_EQ(hit.d[3], 0xCCCCCC02u);
    EXPECT_EQ(hit.d[4] & 0xFFFF, facing != 0 ? 100u : uint32_t(uint16_t(-100)));
    EXPECT_EQ(hit.d[5], 0xDDDD0000u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
  }
}

// The marker is tested after the step, so the leap starts in the frame that reaches it. Until then
// the motion words and the byte at 0x181 stay as they were. At take-off the strength 2 row is
// copied and facing 0 turns its x pair, leaving the vertical pair alone.
TEST_F(F7Slide, LeapTakesOffOnTheMarkerTheStepReaches) {
  struct Case {
    uint8_t marker, facing;
    std::vector<int16_t> motion;
  };
  for (const Case& c : {Case{0, 1, {0x1111, 0x1111, 0x1111, 0x1111}}, Case{1, 1, {0x0280, 0x0014, 0x0780, 0x0068}},
                        Case{1, 0, {-0x0280, -0x0014, 0x0780, 0x0068}}}) {
    SetP8(0x04, 2);
    SetP8(0x99, 2);
    SetP8(0x12, c.facing);
    SetP8(0x181, 0);
    PutMotion(0x1111, 0x1111, 0x1111, 0x1111);
    marker_ = c.marker;
    ClearCalls();
    Call(addr::F7_SlideLeapTakeOff);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(P8(0x04), c.marker != 0 ? 4 : 2);
    EXPECT_EQ(P8(0x181), c.marker);
    EXPECT_EQ(Motion(), c.motion) << int(c.marker) << int(c.facing);
  }
}

// The hit points along the facing while the bounce goes against it: at facing 1 the hit carries 40
// and the player leaves at -0x0300. Unlike the hop's slam, which keeps the motion, this one
// replaces all four words, and the byte at 0x290 gets 17 instead of 1.
TEST_F(F7Slide, LeapSlamHitsAndBouncesAwayFromTheFacing) {
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x12, facing);
    SetP8(0x99, 0);
    SetP8(0x47, 0);
    PutU8(kOpponent + 0x47, 0);
    SetP8(0x28F, 9);
    SetP8(0x290, 9);
    arc().SetDL(1, 0xAAAAAAAAu);
    arc().SetDL(2, 0xFFFFFFFFu);
    ClearCalls();
    Call(addr::F7_SlideLeapSlam);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(P8(0x1BE), facing);
    EXPECT_EQ(P8(0x28F), 0);
    EXPECT_EQ(P8(0x290), 17);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    const auto hit = Only(addr::Player_ApplyHitCEntryB);
    EXPECT_EQ(hit.d[0], 2u);
    EXPECT_EQ(hit.d[1], 0xAAAAAA00u | facing);
    EXPECT_EQ(hit.d[2], 0x41u);
    EXPECT_EQ(hit.d[4] & 0xFFFF, facing != 0 ? 40u : uint32_t(uint16_t(-40)));
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing != 0 ? -0x0300 : 0x0300), 0, 0x0600, 0x0050}));
  }
}

}  // namespace pugil::testing::specials_f7_throws_test

namespace pugil::testing::specials_f7_throws_test {

// Fixture for the hold throw, whose states read many small tables with one index, the word at
// 0x92. Each table gets three entries, and the answers of the two countdowns and of the held hit
// are members that a case sets. The word at 0x88 serves twice: as the hold time during the throw
// and then as the recovery time.
class F7HoldThrow : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    SetP8(0x04, 2);
    PutBytes(0x83A2F6B0u, {0x10, 0x11, 0x12});
    PutBytes(0x83A2F6B4u, {0x20, 0x21, 0x22});
    PutBytes(0x83A2F6DCu, {0x30, 0x31, 0x32});
    PutU16(0x83A2F6B8u, 40);
    PutU16(0x83A2F6BAu, 41);
    PutU16(0x83A2F6BCu, 1);
    PutU16(0x83A2F6E0u, 0x0060);
    PutU16(0x83A2F6E2u, 0x0061);
    PutU16(0x83A2F6E4u, 0x0062);
    PutBytes(0x83A2F6D8u, {0x40, 0x41, 0x42});
    PutBytes(0x83A2F6C0u, {0x50, 0x51, 0x52});
    // Signed bytes: 0xE0 is -32 here, and 0xF0 in the next table is -16. The hit wants them as
    // words, so the routine has to extend the sign.
    PutBytes(0x83A2F6C4u, {0x20, 0xE0, 0x10});
    PutBytes(0x83A2F6C8u, {0xF0, 0x08, 0xF8});
    PutWords(0x83A2F6CCu, {0x01110011u, 0x02220022u, 0x03330033u});
    Answer(addr::Opponent_CountDownWord7C, struggle_);
    Answer(addr::CurObj_CountDownWord7C, rhythm_);
    Answer(addr::Player_ApplyHeldHit, ended_);
    Stub(addr::Player_ResetByFrameFlag);
  }
  int32_t struggle_ = 0, rhythm_ = 0, ended_ = 0;
};

// Index 1 reads the middle entry of each table: 0x11 for the opponent's timer, 0x21 and 0x31 for
// the player's own, 41 frames of hold and animation 0x61. Byte and word tables are mixed, so the
// index must be scaled to suit each one.
TEST_F(F7HoldThrow, StartSetsTheCountdownsTheHoldTimeAndTheAnimationOfTheIndex) {
  SetP16(0x92, 1);
  SetP8(0x180, 5);
  Call(addr::F7_HoldThrowStart);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFF, 0x11u);
  const auto timer = Only(addr::CurObj_SetRandomTimer);
  EXPECT_EQ(timer.d[0] & 0xFF, 0x21u);
  EXPECT_EQ(timer.d[1] & 0xFF, 0x31u);
  EXPECT_EQ(P16(0x88), 41);
  ExpectAnimation(0x61, 5);
  EXPECT_EQ(Targets({addr::Opponent_SetRandomTimer, addr::CurObj_SetRandomTimer, addr::Player_SetAnimation}),
            (std::vector<uint32_t>{addr::Opponent_SetRandomTimer, addr::CurObj_SetRandomTimer,
                                   addr::Player_SetAnimation}));
}

// The hold time is counted first. When it goes from 1 to 0 the opponent is released without the
// struggle being counted; with time left, a struggle that has run out does the same. The marker is
// set in both cases, yet no hit is made, so the release comes before the marker test.
TEST_F(F7HoldThrow, StepLetsGoWhenTheHoldTimeOrTheStruggleRunsOut) {
  struct Case {
    uint16_t left;
    int32_t struggle;
    std::vector<uint32_t> calls;
  };
  for (const Case& c : {Case{1, 0, {addr::Opponent_EnterHeldState}},
                        Case{5, 1, {addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState}}}) {
    SetP8(0x04, 4);
    SetP8(0x12, 1);
    SetP8(0x15, 1);
    SetP16(0x88, c.left);
    struggle_ = c.struggle;
    ClearCalls();
    Call(addr::F7_HoldThrowStep);
    EXPECT_EQ(Called(), c.calls) << c.left;
    EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, 1u);
    EXPECT_EQ(P8(0x04), 6);
    // The spent hold time is replaced by the 16 frames the recovery state will count.
    EXPECT_EQ(P16(0x88), 16);
  }
}

// A frame without the marker still counts the hold time, the struggle and the rhythm, in that
// order, and then steps. When the rhythm's countdown reports its end the frame count is cut from 9
// to 1 before the step, which speeds up the animation.
TEST_F(F7HoldThrow, StepWithoutTheMarkerStepsAndTheRhythmHurriesTheFrame) {
  for (int32_t rhythm : {0, 1}) {
    SetP8(0x15, 0);
    SetP16(0x88, 10);
    SetP16(0x18, 9);
    rhythm_ = rhythm;
    ClearCalls();
    Call(addr::F7_HoldThrowStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C,
                                               addr::CurObj_StepAnimation}));
    EXPECT_EQ(P16(0x88), 9);
    EXPECT_EQ(P16(0x18), rhythm != 0 ? 1 : 9);
    EXPECT_EQ(P8(0x04), 4 - 2);
  }
}

// Facing 1 negates the x offset after its sign is extended: index 0 turns 0x20 into 0xFFE0, and
// index 1 turns 0xE0 into 0x0020. The y offset in D5 is not turned. Index 0 spawns an object
// before the hit, while the others play a sound after it.
TEST_F(F7HoldThrow, StepHitsOnTheMarkerWithTheIndexRegisters) {
  struct Case {
    uint16_t index;
    uint8_t facing;
    uint32_t d2, d3, d4, d5, d6;
    std::vector<uint32_t> calls;
  };
  const std::vector<uint32_t> spawn = {addr::SpawnObjectType23, addr::Player_ApplyHeldHit, addr::CurObj_StepAnimation};
  const std::vector<uint32_t> sound = {addr::Player_ApplyHeldHit, addr::SoundCmd_PlayObjectSound,
                                       addr::CurObj_StepAnimation};
  for (const Case& c : {Case{0, 0, 0x40, 0x50, 0x0020, 0xFFF0, 0x01110011u, spawn},
                        Case{0, 1, 0x40, 0x50, 0xFFE0, 0xFFF0, 0x01110011u, spawn},
                        Case{1, 1, 0x41, 0x51, 0x0020, 0x0008, 0x02220022u, sound},
                        Case{2, 0, 0x42, 0x52, 0x0010, 0xFFF8, 0x03330033u, sound}}) {
    SetP8(0x04, 4);
    SetP8(0x15, 1);
    SetP8(0x12, c.facing);
    SetP16(0x92, c.index);
    SetP16(0x88, 10);
    ended_ = 0;
    ClearCalls();
    Call(addr::F7_HoldThrowStep);
    EXPECT_EQ(Targets({addr::SpawnObjectType23, addr::Player_ApplyHeldHit, addr::SoundCmd_PlayObjectSound,
                       addr::CurObj_StepAnimation}),
              c.calls)
        << c.index;
    EXPECT_EQ(P8(0x15), 0);
    const auto hit = Only(addr::Player_ApplyHeldHit);
    EXPECT_EQ(hit.d[2] & 0xFF, c.d2) << c.index;
    EXPECT_EQ(hit.d[3] & 0xFF, c.d3) << c.index;
    EXPECT_EQ(hit.d[4] & 0xFFFF, c.d4) << c.index << ' ' << int(c.facing);
    EXPECT_EQ(hit.d[5] & 0xFFFF, c.d5) << c.index;
    // D0 still holds the index scaled by 4, the offset into the table of 32-bit values that D6 is
    // loaded from.
    EXPECT_EQ(hit.d[0] & 0xFFFF, c.index * 4u);
    EXPECT_EQ(hit.d[6], c.d6);
    if (c.index != 0)
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], c.index == 1 ? 0x015A0084u : 0x01570081u);
    EXPECT_EQ(P8(0x04), 4);
  }
}

// Index 1 would normally play a sound after the hit. When the hit reports the end, the sound and
// the step are skipped, and the opponent is not put in the held state either, but the change of
// state and the 16 recovery frames are set just as on a release.
TEST_F(F7HoldThrow, StepEndsWhenTheHitReportsTheEndWithoutLettingGo) {
  SetP8(0x15, 1);
  SetP16(0x92, 1);
  SetP16(0x88, 10);
  SetP8(0x04, 4);
  ended_ = 1;
  Call(addr::F7_HoldThrowStep);
  EXPECT_EQ(Count(addr::Opponent_EnterHeldState), 0u);
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P16(0x88), 16);
}

// The hand-back happens in the call that brings the count to 0, so a recovery of 2 takes two
// calls.
TEST_F(F7HoldThrow, RecoveryHandsBackWhenItsTimeRunsOut) {
  SetP16(0x88, 2);
  Call(addr::F7_HoldThrowRecover);
  EXPECT_EQ(P16(0x88), 1);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 0u);
  Call(addr::F7_HoldThrowRecover);
  EXPECT_EQ(P16(0x88), 0);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

}  // namespace pugil::testing::specials_f7_throws_test

namespace pugil::testing::specials_f7_throws_test {

// Fixture for the press, carry and drop throws. They share the stubbed animation step with its
// marker and the stubs for leaving the throw, so a case can pick the frame on which a throw leaps,
// lands or lets go.
class F7AirThrow : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    SetP8(0x04, 2);
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { SetP8(0x15, marker_); });
    Stub(addr::Player_EnterState0);
    Stub(addr::Opponent_EnterState20);
    Stub(addr::SoundCmd_PlayCommonSound);
  }
  uint8_t marker_ = 0;
};

TEST_F(F7AirThrow, StartsTakeTheirAnimationSubIndexAndSound) {
  struct Case {
    uint32_t routine, animation, sub_index, sound;
  };
  for (const Case& c : {Case{addr::F7_PressThrowStart, 0x40, 8, 0x015A0084u},
                        Case{addr::F7_CarryThrowStart, 0x42, 9, 0x01580082u}}) {
    SetP8(0x04, 2);
    SetP8(0x180, 8);
    arc().SetDL(1, 0);  // the start sets D1.w alone
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(P8(0x04), 4);
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], c.sound);
    EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}),
              (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
  }
}

// Bit 0 of the word at 0x390 sends the leap to the right; any other input tried, neutral or bit 1,
// sends it left. There is no straight leap. The byte at 0x86 is cleared at take-off, which readies
// it for the fall state.
TEST_F(F7AirThrow, PressLeapGoesByTheRightStickBitAtTheMarker) {
  struct Case {
    uint8_t marker;
    uint16_t buttons;
    std::vector<int16_t> motion;
  };
  for (const Case& c : {Case{0, 1, {0x1111, 0x1111, 0x1111, 0x1111}}, Case{1, 1, {0x0200, 0, 0x0600, 0x0048}},
                        Case{1, 0, {-0x0200, 0, 0x0600, 0x0048}}, Case{1, 2, {-0x0200, 0, 0x0600, 0x0048}}}) {
    SetP8(0x04, 2);
    SetP8(0x86, 7);
    SetP16(0x390, c.buttons);
    PutMotion(0x1111, 0x1111, 0x1111, 0x1111);
    marker_ = c.marker;
    ClearCalls();
    Call(addr::F7_PressThrowLeap);
    EXPECT_EQ(P8(0x04), c.marker != 0 ? 4 : 2);
    EXPECT_EQ(P8(0x86), c.marker != 0 ? 0 : 7);
    EXPECT_EQ(Motion(), c.motion) << int(c.marker) << ' ' << c.buttons;
  }
}

// Once a step reaches marker 2, the byte at 0x86 becomes 1 and later calls move without animating,
// which holds the pose. The upward speed keeps the landing test out of the way.
TEST_F(F7AirThrow, PressFallHoldsTheFallPoseOnceReached) {
  SetP8(0x86, 0);
  marker_ = 2;
  PutMotion(0, 0, 0x0100, 0x0048);
  Call(addr::F7_PressThrowFall);
  EXPECT_EQ(P8(0x86), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
  ClearCalls();
  Call(addr::F7_PressThrowFall);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
}

// If the landing comes before the pose, the frame count is set to 1 and the animation is stepped a
// second time in the same call, ahead of the hit. In the pose neither step is made and the count
// stays 9. The hit itself is the same either way.
TEST_F(F7AirThrow, PressFallHitsOnLandingAdvancingAFrameNotYetInThePose) {
  for (uint8_t pose : {0, 1}) {
    for (uint8_t facing : {0, 1}) {
      SetP8(0x04, 4);
      SetP8(0x86, pose);
      SetP8(0x12, facing);
      SetP8(0x47, 0);
      PutU8(kOpponent + 0x47, 0);
      SetP16(0x18, 9);
      marker_ = 0;
      landed_ = 1;
      PutMotion(0, 0, -0x0100, 0x0048);
      ClearCalls();
      Call(addr::F7_PressThrowFall);
      EXPECT_EQ(P8(0x04), 6);
      EXPECT_EQ(P8(0x47), 12);
      EXPECT_EQ(U8(kOpponent + 0x47), 12);
      EXPECT_EQ(P8(0x1BE), facing);
      EXPECT_EQ(P16(0x18), pose == 0 ? 1 : 9);
      const std::vector<uint32_t> held = {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                          addr::Player_ApplyHitCEntry, addr::SpawnObjectType36};
      const std::vector<uint32_t> stepped = {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
                                             addr::Player_ApplyHitCEntry, addr::SpawnObjectType36};
      EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                         addr::Player_ApplyHitCEntry, addr::SpawnObjectType36}),
                pose == 0 ? stepped : held);
      const auto hit = Only(addr::Player_ApplyHitCEntry);
      EXPECT_EQ(hit.d[0], 2u);
      EXPECT_EQ(hit.d[1] & 0xFF, facing);
      EXPECT_EQ(hit.d[2] & 0xFF, 11u);
      EXPECT_EQ(hit.d[3] & 0xFF, 2u);
      EXPECT_EQ(hit.d[4] & 0xFFFF, facing != 0 ? 16u : uint32_t(uint16_t(-16)));
      EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
      EXPECT_EQ(hit.d[6], 0x01180050u);
    }
  }
}

// The ground is reported as found, but a speed of 0 is not downward, so the question may not be
// asked. The same guard keeps a throw from landing on the frame it takes off.
TEST_F(F7AirThrow, PressFallTestsTheLandingOnlyWhileFalling) {
  SetP8(0x86, 1);
  landed_ = 1;
  PutMotion(0, 0, 0, 0x0048);
  Call(addr::F7_PressThrowFall);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(P8(0x04), 2);
}

// The byte is decremented before it is compared with 0. From 2 the second call moves on; from 0 it
// wraps to 255, so 255 calls leave it at 1 and the 256th ends the wait. A count of 0 is therefore
// the longest wait, not the shortest.
TEST_F(F7AirThrow, WaitByte1AHoldsTheFrameAndWrapsFromZero) {
  SetP8(0x1A, 2);
  SetP16(0x18, 9);
  Call(addr::F7_WaitByte1A);
  EXPECT_EQ(arc().FA(), 2);
  EXPECT_EQ(P8(0x1A), 1);
  EXPECT_TRUE(Called().empty());
  Call(addr::F7_WaitByte1A);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  SetP8(0x04, 2);
  SetP8(0x1A, 0);
  ClearCalls();
  for (int step = 0; step < 255; ++step) Call(addr::F7_WaitByte1A);
  EXPECT_EQ(P8(0x04), 2);
  Call(addr::F7_WaitByte1A);
  EXPECT_EQ(P8(0x04), 4);
}

// Bit 1 of the word at 0x390 alone sets the facing: 2 and 3 give 1, while 0 and 1 give 0. The
// facing starts at 0x55 so that a 0 must really be written. Both grips freeze the player for 12
// frames, but the drop adds a sound.
TEST_F(F7AirThrow, GripsTurnByTheLeftStickBit) {
  struct Case {
    uint32_t routine;
    uint16_t buttons;
    uint8_t facing;
    size_t sounds;
  };
  for (const Case& c : {Case{addr::F7_CarryThrowGrip, 0, 0, 0}, Case{addr::F7_CarryThrowGrip, 2, 1, 0},
                        Case{addr::F7_CarryThrowGrip, 3, 1, 0}, Case{addr::F7_CarryThrowGrip, 1, 0, 0},
                        Case{addr::F7_DropThrowGrip, 2, 1, 1}, Case{addr::F7_DropThrowGrip, 1, 0, 1}}) {
    SetP8(0x04, 2);
    SetP8(0x12, 0x55);
    SetP8(0x47, 0);
    SetP16(0x390, c.buttons);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x12), c.facing) << c.buttons;
    EXPECT_EQ(P8(0x47), 12);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), c.sounds);
    if (c.sounds != 0) EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01570081u);
  }
}

// The carry passes different values on the ground and in the air, 4 and 12 against 8 and 14, and
// spawns its object on the ground alone; the drop passes 6 and 12 in both. Landing plays the
// common sound and clears the byte at 0x181 for either throw. The marker is already set, so the
// release comes without an animation step.
TEST_F(F7AirThrow, ReleasesLetGoByTheirValues) {
  struct Case {
    uint32_t routine;
    bool landed;
    uint32_t d0, d2;
    uint8_t side, sub_state;
    bool spawns;
  };
  // Facing 1: the opponent goes to side 0; the carry stores the facing, the drop the opposite side.
  for (const Case& c : {Case{addr::F7_CarryThrowRelease, true, 4, 12, 1, 6, true},
                        Case{addr::F7_CarryThrowRelease, false, 8, 14, 1, 6, false},
                        Case{addr::F7_DropThrowRelease, true, 6, 12, 0, 6, false},
                        Case{addr::F7_DropThrowRelease, false, 6, 12, 0, 6, false}}) {
    SetP8(0x04, 4);
    SetP8(0x12, 1);
    SetP8(0x15, 1);
    SetP8(0x1BE, 0x55);
    SetP8(0x181, 1);
    landed_ = c.landed ? 1 : 0;
    PutMotion(0, 0, -0x0100, 0);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(P8(0x04), c.sub_state);
    EXPECT_EQ(P8(0x1BE), c.side) << c.landed;
    const auto let_go = Only(addr::Opponent_EnterState20);
    EXPECT_EQ(let_go.d[0], c.d0) << c.landed;
    EXPECT_EQ(let_go.d[1] & 0xFF, 0u);
    EXPECT_EQ(let_go.d[2] & 0xFF, c.d2) << c.landed;
    EXPECT_EQ(Count(addr::SpawnObjectType36), c.spawns ? 1u : 0u);
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), c.landed ? 1u : 0u);
    EXPECT_EQ(P8(0x181), c.landed ? 0 : 1);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

// With the marker clear the frame just steps, whatever the ground answer is: the opponent is kept,
// no landing sound plays and the sub-state stays at 4.
TEST_F(F7AirThrow, ReleaseWaitsForTheMarkerEvenOnTheLandingFrame) {
  for (bool landed : {true, false}) {
    SetP8(0x04, 4);
    SetP8(0x15, 0);
    SetP8(0x181, 0);
    landed_ = landed ? 1 : 0;
    PutMotion(0, 0, -0x0100, 0);
    ClearCalls();
    Call(addr::F7_CarryThrowRelease);
    EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::Opponent_EnterState20, addr::SoundCmd_PlayCommonSound}),
              (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(P8(0x04), 4);
  }
}

// An upward speed skips the landing test even though the answer would be yes, so the carry lets go
// with its airborne value, 8.
TEST_F(F7AirThrow, ReleaseWhileRisingDoesNotTestTheLanding) {
  SetP8(0x15, 1);
  SetP8(0x04, 4);
  landed_ = 1;
  PutMotion(0, 0, 0x0100, 0);
  Call(addr::F7_CarryThrowRelease);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(Only(addr::Opponent_EnterState20).d[0], 8u);
  EXPECT_EQ(P8(0x04), 6);
}

// The carry ends by turning the player round, from facing 1 to 0, and stores the new side at 0x1BE
// and in D1 for the state change. The drop leaves the facing alone.
TEST_F(F7AirThrow, EndsLeaveTheThrow) {
  SetP8(0x12, 1);
  Call(addr::F7_CarryThrowEnd);
  EXPECT_EQ(P8(0x12), 0);
  EXPECT_EQ(P8(0x1BE), 0);
  EXPECT_EQ(Only(addr::Player_EnterState0).d[1] & 0xFF, 0u);
  ClearCalls();
  SetP8(0x12, 1);
  Call(addr::F7_DropThrowEnd);
  EXPECT_EQ(P8(0x12), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EnterState0}));
}

}  // namespace pugil::testing::specials_f7_throws_test

namespace pugil::testing::specials_f7_throws_test {

// Fixture for the super throw's start and catch. The rule flag query is stubbed so that a case can
// choose its answer.
class F7SuperThrow : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    SetP8(0x04, 2);
    Stub(addr::Player_StartSuperMove);
    Stub(addr::Opponent_ClearOnCatch);
    // The answer goes back in r3, the register that also brought the bit number in.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bit_; });
  }
  uint64_t rule_bit_ = 0;
};

// The byte at 0x1FA is raised here and stays up until the catch clears it.
TEST_F(F7SuperThrow, StartFlashesAndStartsTheThrowAnimation) {
  arc().SetDL(1, 0);
  Call(addr::F7_SuperStart);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x1FA), 1);
  ExpectAnimation(0x4C, 3);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
}

// While the byte at 0x2AD is nonzero the catch does nothing but wait: no calls, no change of
// state, and 0x1FA stays raised.
TEST_F(F7SuperThrow, CatchWaitsForTheFlash) {
  SetP8(0x2AD, 1);
  SetP8(0x1FA, 1);
  arc().SetFA(1);
  Call(addr::F7_SuperCatch);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(arc().FA(), 0);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x1FA), 1);
}

// Both players are marked at 0x2B5 whatever the rule bit says. The bit decides what follows:
// clear, the opponent's fields are cleared for the catch; set, the helper hook is called with 15
// instead. A0 must be left pointing at the opponent on both paths.
TEST_F(F7SuperThrow, CatchMarksThePairAndClearsTheOpponentUnlessTheRuleBitIsSet) {
  for (uint64_t bit : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x2AD, 0);
    SetP8(0x1FA, 1);
    SetP8(0x2B5, 0);
    PutU8(kOpponent + 0x2B5, 0);
    rule_bit_ = bit;
    ClearCalls();
    Call(addr::F7_SuperCatch);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x1FA), 0);
    EXPECT_EQ(P8(0x2B5), 1);
    EXPECT_EQ(U8(kOpponent + 0x2B5), 1);
    EXPECT_EQ(arc().A(0), kOpponent);
    // The stub overwrites r3 with its answer, so finding 9 here shows that calls are recorded with
    // the registers they were entered with.
    EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), 9u);
    if (bit != 0) {
      EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0], 15u);
      EXPECT_EQ(Count(addr::Opponent_ClearOnCatch), 0u);
    } else {
      EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 0u);
      EXPECT_EQ(Count(addr::Opponent_ClearOnCatch), 1u);
    }
  }
}

}  // namespace pugil::testing::specials_f7_throws_test
