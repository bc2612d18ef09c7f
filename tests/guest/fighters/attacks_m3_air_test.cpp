// Module 4's air attacks and specials (range M3): the air-attack entry with its air throw tries and jump
// attack picks, the two air throw programs, and the launching special, the rising special and the rising
// super.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m3_support.h"

namespace m3_attack_tests {
namespace {

// Drives the airborne attack routines one call at a time on a synthetic player record, then checks
// the neighbours called, their register arguments and the bytes left behind. A test fills the
// record, sets what the stubbed neighbours answer, makes the call and reads the calls recorded for
// it. Progress lives in the record: +0x04 is the sub-state, the word at +0x14 carries the
// last-frame bit and the cue byte, and +0x3C to +0x42 hold the motion. Several tests chain
// routines on the same record, so the order of their calls matters.
class M3AirTest : public M3AttackTest {
 protected:
  void SetUp() override {
    M3AttackTest::SetUp();
    // The kind byte is 0 or 2 and works as a doubled index into these two-entry tables: kind 0
    // reaches the try for reach record 2, kind 2 the try for record 3.
    PutTable(0x83A2B2ACu, {addr::M3_AirThrowTryRec2, addr::M3_AirThrowTryRec3});
    PutTable(0x83A2B328u, {addr::M3_JumpPunchStart, addr::M3_JumpKickStart});
    // Strength is 0, 2 or 4, again a doubled index, so each table has three picks. The digits in a
    // pick's name are its two results, first with a horizontal speed and then without: for kind 0
    // and strength 0, vx 0x100 gives sub-index 0 and vx 0 gives 3. The kind 2 table ends with the
    // same pick as the kind 0 table.
    PutTable(0x83A2B294u, {addr::M3_PickJumpSubIndex03, addr::M3_PickJumpSubIndex14, addr::M3_PickJumpSubIndex25});
    PutTable(0x83A2B2A0u, {addr::M3_PickJumpSubIndex31, addr::M3_PickJumpSubIndex54, addr::M3_PickJumpSubIndex25});
  }
  // Puts the player in the jump state with an attack requested. The sub-index is seeded with 0x33,
  // which no case expects, so a pick that stores nothing is noticed. D0 starts with its high word
  // set and its low word clear: a routine that cleared only the low word would leave 0xFFFF0000
  // and miss the expected full-long zero.
  void Airborne(uint8_t kind, uint8_t strength, uint16_t vx, uint8_t throw_flag) {
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x188, 4);
    PutU8(kPlayer + 0x186, kind);
    PutU8(kPlayer + 0x187, strength);
    PutU8(kPlayer + 0x146, throw_flag);
    PutU8(kPlayer + 0x180, 0x33);
    PutU8(kPlayer + 0x255, 0);
    PutU16(kPlayer + 0x3C, vx);
    arc().SetDL(0, 0xFFFF0000u);
  }
};

TEST_F(M3AirTest, WithoutTheThrowFlagTheEntryStartsTheJumpAttackOfTheKindAndStrength) {
  // The sound follows half the strength for kind 0, giving 0, 1 and 2, while kind 2 gives 1, 2 and
  // 2. vx 0xFF00 counts as moving just like 0x100, since the pick depends on zero or nonzero and
  // not on the sign.
  const struct {
    uint8_t kind, strength;
    uint16_t vx;
    uint8_t sub_index, sound;
    uint32_t animation;
  } cases[] = {
      {0, 0, 0x100, 0, 0, 0x48}, {0, 0, 0, 3, 0, 0x48},      {0, 2, 0xFF00, 1, 1, 0x48}, {0, 2, 0, 4, 1, 0x48},
      {0, 4, 0x100, 2, 2, 0x48}, {0, 4, 0, 5, 2, 0x48},      {2, 0, 0x100, 3, 1, 0x4A},  {2, 0, 0, 1, 1, 0x4A},
      {2, 2, 0x100, 5, 2, 0x4A}, {2, 2, 0, 4, 2, 0x4A},      {2, 4, 0, 5, 2, 0x4A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength) << " vx " << c.vx);
    Airborne(c.kind, c.strength, c.vx, 0);
    // Both throw conditions are answered with yes, so only the clear throw flag keeps the entry
    // from trying a throw. The exact call list below then proves that neither the height test nor
    // the reach check was asked.
    answers_[addr::CurObj_AirThrowHeightTest] = 1;
    answers_[addr::Player_ReachCheckMode1] = 1;
    const auto before = Snapshot();
    Call(addr::M3_AirAttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.sound);
    EXPECT_EQ(Animation(), std::make_pair(c.animation, uint32_t(c.sub_index)));
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(arc().FA(), 0);
    // Apart from the emulated register block, the sub-index is the one byte the entry itself may
    // change. The state bytes have to survive, because the jump goes on underneath the attack.
    ExpectOnlyWrote(before, {{kPlayer + 0x180, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The air throw: tried only with the throw flag, high enough, and not for a light attack; a caught throw
// puts the player into the attack state with the try's sub-index and answers -1 without an animation.
TEST_F(M3AirTest, TheAirThrowIsCaughtOrTheJumpAttackStarts) {
  const struct {
    uint8_t kind, strength, throw_flag;
    int32_t height_ok, reach;
    bool caught;
    int record;  // -1: no reach check
    uint8_t sub_index;
  } cases[] = {
      {0, 2, 1, 1, 1, true, 2, 0},   {2, 4, 1, 1, 1, true, 3, 1},   {0, 2, 1, 1, 0, false, 2, 4},
      {2, 0, 1, 1, 1, false, -1, 1}, {0, 4, 1, 0, 1, false, -1, 5}, {2, 2, 0, 1, 1, false, -1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    Airborne(c.kind, c.strength, 0, c.throw_flag);
    answers_[addr::CurObj_AirThrowHeightTest] = c.height_ok;
    answers_[addr::Player_ReachCheckMode1] = c.reach;
    Call(addr::M3_AirAttackEntry);
    const auto height = CallsTo(addr::CurObj_AirThrowHeightTest);
    // The height test is asked as soon as the throw flag is set, even for a light attack. The case
    // of kind 2 with strength 0 shows the order: one height test, then no reach check, then the
    // still pick 1. A height answer of 0 likewise stops the try before the reach check.
    EXPECT_EQ(height.size(), c.throw_flag ? 1u : 0u);
    const auto reach = CallsTo(addr::Player_ReachCheckMode1);
    ASSERT_EQ(reach.size(), c.record < 0 ? 0u : 1u);
    if (c.record >= 0) EXPECT_EQ(reach[0].d[0], uint32_t(c.record));
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x03), c.caught ? 0x0A : 4);
    EXPECT_EQ(U8(kPlayer + 0x255), c.caught ? 1 : 0);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation).size(), c.caught ? 0u : 1u);
    // D0 and the flag result tell the caller whether a throw took over: -1 for a catch, 0 when an
    // ordinary jump attack was started. A failed reach falls through to the normal pick, as with
    // kind 0, strength 2 and vx 0, which ends on sub-index 4.
    EXPECT_EQ(arc().DL(0), c.caught ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(arc().FR(), c.caught ? -1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);  // the state bytes of the jump stay
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
    EXPECT_EQ(U8(kPlayer + 0x148), 0);
  }
}

// A positive vy means the player is rising. In the first case the landing test would answer yes
// but is not asked, so an attack begun near the ground cannot end on the way up. While falling,
// the landing is tested before the move, and a landing replaces that move with the entry into the
// landing state.
TEST_F(M3AirTest, TheJumpAttackFallsUntilItLandsAndFinishesOnTheLandingState) {
  const struct {
    uint16_t vy;
    int32_t landed;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0x0100, 1, {addr::CurObj_AccelerateAndMove}},
      {0xFF00, 0, {addr::CurObj_CheckLanding, addr::CurObj_AccelerateAndMove}},
      {0xFF00, 1, {addr::CurObj_CheckLanding, addr::Player_EnterState4Sub4}},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x213, 1);
    PutMotion(0x100, 0, c.vy, 0x40);
    landed_ = c.landed;
    Call(addr::M3_JumpAttackFall);
    EXPECT_EQ(Called(), c.calls);
    // The byte at +0x213 is set again before each case, so it shows that only the landing clears
    // it and that a rise or an unfinished fall leaves it alone.
    EXPECT_EQ(U8(kPlayer + 0x213), c.landed && c.vy == 0xFF00 ? 0 : 1);
  }
}

// Throw A: the catch stops a rise but not a fall, and the hold lands into animation 0x56 with its sound.
TEST_F(M3AirTest, AirThrowAHoldsTheOpponentWhileFallingAndLands) {
  const struct {
    uint16_t vy, vy_after;
  } catches[] = {{0x0300, 0xFFC0}, {0xFE00, 0xFDC0}};  // after the step's move
  // The catch zeroes vx and any upward vy, keeps the decelerations, and then moves once. With vy
  // 0x0300 the rise becomes 0 and the step subtracts 0x40, giving 0xFFC0; 0xFE00 is kept and
  // becomes 0xFDC0. In both cases vx ends as 0 - 0x10 = 0xFFF0.
  for (const auto& c : catches) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x47, 0);
    PutU8(kOpponent + 0x47, 0);
    PutU8(kPlayer + 0x180, 1);
    PutMotion(0x200, 0x10, c.vy, 0x40);
    Call(addr::M3_AirThrowCatchA);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_AccelerateAndMove}));
    EXPECT_EQ(Animation(), std::make_pair(0x52u, 1u));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x47), 0x0C);
    EXPECT_EQ(U8(kOpponent + 0x47), 0);
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFFF0, 0x10, c.vy_after, 0x40}));
  }
  // The fall continues from the motion the last catch left, which is already downward. Unlike the
  // jump attack, this routine steps the animation and moves before it asks for the landing, so the
  // landing is judged at the new position.
  landed_ = 0;
  Call(addr::M3_AirThrowFallA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding}));
  landed_ = 1;
  PutU8(kPlayer + 0x181, 1);
  Call(addr::M3_AirThrowFallA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
                                             addr::Player_SetAnimationFirst, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Calls()[4].d[1] & 0xFFFF, 0x56u);
  EXPECT_EQ(Calls()[5].d[1], 0x01490073u);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
}

