// Fighter file F1's special-move states: the wind-up and firing of moves 0 and 6, the super flash and
// firing of move 8, the launch of move 4, move 2's launches, turns, fall and landing, the turn to the
// opponent with its random variant, and the fall-and-land state; with a move's chain through the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f1_moves_test {

using pugil::testing::DescribeChanges;
using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

constexpr uint32_t kPanFacing0 = 0x00062010u, kPanFacing1 = 0x00050010u;

class F1MovesTest : public SpecialsTest {};

// The variant is strength / 2, with 3 added for move 6. Move 6 at strength 4 gives 5; had its own
// byte at 0xE3 been used, the 2 there would give 4.
TEST_F(F1MovesTest, WindUpOfMoves0And6TakesMove0sStrength) {
  const struct {
    uint8_t move, strength, variant;
  } cases[] = {{0, 0, 0}, {0, 2, 1}, {0, 4, 2}, {6, 0, 3}, {6, 4, 5}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x88, c.move);
    SetP8(0x97, c.strength);
    SetP8(0xE3, 2);  // move 6's own strength does not choose the wind-up
    SetP8(0x04, 2);
    CallGuest(addr::F1_Move0WindUp);
    EXPECT_EQ(P8(0x04), 4);
    ExpectAnimation(76, c.variant);
  }
}

// The cue alone moves the state on, even when no object is free or the shot is forbidden, so the
// fighter cannot hang in the firing state. The voice depends on the outcome: a shot has one voice
// per side, a forbidden shot another, and a missing object none.
TEST_F(F1MovesTest, FiringStatesOfMoves0And6) {
  const struct {
    const char* name;
    uint8_t move, side, rule_set, no_shot;
    bool cue, free;
    bool fired;
    uint32_t voice;  // 0: none
    uint8_t parameter, byte46;
  } cases[] = {
      {"no cue: only the step", 0, 0, 0, 0, false, true, false, 0, 0, 0},
      {"move 0 fires", 0, 0, 0, 0, true, true, true, 0x61, 4, 0},
      {"move 0 fires, side 2's voice", 0, 1, 0, 0, true, true, true, 0x137, 4, 0},
      {"move 6 takes its own strength", 6, 0, 0, 0, true, true, true, 0x61, 2, 0xFF},
      {"no free object: no voice", 0, 0, 0, 0, true, false, false, 0, 0, 0},
      {"the flag without the rule set is ignored", 0, 0, 0, 1, true, true, true, 0x61, 4, 0},
      {"the flag under the rule set fires nothing", 0, 0, 1, 1, true, true, false, 0x47, 0, 0},
      {"the flag under the rule set, side 2", 6, 1, 1, 1, true, true, false, 0x103, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    // A6 names the acting fighter. Side 2 is tested by pointing it at the opponent's block, and
    // the bytes below go through the same pointer.
    arc().SetA(6, c.side != 0 ? kOpponent : kPlayer);
    const uint32_t me = c.side != 0 ? kOpponent : kPlayer;
    PutU8(me + 0x88, c.move);
    // The two strengths differ so that the shot's parameter shows its source: move 0 fires with
    // the 4 from 0x97 and move 6 with the 2 from 0xE3, although the wind-up uses 0x97 for both.
    PutU8(me + 0x97, 4);
    PutU8(me + 0xE3, 2);
    PutU8(me + 0x04, 2);
    PutU8(me + 0x12, 1);
    PutU16(me + 0x08, 0x1234);
    PutU16(me + 0x0C, 0x0040);
    // The top bit of the word at 0x14 is the cue; the low bit is set in both cases and must not
    // count as one.
    PutU16(me + 0x14, c.cue ? 0x8001 : 0x0001);
    PutU8(kRuleSet, c.rule_set);
    PutU8(kNoShotFlags + c.side, c.no_shot);
    free_ = c.free;
    const auto before = Snapshot();
    CallGuest(addr::F1_Move0FireOnCue);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u) << c.name;
    EXPECT_EQ(U8(me + 0x04), c.cue ? 4 : 2) << c.name;
    if (!c.cue) {
      const auto changes = before.ChangesOutside({Registers(), Stack()});
      EXPECT_TRUE(changes.empty()) << c.name << DescribeChanges(changes);
      continue;
    }
    EXPECT_EQ(U8(kObject + 0x00), c.fired ? 1 : 0) << c.name;
    if (c.fired) {
      EXPECT_EQ(U8(kObject + 0x20), 5) << c.name;
      EXPECT_EQ(U8(kObject + 0x21), c.parameter) << c.name;
      EXPECT_EQ(U8(kObject + 0x46), c.byte46) << c.name;
      EXPECT_EQ(U16(kObject + 0x08), 0x1234) << c.name;
      EXPECT_EQ(U16(kObject + 0x0C), 0x0040) << c.name;
      EXPECT_EQ(U8(kObject + 0x12), 1) << c.name;
      // Shooter and shot point at each other through 16-bit links that hold just the low half of
      // the address. Both directions have to be written.
      EXPECT_EQ(U16(kObject + 0x28), uint16_t(me)) << c.name;
      EXPECT_EQ(U16(me + 0x1D4), uint16_t(kObject)) << c.name;
    }
    const auto voices = Voices();
    if (c.voice == 0) {
      EXPECT_TRUE(voices.empty()) << c.name;
    } else {
      ASSERT_EQ(voices.size(), 1u) << c.name;
      EXPECT_EQ(voices[0], (Voice{c.voice, kPanFacing1, 0x01500078})) << c.name;
    }
    // The table is picked on every cue frame, also when nothing was fired.
    const auto pick = Only(addr::Player_PickTableBySide);
    EXPECT_EQ(pick.d[2] & 0xFF, c.move) << c.name;
    // The flag is used up on the cue frame even when the rule set is off and it had no effect, so
    // it cannot block a later shot.
    EXPECT_EQ(U8(kNoShotFlags + c.side), 0) << c.name;
  }
}

