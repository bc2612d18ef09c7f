// Module M10's moves on a synthetic player and opponent: the attack starters with the throw and the air
// throw, the hop, jump and back-jump starts, the pose choice, the leaps to the screen edge and onto the
// opponent with their catches, the slams and the throw, the rebounds and the drifting fall, the super
// move's start phases and the glide.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m10_fixture.h"

namespace attacks_m10_moves_test {
namespace {

using attacks_m10_fixture::M10AttackTest;
namespace addr = guest::addr;

// These names stand for the services that recur in the expected call lists, where the order of the
// calls is part of what is checked.
constexpr uint32_t kMove = addr::CurObj_AccelerateAndMove, kStep = addr::CurObj_StepAnimation;
constexpr uint32_t kLand = addr::CurObj_CheckLanding, kLandSound = addr::SoundCmd_PlayCommonSound;
constexpr uint32_t kAnimate = addr::Player_SetAnimation, kPair = addr::SoundCmd_PlayObjectSound;

class M10MoveTest : public M10AttackTest {};

// The ground attacks by the gap, and the heavy one's throw.
TEST_F(M10MoveTest, TheGroundStartersChooseByTheGap) {
  // Each pair of rows brackets a threshold of the gap word at +0x182: 28 is still close for the
  // medium attack and 29 is far, 52 and 53 do the same for the heavy one. The heavy B rows then
  // take away the throw flag and the reach in turn, and each loss alone brings back the ordinary
  // attack.
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t gap;
    uint8_t throw_flag;
    int32_t reach;
    uint32_t animation;
    uint8_t sub_index, sub_state, facing;
    int sound;  // -1: the throw's pair instead
  } cases[] = {
      {"medium close", addr::M10_AttackStartMediumA, 28, 0, 0, 0x46, 2, 2, 1, 1},
      {"medium at the threshold", addr::M10_AttackStartMediumA, 29, 0, 0, 0x46, 3, 2, 1, 1},
      {"heavy close", addr::M10_AttackStartHeavyA, 52, 1, 1, 0x46, 4, 2, 1, 2},
      {"heavy far", addr::M10_AttackStartHeavyA, 53, 1, 1, 0x46, 5, 2, 1, 2},
      {"heavy B without the flag", addr::M10_AttackStartHeavyB, 10, 0, 1, 0x44, 4, 2, 1, 2},
      {"heavy B out of reach", addr::M10_AttackStartHeavyB, 60, 1, 0, 0x44, 5, 2, 1, 2},
      {"heavy B throw", addr::M10_AttackStartHeavyB, 60, 1, 1, 0x44, 7, 4, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kPlayer + 0x146, c.throw_flag);
    reach_ = c.reach;
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, 1);
    // The side byte and the facing both start at 1. The throw alone turns the player to 0, the
    // opposite of the side byte, so a facing that stays at 1 shows that no throw was begun.
    PutU8(kPlayer + 0x1AF, 1);
    Call(c.routine);
    ExpectAnimationWord(c.animation, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    // The reach is asked for only when heavy B has its flag set. Heavy A leaves it alone although
    // its rows offer both the flag and a reach of 1, and without the flag heavy B doesn't ask
    // either.
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).size(),
              c.routine == addr::M10_AttackStartHeavyB && c.throw_flag ? 1u : 0u);
    if (c.sound < 0) {
      EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
      // A pair holds the sound for side 1 in its high half and the one for side 0 in its low half,
      // here 0x0162 and 0x008C. The throw plays it in place of the strength sound, never along
      // with it.
      EXPECT_EQ(D(kPair, 1), 0x0162008Cu);
    } else {
      EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0), uint32_t(c.sound));
    }
  }
}

// Animation 0x4A by strength: the strength sound, or for the heavy one a second advance and the side sound.
TEST_F(M10MoveTest, TheStrengthStartPlaysTheSideSoundForTheHeavyOne) {
  // Strength bytes go up in twos, so half the byte is the animation index: 0, 2 and 4 give 0, 1
  // and 2. The heavy one adds 2 to the sub-state twice and ends at 4, where the others stop at 2.
  for (uint8_t strength : {0, 2, 4}) {
    ClearCalls();
    PutU8(kPlayer + 0x187, strength);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x04, 0);
    Call(addr::M10_AttackStartC);
    ExpectAnimationWord(0x4A, strength / 2u);
    EXPECT_EQ(U8(kPlayer + 0x180), strength / 2);
    if (strength == 4) {
      EXPECT_EQ(U8(kPlayer + 0x04), 4);
      EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
      const auto side = Only(addr::SoundCmd_PlaySideVariant);
      EXPECT_EQ(side.d[0] & 0xFF, 0u);
      EXPECT_EQ(side.d[1], 0x01A30195u);
      EXPECT_EQ(side.d[3] & 0xFFFF, 0xC0u);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0) & 0xFF, strength / 2u);
    }
  }
  // Start D shares the strength index but nothing else of C's special case: strength 4 advances
  // the sub-state once and plays no sound. The 9 at +0x180 is a marker that must survive, since
  // this start does not store its index there.
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x180, 9);
  PutU8(kPlayer + 0x04, 0);
  Call(addr::M10_AttackStartD);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kAnimate}));
  ExpectAnimationWord(0x5C, 2);
  EXPECT_EQ(U8(kPlayer + 0x180), 9);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
}