// Throw B: the catch faces the throw side with the jump's motion; the carry releases the opponent at the
// hold's last frame in the air; a landing sets sub-state 6 whenever it comes.
TEST_F(M3AirTest, AirThrowBCarriesReleasesAndLands) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x1AF, 1);
  PutU8(kPlayer + 0x180, 0);
  PutMotion(0x200, 0x10, 0x300, 0x40);
  landed_ = 1;
  Call(addr::M3_AirThrowCatchB);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound,
                                             addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(Calls()[1].d[1], 0x01480072u);
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
  EXPECT_EQ(U8(kPlayer + 0x1BE), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // Throw B keeps the jump's speed where throw A stops it: after one step vx is 0x200 - 0x10 =
  // 0x1F0 and vy is 0x300 - 0x40 = 0x2C0. The landing answer is already yes here, yet the catch
  // does not ask for it.
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0x1F0, 0x10, 0x2C0, 0x40}));
  // Bit 15 of the frame word marks the hold's last frame. The first row ignores a landing answer
  // during the rise. The third has the last frame and the landing in one step: the opponent is
  // still released, and the landing's sub-state 6 wins over the release's 4. The fourth lands
  // before the last frame, so there is no release.
  const struct {
    uint16_t frame_word, vy;
    int32_t landed;
    uint8_t sub_state;
    bool released;
  } carries[] = {
      {0x0000, 0x0100, 1, 2, false},
      {0x8000, 0x0100, 0, 4, true},
      {0x8000, 0xFF00, 1, 6, true},
      {0x0000, 0xFF00, 1, 6, false},
  };
  for (const auto& c : carries) {
    SCOPED_TRACE(testing::Message() << "carry " << (&c - carries));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutMotion(0, 0, c.vy, 0);
    landed_ = c.landed;
    Call(addr::M3_AirThrowCarryB);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    const auto release = CallsTo(addr::Opponent_EnterState20);
    ASSERT_EQ(release.size(), c.released ? 1u : 0u);
    if (c.released) {
      EXPECT_EQ(release[0].d[0], 8u);
      EXPECT_EQ(release[0].d[1] & 0xFF, 1u);
      EXPECT_EQ(release[0].d[2] & 0xFF, 0x0Fu);
    }
    if (c.sub_state == 6) {
      EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x54u);
      EXPECT_EQ(U8(kPlayer + 0x181), 0);
    }
  }
}