// The two states read the cue byte differently. The flash state takes a nonzero cue such as 3,
// whereas the firing state wants exactly 2: both 1 and 0x82 leave it waiting. With no free object
// it still advances to 6, but silently.
TEST_F(F1MovesTest, Move8FlashesOnAnyCueAndFiresOnCue2) {
  SetP8(0x04, 2);
  CallGuest(addr::F1_Move8SuperOnCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x04), 2);
  SetP8(0x15, 3);
  ClearCalls();
  CallGuest(addr::F1_Move8SuperOnCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove})) << "no step in that frame";
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x1FA), 1);

  const struct {
    uint8_t cue;
    bool free;
    bool fired, advanced;
  } cases[] = {{1, true, false, false}, {0x82, true, false, false}, {2, true, true, true}, {2, false, false, true}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x04, 4);
    SetP8(0x15, c.cue);
    // The strength of move 8 is read from 0xA3 and passed on undivided, so 4 becomes the shot's
    // parameter 4.
    SetP8(0xA3, 4);
    free_ = c.free;
    CallGuest(addr::F1_Move8FireOnCue);
    EXPECT_EQ(Called().front(), addr::CurObj_StepAnimation);
    EXPECT_EQ(P8(0x04), c.advanced ? 6 : 4) << int(c.cue);
    EXPECT_EQ(U8(kObject + 0x20), c.fired ? 8 : 0) << int(c.cue);
    EXPECT_EQ(U8(kObject + 0x21), c.fired ? 4 : 0) << int(c.cue);
    EXPECT_EQ(Voices().size(), c.fired ? 1u : 0u) << int(c.cue);
    if (c.fired) EXPECT_EQ(Voices()[0], (Voice{0x61, kPanFacing0, 0x01500078}));
  }
}

