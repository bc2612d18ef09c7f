// Fighter file F13's special moves: the leaping catch with its window, outcome and carry phases, the forward
// flight with its slide and the dash jump, the leap with its slide dust, the flying attack with its glide,
// falls and rebound, the jump with its landing stop and recovery, and the pose and match-up steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f13_moves_test {

using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Adds to the common set-up what the special moves need: answers for the kick test and the reach
// check, an object allocator that can be made to fail, and frame records for both fighters. The
// tests mostly run one phase at a time and read the sub-state at 0x04 or 0x05 to see where it
// went.
class F13MovesTest : public SpecialsTest {
 protected:
  static constexpr uint32_t kMade = kRam + 0x3000;  // the match-up object
  // The companion is found through the opponent's word at 0xE2, which the tests fill with 0x1400,
  // the offset of this address in RAM.
  static constexpr uint32_t kCompanion = kRam + 0x1400;

  // Called again for every case of a table, so the answers are set back here and not just where
  // they are declared.
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::F13_AlignToOpponent, addr::Player_EnterState4});
    caught_ = 0;
    kick_ = 0;
    object_free_ = true;
    Answer(addr::Player_ReachCheckMode1, caught_, Reply::Register);
    StubButtonTests(kick_, none_);
    // Copies the allocator's way of answering: the flags tell whether an object was found, and A4
    // points to it only in that case. On failure A4 keeps its old value, so a routine that ignored
    // the flags would write to the wrong place.
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(object_free_ ? 1 : 0);
      if (object_free_) arc.SetA(4, kMade);
    });
    // Both fighters get their own frame record, 0x40 apart, so that a test can flag the frame of
    // one without the other. The flag the moves read is the byte at 0x12 of the record.
    PutU32(kPlayer + 0x1C, kFrame);
    PutU32(kOpponent + 0x1C, kFrame + 0x40);
  }
  // A 16-bit word of the game's data at `address`.
  void Words(uint32_t address, std::vector<uint16_t> words) {
    for (uint16_t w : words) {
      PutU16(address, w);
      address += 2;
    }
  }
  // none_ is the second answer given to the button tests and stays 0, so kick_ alone decides
  // whether a press is seen.
  int32_t caught_ = 0, kick_ = 0, none_ = 0;
  bool object_free_ = true;
};

// ---- The leaping catch ----

TEST_F(F13MovesTest, LeapingCatchStartsWithTheOpponentsThreshold) {
  // The opponent's byte selects a word from the threshold table: 3 gives offset 6 and so 0x33. It
  // is stored at 0xB0, where the catch later compares it with the height difference. The fixed
  // 0x10 at 0xAE is the margin for the air window.
  PutU8(kOpponent + 0x39D, 3);
  PutU16(0x83A30B54u + 6, 0x0033);
  CallGuest(addr::F13_LeapCatch_Start);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0xAE), 0x10);
  EXPECT_EQ(P16(0xB0), 0x33);
  ExpectAnimation(0x58, 0);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

// Four take-offs share one pattern: step while there is a cue, and on the first frame without one
// load a record of four words and set the airborne flag. Records are 8 bytes long, so strength 2
// lies at 8 and strength 4 at 16. With 0x3B6 set, F13_Jump54_TakeOff reads 24 bytes further on:
// strength 4 then lies at 40.
TEST_F(F13MovesTest, TakeOffsLoadTheirStrengthRecordOnTheFirstFrameWithoutCue) {
  const struct {
    uint32_t routine, strength_byte, table;
    uint8_t strength, version;
    uint32_t offset;
  } cases[] = {
      {addr::F13_LeapCatch_TakeOff, 0xAC, 0x83A30B74, 4, 0, 16},
      {addr::F13_Leap_TakeOff, 0x99, 0x83A30B94, 4, 0, 16},
      {addr::F13_FlyingAttack_TakeOff, 0x95, 0x83A30BE0, 2, 0, 8},
      {addr::F13_Jump54_TakeOff, 0xA4, 0x83A30BF8, 2, 0, 8},
      {addr::F13_Jump54_TakeOff, 0xA4, 0x83A30BF8, 4, 1, 40},
  };
  for (const auto& c : cases) {
    for (uint8_t facing : {0, 1}) {
      SetUp();
      SetP8(c.strength_byte, c.strength);
      SetP8(0x3B6, c.version);
      SetP8(0x12, facing);
      Words(c.table + c.offset, {0x0300, 0x0010, 0x0400, 0x0040});
      // One byte per strength, so strength 2 is at offset 1. The flying attack takes this value as
      // the time of its glide and keeps it at 0x1A.
      PutU8(0x83A30BDCu + c.strength / 2, 9);
      SetP8(0x15, 1);
      CallGuest(c.routine);
      EXPECT_EQ(P8(0x04), 0) << std::hex << c.routine;
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
      SetP8(0x15, 0);
      CallGuest(c.routine);
      EXPECT_EQ(P8(0x04), 2) << std::hex << c.routine;
      EXPECT_EQ(P8(0x181), 1);
      // Facing changes the sign of both x words and leaves the y words as they are in the table.
      const int16_t sign = facing ? 1 : -1;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x300), int16_t(sign * 0x10), 0x400, 0x40}))
          << std::hex << c.routine;
      if (c.routine == addr::F13_FlyingAttack_TakeOff) EXPECT_EQ(P8(0x1A), 9);
    }
  }
}

// The test asks for the three bits 0x0700 and turns the answer into a plain 1 or 0, with flags to
// match. The answer 0x0770 therefore comes back as 1, not as the mask.
TEST_F(F13MovesTest, KickPressedAsksForTheKickGroupOnly) {
  for (int32_t kick : {0, 0x0770}) {
    SetUp();
    kick_ = kick;
    CallGuest(addr::F13_KickPressed);
    EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0700u);
    EXPECT_EQ(arc().DL(0), kick ? 1u : 0u);
    EXPECT_EQ(arc().FR() != 0, kick != 0);
  }
}