TEST_F(M3AirTest, TheAirThrowEndsFinishOnTheStepThatShowsTheLastFrame) {
  for (uint32_t end : {addr::M3_AirThrowPlainEnd, addr::M3_AirThrowSlamEnd}) {
    SCOPED_TRACE(testing::Message() << std::hex << end);
    const bool slam = end == addr::M3_AirThrowSlamEnd;
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    PutU16(kPlayer + 0x14, 0);
    Call(end);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    // From here the animation step itself brings up the last frame. The routine must therefore
    // read the frame word after stepping: one that read it beforehand would still see 0 and need
    // another call to finish.
    Stub(addr::CurObj_StepAnimation, [](vela::PPCContext&, uint8_t* b) { vela::Store16(b, kPlayer + 0x14, 0x8000); });
    Call(end);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation, addr::CurObj_ResetStateA};
    // Both endings step and then reset; the slam also hands the opponent over between the two,
    // before the player's own state is reset.
    if (slam) expected.insert(expected.begin() + 1, addr::Opponent_EnterState20);
    EXPECT_EQ(Called(), expected);
    if (slam) {
      EXPECT_EQ(Calls()[1].d[0], 0u);
      EXPECT_EQ(Calls()[1].d[1] & 0xFF, 1u);
      EXPECT_EQ(Calls()[1].d[2] & 0xFF, 0x20u);
    }
    EXPECT_EQ(U8(kPlayer + 0x213), 0);
    EXPECT_EQ(U8(kPlayer + 0x255), 0);
    // Puts the plain recording stub back, so the other ending starts with a step that leaves the
    // frame word at the 0 written for it.
    Stub(addr::CurObj_StepAnimation);
  }
}