TEST_F(F1MovesTest, Move4LaunchCopiesItsStrengthsRecordAsStored) {
  constexpr uint32_t kLaunches = 0x83A2E4D0u;
  // A record is four words: horizontal speed, its change, vertical speed, its change. At 8 bytes
  // each, strength 4 selects record 2 at offset 16, and the distinct values show up any mixed
  // field.
  for (uint32_t s = 0; s < 3; ++s) {
    PutU16(kLaunches + 8 * s, uint16_t(0x0100 + s));
    PutU16(kLaunches + 8 * s + 2, uint16_t(0x0010 + s));
    PutU16(kLaunches + 8 * s + 4, uint16_t(0x0500 + s));
    PutU16(kLaunches + 8 * s + 6, uint16_t(0x0050 + s));
  }
  for (const uint8_t strength : {uint8_t(0), uint8_t(2), uint8_t(4)}) {
    ClearCalls();
    SetP8(0x9B, strength);
    SetP8(0x12, 0);
    // There is no SetUp in this loop, so the sub-state is put back by hand; otherwise the 2 from
    // the previous strength would satisfy the check.
    SetP8(0x04, 0);
    CallGuest(addr::F1_Move4Launch);
    const uint16_t s = strength / 2;
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x3C), 0x0100 + s) << "facing 0 keeps the stored direction";
    EXPECT_EQ(P16(0x40), 0x0010 + s);
    EXPECT_EQ(P16(0x3E), 0x0500 + s);
    EXPECT_EQ(P16(0x42), 0x0050 + s);
    ExpectAnimation(78, s);
    EXPECT_EQ(Voices(), (std::vector<Voice>{{0x60, kPanFacing0, 0x01800054}}));
    // The sound request passes its arguments in registers, so it has to stand between the save and
    // the restore or the launch would go on with altered registers.
    EXPECT_EQ(Targets({addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters}),
              (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                     addr::RestoreArcadeRegisters}));
  }
}

// The side chooses the voice number and the acting fighter's own facing chooses the pan. The
// opponent's facing byte was not set to 1, hence the other pan in the second voice.
TEST_F(F1MovesTest, Move2VoiceBySideAndFacing) {
  SetP8(0x12, 1);
  CallGuest(addr::F1_Move2PlayVoice);
  arc().SetA(6, kOpponent);
  CallGuest(addr::F1_Move2PlayVoice);
  EXPECT_EQ(Voices(), (std::vector<Voice>{{0x62, kPanFacing1, 0x0180004C}, {0x138, kPanFacing0, 0x0180004C}}));
}

// The turn count does not follow strength / 2: strengths 0, 2 and 4 give 0, 3 and 4 turns. The
// speed comes from a word table and is negated for facing 0, so 0x0280 becomes 0xFD80. Move 4's
// launch does the opposite and keeps its stored sign for facing 0.
TEST_F(F1MovesTest, Move2GroundLaunchMakesTurnsByStrength) {
  constexpr uint32_t kSpeeds = 0x83A2E554u;
  const struct {
    uint8_t strength, facing, turns;
    uint16_t speed;
  } cases[] = {{0, 1, 0, 0x0180}, {2, 1, 3, 0x0200}, {4, 1, 4, 0x0280}, {4, 0, 4, 0xFD80}};
  for (const auto& c : cases) {
    SetUp();
    PutU16(kSpeeds, 0x0180);
    PutU16(kSpeeds + 2, 0x0200);
    PutU16(kSpeeds + 4, 0x0280);
    SetP8(0x93, c.strength);
    SetP8(0x12, c.facing);
    SetP16(0x0E, 0x1234);
    CallGuest(addr::F1_Move2GroundLaunch);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x1A), c.turns) << int(c.strength);
    EXPECT_EQ(P16(0x3C), c.speed) << int(c.strength);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x3E), 0x0400);
    EXPECT_EQ(P16(0x42), 0x0060);
    EXPECT_EQ(P16(0x0E), 0);
    EXPECT_EQ(P8(0x181), 1);
    ExpectAnimation(80, 0);
    EXPECT_EQ(Voices().size(), 1u);
  }
}

