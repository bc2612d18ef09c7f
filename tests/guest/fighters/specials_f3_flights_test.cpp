// File F3's flying moves and frame steps: move 6's launches by strength and facing, the rebound's phase and
// mirrored motion, the landing recovery's held frame and its time by phase; the repeating and cued sounds,
// the turn to the opponent, the random version against its pattern, and the linked object of type 0x25.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f3_support.h"

namespace pugil::testing {
namespace specials_f3_flights_test {

namespace addr = guest::addr;

// Shared by the launch, rebound and frame-step tests. Motions are compared as four signed values
// in the order of a path row: horizontal speed and its change, then vertical speed and its change.
class F3Flights : public F3MoveTest {
 protected:
  void PutPath(uint32_t table, uint32_t row, int16_t vx, int16_t dx, int16_t vy, int16_t dy) {
    // A path row is four signed 16-bit values, eight bytes in all, so strength 2 reads from byte
    // offset 16.
    const uint32_t at = table + 8 * row;
    PutU16(at, uint16_t(vx));
    PutU16(at + 2, uint16_t(dx));
    PutU16(at + 4, uint16_t(vy));
    PutU16(at + 6, uint16_t(dy));
  }
};

TEST_F(F3Flights, Move6LaunchTakesTheStrengthsPathTurnedByFacing) {
  // Only the horizontal speed differs between rows: 0x100, 0x200 and 0x300. Strength 1 with facing
  // 0 therefore gives -0x200 and -8, while the vertical pair stays 0x600 and 0x40.
  for (uint32_t row = 0; row < 3; ++row) PutPath(0x83A2EA7Cu, row, int16_t(0x100 * (row + 1)), 8, 0x600, 0x40);
  struct Case {
    uint8_t strength, facing;
    std::vector<int16_t> motion;
  };
  for (const Case& c : {Case{0, 1, {0x100, 8, 0x600, 0x40}}, Case{2, 1, {0x300, 8, 0x600, 0x40}},
                        Case{1, 0, {-0x200, -8, 0x600, 0x40}}}) {
    ClearCalls();
    Put8(0x04, 2);
    Put8(0xAC, 1);
    Put8(0xBE, c.strength);
    Put8(0x12, c.facing);
    Call(addr::F3_Move6Launch);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0xAC), 0);
    // The value depends on the strength alone: 16, 18 and 20 for strengths 0, 1 and 2.
    EXPECT_EQ(P8(0xC0), 16 + 2 * c.strength);
    EXPECT_EQ(Motion(), c.motion);
    ExpectAnimation(0x58, c.strength);
  }
}

TEST_F(F3Flights, CueProgramsMoveOnOnlyOnACuedFrame) {
  PutPath(0x83A2EA94u, 1, 0x180, 4, 0x700, 0x50);
  for (uint32_t routine : {addr::F3_StepUntilCue, addr::F3_Move6CueLaunch}) {
    // Distinct small values make it visible whether a routine touched the motion. StepUntilCue
    // must leave all four, while the cue launch replaces them with the path of strength 1.
    PutMotion(1, 2, 3, 4);
    Put8(0x04, 4);
    Put8(0x15, 0);
    Put8(0x181, 0);
    Call(routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 0);

    // Any nonzero byte serves as the cue, here one with its high bit set. The routine clears it as
    // it moves on, so the same cue cannot carry the next state forward as well.
    Put8(0x15, 0x81);
    Put8(0xBE, 1);
    Put8(0x12, 0);
    Call(routine);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P8(0x15), 0);
    const bool launches = routine == addr::F3_Move6CueLaunch;
    EXPECT_EQ(Motion(),
              launches ? (std::vector<int16_t>{-0x180, -4, 0x700, 0x50}) : (std::vector<int16_t>{1, 2, 3, 4}));
  }
}