// The air throw check: every test in turn, then the attack state (-1).
TEST_F(M10MoveTest, TheAirThrowCheckEntersTheAttackState) {
  // Each of the first five rows breaks a single condition, so a row that caught anyway would point
  // to the test that was dropped. The first four must not reach the reach check at all, which
  // fixes it as the last test.
  const struct {
    const char* name;
    uint8_t kind, throw_flag, strength;
    int32_t high, reach;
    int32_t answer;
    size_t reach_checks;
  } cases[] = {
      {"kind 2", 2, 1, 2, 1, 1, 0, 0},   {"no flag", 0, 0, 2, 1, 1, 0, 0}, {"light", 0, 1, 0, 1, 1, 0, 0},
      {"too low", 0, 1, 2, 0, 1, 0, 0}, {"out of reach", 0, 1, 4, 1, 0, 0, 1}, {"caught", 0, 1, 4, 1, 1, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x03, 6);
    high_ = c.high;
    reach_ = c.reach;
    Call(addr::M10_AirThrowCheck);
    // The answer is given both in D0 and in the value FR() reads, and both must be -1 on a catch.
    // A catch also moves the state byte at +0x03 from 6 to 10, while a failed check leaves it at
    // 6.
    EXPECT_EQ(arc().DLs(0), c.answer);
    EXPECT_EQ(arc().FR(), c.answer);
    EXPECT_EQ(CallsTo(addr::Player_ReachCheckMode1).size(), c.reach_checks);
    if (c.reach_checks) EXPECT_EQ(D(addr::Player_ReachCheckMode1, 0), 1u);
    EXPECT_EQ(U8(kPlayer + 0x03), c.answer < 0 ? 10 : 6);
  }
}

// The jump attacks: after the air throw check, 0x4C or 0x4E at the strength, 3 higher while moving.
TEST_F(M10MoveTest, TheJumpAttacksFollowTheAirThrowCheck) {
  // The answer is read from this variable at each call, so the loop can change it between rows. It
  // has to stay alive for as long as the routine may be called.
  int32_t thrown = 0;
  Answer(addr::M10_AirThrowCheck, thrown, Reply::Register);
  // The second row gives 4 / 2 = 2 for the strength plus 3 for a speed other than zero, hence 5;
  // the speed is negative there to show that its sign doesn't matter. Kind 2 picks 0x4E in place
  // of 0x4C.
  const struct {
    int32_t thrown;
    uint8_t kind, strength;
    int16_t speed;
    uint32_t animation;
    uint8_t sub_index;
  } cases[] = {{0, 0, 2, 0, 0x4C, 1}, {0, 2, 4, -5, 0x4E, 5}, {-1, 0, 2, 0, 0, 0}};
  for (const auto& c : cases) {
    thrown = c.thrown;
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x3C, uint16_t(c.speed));
    PutU8(kPlayer + 0x180, 0x77);
    Call(addr::M10_AirAttackStart);
    // After a throw the start must stop at once and pass the -1 on. Going on would put a jump
    // attack's animation over the throw state that the check has just entered.
    if (c.thrown < 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::M10_AirThrowCheck}));
      EXPECT_EQ(arc().DLs(0), -1);
      continue;
    }
    ExpectAnimationWord(c.animation, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0) & 0xFF, c.strength / 2u);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
}