// The window opens in a real fall only: y speeds of 0 and 0x10 keep it shut. The heights fit a
// ground level of 0x28 with the margin 0x10: 0x37 is 0x0F above it and too low, 0x38 is exactly
// enough. Height 0x10 lies below the ground, and its difference wraps to a large unsigned number,
// which counts as open.
TEST_F(F13MovesTest, AirCatchWindowNeedsAFallAndTheMargin) {
  const struct {
    int16_t vy;
    uint16_t height;
    uint32_t open;
  } cases[] = {{0, 0x100, 0}, {0x10, 0x100, 0}, {-1, 0x37, 0}, {-1, 0x38, 1}, {-1, 0x10, 1}};
  for (const auto& c : cases) {
    SetUp();
    SetP16(0xAE, 0x10);
    SetP16(0x0C, c.height);
    SetP16(0x3E, uint16_t(c.vy));
    CallGuest(addr::F13_AirCatchWindow);
    EXPECT_EQ(arc().DL(0), c.open) << c.vy << " " << c.height;
    EXPECT_EQ(arc().FR() != 0, c.open != 0);
  }
}

// The conditions are tried in order: an airborne opponent comes first, even with the frame flag
// set, then the flag, then the height. With threshold 0x30, 0x50 - 0x28 = 0x28 is close enough for
// state 0x0A, while 0x58 - 0x28 = 0x30 is not. Below the opponent, 0x20 - 0x28 wraps to 0xFFF8 and
// counts as far.
TEST_F(F13MovesTest, AirCatchPickChoosesByTheOpponentsCondition) {
  const struct {
    const char* name;
    uint8_t airborne, flag;
    uint16_t mine, theirs;
    uint8_t state, sub_index;
  } cases[] = {
      {"airborne opponent", 1, 1, 0x50, 0x28, 0x0A, 2},
      {"flagged frame", 0, 1, 0x50, 0x28, 8, 1},
      {"close above", 0, 0, 0x50, 0x28, 0x0A, 2},
      {"at the threshold", 0, 0, 0x58, 0x28, 8, 1},
      {"below the opponent", 0, 0, 0x20, 0x28, 8, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP16(0xB0, 0x30);
    SetP16(0x0C, c.mine);
    PutU16(kOpponent + 0x0C, c.theirs);
    PutU8(kOpponent + 0x181, c.airborne);
    PutU8(kFrame + 0x40 + 0x12, c.flag);
    CallGuest(addr::F13_AirCatchPick);
    EXPECT_EQ(P8(0x04), c.state) << c.name;
    ExpectAnimation(0x58, c.sub_index);
    // The height difference is left in D2 on every path, including those that did not need it for
    // their choice.
    EXPECT_EQ(arc().DW(2), uint16_t(c.mine - c.theirs)) << c.name;
  }
}

// The order of the tests shows in the table. Landing wins over a press and a possible catch. Then
// come the fall and the kick press; without them the leap just steps on. With both, a held left or
// right and a successful reach check make the catch, and anything less becomes the attack in state
// 0x0E.
TEST_F(F13MovesTest, LeapingCatchInTheAirLandsCatchesOrAttacks) {
  const struct {
    const char* name;
    int16_t vy;
    int32_t landed;
    uint16_t buttons;
    int32_t kick, caught;
    uint8_t state;
    uint32_t meter;  // 0: none
    int sub_index;   // -1: no new animation
  } cases[] = {
      {"landed", -1, 1, 0x01, 0x100, 1, 0x0C, 9, 3},
      {"rising press", 0x10, 0, 0x01, 0x100, 1, 6, 0, -1},
      {"falling without press", -1, 0, 0x01, 0, 1, 6, 0, -1},
      {"caught", -1, 0, 0x02, 0x100, 1, 0x0A, 13, 2},
      {"neutral stick", -1, 0, 0x0C, 0x100, 1, 0x0E, 4, 4},
      {"missed", -1, 0, 0x01, 0x100, 0, 0x0E, 4, 4},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x04, 6);
    SetP8(0x181, 1);
    SetP16(0x0C, 0x100);
    SetP16(0x3E, uint16_t(c.vy));
    SetP16(0xAE, 0x10);
    // The threshold is set above the player's own height of 0x100, so that the height difference
    // stays under it and a catch ends in state 0x0A.
    SetP16(0xB0, 0x200);
    SetP16(0x390, c.buttons);
    landed_ = c.landed;
    kick_ = c.kick;
    caught_ = c.caught;
    CallGuest(addr::F13_LeapCatch_Air);
    // The outcomes are fixed numbers and not steps from the present state: landing gives 0x0C from
    // state 6 here, and from state 4 when the move runs through its table.
    EXPECT_EQ(P8(0x04), c.state) << c.name;
    const auto meter = CallsTo(addr::Player_AddSuperMeter);
    ASSERT_EQ(meter.size(), c.meter ? 1u : 0u) << c.name;
    if (c.meter) EXPECT_EQ(meter[0].d[0], c.meter) << c.name;
    const auto started = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(started.size(), c.sub_index < 0 ? 0u : 1u) << c.name;
    if (c.sub_index >= 0) EXPECT_EQ(started[0].d[0] & 0xFF, uint32_t(c.sub_index)) << c.name;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.sub_index < 0 ? 1u : 0u) << c.name;
    // The meter value identifies the path: 13 for a catch, 9 for a landing and 4 for the attack.
    // This byte is set by the catch and by neither of the others.
    EXPECT_EQ(P8(0x2BF), c.meter == 13 ? 1 : 0) << c.name;
    // The attack keeps the airborne flag because the player is still in the air; the catch and the
    // landing clear it.
    EXPECT_EQ(P8(0x181), c.meter == 13 || c.meter == 9 ? 0 : 1) << c.name;
    if (c.meter == 13) EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0] & 0xFF, 3u);
  }
}