TEST_F(F3Flights, ReboundMovesThePhaseOnAndTurnsAgainstTheFacing) {
  for (uint8_t facing : {0, 1}) {
    PutMotion(0x200, 0x10, 0xA00, 0x80);
    Put8(0x12, facing);
    Put8(0x04, 4);
    Put8(0xC0, 2);
    // The words at 0x0A and 0x0E must be cleared by the rebound, while the position word at 0x08
    // has to keep its 100.
    Put16(0x0A, 0x1234);
    Put16(0x0E, 0x5678);
    Put16(0x08, 100);
    Call(addr::F3_FlyingRebound);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(P8(0xC0), 3);
    EXPECT_EQ(P16(0x0A), 0);
    EXPECT_EQ(P16(0x0E), 0);
    EXPECT_EQ(P16(0x08), 100);
    // The sign rule is the reverse of the launch: facing 1 makes the horizontal pair negative, so
    // the player flies away from the side he faces. The vertical pair is not mirrored.
    EXPECT_EQ(Motion(), facing ? (std::vector<int16_t>{-0x200, -0x10, 0xA00, 0x80})
                               : (std::vector<int16_t>{0x200, 0x10, 0xA00, 0x80}));
  }
}

class F3Recovery : public F3Flights {
 protected:
  void Recover() { Call(addr::F3_FlyingLandRecover); }
};

TEST_F(F3Recovery, FirstCallSetsUpTheLandingAndStepsToTheHeldFrame) {
  // The recovery time is a byte looked up by the phase in 0xC0; phase 3 reads the fourth byte and
  // puts 2 into 0x1A.
  PutU8(0x83A2EA64u + 3, 2);
  Put8(0x05, 0);
  Put8(0xC0, 3);
  Put8(0xAC, 1);
  Put8(0x181, 1);
  PutMotion(5, 6, 7, 8);
  // A zero high byte means that the held frame has not been reached, so the first call steps the
  // animation and leaves the time at 2.
  Put16(0x14, 0);
  Recover();
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation,
                                             addr::CurObj_StepAnimation}));
  ExpectAnimation(0x56, 6);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(P8(0xAC), 0);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P8(0x1A), 2);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);

  Put16(0x14, 0x0100);  // the held frame: counted down without a step
  Recover();
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x1A), 1);
  // A nonzero flag tells the caller that the recovery is still running. The next call takes the
  // time from 1 to 0, returns 0 and puts 0x05 back to 0, ready for another landing.
  EXPECT_NE(arc().FR(), 0);
  Recover();
  EXPECT_EQ(P8(0x1A), 0);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(P8(0x05), 0);
}

TEST_F(F3Recovery, AHeldFirstFrameCountsAtOnceAndATimeOfZeroWraps) {
  PutU8(0x83A2EA64u + 4, 1);
  PutU8(0x83A2EA64u + 5, 0);
  // The frame is held already when the recovery starts. Set-up and the first countdown then fall
  // into one call, and a time of 1 is over at once without an animation step.
  Put16(0x14, 0x0200);
  Put8(0x05, 0);
  Put8(0xC0, 4);
  Recover();
  EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(P8(0x05), 0);

  // The time is lowered before it is tested. Starting from 0 it wraps to 255, and 255 further
  // calls bring it back to 0, which makes 256; the limit of 1000 only guards the loop.
  Put8(0xC0, 5);
  int calls = 0;
  do {
    Recover();
    ++calls;
  } while (arc().FR() != 0 && calls < 1000);
  EXPECT_EQ(calls, 256);
}

TEST_F(F3Flights, RepeatSoundComesEveryEighthCall) {
  // The counter is lowered first and the sound plays when it reaches 0, after which it starts
  // again from 8: calls 1, 9 and 17. Started at 0, as further below, it wraps and first sounds on
  // call 256.
  Put8(0xAD, 1);
  std::vector<int> sounded;
  for (int call = 1; call <= 17; ++call) {
    Call(addr::F3_StepWithRepeatSound);
    if (!CallsTo(addr::SoundCmd_PlayObjectSound).empty()) {
      sounded.push_back(call);
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x011D0055u);
    }
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
  }
  EXPECT_EQ(sounded, (std::vector<int>{1, 9, 17}));
  Put8(0xAD, 0);
  int first = 0;
  for (int call = 1; call <= 300 && first == 0; ++call) {
    Call(addr::F3_StepWithRepeatSound);
    if (!CallsTo(addr::SoundCmd_PlayObjectSound).empty()) first = call;
  }
  EXPECT_EQ(first, 256);
}

