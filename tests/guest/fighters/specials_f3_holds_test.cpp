// File F3's hold and flights: the hold's offsets by the opponent's fighter and the frame, the hold's frames
// to its let-go or its ending hit, the animation-92 phase, the jump, move 4's launch, flight, rebound and
// descent, the super move's opening, steps, trail and random word, the falls and landings into the next
// state or the recovery.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f3_support.h"

namespace pugil::testing {
namespace specials_f3_holds_test {

namespace addr = guest::addr;
using Routines = std::vector<uint32_t>;

// Runs the guest routines of the hold, jumps, flights, falls and landings one call at a time
// against a hand-built player, opponent and frame, then checks the fields left behind and the
// ordered list of routines called. This fixture plants the pointer chain to a hold directory and
// gives the player a frame. Fixtures derived from it add stubs whose answers a test changes
// between calls, so one test can take a routine through both outcomes. State lives in guest memory
// and carries over from one call to the next, which is why many tests put a sub-state or flag back
// before calling again.
class F3Holds : public F3MoveTest {
 protected:
  static constexpr uint32_t kDirectoryRecord = 0x40020000u, kDirectory = 0x40021000u;
  void SetUp() override {
    F3MoveTest::SetUp();
    PutU32(0x83B3D740u, kDirectoryRecord);
    PutU32(kDirectoryRecord + 8, kDirectory);
    PutU32(kPlayer + 0x1C, kFrame);
  }
};

// The directory holds 16-bit offsets indexed by the opponent's fighter byte, and they are signed
// and relative to the directory itself. Fighter 3 reads 0x0040 at byte 6 and gets directory +
// 0x40. Fighter 5 reads 0xFFF0, which is -16, and gets directory - 0x10; an unsigned reading would
// land almost 64 KB too far on.
TEST_F(F3Holds, OffsetsComeFromTheOpponentFightersList) {
  PutU16(kDirectory + 2 * 3, 0x0040);
  PutU16(kDirectory + 2 * 5, 0xFFF0);  // a list before the directory
  for (auto [fighter, list] : {std::pair<uint8_t, uint32_t>{3, kDirectory + 0x40}, {5, kDirectory - 0x10}}) {
    PutU8(kOpponent + 0x39D, fighter);
    Call(addr::F3_LoadHoldOffsets);
    EXPECT_EQ(U32(kPlayer + 0xA8), list);
  }
}

// The frame's byte at 0x10 picks an 8-byte record, so 2 leads to list + 16, where an x and a y
// offset stand. Facing decides the sign of x only: 300 - 10 = 290 for facing 0 and 300 + 10 = 310
// for facing 1. The y offset is subtracted either way, 50 - (-4) = 54.
TEST_F(F3Holds, PlaceStandsAgainstTheOpponentByTheFramesRecord) {
  const uint32_t list = kDirectory + 0x100;
  Put8(0x12, 0);
  PutU32(kPlayer + 0xA8, list);
  PutU8(kFrame + 0x10, 2);
  PutU16(list + 16, 10);
  PutU16(list + 18, uint16_t(-4));
  PutU16(kOpponent + 0x08, 300);
  PutU16(kOpponent + 0x0C, 50);
  Put16(0x0A, 0x8000);
  for (auto [facing, x] : {std::pair<uint8_t, uint16_t>{0, 290}, {1, 310}}) {
    Put8(0x12, facing);
    Call(addr::F3_PlaceAtHoldOffset);
    EXPECT_EQ(P16(0x08), x);
    EXPECT_EQ(P16(0x0C), 54);
    EXPECT_EQ(P16(0x0A), 0x8000);  // the fraction kept
  }
}

// Starting the hold also loads the offsets and places the player in the same call. Fighter 0 leads
// to directory + 0x20, frame byte 0 picks the first record there, and its x of 6 at facing 1 gives
// 100 + 6 = 106.
TEST_F(F3Holds, StartHoldSeizesWithItsCountersAndPlace) {
  Put8(0x05, 2);
  PutU16(kDirectory, 0x20);
  PutU8(kOpponent + 0x39D, 0);
  PutU8(kFrame + 0x10, 0);
  PutU16(kDirectory + 0x20, 6);
  PutU16(kOpponent + 0x08, 100);
  Put8(0x12, 1);
  Call(addr::F3_StartHold);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(Called(),
            (Routines{addr::Player_SetAnimationFirst, addr::Opponent_SetRandomTimer, addr::CurObj_SetRandomTimer}));
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 0x4Eu);
  EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFFFF, 0x23u);
  const StubCall timer = Only(addr::CurObj_SetRandomTimer);
  EXPECT_EQ(timer.d[0], 12u);
  EXPECT_EQ(timer.d[1] & 0xFFFF, 7u);
  // The byte at 0x1A is the hold's frame limit, 130 here, which the hold step counts down by one a
  // frame.
  EXPECT_EQ(P8(0x1A), 0x82);
  EXPECT_EQ(U32(kPlayer + 0xA8), kDirectory + 0x20);
  EXPECT_EQ(P16(0x08), 106);
}