// These phases count at 0x05, one level below the sub-state at 0x04. Until the landing the
// opponent is aligned in the frame shown here for each phase, so the catch does not come apart
// while the player moves.
TEST_F(F13MovesTest, CarryPhasesHoldTheOpponentAndLandOnTheGround) {
  // The carry leap: the leap at the first frame without a cue, always aligned.
  SetP8(0x12, 0);
  SetP8(0x15, 0);
  CallGuest(addr::F13_CarryLeap);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x400, -8, 0x480, 0x38}));
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F13_AlignToOpponent}));
  // The flight: a cue frame aligns, then moves.
  SetUp();
  SetP8(0x15, 1);
  PutMotion(0, 0, 0x100, 0);
  CallGuest(addr::F13_CarryFlight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F13_AlignToOpponent, addr::CurObj_AccelerateAndMove}));
  // Landed while falling: on the ground level, no move.
  SetUp();
  SetP8(0x181, 1);
  // The player has sunk to 0x20, below the ground level of 0x28, and must be lifted back to it.
  // Moving him in the same call would take him off that level again, so the landing path contains
  // no move.
  SetP16(0x0C, 0x20);
  PutU16(kRam + 0x48E, 0x28);
  PutMotion(0, 0, -1, 0);
  landed_ = 1;
  CallGuest(addr::F13_CarryFlight);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x0C), 0x28);
  // With 1 in the timer, the step that follows leaves the present frame at once.
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}));
}

// Three falls with different ends: the first goes on silently to the next phase, the second leaves
// the move through Player_EnterState4, and the third plays the landing sound and starts sub-index
// 5.
TEST_F(F13MovesTest, FallPhasesHoldCuesAndLand) {
  // A cue of 2 holds; landing while falling moves on without a sound.
  SetP8(0x15, 2);
  PutMotion(0, 0, -1, 0);
  landed_ = 1;
  CallGuest(addr::F13_FallHoldCue2);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::CurObj_StepAnimation}));
  SetUp();
  // The hold is for the cue value 2 exactly. A cue of 3 lets the animation step as usual.
  SetP8(0x15, 3);
  CallGuest(addr::F13_FallHoldCue2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  // The fall to stand: the landing ends the move.
  SetUp();
  SetP8(0x15, 1);
  PutMotion(0, 0, -1, 0);
  landed_ = 1;
  CallGuest(addr::F13_FallToStand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::Player_EnterState4}));
  // The landing into pose 5 also counts while rising.
  SetUp();
  SetP8(0x181, 1);
  // The speed still points up, yet the landing is taken. This phase relies on the ground test
  // alone, in contrast to the two falls before it.
  PutMotion(0, 0, 0x100, 0);
  landed_ = 1;
  CallGuest(addr::F13_FallLandPose5);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  ExpectAnimation(0x58, 5);
}

// The x speed 0x345 is carried over from the fall, and what the slide loads is the change that
// goes with it: strength 4 reads the word at offset 4. The sign of that change follows the facing,
// and both y words become 0 so that the player stays on the ground.
TEST_F(F13MovesTest, LandSlideKeepsTheLandingSpeed) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    SetP8(0xAC, 4);
    PutU16(0x83A30B8Cu + 4, 0x0020);
    PutMotion(0x345, 1, 0x100, 0x40);
    CallGuest(addr::F13_LandSlideByStrength);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x345, int16_t(facing ? 0x20 : -0x20), 0, 0}));
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    // The side handed to the sound is the facing turned round, as in the other calls of this
    // routine checked here.
    EXPECT_EQ(sound.d[0] & 0xFF, uint32_t(facing ^ 1));
    EXPECT_EQ(sound.d[1], 0x01A30195u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xA0u);
  }
}

// ---- The forward flight and the dash ----

TEST_F(F13MovesTest, FlightLaunchesAndTogglesTheOpponentEveryTwelveFrames) {
  // The launch sets the toggle timer to 12. Each airborne frame counts it down, and at 0 the low
  // bit of the opponent's byte flips and the timer starts again. The other bits stay: 0x10 becomes
  // 0x11 and later 0x10 again.
  SetP8(0x12, 0);
  SetP8(0x15, 0);
  CallGuest(addr::F13_Flight_Launch);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0xA8), 12);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x480, 0x20, 0x200, 0x30}));
  PutU8(kOpponent + 0x4A, 0x10);
  // The speed says falling but the ground test says no, so the flight goes on for all 24 frames
  // and the timer is not cut short by a landing.
  PutMotion(0, 0, -1, 0);
  landed_ = 0;
  std::vector<uint8_t> seen;
  for (int frame = 0; frame < 24; ++frame) {
    CallGuest(addr::F13_Flight_Airborne);
    seen.push_back(U8(kOpponent + 0x4A));
  }
  EXPECT_EQ(seen[10], 0x10);
  // Index 11 is the twelfth call, the one in which the timer reaches 0.
  EXPECT_EQ(seen[11], 0x11);
  EXPECT_EQ(seen[22], 0x11);
  EXPECT_EQ(seen[23], 0x10);
  // A 0 in the timer wraps.
  SetUp();
  // A timer of 0 is counted down before it is tested, so it becomes 255 and the toggle does not
  // happen in this frame.
  SetP8(0xA8, 0);
  CallGuest(addr::F13_Flight_TickOpponentToggle);
  EXPECT_EQ(P8(0xA8), 255);
  EXPECT_EQ(U8(kOpponent + 0x4A), 0);
}

