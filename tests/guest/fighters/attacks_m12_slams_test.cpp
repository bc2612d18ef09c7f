// Module 12's throw slams on a synthetic player, opponent and move tables: the two starts (reach, super move,
// meter), the flash wait, the grab, the launch, apex and drop of both throws, the three impacts, the releases
// and the fall to the landing that file F7 also calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m12_fixture.h"

namespace attacks_m12_slams_test {
namespace {

namespace addr = guest::addr;
using attacks_m12::M12Test;

namespace m12 = guest::m12;

// Follows the super throw through its start and its flash wait. Out of reach, the move ends
// through the frame-flag reset with the sub-state still 0 and no super move started. The reach
// argument is 4 here, against 3 for the plain throw.
TEST_F(M12Test, TheSuperThrowStartsOnlyInReach) {
  PutU8(kPlayer + 0x04, 0);
  reach_ = 0;
  Run(m12::M12_SuperThrowStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReachCheckIfAllowed, addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(Calls()[0].d[0], 4u);
  EXPECT_EQ(U8(kPlayer + 0x04), 0);
  // In reach: the super move starts and the flash is waited for at once.
  reach_ = 1;
  // While this byte is set the flash is still running, so the start gets no further than the wait
  // and the sub-state rests at 2.
  PutU8(kPlayer + 0x2AD, 1);
  Run(m12::M12_SuperThrowStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReachCheckIfAllowed, addr::Player_StartSuperMove,
                                             addr::Player_SetAnimation}));
  ExpectAnimation(84, 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
  // The flash over: both players' +0x2B5, the reach test made again, one step.
  PutU8(kPlayer + 0x2AD, 0);
  // The repeated reach test answers no and the throw still goes on to sub-state 4, so a miss at
  // this point does not cancel it.
  reach_ = 0;
  Run(m12::M12_SuperFlashWait);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::GorrathFixMoveHelperHook, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 4u);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
  EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  EXPECT_EQ(U8(kOpponent + 0x2B5), 1);
}

TEST_F(M12Test, ThePlainThrowStartsOnlyInReachAndGainsMeter) {
  for (int32_t caught : {0, 1}) {
    SCOPED_TRACE(caught);
    PutU8(kPlayer + 0x04, 0);
    // Cleared first so that the 1 expected after a catch must come from the throw start. The
    // releases set it back to 0.
    PutU8(kOpponent + 0x1F5, 0);
    reach_ = caught;
    Run(m12::M12_ThrowStart);
    EXPECT_EQ(Calls()[0].d[0], 3u);
    if (!caught) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::GorrathFixMoveHelperHook, addr::CurObj_ResetByFrameFlag}));
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::GorrathFixMoveHelperHook, addr::Player_AddSuperMeter,
                                               addr::Player_SetAnimationFirst}));
    EXPECT_EQ(Calls()[1].d[0], 20u);
    EXPECT_EQ(Calls()[2].d[1], 82u);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
    EXPECT_EQ(U8(kOpponent + 0x1F5), 1);
  }
  // The grab waits for a marked frame. Without a mark it just steps the animation; with one it
  // puts the opponent into the held state, passing the facing in the low byte of D1, and does not
  // step.
  PutU8(kPlayer + 0x15, 0);
  Run(m12::M12_GrabOnEvent);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  PutU8(kPlayer + 0x15, 2);
  PutU8(kPlayer + 0x12, 1);
  Run(m12::M12_GrabOnEvent);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Opponent_EnterHeldState});
  EXPECT_EQ(Calls()[0].d[1] & 0xFF, 1u);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// Launch A uses fixed numbers, while launch B reads its table by strength: 4 is byte offset 16,