// Puts the player in a running hold with ten frames left. The three answers start at 0, meaning no
// escape, no reload and no ending hit, so a test sets only the one that it is about.
class F3HoldStep : public F3Holds {
 protected:
  void SetUp() override {
    F3Holds::SetUp();
    Answer(addr::Opponent_CountDownWord7C, escaped_);
    Answer(addr::CurObj_CountDownWord7C, reloaded_);
    Answer(addr::Player_ApplyHeldHit, ended_);
    PutU32(kPlayer + 0xA8, kDirectory);
    Put8(0x05, 4);
    Put8(0x1A, 10);
  }
  // The stubs read these at the time of each call, so they must outlive the calls and may change
  // between them.
  int32_t escaped_ = 0, reloaded_ = 0, ended_ = 0;
};

TEST_F(F3HoldStep, FramesOfTheHoldHitOnCuesAndKeepThePlace) {
  Put16(0x14, 0);
  Call(addr::F3_HoldStep);
  EXPECT_EQ(Called(),
            (Routines{addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x1A), 9);
  // This second frame has both the reload answer and a cue. The cue brings the spawned object and
  // the held hit before the animation step, and the hold still stays in sub-state 4 because the
  // hit answers that the opponent goes on.
  reloaded_ = 1;
  Put16(0x14, 0x0001);
  Put16(0x18, 5);
  Call(addr::F3_HoldStep);
  EXPECT_EQ(Called(), (Routines{addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::SpawnObjectType23,
                                addr::Player_ApplyHeldHit, addr::CurObj_StepAnimation}));
  // The frame's time is cut from 5 to 1. The animation step is a stub here, so the value written
  // before it is still there to read.
  EXPECT_EQ(P16(0x18), 1);
  const StubCall hit = Only(addr::Player_ApplyHeldHit);
  EXPECT_EQ(hit.d[2] & 0xFFFF, 10u);
  EXPECT_EQ(hit.d[3], 0u);
  EXPECT_EQ(hit.d[4] & 0xFFFF, 0u);
  EXPECT_EQ(hit.d[5] & 0xFFFF, 0xFF00u);
  EXPECT_EQ(hit.d[6], 0x0131005Du);
  EXPECT_EQ(P8(0x05), 4);
}

// Both ways out share one ending: release the opponent, start the jump, go to sub-state 6. The
// order of the tests shows in the calls. A limit of 1 reaches zero first, so the opponent's
// countdown is not asked at all, while with 5 frames left the countdown is asked and its answer
// ends the hold.
TEST_F(F3HoldStep, LetGoAtTheLimitOrTheEscapeAndJumpAway) {
  struct Case {
    uint8_t limit;
    int32_t escaped;
    Routines calls;
  };
  for (const Case& c :
       {Case{1, 0, {addr::Opponent_EnterHeldState, addr::Player_SetAnimation}},
        Case{5, 1, {addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState, addr::Player_SetAnimation}}}) {
    for (uint8_t facing : {0, 1}) {
      Put8(0x05, 4);
      Put8(0x1A, c.limit);
      Put8(0x12, facing);
      Put16(0x14, 0x0001);  // a cue on the last frame does not hit
      escaped_ = c.escaped;
      Call(addr::F3_HoldStep);
      EXPECT_EQ(Called(), c.calls);
      const StubCall release = Only(addr::Opponent_EnterHeldState);
      EXPECT_EQ(release.d[0], 0u);
      EXPECT_EQ(release.d[2], 0x20u);
      EXPECT_EQ(release.d[1] & 0xFF, facing);
      EXPECT_EQ(P8(0x05), 6);
      // The motion is x velocity, x change, y velocity and y change. The jump goes backward, since
      // forward is positive x for facing 1, as move 4's launch shows.
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x180 : 0x180), 0, 0x600, 0xA0}));
      ExpectAnimation(0x4E, 1);
    }
  }
}