// On the ground with a rising speed the flight stays in its phase, so the launch itself cannot be
// taken for a landing. When falling, the landing loads a new slide speed by facing and clears both
// y words.
TEST_F(F13MovesTest, FlightLandsOnlyFallingIntoTheSlide) {
  PutMotion(0, 0, 0x100, 0);
  landed_ = 1;
  CallGuest(addr::F13_Flight_Airborne);
  EXPECT_EQ(P8(0x04), 0);
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    // The dust timer must be 0 when the slide starts, because the slide throws its first dust on a
    // flagged frame with the timer at 0. A leftover 5 would delay it.
    SetP8(0x88, 5);
    PutMotion(0, 0, -1, 0);
    landed_ = 1;
    CallGuest(addr::F13_Flight_Airborne);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x88), 0);
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x300), int16_t(sign * 0x78), 0, 0}));
    ExpectAnimation(0x56, 1);
    EXPECT_EQ(Only(addr::SoundCmd_PlaySideVariant).d[1], 0x01A30195u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

// Runs the dash through its three phases without resetting the player between them. The prepare
// phase gives the stored speed its direction, loads 5 into the timer and clears the contact byte;
// the run counts the timer to 0 and then adds the jump while the x speed stays.
TEST_F(F13MovesTest, DashRunsFiveFramesThenJumpsAndLands) {
  SetP8(0x12, 0);
  SetP8(0x15, 0);
  SetP8(0xA0, 3);
  // The slide leaves 0x800 without a sign. Facing 0 moves towards lower x, so the prepare phase
  // turns it into -0x800.
  PutMotion(0x800, 0, 0, 0);
  CallGuest(addr::F13_Dash_Prepare);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0xA0), 0);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(P8(0x1A), 5);
  EXPECT_EQ(S16(kPlayer + 0x3C), -0x800);
  int frames = 0;
  // The limit of 10 ends the loop if the phase never changes, so a broken timer fails the test and
  // does not hang it.
  while (P8(0x04) == 2 && frames < 10) {
    CallGuest(addr::F13_Dash_RunThenJump);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x800, -0x30, 0x800, 0x60}));
  // Empties the call list and keeps the player's bytes. The y speed is therefore still the 0x800
  // of the jump, and the landing that follows does not wait for a fall.
  ClearCalls();
  SetP8(0x15, 0);
  landed_ = 1;
  CallGuest(addr::F13_Dash_Land);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x181), 0);
  // The animation steps twice: once as the ordinary step of a frame without a cue, and once more
  // because of the landing.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
                                             addr::SoundCmd_PlayCommonSound}));
}

// ---- The leap and the slides ----

TEST_F(F13MovesTest, LeapStartsByStrengthWithTheChosenSound) {
  // The word at 0x380 picks one of two sounds and has no other effect here. The sub-index is half
  // the strength, so 4 gives 2.
  for (uint16_t choice : {uint16_t(0), uint16_t(1)}) {
    SetUp();
    SetP8(0x99, 4);
    SetP8(0x12, 1);
    PutU16(kRam + 0x380, choice);
    CallGuest(addr::F13_Leap_Start);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(0x50, 2);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[1], choice ? 0x017A00A4u : 0x017B00A5u);
    EXPECT_EQ(sound.d[0] & 0xFF, 0u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xB0u);
  }
}

// The landing reads its slide from one of two tables, chosen by the rule set. The records hold two
// words, the x speed and its change, so strength 4 lies at offset 8. The y words are cleared
// because the slide stays on the ground.
TEST_F(F13MovesTest, LeapLandsIntoTheSlideOfTheRuleSet) {
  for (uint8_t rules : {0, 1}) {
    SetUp();
    PutU8(kRuleSet, rules);
    SetP8(0x99, 4);
    SetP8(0x12, 0);
    Words(0x83A30BACu + 8, {0x0500, 0x0020});
    Words(0x83A30BB8u + 8, {0x0600, 0x0030});
    PutMotion(0, 0, -1, 0);
    landed_ = 1;
    CallGuest(addr::F13_Leap_LandToSlide);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Motion(), rules ? (std::vector<int16_t>{-0x600, -0x30, 0, 0}) : (std::vector<int16_t>{-0x500, -0x20, 0, 0}));
    ExpectAnimation(0x50, 3);
    EXPECT_EQ(Only(addr::SoundCmd_PlaySideVariant).d[1], 0x01A30195u);
  }
}

// The random byte must be drawn twice whether or not an object is free. The draws change what
// later users of the generator get, so skipping the second one would shift everything that
// follows.
TEST_F(F13MovesTest, SlideDustDrawsTwiceEvenWithoutAnObject) {
  for (bool free : {true, false}) {
    SetUp();
    free_ = free;
    // The same answer serves both draws: 0x0B becomes the even offset 0x0A for the word handed to
    // the dust object and the offset 3 for the byte that reloads the timer.
    random_ = 0x0B;
    PutU16(0x83A30BCCu + 0x0A, 0x0007);
    PutU8(0x83A30BC4u + 3, 0x11);
    CallGuest(addr::F13_SpawnSlideDust);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 2u);
    EXPECT_EQ(Only(addr::SpawnObjectType4D).d[2] & 0xFFFF, 7u);
    EXPECT_EQ(P8(0x88), 0x11);
  }
}