// The launching starts: the hop move, the rising jump attack and the back jump, each with its meter, motion,
// animation and the first step of its next stage.
TEST_F(M10MoveTest, TheLaunchingStartsSetTheirMotion) {
  // Each start runs the first step of its next stage within the same call. The stubs keep the
  // motion and the sub-state as the start left them, so those can be checked on their own.
  Stub(addr::M10_HopLaunch);
  Stub(addr::M10_WaitUnmarkedFrame);
  Stub(addr::M10_HopStart);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x04, 0);
  Call(addr::M10_LaunchAttackStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, kAnimate, addr::M10_HopLaunch}));
  EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 10u);
  ExpectAnimationWord(0x56, 2);
  EXPECT_EQ(U8(kPlayer + 0x96), 2);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  for (uint8_t facing : {0, 1}) {
    // Both jumps travel against the facing, so facing 1 gives a negative speed. Speeds are in
    // 1/256 of a pixel per step: 0x01C0 is 1.75 pixels backwards, and the back jump's 0x0300 is 3.
    // The animation index of the jump attack is 1 although the strength is still 4, so it isn't
    // half the strength here.
    const int16_t away = facing ? -1 : 1;
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x04, 0);
    Call(addr::M10_JumpAttackStartA);
    EXPECT_EQ(Called(),
              (std::vector<uint32_t>{addr::Player_AddSuperMeter, kAnimate, addr::M10_WaitUnmarkedFrame}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(away * 0x01C0), 0, 0x08C0, 0x00A0}));
    ExpectAnimationWord(0x42, 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    PutU8(kPlayer + 0x04, 0);
    Call(addr::M10_BackJumpEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimationFirst,
                                               addr::M10_HopStart}));
    EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 5u);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(away * 0x0300), 0, 0x0A00, 0x00A0}));
    EXPECT_EQ(D(addr::Player_SetAnimationFirst, 1) & 0xFFFF, 0x42u);
  }
}

// The hop's launch on the first unmarked frame, and the back jump's launch with its pair and next step.
TEST_F(M10MoveTest, TheHopAndBackJumpLaunchOnAnUnmarkedFrame) {
  // M10_HopStart goes on into this routine once it has launched, and the stub keeps that routine's
  // own step and advance out of the checks.
  Stub(addr::M10_StepAdvance04AndMove);
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x15, 0);
    PutU8(kPlayer + 0x04, 2);
    Call(addr::M10_HopLaunch);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
    // The hop goes along the facing, unlike the two jumps in the test above. The speeds are 5
    // pixels across and 8 up, with a vertical brake of one pixel per step and none across.
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0500), 0, 0x0800, 0x0100}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
  }
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x04, 2);
  Call(addr::M10_HopLaunch);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The mark set for the hop is still at +0x15, so this first call only steps the animation and
  // the sub-state stays at 2. The next part clears the mark and relies on that 2: one advance then
  // gives the 4 it expects.
  Call(addr::M10_HopStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M10_HopStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep, kPair, addr::M10_StepAdvance04AndMove}));
  EXPECT_EQ(D(kPair, 1), 0x0162008Cu);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// The pose choice: the pattern by the global freeze and the rank, the random bit, the facing towards the
// opponent.
TEST_F(M10MoveTest, ThePoseChoiceDrawsByItsPattern) {
  // The random byte comes from this variable through the capture, so each row picks its own draw.
  // The 0xFF above it in D0 is noise; the routine may use only the low byte as a bit number.
  uint8_t draw = 0;
  Stub(addr::Arcade_RandomByte, [&draw](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0xFF00u | draw); });
  // The draw names a bit of the pattern and that bit is the pose. 0x1084 has bits 2, 7 and 12 set,
  // so draw 2 gives 1 and draw 3 gives 0; 0xDEFB lacks bit 2, so draw 2 gives 0 there. The
  // positions also fix the tie: equal x faces 0, and one pixel further right faces 1.
  const struct {
    const char* name;
    uint8_t freeze, rank, ram_rank, draw;
    uint16_t x, opponent_x;
    uint32_t sub_index;
    uint8_t facing;
  } cases[] = {
      {"0x1084 bit 2", 0, 3, 3, 2, 0x100, 0x101, 1, 1},  {"0x1084 bit 3", 0, 3, 3, 3, 0x100, 0x100, 0, 0},
      {"0xDEFB bit 0", 0, 4, 3, 0, 0x100, 0x0FF, 1, 0},  {"0xDEFB bit 2", 0, 4, 3, 2, 0x100, 0x200, 0, 1},
      {"0x5555 bit 4", 1, 4, 3, 4, 0x100, 0x200, 1, 1},  {"0x5555 high bit", 1, 4, 3, 17, 0x100, 0x200, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kRam + 0x496, c.freeze);
    PutU8(kPlayer + 0x39C, c.rank);
    PutU8(kRam + 0x6DB, c.ram_rank);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kOpponent + 0x08, c.opponent_x);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kRam + 0x593, 0);
    // The pattern fills only the lower half of D3, and what the upper half held before still
    // counts. A draw of 17 reads bit 17, which is set by this 0x00020000; taking the draw modulo
    // 16 would read bit 1 of 0x5555 and give 0, not the expected 1.
    arc().SetDL(3, 0x00020000u);
    draw = c.draw;
    Call(addr::M10_PoseChoice40);
    ExpectAnimationWord(0x40, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(U8(kRam + 0x593), 1);
  }
}