// Rising includes a vertical speed of 0. The push goes the way the fighter already moves, and by
// the facing only when he stands still: 0xFE00 with a push of 0x30 gives 0xFDD0 even though he
// faces 1. Gravity drops to 0x20 only when he is both rising and at least 0x50 high.
TEST_F(F1MovesTest, Move2AirLaunchPushesOnlyWhileRising) {
  constexpr uint32_t kPushes = 0x83A2E54Cu;
  const struct {
    const char* name;
    uint16_t vy, height, vx, gravity;
    uint8_t facing, strength;
    uint16_t vx_after, gravity_after;
  } cases[] = {
      {"rising high: slower fall", 0x0100, 0x50, 0x0200, 0x60, 1, 2, 0x0220, 0x20},
      {"rising low keeps gravity", 0x0000, 0x4F, 0x0200, 0x60, 1, 2, 0x0220, 0x60},
      {"moving backwards", 0x0100, 0x10, 0xFE00, 0x60, 1, 4, 0xFDD0, 0x60},
      {"standing still, facing 0", 0x0100, 0x10, 0x0000, 0x60, 0, 0, 0xFFF0, 0x60},
      {"standing still, facing 1", 0x0100, 0x10, 0x0000, 0x60, 1, 0, 0x0010, 0x60},
      {"falling keeps both", 0xFF00, 0x80, 0x0200, 0x60, 1, 2, 0x0200, 0x60},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU16(kPushes, 0x0010);
    PutU16(kPushes + 2, 0x0020);
    PutU16(kPushes + 4, 0x0030);
    SetP16(0x3E, c.vy);
    SetP16(0x0C, c.height);
    SetP16(0x3C, c.vx);
    SetP16(0x42, c.gravity);
    SetP8(0x12, c.facing);
    SetP8(0x93, c.strength);
    // Both bytes belong to the airborne state, as its frame count and descent mark. A leftover 1
    // in the second would stop the turns from being counted.
    SetP8(0xE4, 9);
    SetP8(0x9D, 1);
    CallGuest(addr::F1_Move2AirLaunch);
    EXPECT_EQ(P16(0x3C), c.vx_after) << c.name;
    EXPECT_EQ(P16(0x42), c.gravity_after) << c.name;
    EXPECT_EQ(P8(0x1A), c.strength / 2) << c.name;
    EXPECT_EQ(P8(0xE4), 0) << c.name;
    EXPECT_EQ(P8(0x9D), 0) << c.name;
    EXPECT_EQ(P8(0x04), 2) << c.name;
    // The air version uses variants 5 to 7, so strength 4 gives 7.
    ExpectAnimation(80, 5 + c.strength / 2);
    // The move comes before the voice and the animation. Targets keeps only the listed services,
    // so other calls in between do not matter here.
    EXPECT_EQ(Targets({addr::CurObj_AccelerateAndMove, addr::SoundCmd_RequestFromRegisters, addr::Player_SetAnimation,
                       addr::Player_SideMatchesRam3F0}),
              (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::SoundCmd_RequestFromRegisters,
                                     addr::Player_SetAnimation, addr::Player_SideMatchesRam3F0}))
        << c.name;
  }
}