// When the hit answers that it ended the opponent, the hold leaves at once: neither the release
// nor the animation step is called. The cue here is 0x0002, so bit 0 is not the only one that
// brings a hit.
TEST_F(F3HoldStep, AHitThatEndsTheOpponentJumpsAwayWithoutTheRelease) {
  ended_ = 1;
  Put16(0x14, 0x0002);
  Call(addr::F3_HoldStep);
  EXPECT_EQ(Called(), (Routines{addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::SpawnObjectType23,
                                addr::Player_ApplyHeldHit, addr::Player_SetAnimation}));
  EXPECT_EQ(P8(0x05), 6);
}

TEST_F(F3Holds, Anim92PhaseRisesUntilTheVelocityTurnsNegative) {
  Put8(0x04, 0);
  Call(addr::F3_BeginAnim92);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 5u);
  ExpectAnimation(92, 0);
  // A velocity of exactly 0 still counts as rising; the phase changes only at the first negative
  // value, -1 below.
  for (int16_t vy : {0x100, 0}) {
    Put16(0x3E, uint16_t(vy));
    Call(addr::F3_RiseThenAnim92Fall);
    EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(P8(0x04), 2);
  }
  Put16(0x3E, 0xFFFF);
  Call(addr::F3_RiseThenAnim92Fall);
  EXPECT_EQ(P8(0x04), 4);
  ExpectAnimation(92, 1);
}

// Byte 0x15 is the low half of the cue word at 0x14. While it is set the routine only steps the
// animation. On the first clear frame it sets the forward jump and the airborne byte 0x181, and
// still steps the animation once.
TEST_F(F3Holds, JumpLeavesOnTheFirstFrameWithoutACue) {
  Put8(0x04, 2);
  Put8(0x15, 1);
  Call(addr::F3_JumpWhenCueClear);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), Routines{addr::CurObj_StepAnimation});
  for (uint8_t facing : {0, 1}) {
    Put8(0x04, 2);
    Put8(0x15, 0);
    Put8(0x12, facing);
    Call(addr::F3_JumpWhenCueClear);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x100 : -0x100), 0, 0xA00, 0xA8}));
    EXPECT_EQ(Called(), Routines{addr::CurObj_StepAnimation});
  }
}

// The launch row is strength + 3 * version, eight bytes each. The x velocities are 0x100 + row so
// that a result names its row: strength 2 with version 1 reads row 5, and facing 0 negates it to
// -0x105. Both x words take the facing's sign, the y words do not.
TEST_F(F3Holds, Move4LaunchTakesItsRowPhaseAndHeavyVoice) {
  for (uint32_t row = 0; row < 6; ++row) {
    PutU16(0x83A2EA34u + 8 * row, uint16_t(0x100 + row));
    PutU16(0x83A2EA34u + 8 * row + 2, 2);
    PutU16(0x83A2EA34u + 8 * row + 4, 0x700);
    PutU16(0x83A2EA34u + 8 * row + 6, 0x60);
  }
  struct Case {
    uint8_t strength, version, facing, side;
    int16_t vx;
    bool voice;
  };
  for (const Case& c : {Case{0, 0, 1, 0, 0x100, false}, Case{1, 0, 0, 0, -0x101, false}, Case{2, 0, 1, 0, 0x102, true},
                        Case{2, 1, 0, 1, -0x105, true}, Case{0, 1, 1, 0, 0x103, false}}) {
    Put8(0x04, 0);
    Put8(0xAC, 1);
    Put8(0xB3, c.strength);
    Put8(0x3B6, c.version);
    Put8(0x12, c.facing);
    Put8(0x381, c.side);
    Call(addr::F3_LaunchMove4);
    EXPECT_EQ(P8(0x04), 2);
    // An old contact must be cleared here, because move 4's flight rebounds as soon as it sees
    // this byte set.
    EXPECT_EQ(P8(0xAC), 0);
    EXPECT_EQ(P8(0xC0), 8 + 2 * c.strength);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, int16_t(c.facing ? 2 : -2), 0x700, 0x60}));
    ExpectAnimation(86, c.strength);
    const auto voices = CallsTo(addr::SoundCmd_RequestFromRegisters);
    // Only strength 2 asks for a voice, and the player's side picks its number. The request's
    // registers are saved before it and restored after it, once each.
    ASSERT_EQ(voices.size(), c.voice ? 1u : 0u);
    if (!c.voice) continue;
    EXPECT_EQ(voices[0].d[1] & 0xFFFF, c.side ? 337u : 123u);
    EXPECT_EQ(voices[0].d[2], c.facing ? 0x00050010u : 0x00062010u);
    EXPECT_EQ(voices[0].d[3], 0x03400098u);
    EXPECT_EQ(CallsTo(addr::SaveArcadeRegisters).size(), 1u);
    EXPECT_EQ(CallsTo(addr::RestoreArcadeRegisters).size(), 1u);
  }
  rules_ = 1ull << 45;
  Call(addr::F3_LaunchMove4);
  EXPECT_EQ(CallsTo(addr::Player_SideMatchesRam3F0).size(), 1u);
}