// The slides of the flight and the leap share their dust timer and the test for running out, and
// differ in what comes next. The timer works on flagged frames alone, so the dust follows the
// pictures and not the clock.
TEST_F(F13MovesTest, SlidesRunTheDustOnFlaggedFramesAndStopWhenRunOut) {
  // Flagged frame, timer 0: the dust at once, then the countdown.
  SetP8(0x12, 1);
  PutMotion(0x100, 0x10, 0, 0);
  PutU8(kFrame + 0x12, 1);
  SetP8(0x88, 0);
  random_ = 0;
  PutU8(0x83A30BC4u, 3);
  CallGuest(addr::F13_Flight_Slide);
  EXPECT_EQ(Count(addr::SpawnObjectType4D), 1u);
  // The new value 3 is loaded and counted down within the same call, which leaves 2.
  EXPECT_EQ(P8(0x88), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  // A frame without the flag neither spawns nor counts.
  PutU8(kFrame + 0x12, 0);
  CallGuest(addr::F13_Leap_Slide);
  EXPECT_EQ(P8(0x88), 2);
  // The airborne flag drops on a cue frame.
  SetP8(0x181, 1);
  SetP8(0x15, 1);
  CallGuest(addr::F13_Leap_Slide);
  EXPECT_EQ(P8(0x181), 0);
  // Run out: 0 counts for facing 0 only.
  const struct {
    uint8_t facing;
    int16_t vx;
    bool out;
  } cases[] = {{0, 0, true}, {0, -1, false}, {1, 0, false}, {1, -1, true}, {0, 5, true}};
  // Facing 0 slides with a negative speed, so it has run out as soon as the speed is 0 or above.
  // Facing 1 slides with a positive speed and runs out only once it is below 0; at exactly 0 it
  // goes on for another frame.
  for (const auto& c : cases) {
    for (uint32_t routine : {addr::F13_Flight_Slide, addr::F13_Leap_Slide}) {
      SetUp();
      SetP8(0x12, c.facing);
      SetP8(0x99, 2);
      SetP8(0xA0, 7);
      PutMotion(c.vx, 3, 4, 5);
      CallGuest(routine);
      EXPECT_EQ(P8(0x04), c.out ? 2 : 0) << int(c.facing) << " " << c.vx;
      if (!c.out) continue;
      if (routine == addr::F13_Flight_Slide) {
        // The flight's slide hands 0x800 to the dash for either facing and leaves the sign to
        // F13_Dash_Prepare. The leap's slide stops the player and does not touch the contact byte.
        EXPECT_EQ(Motion(), (std::vector<int16_t>{0x800, 0, 0, 0}));
        EXPECT_EQ(P8(0xA0), 0);
        ExpectAnimation(0x56, 2);
      } else {
        EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
        EXPECT_EQ(P8(0xA0), 7);
        ExpectAnimation(0x50, 5);
      }
    }
  }
}

// ---- The flying attack ----

TEST_F(F13MovesTest, FlyingAttackStartsWithTheChosenSound) {
  for (uint16_t choice : {uint16_t(0), uint16_t(1)}) {
    SetUp();
    SetP8(0x95, 2);
    // An old contact must be wiped at the start, because the glide and the falls rebound as soon
    // as this byte is not 0.
    SetP8(0xA0, 4);
    PutU16(kRam + 0x380, choice);
    CallGuest(addr::F13_FlyingAttack_Start);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0xA0), 0);
    ExpectAnimation(0x4E, 1);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], choice ? 0x017C00A6u : 0x017D00A7u);
  }
}

// The rebound speed points against the facing: facing 1 gives a negative x speed. Kind 2 goes to
// state 0x10 and the others to 8. Kind 0 under rule set 1 gets the weaker 0x48 with a y change of
// 0x7A; kind 2 keeps 0xC0 and 0x80 under the same rule set.
TEST_F(F13MovesTest, ReboundGoesAgainstTheFacingFromAWholePixel) {
  const struct {
    uint8_t kind, version, rules, facing;
    uint8_t state;
    int16_t vx, gy;
  } cases[] = {
      {0, 0, 0, 1, 8, -0xC0, 0x80}, {0, 0, 1, 1, 8, -0x48, 0x7A}, {2, 0, 1, 0, 0x10, 0xC0, 0x80},
      {4, 1, 0, 0, 8, 0xC0, 0x80},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x90, c.kind);
    SetP8(0x3B6, c.version);
    PutU8(kRuleSet, c.rules);
    SetP8(0x12, c.facing);
    SetP8(0x95, 4);
    // 0x0A and 0x0E are the fraction words behind the positions at 0x08 and 0x0C. They are cleared
    // so that the rebound starts from a whole pixel whatever the flight left there.
    SetP16(0x0A, 0x1234);
    SetP16(0x0E, 0x5678);
    PutMotion(1, 2, 3, 4);
    CallGuest(addr::F13_FlyingAttack_Rebound);
    EXPECT_EQ(P8(0x04), c.state) << int(c.kind);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, 0, 0xA00, c.gy})) << int(c.kind);
    EXPECT_EQ(P16(0x0A), 0);
    EXPECT_EQ(P16(0x0E), 0);
    ExpectAnimation(0x4E, 5);
  }
}

// Contact is tested before anything else in these phases: there is a cue waiting, yet neither a
// step nor a move happens in the frame of the rebound. The byte at 0xA0 is the one
// F13_SpecialMoveRun fills while a hit pause runs.
TEST_F(F13MovesTest, GlideAndFallsReboundOnContact) {
  for (uint32_t routine :
       {addr::F13_FlyingAttack_Glide, addr::F13_FlyingAttack_Fall, addr::F13_FlyingAttack_FallByStrength}) {
    SetUp();
    SetP8(0xA0, 1);
    SetP8(0x15, 1);
    SetP8(0x04, 4);
    CallGuest(routine);
    EXPECT_EQ(P8(0x04), 8) << std::hex << routine;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
  }
}