// the third pair of words. B negates both sideways values for facing 0, unlike the leap, which
// stores them unturned. The vertical pair keeps its sign for both facings.
TEST_F(M12Test, TheSlamsLaunchOnAnUnmarkedFrame) {
  PutWords(0x83A2C5C8u, {0x01000002, 0x03000004, 0x01100012, 0x03100014, 0x01200022, 0x03200024});
  const struct {
    m12::Routine* routine;
    uint8_t facing;
    std::vector<int16_t> motion;
  } cases[] = {
      {m12::M12_SlamLaunchA, 1, {256, 0, 1792, 40}},      {m12::M12_SlamLaunchA, 0, {-256, 0, 1792, 40}},
      {m12::M12_SlamLaunchB, 1, {0x120, 0x22, 0x320, 0x24}}, {m12::M12_SlamLaunchB, 0, {-0x120, -0x22, 0x320, 0x24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.facing));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x12, c.facing);
    // Opposite to the grab, the launch waits for the mark to be gone, so a marked frame must leave
    // the motion 1, 2, 3, 4 untouched.
    PutU8(kPlayer + 0x15, 1);
    PutMotion(1, 2, 3, 4);
    Run(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
    PutU8(kPlayer + 0x15, 0);
    Run(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[0].d[1], 0x0171009Bu);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
}

// At the top the sideways motion is dropped and the vertical motion starts anew. Slam A takes a
// fixed 0 and 144. Slam B reads one word for each strength, so strength 2 is byte offset 4, and
// 0x00200021 splits into speed 0x20 and acceleration 0x21.
TEST_F(M12Test, TheSlamsTurnAtTheirApex) {
  PutWords(0x83A2C614u, {0x00100011, 0x00200021, 0x00300031});
  const struct {
    m12::Routine* routine;
    uint32_t flag;
    std::vector<int16_t> motion;
  } cases[] = {{m12::M12_SlamApexA, 0x87, {0, 0, 0, 144}}, {m12::M12_SlamApexB, 0x86, {0, 0, 0x20, 0x21}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x187, 2);
    // Set beforehand to prove that the turn clears it. The drop uses the same byte to switch its
    // pose once, and a leftover 1 would suppress that pose.
    PutU8(kPlayer + c.flag, 1);
    PutMotion(300, 5, 20, 40);
    Run(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimationWithSound}));
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    // The stubbed move does not change the speed, so the sign is flipped by hand to stand for
    // passing the top. That frame moves the player but does not step the animation.
    PutU16(kPlayer + 0x3E, uint16_t(-1));
    Run(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + c.flag), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
  }
}

TEST_F(M12Test, TheSlamsDropToTheirPoseAndLand) {
  const struct {
    m12::Routine* routine;
    uint32_t flag, animation;
  } slams[] = {{m12::M12_SlamDropA, 0x87, 84}, {m12::M12_SlamDropB, 0x86, 82}};
  for (const auto& s : slams) {
    SCOPED_TRACE(s.animation);
    // A landing frame that is also the first marked frame: the drop pose, then the landing pose.
    PutU8(kPlayer + 0x04, 8);
    PutU8(kPlayer + s.flag, 0);
    PutU8(kPlayer + 0x15, 1);
    landed_ = 1;
    Run(s.routine);
    // The order matters: the pose switch comes before the landing test, so when both fall on one
    // frame the landing pose, sub-index 2, is set last and stays.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimationWithSound,
                                               addr::Player_SetAnimation, addr::CurObj_CheckLanding,
                                               addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[2].d[1], s.animation);
    EXPECT_EQ(Calls()[2].d[0] & 0xFF, 1u);
    EXPECT_EQ(Calls()[4].d[0] & 0xFF, 2u);
    EXPECT_EQ(U8(kPlayer + s.flag), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 10);
    // The pose switch happens once.
    landed_ = 0;
    // The mark is still set and the flag is now 1, so the missing pose call shows that the flag is
    // what blocks a second switch.
    Run(s.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimationWithSound,
                                               addr::CurObj_CheckLanding}));
  }
}