// A cued frame only animates, with no movement. Version 0 tests the landing even while rising, but
// version 1 skips the test until the velocity is negative, so the rising call below has no landing
// check in its list.
TEST_F(F3Holds, FlightLandsByVersion) {
  int32_t landed = 0;
  Answer(addr::CurObj_CheckLanding, landed);
  Put8(0x04, 4);
  Put8(0x15, 1);
  Call(addr::F3_FlyUntilLanding);
  EXPECT_EQ(Called(), Routines{addr::CurObj_StepAnimation});
  Put8(0x15, 0);
  Put8(0x3B6, 0);
  PutMotion(0x100, 0, 0x200, 0x60);  // rising: tested all the same
  Call(addr::F3_FlyUntilLanding);
  EXPECT_EQ(Called(),
            (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}));
  Put8(0x3B6, 1);
  Put8(0x12, 1);
  PutMotion(-0x100, -0x10, 0x200, 0x60);
  Call(addr::F3_FlyUntilLanding);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x100, -0x10, 0x200, 0x60}));
  Put8(0x12, 0);  // backward for facing 1 is forward here: the x motion stops
  PutMotion(-0x100, -0x10, -0x10, 0x60);
  landed = 1;
  Call(addr::F3_FlyUntilLanding);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, -0x10, 0x60}));
  EXPECT_EQ(P8(0x04), 6);
}

// A contact turns the flight into a rebound before anything moves or animates, so no routine is
// called. The velocity is replaced, not added to, and the fraction of x is dropped.
TEST_F(F3Holds, Move4FlightRebounds) {
  Put8(0xAC, 1);
  Put8(0xC0, 9);
  Put16(0x0A, 7);
  for (uint8_t facing : {0, 1}) {
    Put8(0x04, 4);
    Put8(0x12, facing);
    Call(addr::F3_Move4Flight);
    EXPECT_EQ(P8(0x04), 8);
    EXPECT_EQ(P16(0x0A), 0);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x200 : 0x200), 0, 0xA00, 0x80}));
  }
  // Each rebound adds one to the phase, 9 + 2 = 11 for the two facings. The contact byte was set
  // only once, so the rebound leaves it set.
  EXPECT_EQ(P8(0xC0), 11);
  EXPECT_TRUE(Called().empty());
}

// Version 0 turns by the y velocity: 0 flies on and -1 turns, with the x motion stopped. Version 1
// goes by the x velocity instead: 0x100 flies on although y is already -1, while 0 and -1 turn
// although y is still 0x500. The descent's animation is strength + 2, so strength 2 gives 4.
TEST_F(F3Holds, Move4FlightTurnsIntoItsDescent) {
  struct Case {
    uint8_t version, facing, strength;
    std::vector<int16_t> before;
    bool turns;
    std::vector<int16_t> after;
    uint8_t sub_index;
  };
  for (const Case& c :
       {Case{0, 0, 0, {0x100, 4, 0, 0x60}, false, {}, 0}, Case{0, 1, 2, {0x100, 4, -1, 0x60}, true, {0, 0, 0, 0x70}, 4},
        Case{1, 0, 1, {0x100, 4, -1, 0x60}, false, {}, 0},
        Case{1, 1, 1, {0, -4, 0x500, 0x60}, true, {-0x380, -0x18, 0, 0x70}, 3},
        Case{1, 0, 2, {-1, 4, 0x500, 0x60}, true, {0x380, 0x18, 0, 0x70}, 4}}) {
    ClearCalls();
    // With a contact set the flight would rebound and never reach the turn.
    Put8(0xAC, 0);
    Put8(0x04, 4);
    Put8(0x3B6, c.version);
    Put8(0x12, c.facing);
    Put8(0xB3, c.strength);
    PutMotion(c.before[0], c.before[1], c.before[2], c.before[3]);
    Call(addr::F3_Move4Flight);
    EXPECT_EQ(P8(0x04), c.turns ? 6 : 4);
    if (!c.turns) {
      EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
      continue;
    }
    EXPECT_EQ(Motion(), c.after);
    ExpectAnimation(0x56, c.sub_index);
  }
}