// The launching special: meter 7, its voice by side and facing, the object on the cue frame (or none when
// none is free), then its recovery.
TEST_F(M3AirTest, TheLaunchingSpecialReleasesItsObjectOnTheCue) {
  for (uint8_t side : {0, 1}) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x381, side);
    PutU8(kPlayer + 0x12, side);
    Call(addr::M3_LaunchSpecialStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters}));
    EXPECT_EQ(Calls()[0].d[0], 7u);
    EXPECT_EQ(Animation(), std::make_pair(0x4Cu, 1u));
    EXPECT_EQ(Calls()[3].d[1] & 0xFFFF, side ? 0x147u : 0x71u);
    EXPECT_EQ(Calls()[3].d[2], side ? 0x50010u : 0x62010u);
    EXPECT_EQ(Calls()[3].d[3], 0x014000B0u);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
  PutU16(kPlayer + 0x08, 0x0123);
  PutU16(kPlayer + 0x0C, 0x0045);
  PutU8(kPlayer + 0x12, 1);
  // The link word gets a marker value first, so the case without a free object can show that the
  // old link is left in place rather than cleared.
  PutU16(kPlayer + 0x1D4, 0x7777);
  for (bool free : {false, true}) {
    SCOPED_TRACE(testing::Message() << "object free " << free);
    object_free_ = free;
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M3_LaunchObjectOnCue);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    PutU8(kPlayer + 0x15, 1);
    const auto before = Snapshot();
    Call(addr::M3_LaunchObjectOnCue);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::Player_PickTableByRulesG,
                                               addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U16(kPlayer + 0x1D4), free ? uint16_t(kObject) : 0x7777);
    // With no free object the sub-state still moves on to 4, so the player finishes the move
    // without a projectile instead of waiting for a slot. The table pick and the animation step
    // still run, but nothing besides the sub-state and the register block may change.
    if (!free) {
      ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 3);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
    EXPECT_EQ(U8(kObject + 0x12), 1);
    EXPECT_EQ(U8(kObject + 0x21), 2);
    // Player and object point at each other by the low 16 bits of their addresses: the player's
    // link at +0x1D4 names the object, and this word names the player.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  }
  // A recovery of n steps the animation n times and finishes on the next step.
  PutU8(kPlayer + 0x1A, 3);
  std::vector<uint32_t> steps;
  for (int step = 0; step < 4; ++step) {
    Call(addr::M3_RecoveryCountdown);
    steps.push_back(Called()[0]);
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_StepAnimation,
                                          addr::CurObj_StepAnimation, addr::CurObj_ResetStateA}));
}