// The leap to the nearer screen edge, its path by the arcade division (truncated towards zero).
TEST_F(M10MoveTest, TheEdgeLeapAimsAtTheNearerScreenEdge) {
  // The start runs the leap in the same call, so the leap is a stub while the start's animation
  // and step are checked. The real routine is put back below before its path is tested.
  Stub(addr::M10_LeapToScreenEdge);
  for (uint8_t kind : {10, 8}) {
    PutU8(kPlayer + 0x186, kind);
    PutU8(kPlayer + 0x05, 0);
    Call(addr::M10_EdgeLeapStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kAnimate, addr::M10_LeapToScreenEdge}));
    ExpectAnimationWord(0x58, kind == 10 ? 7 : 0);
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
  }
  Install(addr::M10_LeapToScreenEdge, guest::M10_LeapToScreenEdge);
  PutU16(kRam + 0xF88, 0x100);
  PutU16(kRam + 0xF8C, 0x10);
  // The player is 0xBF or 0xC0 from the screen's left side at 0x100, one pixel either side of the
  // switch. To the left, -191 x 256 / 20 is -2444.8 and becomes -2444; to the right, 192 x 256 /
  // 20 is 2457.6 and becomes 2457. A height of 0xA0 needs no correction, and 0xA1 asks for one
  // pixel down, -12, added to the fixed 0x80.
  const struct {
    uint16_t x, height;
    int16_t vx, vy;
    uint8_t facing;
  } cases[] = {
      {0x100 + 0xBF, 0xA0, int16_t(-0xBF * 256 / 20), int16_t(0x80), 0},      // the left edge
      {0x100 + 0xC0, 0xA1, int16_t(0xC0 * 256 / 20), int16_t(-12 + 0x80), 1},  // the right edge; -256/20 = -12
  };
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kPlayer + 0x0C, c.height);
    PutU8(kPlayer + 0x15, 0);
    PutU8(kPlayer + 0x05, 2);
    Call(addr::M10_LeapToScreenEdge);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, 0, c.vy, 0x30}));
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
  }
  // A marked first frame only steps.
  PutMotion(1, 2, 3, 4);
  // The leap waits for an unmarked frame before it takes off. The motion 1, 2, 3, 4 and the
  // cleared airborne byte must therefore come through the call unchanged.
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x181, 0);
  Call(addr::M10_LeapToScreenEdge);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
}

// The edge leap's flight: the landing, the hold at a stage edge high enough, the super move under rule bit
// 46 for kind 8.
TEST_F(M10MoveTest, TheEdgeLeapFlightTurnsIntoTheSuperAtAnEdge) {
  // The rows follow the order of the tests. A landing ends the leap even at a stage edge, a height
  // of 0x3F is too low to hold where 0x40 is enough, and without an edge the flight goes on. The
  // rule bit is asked for kind 10 as well, although that kind never starts the super here.
  const struct {
    const char* name;
    int16_t vy;
    int32_t landed;
    uint16_t height;
    uint8_t wall, kind;
    bool rule;
    std::vector<uint32_t> calls;
    uint8_t step;
  } cases[] = {
      {"landed", -1, 1, 0x50, 1, 8, true, {kMove, kLand, addr::CurObj_ResetByFrameFlag}, 2},
      {"too low", -1, 0, 0x3F, 1, 8, true, {kMove, kLand, kStep}, 2},
      {"free", 1, 0, 0x80, 0, 8, true, {kMove, kStep}, 2},
      {"edge, kind 10", 1, 0, 0x40, 2, 10, true, {kMove, kAnimate, addr::RuleFlags_TestBit}, 4},
      {"edge, rule off", 1, 0, 0x40, 2, 8, false, {kMove, kAnimate, addr::RuleFlags_TestBit}, 4},
      {"edge, super", 1, 0, 0x40, 2, 8, true,
       {kMove, kAnimate, addr::RuleFlags_TestBit, addr::Player_StartSuperMove}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    landed_ = c.landed;
    PutU16(kPlayer + 0x0C, c.height);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x186, c.kind);
    rule_bit_ = c.rule;
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x1FA, 0);
    Call(addr::M10_EdgeLeapFlight);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    EXPECT_EQ(U8(kPlayer + 0x1FA), c.step == 8 ? 1 : 0);
    // The hold is set up in the same way whether or not the super follows: the pose, a count of 4
    // at +0x1A and the question about the rule. The super then takes the step on to 8 and sets
    // +0x1FA. The number of the rule bit is passed in r3 and not in a D register.
    if (c.step >= 4) {
      ExpectAnimationWord(0x50, c.kind == 10 ? 1 : 0);
      EXPECT_EQ(U8(kPlayer + 0x1A), 4);
      EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), 46u);
    }
  }
}