TEST_F(F3Holds, SuperMoveOpensAtStepZero) {
  Put8(0x04, 0);
  Put8(0xC8, 2);
  Call(addr::F3_BeginSuperMove);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x62), 6);
  EXPECT_EQ(P8(0x70), 8);
  EXPECT_EQ(P8(0x29D), 1);
  EXPECT_EQ(P16(0x29E), 0x40);
  EXPECT_EQ(P8(0xC8), 0);
  EXPECT_EQ(P8(0x1FA), 1);
  EXPECT_EQ(Called(), (Routines{addr::Player_SetAnimation, addr::Player_StartSuperMove}));
  ExpectAnimation(90, 0);
}

// The stub moves the frame pointer as a real animation change would, so time 7 and cue 0x0123
// prove that they are read after the animation is set. Step 1 plays sub-animation 2, takes the
// second time byte, 22, and splits the second long into velocity 0x0400 and change 0xFFE0, then
// leaves the step at 2.
TEST_F(F3Holds, NextSuperStepTakesTheStepsTimeAndSpeed) {
  Stub(addr::Player_SetAnimation, [this](vela::PPCContext&, uint8_t*) { PutU32(kPlayer + 0x1C, kFrame + 0x10); });
  PutU16(kFrame + 0x10, 7);
  PutU16(kFrame + 0x12, 0x0123);
  PutBytes(0x83A2EA28u, {11, 22, 33});
  PutWords(0x83A2EA1Cu, {0x0300FFF0u, 0x0400FFE0u, 0x05000000u});
  Put8(0xC8, 1);
  Call(addr::F3_NextSuperStep);
  ExpectAnimation(90, 2);
  EXPECT_EQ(P16(0x18), 7);
  EXPECT_EQ(P16(0x14), 0x0123);
  EXPECT_EQ(P8(0xC8), 2);
  EXPECT_EQ(P8(0xC9), 22);
  EXPECT_EQ(P16(0x3C), 0x0400);
  EXPECT_EQ(P16(0x40), 0xFFE0);
}

// The countdown of 4 delays the first spawn to call 4 and is then reloaded with 2. The parameter
// advances before it is used, so 20 first spawns 22, and after 26 it wraps to 20.
TEST_F(F3Holds, TrailCyclesItsParameterEverySecondCall) {
  Put8(0xCB, 4);
  Put8(0xCA, 20);
  std::vector<uint8_t> spawned;
  std::vector<int> on;
  for (int call = 1; call <= 12; ++call) {
    Call(addr::F3_SpawnTrailEvery2);
    for (const StubCall& s : CallsTo(addr::SpawnObjectType4D)) {
      spawned.push_back(uint8_t(s.d[2]));
      on.push_back(call);
    }
  }
  EXPECT_EQ(on, (std::vector<int>{4, 6, 8, 10, 12}));
  EXPECT_EQ(spawned, (std::vector<uint8_t>{22, 24, 26, 20, 22}));
  Put8(0xCB, 1);
  // A value below the cycle is not pulled into it: 15 simply becomes 17.
  Put8(0xCA, 15);
  Call(addr::F3_SpawnTrailEvery2);
  EXPECT_EQ(P8(0xCA), 17);
}

// The low three bits of the random byte index a table of signed bytes. 0x0D & 7 = 5 picks 0xFB,
// which is widened with its sign to 0xFFFB, or -5. On an odd counter the word keeps its old value
// and no random byte is drawn.
TEST_F(F3Holds, RandomWordOnlyOnFramesWithBitZeroClear) {
  Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x0D); });
  PutBytes(0x83A2EA2Cu, {0, 1, 2, 3, 4, 0xFB, 6, 7});
  Put16(0x52, 0x1111);
  PutU8(kRam + 0x1C, 1);
  Call(addr::F3_RandomizeWord52);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P16(0x52), 0x1111);
  PutU8(kRam + 0x1C, 2);
  Call(addr::F3_RandomizeWord52);
  EXPECT_EQ(Called(), Routines{addr::Arcade_RandomByte});
  EXPECT_EQ(P16(0x52), 0xFFFB);
}