// The glide keeps its x speed and ends when the timer reaches 0: from 2, the first call stays and
// the second goes on. The next phase then gets an x change from one table, at offset 4 for
// strength 4, and the two y words from another, at offset 8.
TEST_F(F13MovesTest, GlideCountsItsTimeThenTakesTheStrengthsLift) {
  SetP8(0x12, 0);
  SetP8(0x95, 4);
  SetP8(0x1A, 2);
  PutU16(0x83A30CE4u + 4, 0x0011);
  Words(0x83A30CD8u + 8, {0x0222, 0x0033});
  PutMotion(0x400, 0, 0, 0);
  CallGuest(addr::F13_FlyingAttack_Glide);
  EXPECT_EQ(P8(0x04), 0);
  CallGuest(addr::F13_FlyingAttack_Glide);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x400, -0x11, 0x222, 0x33}));
  SetUp();
  // A time of 0 does not end the glide at once. It is counted down first and wraps to 255.
  SetP8(0x1A, 0);
  CallGuest(addr::F13_FlyingAttack_Glide);
  EXPECT_EQ(P8(0x1A), 255);
}

// The two falls behave alike except for the speed past the top: one uses the fixed 0x80, the other
// a word by strength, here 0x150 at offset 2.
TEST_F(F13MovesTest, FallsStopTheDriftAndTakeTheirSpeedPastTheTop) {
  for (uint32_t routine : {addr::F13_FlyingAttack_Fall, addr::F13_FlyingAttack_FallByStrength}) {
    SetUp();
    SetP8(0x12, 1);
    // Facing 1 with speed -2 means that the drift has turned backwards. Both x words become 0, and
    // as the player is still rising, the y words and the sub-state stay.
    PutMotion(-2, 4, 0x10, 8);
    CallGuest(routine);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0x10, 8}));
    EXPECT_EQ(P8(0x04), 0);
    SetUp();
    SetP8(0x12, 0);
    SetP8(0x95, 2);
    SetP8(0x15, 3);
    PutU16(0x83A30CECu + 2, 0x0150);
    // With a y speed of -1 the top has been passed. The x speed is now set by facing, its change
    // is cleared, and the cue is used up so that the next phase does not see it.
    PutMotion(-2, 4, -1, 8);
    CallGuest(routine);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x15), 0);
    const int16_t speed = routine == addr::F13_FlyingAttack_Fall ? 0x80 : 0x150;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(-speed), 0, -1, 8}));
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  }
}

// ---- The jump, the landing stop and the recovery ----

TEST_F(F13MovesTest, JumpLandsAndStopsAStepFurther) {
  // The jump starts with half its strength as the sub-index. The landing stops all motion and
  // moves the player another 0x18 in the direction he faces: from 0x100 to 0x118 or to 0xE8.
  SetP8(0xA4, 4);
  CallGuest(addr::F13_Jump54_Start);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x54, 2);
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    SetP16(0x08, 0x100);
    SetP8(0x15, 0);
    PutMotion(0x100, 1, -1, 2);
    landed_ = 1;
    CallGuest(addr::F13_LandAndStop);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x08), facing ? 0x118 : 0xE8);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
    // The ordinary step, the landing's second step and its two sounds fall in one call, and this
    // order is part of what is checked.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                               addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
                                               addr::CurObj_StepAnimation, addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x017E00A8u);
  }
}

// A cue clears the airborne flag, and the whole word at 0x14 is emptied so that it acts once; both
// bytes of 0x0102 go. On the end frame the reset comes first and alone, so neither the flag nor
// the animation is touched.
TEST_F(F13MovesTest, RecoveryTakesEachCueOnceAndEndsAtTheEndFrame) {
  SetP8(0x181, 1);
  SetP16(0x14, 0x0102);
  CallGuest(addr::F13_RecoverToEnd);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x14), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  SetUp();
  SetP8(0x181, 1);
  SetP16(0x14, 0x8000);
  CallGuest(addr::F13_RecoverToEnd);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
}

// ---- Whole moves through the runner ----

TEST_F(F13MovesTest, LeapRunsFromItsStartToTheRecoveryThroughTheTables) {
  // The runner's kind 2 reaches a sub-state dispatcher whose table holds the leap's phases.
  PutU32(0x83A30E8Cu + 4, addr::F13_SubStateRun7);
  // The sub-state counts 0, 2, 4, 6, 8, one step for each entry, and the phases advance it
  // themselves. Nothing outside them moves the leap forward.
  PutTable(0x83A30D8Cu, {addr::F13_Leap_Start, addr::F13_Leap_TakeOff, addr::F13_Leap_LandToSlide,
                         addr::F13_Leap_Slide, addr::F13_RecoverToEnd});
  // Strength 2 reads the second record of both tables: offset 8 for the take-off with its four
  // words, and offset 4 for the slide with two.
  Words(0x83A30B94u + 8, {0x0300, 0x0008, 0x0500, 0x0040});
  Words(0x83A30BACu + 4, {0x0200, 0x0010});
  SetP8(0x03, 0x0C);
  SetP8(0x90, 2);
  SetP8(0x99, 2);
  SetP8(0x12, 1);
  const auto frame = [&] {
    arc().SetDL(0, 0);
    CallGuest(addr::F13_SpecialMoveRun);
  };
  frame();
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x50, 1);
  SetP8(0x15, 1);
  frame();
  EXPECT_EQ(P8(0x04), 2) << "the take-off waits for a frame without a cue";
  SetP8(0x15, 0);
  frame();
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x300, 8, 0x500, 0x40}));
  landed_ = 1;
  frame();
  EXPECT_EQ(P8(0x04), 4) << "no landing while rising";
  // The move helper is a stub and does not change the speed, so the test has to turn the rise into
  // a fall by hand before the landing can count.
  SetP16(0x3E, 0xFFFF);
  frame();
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x200, 0x10, 0, 0}));
  // A hit pause holds the slide for its frames.
  SetP8(0x47, 2);
  // With facing 1, a speed of -1 has already run out. The slide would end in the next frame if the
  // pause did not hold it for two, so it is the third frame that reaches state 8.
  SetP16(0x3C, 0xFFFF);
  frame();
  frame();
  EXPECT_EQ(P8(0x04), 6);
  frame();
  EXPECT_EQ(P8(0x04), 8);
  // The call list covers the whole run, and the leap has started several animations by now, so the
  // last one is examined.
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation).back().d[0] & 0xFF, 5u);
  SetP16(0x14, 0x8000);
  frame();
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