// The leap onto the opponent: the path in 40 steps, the facing by the travel, its sound and animation; the
// marked leaps set the throw flag first (the aimed one also the medium strength).
TEST_F(M10MoveTest, TheLeapOntoTheOpponentTakesFortySteps) {
  // Distances become speeds as distance x 256 / 40: -100 gives -640, and -1 gives -6.4, cut to -6.
  // The vertical speed adds 0x08C0, which is 20 times the brake of 0x70, so on level ground the
  // rise is used up halfway through the 40 steps. No distance across counts as facing 1.
  const struct {
    int16_t dx, dy;
    int16_t vx, vy;
    uint8_t facing;
  } cases[] = {{-100, 0, -640, 0x08C0, 0}, {0, 0, 0, 0x08C0, 1}, {-1, -1, -6, int16_t(-6 + 0x08C0), 0}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x08, 0x200);
    PutU16(kPlayer + 0x0C, 0x40);
    PutU16(kOpponent + 0x08, uint16_t(0x200 + c.dx));
    PutU16(kOpponent + 0x0C, uint16_t(0x40 + c.dy));
    PutU8(kPlayer + 0x05, 0);
    Call(addr::M10_LeapToOpponent);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kPair, kAnimate}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, 0, c.vy, 0x70}));
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(D(kPair, 1), 0x0161008Bu);
    ExpectAnimationWord(0x58, 1);
    EXPECT_EQ(arc().A(4), kOpponent);
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
  }
  // The leap itself has been checked by now, so it can be replaced for its two entries. Doing this
  // earlier would leave the loop above testing the stub.
  Stub(addr::M10_LeapToOpponent);
  // Both entries start from flag 0 and strength 4. The aimed one must bring the strength down to
  // 2, while the other has to keep the 4.
  for (uint32_t routine : {addr::M10_AimedLeapEntry, addr::M10_LeapToOpponentMarked}) {
    PutU8(kPlayer + 0x146, 0);
    PutU8(kPlayer + 0x187, 4);
    Call(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::M10_LeapToOpponent}));
    EXPECT_EQ(U8(kPlayer + 0x146), 1);
    EXPECT_EQ(U8(kPlayer + 0x187), routine == addr::M10_AimedLeapEntry ? 2 : 4);
  }
}

// The air catch: the landing first, marked frames stepped, the reach check; caught, the player faces away
// from the side byte, low catches snapping to the ground with a hop.
TEST_F(M10MoveTest, TheAirCatchCatchesInReach) {
  // This word is the ground height that a low catch snaps the player to; 0x28 differs from every
  // height in the table, so the snap can't be mistaken for an unchanged position.
  PutU16(kRam + 0x48E, 0x28);
  // The first row offers a reach and still lands, which puts the landing before the catch. A
  // marked frame isn't tested for reach. Heights of 0x40 and 0x3F bracket the split between the
  // two catches: the high one jumps ahead to step 8, the low one goes to step 4 for its hop.
  const struct {
    const char* name;
    int32_t landed, reach;
    uint8_t cue;
    uint16_t height;
    std::vector<uint32_t> calls;
    uint8_t step;
  } cases[] = {
      {"landed", 1, 1, 0, 0x50, {kMove, kLand, addr::CurObj_ResetStateB}, 2},
      {"marked", 0, 1, 1, 0x50, {kMove, kLand, kStep}, 2},
      {"out of reach", 0, 0, 0, 0x50, {kMove, kLand, addr::Player_ReachCheckMode1, kStep}, 2},
      {"caught high", 0, 1, 0, 0x40, {kMove, kLand, addr::Player_ReachCheckMode1, kAnimate, kPair}, 8},
      {"caught low", 0, 1, 0, 0x3F, {kMove, kLand, addr::Player_ReachCheckMode1, kAnimate, kPair}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    landed_ = c.landed;
    reach_ = c.reach;
    PutU8(kPlayer + 0x15, c.cue);
    PutU16(kPlayer + 0x0C, c.height);
    PutU8(kPlayer + 0x1AF, 1);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x2BF, 0);
    PutU8(kPlayer + 0x05, 2);
    PutMotion(1, 2, 3, 4);
    Call(addr::M10_AirCatch);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    // Steps of 4 and more stand for the two catches. The reach check gets 2 in D0 here, where the
    // air throw check passes 1, and the facing ends at 0 because the side byte was set to 1.
    if (c.step >= 4) {
      EXPECT_EQ(D(addr::Player_ReachCheckMode1, 0), 2u);
      EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
      EXPECT_EQ(U8(kPlayer + 0x12), 0);
      EXPECT_EQ(U8(kPlayer + 0x1BE), 0);
      ExpectAnimationWord(0x58, 6);
      EXPECT_EQ(D(kPair, 1), 0x0162008Cu);
    }
    // The low catch gets a new motion, mostly upwards at 6 pixels per step, and a count of 8 at
    // +0x1A. The high catch must keep the motion it came with, which the marker values 1, 2, 3, 4
    // show.
    if (c.step == 4) {
      EXPECT_EQ(U16(kPlayer + 0x0C), 0x28);
      EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0010, 0, 0x0600, 0x0080}));
      EXPECT_EQ(U8(kPlayer + 0x1A), 8);
    }
    if (c.step == 8) EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
  }
}