// Runs each impact from both facings and checks the hit's arguments, the spark and what happens to
// the player afterwards. The impact by strength reads halfwords from its table: strength 4 is byte
// offset 4, the third half, 0x30.
TEST_F(M12Test, TheImpactsHitHopBackAndSpawnTheirSpark) {
  PutWords(0x83A2C5E0u, {0x00100020, 0x00300000});
  const struct {
    m12::Routine* routine;
    uint32_t hit;
    uint32_t damage;
    bool hops;
  } cases[] = {
      {m12::M12_SlamImpactA, addr::Player_ApplyHitDEntry, 15, false},
      {m12::M12_SlamImpactB, addr::Player_ApplyHitCEntryB, 0xCD, true},
      {m12::M12_SlamImpactByStrength, addr::Player_ApplyHitCEntry, 0x30, true},
  };
  for (const auto& c : cases) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "damage " << c.damage << " facing " << int(facing));
      PutU8(kPlayer + 0x04, 10);
      PutU8(kPlayer + 0x187, 4);
      PutU8(kPlayer + 0x12, facing);
      PutU8(kPlayer + 0x150, 3);
      PutU8(kPlayer + 0x47, 0);
      PutU8(kOpponent + 0x47, 0);
      PutU8(kOpponent + 0x2B5, 1);
      PutU8(kPlayer + 0x28F, 0);
      PutU8(kPlayer + 0x290, 0);
      // A nonzero image word, so that its clearing by the hopping impacts can be seen.
      PutU16(kPlayer + 0x14, 0x0105);
      PutMotion(1, 2, 3, 4);
      Run(c.routine);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{c.hit, addr::SpawnObjectType36}));
      const auto hit = Calls()[0];
      // The damage is compared as a raw byte, so 0xCD matches whether or not the register holds it
      // sign-extended.
      EXPECT_EQ(hit.d[2] & 0xFF, c.damage);
      EXPECT_EQ(hit.d[3] & 0xFF, 2u);
      // The offset of 38 lies on the side the player faces, so it changes sign with the facing.
      EXPECT_EQ(int16_t(hit.d[4]), facing ? 38 : -38);
      EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
      EXPECT_EQ(hit.d[6], 0x01180050u);
      EXPECT_EQ(U8(kPlayer + 0x04), 12);
      if (c.hops) {
        EXPECT_EQ(hit.d[0], 14u);
        EXPECT_EQ(hit.d[1] & 0xFF, facing);
        // The hop goes back against the facing at 3.5 pixels a frame, 896 / 256, and up at 5, 1280
        // / 256, losing 72 units of rise each frame.
        EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -896 : 896), 0, 1280, 72}));
        EXPECT_EQ(U16(kPlayer + 0x14), 0);
        // +0x47 is the count that module 13's attack state freezes on. The hopping impacts give
        // both players the same 12, where impact A gives the player 8.
        EXPECT_EQ(U8(kPlayer + 0x47), 12);
        EXPECT_EQ(U8(kOpponent + 0x47), 12);
      } else {
        EXPECT_EQ(U8(kPlayer + 0x150), 0xFF);
        EXPECT_EQ(U8(kPlayer + 0x47), 8);
        // Impact A does not hop, so the motion must come through unchanged.
        EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
      }
      // Of the three impacts, B alone sets the player's two bytes and clears the opponent's
      // +0x2B5, which the flash wait had set on both players.
      const bool second = c.hit == addr::Player_ApplyHitCEntryB;
      EXPECT_EQ(U8(kPlayer + 0x28F), second ? 1 : 0);
      EXPECT_EQ(U8(kPlayer + 0x290), second ? 1 : 0);
      EXPECT_EQ(U8(kOpponent + 0x2B5), second ? 0 : 1);
    }
  }
}

TEST_F(M12Test, TheReleasesLetTheOpponentGoAndFall) {
  PutU8(kPlayer + 0x04, 12);
  PutU8(kOpponent + 0x1F5, 1);
  Run(m12::M12_ReleaseA);
  ExpectAnimation(84, 4);
  EXPECT_EQ(U8(kOpponent + 0x1F5), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 14);
  // Set again because release A has just cleared it, so that release B has to do its own clearing.
  PutU8(kOpponent + 0x1F5, 1);
  PutU8(kPlayer + 0x15, 0);
  PutU16(kPlayer + 0x3E, 5);
  Run(m12::M12_ReleaseB);
  // The step and the move after the pose are the two calls the fall below makes for an unmarked
  // player that is not falling. With vertical speed 5 the landing is not tested.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation,
                                             addr::CurObj_AccelerateAndMove}));
  ExpectAnimation(82, 3);
  EXPECT_EQ(U8(kOpponent + 0x1F5), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 16);
}

// The fall at its address: a marked frame is held; only a falling player is tested for the landing, which
// moves the animation on at once and plays the landing sound.
TEST_F(M12Test, TheFallUntilLandingLandsOnlyWhileFalling) {
  // The first row would be told it has landed, but at speed 0 it never asks. The second asks and
  // is still in the air. The third lands, and steps the animation although its frame is marked.
  const struct {
    uint8_t mark;
    int16_t vy;
    int32_t landed;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0, 1, {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}},
      {1, -1, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}},
      {1, -1, 1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
        addr::SoundCmd_PlayCommonSound}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mark) << " " << c.vy << " " << c.landed);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, c.mark);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU16(kPlayer + 0x18, 9);
    landed_ = c.landed;
    const auto before = Snapshot();
    Call(addr::M12_FallUntilLanding);
    EXPECT_EQ(Called(), c.called);
    const bool lands = c.vy < 0 && c.landed;
    EXPECT_EQ(U8(kPlayer + 0x04), lands ? 4 : 2);
    // Landing replaces the 9 with 1, so the animation does not wait out the rest of the current
    // frame.
    EXPECT_EQ(U16(kPlayer + 0x18), lands ? 1 : 9);
    // The sub-state and the +0x18 word are the fall's own writes to the player; the position
    // belongs to the stubbed move.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x18, 2}, kRegisters});
  }
  // The shared name must stay the same address as the module's, so that a caller of either gets
  // this fall.
  EXPECT_EQ(guest::addr::CurObj_FallAndLand, guest::addr::M12_FallUntilLanding);
}

}  // namespace
}  // namespace attacks_m12_slams_test