TEST_F(F3Flights, CueSoundsPlayOnCuedFrames) {
  // The last-frame bit comes before the cue test, so the routine ends with the reset and neither
  // plays a sound nor steps.
  Put16(0x14, 0x8000);
  Call(addr::F3_StepWithCueSound);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  Put16(0x14, 0x0005);
  for (int call = 0; call < 2; ++call) {  // the cue stays: a sound on every call
    Call(addr::F3_StepWithCueSound);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x011D0055u);
  }
  Put16(0x14, 0x0000);
  Call(addr::F3_StepWithCueSound);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});

  // Unlike the routine above, this one clears the cue after its sound, so the second call on the
  // same frame only steps the animation.
  Put16(0x14, 0x0003);
  Call(addr::F3_StepWithCueSound7C);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x007C007Cu);
  EXPECT_EQ(P8(0x15), 0);
  EXPECT_EQ(P8(0x1A0), 1);
  Call(addr::F3_StepWithCueSound7C);  // used up
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
}

TEST_F(F3Flights, FaceOpponentTurnsOnlyWhenTheSidesDiffer) {
  struct Case {
    uint8_t facing, side, after;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{0, 1, 1}, Case{1, 0, 0}}) {
    Put8(0x12, c.facing);
    Put8(0x1BE, c.side);
    Call(addr::F3_FaceOpponent);
    EXPECT_EQ(P8(0x12), c.after);
    // D0 returns the facing from before the turn, also when nothing changed.
    EXPECT_EQ(arc().DB(0), c.facing);
  }
}

class F3Random : public F3Flights {
 protected:
  void SetUp() override {
    F3Flights::SetUp();
    // The stub reads random_ at call time, so a test can run through chosen random values without
    // installing it again.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, random_); });
  }
  uint32_t random_ = 0;
};

TEST_F(F3Random, VersionOneComesForThePatternsShareOfTheNibbles) {
  struct Case {
    uint8_t freeze, lead, ram_lead, gate;
    int ones, sub_sub;
  };
  // The lead is compared as a signed byte: 0x80 is -128 and counts as behind 0, giving 3 of 16,
  // where an unsigned comparison would give 13. Equal leads also give 3. The gate byte leads to 4
  // in 0x05 only together with a lead, as the third and fourth rows show.
  for (const Case& c : {Case{1, 0, 0, 0, 8, 2}, Case{0, 5, 3, 0, 13, 2}, Case{0, 5, 3, 1, 13, 4},
                        Case{0, 3, 3, 1, 3, 2}, Case{0, 0x80, 0, 1, 3, 2}}) {
    int ones = 0;
    for (uint32_t nibble = 0; nibble < 16; ++nibble) {
      ClearCalls();
      // The high nibble is filled to show that only the low one decides. Each low nibble comes
      // once, so the number of ones is the pattern's share out of 16.
      random_ = 0xF0 | nibble;
      Put8(0x05, 0);
      PutU8(kRam + 0x496, c.freeze);
      Put8(0x39C, c.lead);
      PutU8(kRam + 0x6DB, c.ram_lead);
      PutU8(kRam + 0x3AB, c.gate);
      Call(addr::F3_StartRandomVariant4C);
      const StubCall started = Only(addr::Player_SetAnimation);
      EXPECT_EQ(started.d[1], 0x4Cu);
      ones += int(started.d[0]);
      EXPECT_EQ(P8(0x05), c.sub_sub);
    }
    EXPECT_EQ(ones, c.ones) << int(c.freeze) << " " << int(c.lead);
    EXPECT_EQ(U8(kRam + 0x593), 1);
  }
}