// A marked image frame costs one turn, but only before the descent. Taking a turn from 0 wraps the
// count to 0xFF, and that starts the fall with gravity 0x50 and variant 8. The landing is asked
// about in the rows with a negative speed; the first row has a landing answer ready and must not
// use it. The frame count goes up by 1 except on the frames that start the fall or land.
TEST_F(F1MovesTest, Move2AirborneTurnsFallsAndLands) {
  constexpr uint32_t kLockOuts = kRam + 0x3000;
  const struct {
    const char* name;
    uint16_t vy, image;
    uint8_t turns, descent;
    int32_t landed;
    bool landing_tested, turn_sound, fall, lands;
    uint8_t turns_after, frames_after;
  } cases[] = {
      {"rising, no mark", 0x0100, 0x0001, 2, 0, 1, false, false, false, false, 2, 6},
      {"a marked frame costs a turn", 0x0100, 0x8001, 2, 0, 0, false, true, false, false, 1, 6},
      {"the last turn starts the fall", 0x0000, 0x8001, 0, 0, 0, false, true, true, false, 0xFF, 5},
      {"in the descent no turn is counted", 0xFF00, 0x8001, 0, 1, 0, true, false, false, false, 0, 6},
      {"falling, not landed", 0xFF00, 0x0001, 1, 1, 0, true, false, false, false, 1, 6},
      {"falling and landed", 0xFF00, 0x8001, 1, 1, 1, true, false, false, true, 1, 5},
  };
  for (const auto& c : cases) {
    SetUp();
    // The routine finds the lock-out table through this pointer, so the test aims it at sixteen
    // bytes of its own.
    PutU32(0x83B3D2F4u, kLockOuts);
    for (uint8_t i = 0; i < 16; ++i) PutU8(kLockOuts + i, uint8_t(0xA0 + i));
    SetP8(0x04, 2);
    SetP16(0x3E, c.vy);
    SetP16(0x14, c.image);
    SetP8(0x1A, c.turns);
    SetP8(0x9D, c.descent);
    SetP8(0xE4, 5);
    SetP8(0x181, 1);
    SetP16(0x42, 0x60);
    landed_ = c.landed;
    // The low four bits pick the entry: 0x1237 gives index 7 and thus the value 0xA7 checked after
    // a landing.
    random_ = 0x1237;
    CallGuest(addr::F1_Move2Airborne);
    EXPECT_EQ(Called().front(), addr::CurObj_AccelerateAndMove) << c.name;
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.landing_tested ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), c.turn_sound ? 1u : 0u) << c.name;
    if (c.turn_sound) EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01040048u);
    EXPECT_EQ(P8(0x1A), c.turns_after) << c.name;
    EXPECT_EQ(P8(0xE4), c.frames_after) << c.name;
    if (c.fall) {
      EXPECT_EQ(P16(0x42), 0x0050) << c.name;
      EXPECT_EQ(P8(0x9D), 1) << c.name;
      ExpectAnimation(80, 8);
    }
    if (c.lands) {
      EXPECT_EQ(P8(0x04), 4) << c.name;
      EXPECT_EQ(P8(0x181), 0) << c.name;
      EXPECT_EQ(P8(0x191), 0xA7) << c.name;
      ExpectAnimation(80, 9);
      EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u) << "no step on the landing frame";
    } else {
      EXPECT_EQ(P8(0x04), 2) << c.name;
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u) << c.name;
    }
  }
}