// The catch by distance: within 0x40 across and 0x80 up or down.
TEST_F(M10MoveTest, TheCatchCheckCatchesCloseBy) {
  // A miss falls through to the flight routine, so a single stubbed call there is what an uncaught
  // row looks like.
  Stub(addr::M10_FlyToRebound);
  // Both limits are exclusive and work on the distance without its sign: 0x3F and -0x3F catch
  // while 0x40 across misses, and -0x7F catches while -0x80 misses. The two misses keep the other
  // distance at 0, so each limit is tested by itself.
  const struct {
    int16_t dx, dy;
    bool caught;
  } cases[] = {{0x3F, 0x7F, true}, {-0x3F, -0x7F, true}, {0x40, 0, false}, {0, -0x80, false}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x08, 0x200);
    PutU16(kPlayer + 0x0C, 0x100);
    PutU16(kOpponent + 0x08, uint16_t(0x200 + c.dx));
    PutU16(kOpponent + 0x0C, uint16_t(0x100 + c.dy));
    PutU8(kPlayer + 0x90, 3);
    PutU16(kPlayer + 0x3C, uint16_t(-5));
    PutU8(kPlayer + 0x05, 2);
    Call(addr::M10_CatchCheck);
    if (!c.caught) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::M10_FlyToRebound}));
      EXPECT_EQ(U8(kPlayer + 0x05), 2);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, kAnimate}));
    EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 8u);
    ExpectAnimationWord(0x58, 5);
    EXPECT_EQ(U8(kPlayer + 0x12), 1);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
  }
}