// Starts each test airborne, with byte 0x181 set, so that a landing can be seen to clear it. The
// landing check answers no until a test sets landed_.
class F3Landings : public F3Holds {
 protected:
  void SetUp() override {
    F3Holds::SetUp();
    Answer(addr::CurObj_CheckLanding, landed_);
    Put8(0x04, 4);
    Put8(0x181, 1);
  }
  int32_t landed_ = 0;
};

TEST_F(F3Landings, StepUnlessCueHoldsACuedFrame) {
  Put8(0x15, 1);
  Call(addr::F3_StepUnlessCue);
  EXPECT_EQ(Called(), Routines{addr::DebugOutputSink});
  Put8(0x15, 0);
  Call(addr::F3_StepUnlessCue);
  EXPECT_EQ(Called(), Routines{addr::CurObj_StepAnimation});
}

// The top bit of the cue word ends the move in both routines. With only a low cue bit set they
// differ: one holds the frame, the other steps the animation regardless.
TEST_F(F3Landings, EndProgramsEndOnTheMarker) {
  Put16(0x14, 0x8000);
  for (uint32_t routine : {addr::F3_EndOrStepUnlessCue, addr::F3_EndOrStep}) {
    Call(routine);
    EXPECT_EQ(Called(), Routines{addr::Player_ResetByFrameFlag});
  }
  Put16(0x14, 0x0001);
  Call(addr::F3_EndOrStepUnlessCue);
  EXPECT_EQ(Called(), Routines{addr::DebugOutputSink});
  Call(addr::F3_EndOrStep);
  EXPECT_EQ(Called(), Routines{addr::AnimationStep_Call});
}

TEST_F(F3Landings, FallsTestTheLandingOnEveryFrame) {
  Put16(0x3E, 0x0200);  // rising
  Call(addr::F3_FallThenLandStep);
  EXPECT_EQ(Called(),
            (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}));
  Call(addr::F3_FallThenLandAnim5C);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::AnimationStep_Call}));
  landed_ = 1;
  // Landing cuts the frame's time from 9 to 1 before the animation step, unlike the second
  // routine, which sets a new animation.
  Put16(0x18, 9);
  Call(addr::F3_FallThenLandStep);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
                                addr::SoundCmd_PlayCommonSound}));
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x181), 0);
  Put8(0x181, 1);
  Call(addr::F3_FallThenLandAnim5C);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::Player_SetAnimation,
                                addr::SoundCmd_PlayCommonSound}));
  ExpectAnimation(0x5C, 2);
  EXPECT_EQ(P8(0x04), 8);
  EXPECT_EQ(P8(0x181), 0);
}

// The landing check would answer yes from the start, but at a y velocity of 0 it is not asked.
// Once falling, the landing seeds what the standing phase and its trail count on: 90 frames, a
// first trail delay of 4 and parameter 20. It also clears the contact, which would otherwise end
// the standing phase on its first frame.
TEST_F(F3Landings, SuperFallLandsOnlyWhileFallingAndStartsTheStandingPhase) {
  landed_ = 1;
  PutMotion(0x100, 4, 0, 0x60);
  Call(addr::F3_FallThenLandSpawn4D);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
  Put16(0x3E, 0xFFF0);
  Put8(0xAC, 1);
  Put8(0xC8, 0);
  Call(addr::F3_FallThenLandSpawn4D);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SpawnObjectType4D,
                                addr::Player_SetAnimation}));
  EXPECT_EQ(Only(addr::SpawnObjectType4D).d[2] & 0xFF, 20u);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));  // the next step's speed: the table here holds 0
  EXPECT_EQ(P16(0x1A), 90);
  EXPECT_EQ(P8(0xAC), 0);
  EXPECT_EQ(P8(0xCB), 4);
  EXPECT_EQ(P8(0xCA), 20);
  EXPECT_EQ(P8(0x4D), 1);
  EXPECT_EQ(P8(0x4E), 18);
  // The real step routine runs inside the landing, so step 0 has been started as sub-animation 1
  // and the counter already points to step 1.
  EXPECT_EQ(P8(0xC8), 1);
  ExpectAnimation(90, 1);
}