TEST_F(F13MovesTest, LeapingCatchTakesOffAndLandsWithoutAKick) {
  // Kind 8 is the fifth entry of the runner's table, at byte 16.
  PutU32(0x83A30E8Cu + 16, addr::F13_SubStateRun8);
  // Sub-states 0, 2 and 4, then the landed outcome 0x0C.
  PutTable(0x83A30DACu, {addr::F13_LeapCatch_Start, addr::F13_LeapCatch_TakeOff, addr::F13_LeapCatch_Air, 0, 0, 0,
                         addr::F13_RecoverToEnd});
  // Strength 0 uses the first record, so there is no offset. Facing 0 turns both x words negative.
  Words(0x83A30B74u, {0x0200, 0x0004, 0x0600, 0x0050});
  SetP8(0x03, 0x0C);
  SetP8(0x90, 8);
  SetP8(0xAC, 0);
  SetP8(0x12, 0);
  const auto frame = [&] {
    arc().SetDL(0, 0);
    CallGuest(addr::F13_SpecialMoveRun);
  };
  frame();
  frame();
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x200, -4, 0x600, 0x50}));
  SetP16(0x3E, 0xFFFF);
  landed_ = 1;
  frame();
  // State 0x0C is the seventh entry of the table, F13_RecoverToEnd. The three entries left at 0
  // belong to states that this path never enters.
  EXPECT_EQ(P8(0x04), 0x0C);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter).back().d[0], 9u);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation).back().d[0] & 0xFF, 3u);
  SetP16(0x14, 0x8000);
  frame();
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

// ---- The pose and the match-up ----

class F13PoseTest : public F13MovesTest {
 protected:
  // Prepares the values the pose choice looks at: the two margins, the opponent's three bytes and
  // the permission byte in RAM. The facing starts at 0 to show whether the pose turned the player,
  // and 0x55 at 0xB2 shows whether that byte was written.
  void Pose(uint8_t margin, uint8_t ram_margin, uint8_t version, uint8_t extra, uint8_t fighter, uint8_t allowed) {
    SetP8(0x39C, margin);
    PutU8(kRam + 0x6DB, ram_margin);
    PutU8(kOpponent + 0x382, version);
    PutU8(kOpponent + 0x3C1, extra);
    PutU8(kOpponent + 0x39D, fighter);
    PutU8(kRam + 0x3AB, allowed);
    SetP8(0x1BE, 1);
    SetP8(0x12, 0);
    SetP8(0xB2, 0x55);
  }
};

// All conditions for the match-up hold: the player's margin is higher, both version bytes of the
// opponent are 0, the pairing is fighter 8 and it is allowed. The routine then goes to step 4
// without turning the player or starting an animation, since the match-up steps take over from
// there.
TEST_F(F13PoseTest, PoseDivertsIntoTheMatchUpForThePairing) {
  Pose(5, 1, 0, 0, 8, 1);
  CallGuest(addr::F13_PoseSelect);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(P8(0xB2), 0);
  EXPECT_EQ(U8(kRam + 0x593), 1);
  EXPECT_EQ(P8(0x1A0), 1);
  EXPECT_EQ(P8(0x12), 0);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
}

// One condition for the match-up is missing in each case, so the usual pose follows. The random
// value picks a bit, and the odds differ: 0x02 gives variant 0 when leading and 1 when trailing.
TEST_F(F13PoseTest, PoseChoosesItsVariantByTheOdds) {
  const struct {
    const char* name;
    uint8_t margin, ram_margin, version, extra, fighter, allowed, stage;
    uint16_t random;
    uint8_t variant, b2;
  } cases[] = {
      {"leading, set bit", 5, 1, 0, 0, 3, 1, 0, 0x00, 1, 0},
      {"leading, clear bit", 5, 1, 0, 0, 3, 1, 0, 0x02, 0, 0},
      {"trailing, set bit", 1, 5, 0, 0, 8, 1, 0, 0x02, 1, 0x55},
      {"trailing, clear bit", 1, 5, 0, 0, 8, 1, 0, 0x10, 0, 0x55},
      {"signed margin", 0x7F, 0xFF, 0, 1, 8, 1, 0, 0x02, 1, 0x55},
      {"version opponent", 5, 1, 1, 1, 8, 1, 0, 0x00, 1, 0x55},
      {"pairing not allowed", 5, 1, 0, 0, 8, 0, 0, 0x00, 1, 0},
      {"stage flag", 5, 1, 0, 0, 3, 1, 1, 0x00, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Pose(c.margin, c.ram_margin, c.version, c.extra, c.fighter, c.allowed);
    // A stage flag of 1 forces variant 0: the random value 0 would otherwise give variant 1, as in
    // the first case.
    PutU8(kRam + 0x496, c.stage);
    random_ = c.random;
    CallGuest(addr::F13_PoseSelect);
    EXPECT_EQ(P8(0x05), 2) << c.name;
    EXPECT_EQ(P8(0x12), 1) << c.name;
    EXPECT_EQ(P8(0x9A), c.variant) << c.name;
    // 0xB2 is cleared when the player leads an opponent whose two version bytes are 0, even if the
    // pairing then fails. In the other cases the 0x55 is still there.
    EXPECT_EQ(P8(0xB2), c.b2) << c.name;
    ExpectAnimation(0x40, c.variant);
  }
}

TEST_F(F13PoseTest, PoseStepsAndTheBackShift) {
  CallGuest(addr::F13_PoseStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  // The cue is read as a signed byte. 0xF8 is -8 and moves the player 8 back from his facing:
  // 0x100 becomes 0xF8 for facing 1 and 0x108 for facing 0. The positive 0x08 does not move him.
  // The cue is cleared in all three cases, so a shift is not repeated.
  for (auto [facing, cue, x] : {std::tuple{1, 0xF8, 0xF8}, std::tuple{0, 0xF8, 0x108}, std::tuple{1, 0x08, 0x100}}) {
    SetUp();
    SetP8(0x12, uint8_t(facing));
    SetP8(0x15, uint8_t(cue));
    SetP16(0x08, 0x100);
    CallGuest(addr::F13_PoseStepWithBackShift);
    EXPECT_EQ(P16(0x08), x);
    EXPECT_EQ(P8(0x15), 0);
  }
}

// The walk starts when the byte at 0x497 is 2; with 1 there the step does nothing at all. The
// player turns to 1 if the target has the greater x, and to 0 otherwise, including at equal x.
TEST_F(F13PoseTest, MatchUpWalkWaitsForTheSignalAndFacesTheTarget) {
  PutU8(kRam + 0x497, 1);
  CallGuest(addr::F13_MatchupWalkStart);
  EXPECT_EQ(P8(0x8A), 0);
  EXPECT_TRUE(Called().empty());
  for (auto [companion, target_x, facing] :
       {std::tuple{0, 0x200, 1}, std::tuple{0, 0x100, 0}, std::tuple{0, 0x180, 0}, std::tuple{1, 0x200, 0}}) {
    SetUp();
    PutU8(kRam + 0x497, 2);
    // With 0xB2 set, the target is the companion at 0x100 and not the opponent. The last case puts
    // the opponent at 0x200, so facing 0 shows which of them was used.
    SetP8(0xB2, uint8_t(companion));
    SetP16(0x08, 0x180);
    PutU16(kOpponent + 0x08, uint16_t(target_x));
    PutU16(kOpponent + 0xE2, 0x1400);
    PutU16(kCompanion + 0x08, 0x100);
    PutMotion(1, 2, 3, 4);
    CallGuest(addr::F13_MatchupWalkStart);
    EXPECT_EQ(P8(0x8A), 2);
    EXPECT_EQ(P8(0x12), facing);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x190 : -0x190), 0, 0, 0}));
    ExpectAnimation(0, 0);
  }
}