TEST_F(M3AirTest, TheRisingSpecialTakesItsMotionFromTheRuleSetsWordTables) {
  // Each table word is filled with 0x1000 plus its own byte offset, so an expected speed names the
  // word it was read from. Strength is used directly as the byte offset within a table. With the
  // rule set and strength 2, vx 0x102A is the table at 0x28 plus 2, vy comes from 0x18 plus 2 and
  // the vertical deceleration from 0x10 plus 2. Facing 0 negates vx.
  for (uint32_t i = 0; i < 48; i += 2) PutU16(0x83A2B218u + i, uint16_t(0x1000 + i));
  const struct {
    bool rule_set;
    uint8_t strength, facing;
    std::vector<uint16_t> motion;
  } cases[] = {
      {false, 0, 1, {0x1020, 0, 0x1008, 0x1000}},
      {false, 4, 0, {uint16_t(-0x1024), 0, 0x100C, 0x1004}},
      {true, 2, 1, {0x102A, 0, 0x101A, 0x1012}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    RuleSet(c.rule_set);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    PutMotion(1, 2, 3, 4);
    Call(addr::M3_RisingSpecialStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 8u);
    EXPECT_EQ(Animation(), std::make_pair(0x4Eu, uint32_t(c.strength / 2)));
    EXPECT_EQ(Calls()[2].d[0] & 0xFF, 2u);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

// The rising super: it waits out the flash, launches on the first frame without a cue, and lands with the
// next frame shown at once; while falling a cued frame is held.
TEST_F(M3AirTest, TheRisingSuperWaitsLaunchesAndLands) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x12, 0);
  Call(addr::M3_RisingSuperStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
  EXPECT_EQ(Animation(), std::make_pair(0x4Eu, 3u));
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFD00, 0, 0x500, 0x80}));
  EXPECT_EQ(U8(kPlayer + 0x62), 8);
  EXPECT_EQ(U8(kPlayer + 0x70), 0x0A);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  // A nonzero byte at +0x2AD holds the routine completely: no call is made and the sub-state stays
  // 2. Once it is zero, the same call clears the wait mark at +0x1FA and moves on to sub-state 4.
  PutU8(kPlayer + 0x2AD, 1);
  Call(addr::M3_SuperFlashWait);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutU8(kPlayer + 0x2AD, 0);
  Call(addr::M3_SuperFlashWait);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
  EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  for (bool rule_set : {false, true}) {
    RuleSet(rule_set);
    // The cue works the other way round here: a nonzero cue keeps the player waiting and stepping,
    // and cue 0 launches. The launch replaces the motion given at the start. From vy 0x800 with
    // 0x60 taken off per move, the speed turns negative on the 22nd move.
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x15, 2);
    Call(addr::M3_SuperLaunchOnCue);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M3_SuperLaunchOnCue);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{uint16_t(rule_set ? -0x1F3 : -0x180), 0, 0x800, 0x60}));
  }
  const struct {
    uint16_t vy;
    uint8_t cue;
    int32_t landed;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } flight[] = {
      {0x0100, 1, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 6},
      {0xFF00, 1, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}, 6},
      {0xFF00, 0, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 6},
      {0xFF00, 1, 1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::CurObj_StepAnimation},
       8},
  };
  for (const auto& f : flight) {
    SCOPED_TRACE(testing::Message() << "flight " << (&f - flight));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x15, f.cue);
    PutU16(kPlayer + 0x18, 5);
    // The decelerations are zero so that the velocity step cannot change the sign of vy and each
    // row stays a rise or a fall. The word at +0x18 starts at 5; the landing sets it to 1 before
    // stepping the animation, and the other rows must leave it alone.
    PutMotion(0, 0, f.vy, 0);
    landed_ = f.landed;
    Call(addr::M3_SuperFlightToLand);
    EXPECT_EQ(Called(), f.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), f.sub_state);
    EXPECT_EQ(U16(kPlayer + 0x18), f.sub_state == 8 ? 1 : 5);
  }
}

}  // namespace
}  // namespace m3_attack_tests