// Replaces the shared recovery with a stub that answers through the result flag: 1 while the
// recovery goes on, 0 when it is over.
class F3Recovering : public F3Landings {
 protected:
  void SetUp() override {
    F3Landings::SetUp();
    Stub(addr::F3_FlyingLandRecover, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(recovering_); });
  }
  int32_t recovering_ = 1;
};

TEST_F(F3Recovering, RecoveryEndsTheMoveWhenItEnds) {
  Call(addr::F3_RecoverThenEnd);
  EXPECT_EQ(Called(), Routines{addr::F3_FlyingLandRecover});
  recovering_ = 0;
  Call(addr::F3_RecoverThenEnd);
  EXPECT_EQ(Called(), (Routines{addr::F3_FlyingLandRecover, addr::Player_ResetByFrameFlag}));
}

// A contact bounces the player again only when the frame's word has 0x1000; the new motion is set
// without moving on that frame. The rule byte doubles the downward pull from 0x50 to 0xA0 and
// leaves the rest alone.
TEST_F(F3Recovering, SecondBounceOnlyOnAFlaggedFrame) {
  for (uint8_t rules : {0, 1}) {
    for (uint8_t facing : {0, 1}) {
      PutU8(0x83A3876Du, rules);
      Put8(0x04, 4);
      Put8(0xAC, 1);
      Put8(0x12, facing);
      Put16(0x14, 0x1000);
      Put16(0x0E, 9);
      Call(addr::F3_FlightWithSecondBounce);
      EXPECT_TRUE(Called().empty());
      EXPECT_EQ(P8(0x04), 8);
      EXPECT_EQ(P8(0xAC), 0);
      EXPECT_EQ(P16(0x0E), 0);
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -0x200 : 0x200), int16_t(facing ? -4 : 4), 0x480,
                                                int16_t(rules ? 0xA0 : 0x50)}));
    }
  }
  PutU8(0x83A3876Du, 0);
  Put8(0x04, 4);
  Put8(0xAC, 1);
  // Without the flag the contact is used up all the same, so it cannot cause a bounce on a later
  // flagged frame.
  Put16(0x14, 0x0100);
  Put16(0x3E, 0x0100);
  Call(addr::F3_FlightWithSecondBounce);  // dropped: the flight goes on
  EXPECT_EQ(P8(0xAC), 0);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_AnimateWithCue}));
  landed_ = 1;
  Put16(0x3E, 0xFF00);
  Call(addr::F3_FlightWithSecondBounce);
  EXPECT_EQ(Called(),
            (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::F3_FlyingLandRecover}));
  EXPECT_EQ(P8(0x04), 6);
}

// Here the landing is tested even while rising, and it stores sub-state 6 outright: starting from
// 0x0A it goes to 6, not on to 0x0C. The recovery's first call comes in the landing frame itself.
TEST_F(F3Recovering, FallIntoRecoveryAtSubStateSix) {
  Put16(0x3E, 0x0100);
  Call(addr::F3_FallThenRecover6);
  EXPECT_EQ(Called(),
            (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_AnimateWithCue}));
  landed_ = 1;
  Put8(0x04, 0x0A);
  Call(addr::F3_FallThenRecover6);
  EXPECT_EQ(Called(),
            (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::F3_FlyingLandRecover}));
  EXPECT_EQ(P8(0x04), 6);
}

// At the top the x motion is replaced by a fixed backward drift, whatever it was before, while the
// y velocity of -1 and its pull carry on unchanged. A y velocity of 0 does not turn yet.
TEST_F(F3Landings, RiseTurnsIntoTheFallingVersionAtTheTop) {
  Put16(0x3E, 0);
  Put8(0x15, 0);
  Call(addr::F3_RiseThenAnim92Sub4);
  EXPECT_EQ(Called(), (Routines{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  for (uint8_t facing : {0, 1}) {
    Put8(0x04, 4);
    Put8(0x12, facing);
    PutMotion(0x300, 0x20, -1, 0x60);
    Call(addr::F3_RiseThenAnim92Sub4);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(Motion(),
              (std::vector<int16_t>{int16_t(facing ? -0x100 : 0x100), int16_t(facing ? -0x10 : 0x10), -1, 0x60}));
    ExpectAnimation(0x5C, 4);
  }
}

}  // namespace specials_f3_holds_test
}  // namespace pugil::testing