// The mask holds sixteen possible outcomes, and the low four random bits choose which bit becomes
// the variant. Mask 0x1082 has bits 1, 7 and 12 set, so 3 draws in 16 give variant 1; 0xEF7D is
// its exact inverse and gives 13, and 0x5555 gives 8. The freeze byte overrides the level
// comparison.
TEST_F(F1MovesTest, FaceOpponentDrawsAVariantFromItsMask) {
  const struct {
    const char* name;
    uint8_t freeze, level, level_ram;
    uint16_t mask;
  } cases[] = {
      {"frozen", 1, 9, 1, 0x5555}, {"ahead", 0, 9, 1, 0xEF7D}, {"level", 0, 5, 5, 0x1082},
      {"behind", 0, 1, 9, 0x1082}, {"ahead past the sign", 0, 0x81, 0x00, 0x1082},
  };
  for (const auto& c : cases) {
    for (uint16_t n = 0; n < 16; ++n) {
      SetUp();
      SetP8(0x1BE, 1);
      SetP8(0x39C, c.level);
      PutU8(kRam + 0x6DB, c.level_ram);
      PutU8(kRam + 0x496, c.freeze);
      // The upper bits are deliberately not zero, so the draw has to mask them off.
      random_ = uint16_t(0x0130 + n);
      CallGuest(addr::F1_FaceOpponentAnimation);
      EXPECT_EQ(P8(0x05), 2);
      EXPECT_EQ(P8(0x1A0), 1);
      EXPECT_EQ(P8(0x12), 1);
      EXPECT_EQ(U8(kRam + 0x593), 1);
      const auto started = Only(addr::Player_SetAnimation);
      EXPECT_EQ(started.d[1], 82u);
      EXPECT_EQ(started.d[0], uint32_t((c.mask >> n) & 1)) << c.name << " " << n;
      EXPECT_EQ(started.d[2] & 0xFFFF, c.mask) << c.name;
    }
  }
  SetUp();
  PutU8(kRam + 0x3A4, 1);
  const auto before = Snapshot();
  CallGuest(addr::F1_FaceOpponentAnimation);
  EXPECT_TRUE(Called().empty());
  // The registers are not excluded this time: with the byte at 0x3A4 set, the routine must return
  // before it touches them.
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// In the air a nonzero cue stops the animation from stepping, so the pose is held while the
// movement goes on. Landing overrides this: the cue is still 3 in the last row, yet the animation
// steps. A speed of 0 is not yet a fall, so the landing is not asked about even though the answer
// would be yes. Unlike the airborne state of move 2, this one does step on the landing frame.
TEST_F(F1MovesTest, FallAndLandHoldsACuedFrameInTheAir) {
  const struct {
    const char* name;
    uint16_t vy;
    uint8_t cue;
    int32_t landed;
    bool tested, lands, steps;
  } cases[] = {
      {"rising", 0x0100, 0, 1, false, false, true},
      {"rising on a cue frame", 0x0100, 3, 1, false, false, false},
      {"level flight is not tested", 0x0000, 0, 1, false, false, true},
      {"falling in the air", 0xFF00, 0, 0, true, false, true},
      {"falling on a cue frame", 0xFF00, 0x80, 0, true, false, false},
      {"landing", 0xFF00, 3, 1, true, true, true},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x04, 2);
    SetP8(0x181, 1);
    SetP16(0x3E, c.vy);
    SetP8(0x15, c.cue);
    landed_ = c.landed;
    CallGuest(addr::F1_FallAndLand);
    EXPECT_EQ(Called().front(), addr::CurObj_MoveUnlessFrozen) << c.name;
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.tested ? 1u : 0u) << c.name;
    EXPECT_EQ(P8(0x04), c.lands ? 4 : 2) << c.name;
    EXPECT_EQ(P8(0x181), c.lands ? 0 : 1) << c.name;
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), c.lands ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.steps ? 1u : 0u) << c.name;
  }
}

// Move 0 through the program: the special-move table, a sub-state dispatcher and the two states, until the
// state after the firing runs.
TEST_F(F1MovesTest, Move0RunsFromItsWindUpToTheStateAfterTheShot) {
  // A recording handler takes the third slot, so the loop can end as soon as the state after the
  // shot is reached.
  const uint32_t after = Handler(0);
  PutTable(0x83A2E674u, {addr::F1_SubStateDispatchA});
  PutTable(0x83A2E518u, {addr::F1_Move0WindUp, addr::F1_Move0FireOnCue, after});
  SetP8(0x03, 12);
  SetP8(0x88, 0);
  // Strength 2 shows up twice below, as wind-up variant 1 and as shot parameter 2.
  SetP8(0x97, 2);
  int frames = 0;
  // The limit of 10 ends the loop if the chain gets stuck, and the frame count check then fails.
  while (Count(after) == 0 && frames < 10) {
    if (frames == 3) SetP16(0x14, 0x8000);  // the cue frame
    CallGuest(addr::F1_RunSpecialMove);
    ++frames;
  }
  // The first call winds up, the next two wait, the fourth meets the cue and fires, and the fifth
  // runs the handler.
  EXPECT_EQ(frames, 5);
  ExpectAnimation(76, 1);
  EXPECT_EQ(U8(kObject + 0x20), 5);
  EXPECT_EQ(U8(kObject + 0x21), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 3u) << "the two waiting frames and the firing frame";
  EXPECT_EQ(P8(0x04), 4);
}

}  // namespace specials_f1_moves_test