// The approach moves and steps until the gap is small enough: 0x131 - 0x100 = 0x31 is still too
// far, and 0x30 counts as arrived. On arrival it makes an object at the player's place, ties it to
// the target and starts animation 0x52.
TEST_F(F13PoseTest, MatchUpApproachArrivesAndMakesTheObject) {
  // Still far: the walk goes on.
  SetP8(0x12, 1);
  SetP16(0x08, 0x100);
  PutU16(kOpponent + 0x08, 0x131);
  CallGuest(addr::F13_MatchupApproach);
  EXPECT_EQ(P8(0x8A), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  // Held at the edge it walks to: arrived whatever the gap.
  for (auto [edge, companion, state, ready] :
       {std::tuple{2, 0, 4, 0}, std::tuple{2, 1, 3, 1}, std::tuple{0, 0, 5, 1}}) {
    SetUp();
    SetP8(0x12, 1);
    // Facing 1 with 2 in this byte means that the player is held at the edge he walks to. He could
    // never close the gap of 0x300, so the edge must count as an arrival or the scene would wait
    // for ever.
    SetP8(0x48, uint8_t(edge));
    SetP8(0xB2, uint8_t(companion));
    SetP16(0x08, 0x100);
    SetP16(0x0C, 0x28);
    PutU16(kOpponent + 0x08, edge ? 0x400 : 0x130);
    PutU16(kOpponent + 0xE2, 0x1400);
    PutU16(kCompanion + 0x08, edge ? 0x400 : 0x130);
    const uint32_t target = companion ? kCompanion : kOpponent;
    PutU8(target + 0x02, uint8_t(state));
    PutU8(target + 0x01, 9);
    CallGuest(addr::F13_MatchupApproach);
    EXPECT_EQ(P8(0x8A), 2);
    EXPECT_EQ(U8(kMade + 0x00), 1);
    EXPECT_EQ(U8(kMade + 0x20), 0x25);
    EXPECT_EQ(U8(kMade + 0x21), 0x13);
    EXPECT_EQ(U16(kMade + 0x08), 0x100);
    EXPECT_EQ(U16(kMade + 0x0C), 0x28);
    EXPECT_EQ(U8(kMade + 0x12), 1);
    // References to objects are kept as the low 16 bits of the address, both from the new object
    // to its target and from the player to the new object.
    EXPECT_EQ(U16(kMade + 0x28), uint16_t(target));
    EXPECT_EQ(P16(0x2C6), uint16_t(kMade));
    // The object is ready at once for the companion and for an opponent in state 5, but not for an
    // opponent in state 4.
    EXPECT_EQ(U8(kMade + 0x46), ready);
    // The companion is put into state 6 here, while the opponent keeps the state he was in.
    EXPECT_EQ(U8(target + 0x02), companion ? 6 : state);
    EXPECT_EQ(U8(target + 0x01), 0);
    ExpectAnimation(0x52, 0);
  }
  // No free object: the step still advances, nothing else changes.
  SetUp();
  object_free_ = false;
  SetP8(0x12, 0);
  SetP8(0x48, 1);
  // 0x7777 and the 9 in the opponent are there to be found again. Without an object the step still
  // goes to 2, so the match-up does not stall, but no reference is stored and the target is left
  // alone.
  SetP16(0x2C6, 0x7777);
  PutU8(kOpponent + 0x01, 9);
  CallGuest(addr::F13_MatchupApproach);
  EXPECT_EQ(P8(0x8A), 2);
  EXPECT_EQ(P16(0x2C6), 0x7777);
  EXPECT_EQ(U8(kOpponent + 0x01), 9);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

}  // namespace specials_f13_moves_test