TEST_F(F3Random, FacingComesFromThePositions) {
  struct Case {
    uint16_t x, opponent_x;
    uint8_t facing;
  };
  for (const Case& c : {Case{100, 200, 1}, Case{200, 100, 0}, Case{150, 150, 0}}) {
    // The facing starts as the opposite of the expected one, so it has to be written in each case.
    // Equal positions give 0.
    Put8(0x12, 1 - c.facing);
    Put16(0x08, c.x);
    PutU16(kOpponent + 0x08, c.opponent_x);
    Call(addr::F3_StartRandomVariant4C);
    EXPECT_EQ(P8(0x12), c.facing) << c.x;
  }
}

class F3Linked : public F3Flights {
 protected:
  void SetUp() override {
    F3Flights::SetUp();
    // The allocator answers with the flag for success and with the object's address in A4. A4 is
    // left alone on failure, as there is no object to hand over.
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free_ ? 1 : 0);
      if (free_) arc.SetA(4, kObject);
    });
  }
};

TEST_F(F3Linked, SpawnLinksTheObjectOnlyInModeTwoWithAFreeObject) {
  Put8(0x05, 2);
  PutU8(kRam + 0x497, 1);
  Call(addr::F3_SpawnLinkedObject25);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(P8(0x1A0), 1);
  PutU8(kRam + 0x497, 2);
  // A failed allocation leaves 0x05 at 2 and the link at 0 while the animation goes on. The same
  // state therefore tries again on the next call, which succeeds once an object is free.
  free_ = false;
  Call(addr::F3_SpawnLinkedObject25);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList6D8, addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P16(0x8C), 0);
  free_ = true;
  Call(addr::F3_SpawnLinkedObject25);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U8(kObject + 0x20), 0x25);
  EXPECT_EQ(U8(kObject + 0x21), 0x0A);
  EXPECT_EQ(U8(kObject + 0x10), 6);
  // The two refer to each other by the low 16 bits of their guest addresses: the object keeps the
  // player at 0x28, and the player keeps the object at both 0x8C and 0x2CA.
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(P16(0x8C), uint16_t(kObject));
  EXPECT_EQ(P16(0x2CA), uint16_t(kObject));
}

TEST_F(F3Linked, WaitHoldsUntilTheObjectIsWithinItsReach) {
  Put16(0x8C, uint16_t(kObject));
  Put16(0x08, 0x200);
  struct Case {
    uint16_t image, object_x;
    bool met;
  };
  // The reach is 0x50 to either side, limits included: from 0x200 both 0x250 and 0x1B0 are met,
  // 0x251 and 0x1AF are not. The first row has the object at the same position, but the high byte
  // of its image word is 0, so the distance does not count yet.
  for (const Case& c : {Case{0x0001, 0x200, false}, Case{0x0100, 0x250, true}, Case{0x0100, 0x1B0, true},
                        Case{0x0100, 0x251, false}, Case{0x0100, 0x1AF, false}}) {
    Put16(0x14, c.image);
    Put8(0x05, 2);
    PutU16(kObject + 0x08, c.object_x);
    Call(addr::F3_WaitLinkedObjectNear);
    EXPECT_EQ(P8(0x05), c.met ? 4 : 2) << c.object_x;
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.met ? addr::Player_SetAnimationFirst : addr::CurObj_StepAnimation});
  }
  struct Turn {
    uint8_t facing, object_facing, after;
    uint16_t animation;
  };
  // The player ends up facing opposite to the object. If he had to turn, animation 0x0C starts; if
  // he already faced that way, it is 0x54.
  for (const Turn& t : {Turn{1, 1, 0, 0x0C}, Turn{0, 1, 0, 0x54}}) {
    Put16(0x14, 0x0100);
    PutU16(kObject + 0x08, 0x200);
    Put8(0x12, t.facing);
    PutU8(kObject + 0x12, t.object_facing);
    Call(addr::F3_WaitLinkedObjectNear);
    EXPECT_EQ(P8(0x12), t.after);
    EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, t.animation);
  }
}

}  // namespace specials_f3_flights_test
}  // namespace pugil::testing