// The slams hit on landing: on the ground, no queued hit, hit code 4 with its spark ahead and below, a hit
// stop of 6.
TEST_F(M10MoveTest, TheSlamsHitOnLanding) {
  PutU16(kRam + 0x48E, 0x28);
  // The two slams differ in their order. A asks for the landing before it moves and does so even
  // with an upward speed of 5; B doesn't ask while rising, and when falling it moves first. On a
  // hit neither steps the animation, and A doesn't move any more either.
  const struct {
    const char* name;
    uint32_t routine;
    int16_t vy;
    int32_t landed;
    uint8_t cue, facing;
    std::vector<uint32_t> calls;
  } cases[] = {
      {"A in the air", addr::M10_LandingSlamA, -1, 0, 0, 1, {kLand, kMove}},
      {"A landed", addr::M10_LandingSlamA, 5, 1, 0, 1, {kLand, addr::Player_ApplyHitDEntry}},
      {"B rising", addr::M10_LandingSlamB, 5, 1, 0, 0, {kStep, kMove}},
      {"B marked, landed", addr::M10_LandingSlamB, -1, 1, 2, 0, {kMove, kLand, addr::Player_ApplyHitDEntry}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    landed_ = c.landed;
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x05, 2);
    // The player starts 8 above the ground height of 0x28 and has a 3 at +0x150, so the snap and
    // the cleared queue both show as changes. A hit stop of 0 beforehand does the same for the 6.
    PutU16(kPlayer + 0x0C, 0x30);
    PutU8(kPlayer + 0x150, 3);
    PutU8(kPlayer + 0x47, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    // The expected list says whether the row hits, since the hit is the last call of a slam that
    // lands. Rows without it must leave the step and the hit stop as they were.
    const bool hit = c.calls.back() == addr::Player_ApplyHitDEntry;
    EXPECT_EQ(U8(kPlayer + 0x05), hit ? 4 : 2);
    EXPECT_EQ(U8(kPlayer + 0x47), hit ? 6 : 0);
    if (!hit) continue;
    const auto h = Only(addr::Player_ApplyHitDEntry);
    EXPECT_EQ(h.d[2], 4u);
    EXPECT_EQ(h.d[3] & 0xFF, 2u);
    EXPECT_EQ(int16_t(h.d[4]), c.facing ? 0x20 : -0x20);
    EXPECT_EQ(int16_t(h.d[5]), -8);
    EXPECT_EQ(h.d[6], 0x01180050u);
    EXPECT_EQ(U16(kPlayer + 0x0C), 0x28);
    EXPECT_EQ(U8(kPlayer + 0x150), 0xFF);
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
  }
}

// The throw: at once on an event frame, otherwise once landed with the landing pose and sound first.
TEST_F(M10MoveTest, TheThrowThrowsTowardsTheFacing) {
  // The event row goes straight to the throw without a move or a landing check. With neither an
  // event nor a landing the step is an ordinary piece of flight, and the sub-state stays at 2.
  const struct {
    uint8_t cue;
    int32_t landed;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {{1, 0, {addr::Opponent_EnterState20}, 4},
               {0, 0, {kMove, kLand, kStep}, 2},
               {0, 1, {kMove, kLand, kAnimate, kLandSound, addr::Opponent_EnterState20}, 4}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x15, c.cue);
    landed_ = c.landed;
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    Call(addr::M10_ThrowStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.landed) {
      ExpectAnimationWord(0x54, 1);
      EXPECT_EQ(U8(kPlayer + 0x181), 0);
    }
    // Both ways into the throw must pass the same values: 12 in D0, the facing in the low byte of
    // D1 and 11 in the low word of D2. The upper bits of D1 and D2 are masked off because they may
    // hold leftovers.
    if (c.sub_state == 4) {
      const auto thrown = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(thrown.d[0], 12u);
      EXPECT_EQ(thrown.d[1] & 0xFF, 1u);
      EXPECT_EQ(thrown.d[2] & 0xFFFF, 11u);
    }
  }
}

// The rebounds on an event frame, the rebound off the ground and the drifting fall.
TEST_F(M10MoveTest, TheReboundsHopBackOnTheirEvent) {
  // The two routines differ in the horizontal brake alone. It carries the sign of the speed, so
  // subtracting it slows the player in both directions: 0x0200 is used up after 64 steps with
  // 0x0008 and after 32 with 0x0010. A brake with a fixed sign would speed up one of the facings.
  const struct {
    uint32_t routine;
    int16_t drag;
  } rebounds[] = {{addr::M10_ReboundOnEvent, 0x0008}, {addr::M10_MarkedHopBack, 0x0010}};
  for (const auto& r : rebounds) {
    for (uint8_t facing : {0, 1}) {
      PutU8(kPlayer + 0x12, facing);
      PutU8(kPlayer + 0x15, 3);
      PutU8(kPlayer + 0x05, 2);
      Call(r.routine);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
      const int16_t sign = facing ? 1 : -1;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0200), int16_t(sign * r.drag), 0x0800, 0x0080}));
      EXPECT_EQ(U8(kPlayer + 0x05), 4);
      // Taking the event means clearing the mark. If it stayed set, the repeated call would launch
      // again and move the step on from 4.
      EXPECT_EQ(U8(kPlayer + 0x15), 0);
      Call(r.routine);  // the event is taken: nothing more
      EXPECT_EQ(U8(kPlayer + 0x05), 4);
    }
  }
  PutU8(kPlayer + 0x05, 2);
  Call(addr::M10_Rebound);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F12_BounceBack}));
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x05, 2);
  // The drift starts with no vertical speed at all, so the brake of 0x48 alone brings the player
  // down, while the 3 pixels per step across follow facing 0 to the left.
  Call(addr::M10_DriftFallStart);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0300, 0, 0, 0x0048}));
  ExpectAnimationWord(0x5A, 4);
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
}

// The super move's start phases: 0 starts it, the flash is waited for, then the phase is over; A holds the
// player still until an event, B counts down into the rise (marking both players when the flash ends).
TEST_F(M10MoveTest, TheSuperPhasesWaitForTheFlash) {
  // Phase B runs into the rise when its count is over. The stub shows that handover as a single
  // call.
  Stub(addr::M10_RiseToApex);
  for (uint32_t routine : {addr::M10_SuperPhaseA, addr::M10_SuperPhaseB}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    PutU8(kPlayer + 0xA6, 0);
    Call(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove}));
    EXPECT_EQ(U8(kPlayer + 0xA6), 2);
    EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
    // +0x2AD stands for the running flash. While it is set, a call may touch nothing but the
    // register block, which the comparison with the snapshot checks over the memory it covers.
    PutU8(kPlayer + 0x2AD, 1);
    const auto before = Snapshot();
    Call(routine);
    EXPECT_TRUE(Called().empty());
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    // With the flash over, the phase byte goes from 2 to 0xFF and +0x1FA is released. The bytes at
    // +0x2B5 are cleared on both players first, so the marks that B sets, and A must not, can be
    // seen.
    PutU8(kPlayer + 0x2AD, 0);
    PutU8(kPlayer + 0x2B5, 0);
    PutU8(kOpponent + 0x2B5, 0);
    Call(routine);
    EXPECT_EQ(U8(kPlayer + 0xA6), 0xFF);
    EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
    const bool b = routine == addr::M10_SuperPhaseB;
    EXPECT_EQ(U8(kPlayer + 0x2B5), b ? 1 : 0);
    EXPECT_EQ(U8(kOpponent + 0x2B5), b ? 1 : 0);
  }
  // From here the phase byte is 0xFF and the routines do their ordinary work. Without an event A
  // clears both speeds and the horizontal brake, sets the vertical brake to 0x0080 and keeps
  // stepping.
  PutMotion(1, 2, 3, 4);
  PutU8(kPlayer + 0xA6, 0xFF);
  PutU8(kPlayer + 0x15, 0);
  PutU8(kPlayer + 0x05, 2);
  Call(addr::M10_SuperPhaseA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0x0080}));
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M10_SuperPhaseA);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
  EXPECT_EQ(U8(kPlayer + 0x15), 0);
  // This part builds on what A left: step 4 and a phase byte of 0xFF. The first call counts 2 down
  // to 1 and does nothing else; the second reaches 0, moves the step to 6 and enters the rise.
  PutU8(kPlayer + 0x1A, 2);
  Call(addr::M10_SuperPhaseB);
  EXPECT_TRUE(Called().empty());
  Call(addr::M10_SuperPhaseB);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::M10_RiseToApex}));
  EXPECT_EQ(U8(kPlayer + 0x05), 6);
}

// The glide: its fall stopped at or below the strength's height, moved along the facing, and its endings.
TEST_F(M10MoveTest, TheGlideEndsInOneOfItsLandings) {
  Stub(addr::M10_DriftFallStart);
  // The two long words hold the heights 0x30, 0x50 and 0x70 as 16-bit entries. The strength byte
  // is already the byte offset into them, so strength 2 reads 0x50, the height the first two rows
  // are set around.
  PutWords(0x83A2C1A0u, {0x00300050u, 0x00700000u});
  // A speed of 0x0500 still glides and 0x04FF ends it. The hop back comes before the stop word,
  // since the row that sets both hops. An edge counts only on the side the player faces: with
  // facing 1 the value 1 at +0x48 is behind and ignored, while 2 is ahead and stops the glide.
  const struct {
    const char* name;
    uint8_t strength, facing, hop_back, wall, block;
    uint16_t stop, height;
    int16_t speed;
    uint32_t end;  // 0: goes on
    bool stopped_fall;
  } cases[] = {
      {"above the height", 2, 1, 0, 0, 0, 0, 0x51, 0x0600, 0, false},
      {"at the height", 2, 1, 0, 0, 0, 0, 0x50, 0x0500, 0, true},
      {"hop back first", 0, 1, 1, 0, 0, 1, 0x80, 0x0600, addr::F12_HopBack, false},
      {"the stop word", 0, 1, 0, 0, 0, 1, 0x80, 0x0600, addr::F12_StopAndDrop, false},
      {"held behind", 0, 1, 0, 1, 0, 0, 0x80, 0x0600, 0, false},
      {"held ahead", 0, 1, 0, 2, 0, 0, 0x80, 0x0600, addr::F12_StopAndDrop, false},
      {"blocked ahead, facing 0", 0, 0, 0, 0, 1, 0, 0x80, 0x0600, addr::F12_StopAndDrop, false},
      {"slowed", 4, 1, 0, 0, 0, 0, 0x80, 0x04FF, addr::M10_DriftFallStart, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> moved;
    // The stub is set again for every row because it holds a reference to this row's vector, which
    // is gone once the row ends. It records the speed at the moment of the move and doesn't brake,
    // so the speeds checked afterwards are what the glide itself left.
    Stub(kMove, [&moved](vela::PPCContext&, uint8_t* b) { moved.push_back(int16_t(vela::Load16(b, kPlayer + 0x3C))); });
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xA0, c.hop_back);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x5B, c.block);
    PutU16(kRam + 0x6D0, c.stop);
    PutU16(kPlayer + 0x0C, c.height);
    PutMotion(c.speed, 0x10, 0x20, 0x30);
    arc().SetDL(0, 0);
    Call(addr::M10_Glide);
    std::vector<uint32_t> calls{kMove};
    if (c.end != 0) calls.push_back(c.end);
    EXPECT_EQ(Called(), calls);
    // The glide keeps its speed without a direction. For facing 0 it is negated just for the move,
    // so the move sees -0x0600 and +0x3C holds 0x0600 again afterwards; left negative, it would
    // fall below the 0x0500 limit on the next step.
    EXPECT_EQ(moved, (std::vector<int16_t>{int16_t(c.facing ? c.speed : -c.speed)}));
    EXPECT_EQ(S16(kPlayer + 0x3C), c.speed);
    EXPECT_EQ(S16(kPlayer + 0x3E), c.stopped_fall ? 0 : 0x20);
    EXPECT_EQ(S16(kPlayer + 0x42), c.stopped_fall ? 0 : 0x30);
  }
}

}  // namespace
}  // namespace attacks_m10_moves_test
