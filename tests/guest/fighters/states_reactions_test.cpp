// The hit reactions on a synthetic player record with synthetic push and shake lists and a synthetic delay
// table: the push-back and its end, the hit-state entry, the knockdown's fall, wait and settle steps, and the
// struggle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Free guest addresses for the synthetic data: push steps at kLists, shake steps 0x100 bytes
// above, and the animation frame whose bytes tell how a push-back ends.
constexpr uint32_t kLists = 0x41000000u, kFrame = 0x41001000u;

// The reaction routines run for real against these lists. Ground check and random byte answer from
// members read at call time, and the frame pointer at +0x1C is set once so that the end of a
// push-back can read its flags.
class ReactionsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubAll({addr::Player_SelectStanceAnimation, addr::CurObj_StepAnimation, addr::Player_EnterFallState,
             addr::Player_ReturnToGuard, addr::Player_EnterState2WithPending, addr::Player_EnterState0,
             addr::Player_EnterState14, addr::Player_RunSubSubState, addr::Player_PushOpponentByScript,
             addr::Player_SetAnimation, addr::Player_StartOrbitEffect, addr::Player_RequestFighterSoundB,
             addr::Player_ClearByte1B2, addr::Player_UpdatePressCount125});
    Stub(addr::Player_CheckAirborneLanding, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(off_ground_); });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, draw_); });
    PutU32(kPlayer + 0x1C, kFrame);
    PutU8(kPlayer + 0x382, 1);
  }
  // Nonzero means the player has left the ground, which sends the push-back and the struggle into
  // the fall state.
  int32_t off_ground_ = 0;
  uint8_t draw_ = 0;
};

TEST_F(ReactionsTest, ThePushbackMovesThePlayerOrTheOpponentAtTheEdge) {
  // The step of 3 is signed by +0x54: 1 adds, 0 subtracts. At the edge that lies in the direction
  // of the push, 2 for adding and 1 for subtracting, or with +0x5B set, the opponent moves the
  // other way instead. In the third case the player stays at 200 and the opponent goes from 300 to
  // 297.
  const struct {
    uint8_t from, wall, block, no_push;
    int8_t step;
    int16_t player_moved, opponent_moved;
  } cases[] = {
      {1, 0, 0, 0, 3, 3, 0},  {0, 0, 0, 0, 3, -3, 0}, {1, 2, 0, 0, 3, 0, -3}, {0, 0, 1, 0, 3, 0, 3},
      {0, 1, 0, 1, 3, -3, 0},  // with +0x19F set the player moves even at the edge
      {1, 1, 0, 0, 3, 3, 0},   // the edge on the other side does not stop it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    PutU8(kLists, uint8_t(c.step));
    PutU32(kPlayer + 0x118, kLists);
    PutU8(kLists + 0x100, 0x11);
    PutU32(kPlayer + 0x11C, kLists + 0x100);
    PutU8(kPlayer + 0x54, c.from);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x5B, c.block);
    PutU8(kPlayer + 0x19F, c.no_push);
    PutU8(kPlayer + 0x190, 5);
    PutU16(kPlayer + 0x08, 200);
    PutU16(kOpponent + 0x08, 300);
    Call(addr::Player_PushbackStep);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x08)), 200 + c.player_moved);
    EXPECT_EQ(int16_t(U16(kOpponent + 0x08)), 300 + c.opponent_moved);
    // One signed byte is used in each call, so the pointer moves on by one even when the opponent
    // took the push.
    EXPECT_EQ(U32(kPlayer + 0x118), kLists + 1);
    EXPECT_EQ(U32(kPlayer + 0x11C), kLists + 0x100);  // the shake list stays on its end byte
    EXPECT_EQ(U8(kPlayer + 0x190), 0u);
    std::vector<uint32_t> want{addr::Player_SelectStanceAnimation, addr::CurObj_StepAnimation};
    // The ground is checked when the player has moved, before the stance and the animation step.
    // When the opponent moved instead, the player stayed in place and the check is not made.
    if (!c.opponent_moved) want.insert(want.begin(), addr::Player_CheckAirborneLanding);
    EXPECT_EQ(Called(), want);
  }
}

TEST_F(ReactionsTest, TheShakeAndTheFreeze) {
  // 0xFE is -2 as a signed byte and is added to +0x52, so 5 becomes 3. The 0x11 after it ends the
  // list, so the second call changes nothing and the pointer stays there.
  PutU8(kLists + 0x100, 0xFE);
  PutU8(kLists + 0x101, 0x11);
  PutU32(kPlayer + 0x11C, kLists + 0x100);
  PutU16(kPlayer + 0x52, 5);
  PutU8(kPlayer + 0x47, 2);
  PutU32(kPlayer + 0x118, kLists);
  Call(addr::Player_PushbackStep);
  EXPECT_EQ(U16(kPlayer + 0x52), 3u);
  // The freeze counts down in the same call that applied the shake: a frozen player still shakes
  // but is not pushed, checked against the ground or animated.
  EXPECT_EQ(U8(kPlayer + 0x47), 1u);
  EXPECT_EQ(U32(kPlayer + 0x118), kLists);  // frozen: no push this frame
  EXPECT_TRUE(Called().empty());
  Call(addr::Player_PushbackStep);
  EXPECT_EQ(U16(kPlayer + 0x52), 3u);
  EXPECT_EQ(U32(kPlayer + 0x11C), kLists + 0x101);
}

TEST_F(ReactionsTest, APushbackOffTheGroundFalls) {
  off_ground_ = 1;
  PutU8(kLists, 2);
  PutU32(kPlayer + 0x118, kLists);
  PutU8(kLists + 0x100, 0x11);
  PutU32(kPlayer + 0x11C, kLists + 0x100);
  Call(addr::Player_PushbackStep);
  // Falling replaces the rest of the step: neither the stance nor the animation call may follow.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CheckAirborneLanding, addr::Player_EnterFallState}));
}

TEST_F(ReactionsTest, TheEndOfAPushbackByTheFrame) {
  // The guard flag of the frame comes before the crouch flag, as the first case sets both. Byte
  // +0x16E becomes 2 after a guard and 1 otherwise. Byte +0x196 is written on the standing path
  // alone: 1 for version 0 with reaction 0x20, and 0 for the other two standing cases.
  const struct {
    uint8_t guard, crouch, version, reaction;
    uint32_t next;
    uint8_t how, mark;
  } cases[] = {
      {1, 1, 1, 0x20, addr::Player_ReturnToGuard, 2, 0x77}, {0, 1, 1, 0x20, addr::Player_EnterState2WithPending, 1, 0x77},
      {0, 0, 1, 0x20, addr::Player_EnterState0, 1, 0},      {0, 0, 0, 0x20, addr::Player_EnterState0, 1, 1},
      {0, 0, 0, 0x21, addr::Player_EnterState0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    PutU8(kLists, 0x80);  // a negative first byte ends the reaction at once
    PutU32(kPlayer + 0x118, kLists);
    PutU8(kLists + 0x100, 0x11);
    PutU32(kPlayer + 0x11C, kLists + 0x100);
    PutU8(kFrame + 0x11, c.guard);
    PutU8(kFrame + 0x12, c.crouch);
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x55, c.reaction);
    PutU8(kPlayer + 0x196, 0x77);
    PutU8(kPlayer + 0x1BF, 1);
    PutU16(kPlayer + 0x52, 9);
    PutU8(kPlayer + 0x16C, 0);
    Call(addr::Player_PushbackStep);
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.next});
    // The end byte is not consumed, and the exact call list above shows that no push, ground check
    // or animation step happens in the ending call.
    EXPECT_EQ(U32(kPlayer + 0x118), kLists);
    EXPECT_EQ(U8(kPlayer + 0x16C), 1u);
    EXPECT_EQ(U8(kPlayer + 0x1BF), 0u);
    EXPECT_EQ(U16(kPlayer + 0x52), 0u);
    EXPECT_EQ(U8(kPlayer + 0x16E), c.how);
    EXPECT_EQ(U8(kPlayer + 0x196), c.mark);
  }
}

TEST_F(ReactionsTest, TheHitStateEntryDrawsItsDelay) {
  for (uint8_t draw : {0x00, 0x1F, 0xE6}) {
    // Each table word carries its own index, so the stored delay tells which entry was read.
    for (uint32_t i = 0; i < 16; ++i) PutU16(0x83A290A4u + 2 * i, uint16_t(0x100 + i));
    draw_ = draw;
    Call(addr::Player_EnterHitStateRandom);
    // Masking with 0x1E gives an even byte offset from 0 to 30, which keeps the read aligned and
    // inside the 16 words. Draw 0x1F gives offset 30 and entry 15, so 0x10F; draw 0xE6 gives
    // offset 6 and entry 3, so 0x103.
    EXPECT_EQ(U16(kPlayer + 0x1F2), 0x100u + ((draw & 0x1E) >> 1));
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Player_EnterState14}));
  }
}

TEST_F(ReactionsTest, TheKnockdownSteps) {
  // The fall: only a descending player goes down.
  PutU8(0x83BEDB1Cu + 1, 7);
  PutU8(kPlayer + 0x381, 1);
  // The rising speed has to come first: the side's counter is seeded once, and the descending pass
  // clears it from 7 to 0. The sign bit of the word decides, so 0xFFF0 counts as descending.
  for (uint16_t vy : {0x0010, 0xFFF0}) {
    PutU16(kPlayer + 0x3E, vy);
    PutU8(kPlayer + 0x04, 2);
    Call(addr::Player_KnockdownFallStep);
    const bool down = vy & 0x8000;
    EXPECT_EQ(U8(kPlayer + 0x04), down ? 4u : 2u);
    EXPECT_EQ(U8(0x83BEDB1Cu + 1), down ? 0u : 7u);
    EXPECT_EQ(Called().back(), addr::Player_PushOpponentByScript);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation).size(), down ? 1u : 0u);
  }
  // The wait: the lying animation when the countdown runs out, the struggle time when one follows.
  for (uint8_t pending : {0, 1}) {
    // A countdown of 2 makes the first call silent and lets the second one act, which shows that
    // the animation starts in the very call that reaches zero.
    PutU8(kPlayer + 0x1A, 2);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x123, pending);
    Call(addr::Player_KnockdownWaitStep);
    EXPECT_TRUE(Called().empty());
    Call(addr::Player_KnockdownWaitStep);
    EXPECT_EQ(U8(kPlayer + 0x04), 6u);
    EXPECT_EQ(U8(kPlayer + 0x1A), 20u);
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x26u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 4u);
    // The flag at +0x123 doubles as the expected count: one effect when it is 1, none when it is
    // 0.
    EXPECT_EQ(CallsTo(addr::Player_StartOrbitEffect).size(), pending);
  }
}

TEST_F(ReactionsTest, TheSettleEndsTheFightOnlyBelowZeroVitality) {
  // Zero is the boundary: it is not negative, so the player goes on to sub-state 8, while 0xFFFF,
  // which is -1, ends the fight. The first call of each pass just uses up the hit stop of 1.
  for (uint16_t vitality : {0x0000, 0xFFFF}) {
    PutU8(kPlayer + 0x47, 1);
    PutU8(kPlayer + 0x02, 2);
    PutU8(kPlayer + 0x03, 14);
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x2C, vitality);
    PutU8(kPlayer + 0x124, 1);
    Call(addr::Player_KnockdownSettleStep);
    EXPECT_EQ(U8(kPlayer + 0x47), 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), 6u);
    Call(addr::Player_KnockdownSettleStep);
    EXPECT_EQ(U16(kPlayer + 0x2E), vitality);
    EXPECT_EQ(U8(kPlayer + 0x1A), 40u);
    if (vitality == 0) {
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimation});
      EXPECT_EQ(U8(kPlayer + 0x04), 8u);
      EXPECT_EQ(U8(kPlayer + 0x02), 2u);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_RequestFighterSoundB,
                                               addr::Player_ClearByte1B2}));
    // The four bytes from +0x02 are compared at once: 4, 2, 0, 0. The zeros show that the old
    // sub-state of 6 does not carry over into the new state.
    EXPECT_EQ(U32(kPlayer + 0x02), 0x04020000u);
    EXPECT_EQ(U8(kPlayer + 0x124), 0u);
  }
}

TEST_F(ReactionsTest, TheStruggle) {
  // Each grounded step takes 1 off the time left, and a press count of 3 or more takes a further
  // 5: 100 becomes 94 with a count of 3 but 99 with 2. The struggle ends on reaching zero, so 6
  // with a count of 3 ends at once. Off the ground nothing is taken off.
  const struct {
    int32_t off_ground;
    uint16_t left;
    uint8_t count;
    uint16_t timer;
    uint16_t left_after;
    bool ends;
  } cases[] = {
      {0, 100, 3, 5, 94, false}, {0, 100, 2, 5, 99, false}, {0, 1, 0, 5, 0, true},
      {0, 6, 3, 5, 0, true},     {1, 100, 3, 5, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    off_ground_ = c.off_ground;
    PutU16(kPlayer + 0x60, c.left);
    // The press counter's update is a stub, so the count seeded here is the one the step sees.
    PutU8(kPlayer + 0x125, c.count);
    PutU16(kPlayer + 0x18, c.timer);
    PutU8(kPlayer + 0x124, 1);
    PutU8(kPlayer + 0x1F0, 1);
    PutU8(kPlayer + 0x05, 2);
    Call(addr::Player_StruggleStep);
    EXPECT_EQ(U16(kPlayer + 0x60), c.left_after);
    EXPECT_EQ(U8(kPlayer + 0x124), c.ends ? 0u : 1u);
    EXPECT_EQ(U8(kPlayer + 0x05), c.ends ? 0u : 2u);
    if (c.off_ground) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CheckAirborneLanding, addr::Player_EnterFallState}));
    } else if (c.count >= 3 && c.left > 1) {
      // Cutting the frame's timer from 5 to 1 makes the second animation step move on. The press
      // count starts again from zero, so one burst of presses earns the extra 5 once.
      EXPECT_EQ(U16(kPlayer + 0x18), 1u);  // the next frame starts at once
      EXPECT_EQ(U8(kPlayer + 0x125), 0u);
      EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 2u);
    }
  }
}

}  // namespace

namespace {

using pugil::testing::PlayerTest;
namespace addr = guest::addr;

// The routines that fly the player are stubs, so the motion words, animation number and step bytes
// can be read just as the set-up left them.
class KnockdownSetupTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Player_EndHitCount, addr::Player_StartOrbitEffect, addr::Player_LaunchRunThenWait,
             addr::Player_LaunchFinishCheck});
  }
};

TEST_F(KnockdownSetupTest, EachSetUpWritesItsMotionAndHandsOver) {
  // A and C hand over in their first call although +0x47 holds 1; D and E first spend a call
  // counting it down. An expected 0xEE in the dust column means that the set-up does not write
  // +0x12E.
  const struct {
    uint32_t routine;
    bool delayed;
    uint16_t sets[12];
    uint16_t animation;
    uint8_t dust;
    std::vector<uint32_t> calls;
  } cases[] = {
      {addr::Player_KnockdownSetupA, false,
       {0x200, 0x600, 0, 0x48, 0x280, 0x280, 0, 0x48, 0x100, 0, 0x14, 0}, 0x32, 0xEE,
       {addr::Player_EndHitCount, addr::Player_StartOrbitEffect, addr::Player_LaunchRunThenWait}},
      {addr::Player_KnockdownSetupC, false,
       {0x380, 0xFA00, 0, 0x80, 0x280, 0x400, 0, 0x48, 0x100, 0, 0x14, 0}, 0x30, 1, {addr::Player_LaunchFinishCheck}},
      {addr::Player_KnockdownSetupD, true,
       {0x700, 0x100, 0, 0x58, 0x580, 0x180, 0, 0x48, 0x180, 0, 0x14, 0}, 0x30, 0, {addr::Player_LaunchFinishCheck}},
      {addr::Player_KnockdownSetupE, true,
       {0x280, 0x880, 0, 0x58, 0x280, 0x280, 0, 0x48, 0x100, 0, 0x14, 0}, 0x36, 0, {addr::Player_LaunchFinishCheck}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x05, 4);
    PutU8(kPlayer + 0x47, 1);
    PutU8(kPlayer + 0x123, 1);
    PutU8(kPlayer + 0x12E, 0xEE);
    PutU8(kPlayer + 0x1FE, 3);
    PutU16(kPlayer + 0x3C, 0x1234);
    // Set-up A copies this pointer into +0x118, the field the push-back reads its steps from. A
    // made-up address is enough because the launch that follows is a stub.
    PutU32(0x83B3D1B8u, 0x41002000u);
    if (c.delayed) {
      Call(c.routine);
      EXPECT_TRUE(Called().empty());
      EXPECT_EQ(U8(kPlayer + 0x47), 0u);
    }
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    EXPECT_EQ(U8(kPlayer + 0x05), 0u);
    // The twelve words fill +0x100 to +0x117 and end right before the list pointer at +0x118, so
    // one word too many would damage that pointer.
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(U16(kPlayer + 0x100 + 2 * i), c.sets[i]) << i;
    EXPECT_EQ(U16(kPlayer + 0x128), c.animation);
    EXPECT_EQ(U8(kPlayer + 0x12E), c.dust);
    if (c.routine == addr::Player_KnockdownSetupA) {
      EXPECT_EQ(U32(kPlayer + 0x118), 0x41002000u);
      EXPECT_EQ(U8(kPlayer + 0x1FE), 0u);
      EXPECT_EQ(U16(kPlayer + 0x3C), 0u);
    }
  }
}

}  // namespace

namespace {

using pugil::testing::PlayerTest;
namespace addr = guest::addr;

// Just the calls that set-up B makes are stubbed, including the launch it ends in, so the report
// can be checked by its arguments and its place in the order.
class KnockdownAwardTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Player_EndHitCount, addr::Player_RequestFighterSound, addr::PlayerEvent_ReportSide,
             addr::Player_LaunchRunThenFlag1A0});
  }
};

// Set-up B on the knocked-down player (A6) of either side; the attacker is the other player.
TEST_F(KnockdownAwardTest, SetUpBReportsTheAwardForTheAttackersSide) {
  // The first two cases report, one for each attacking side. Each later case changes a single
  // condition from the first one: the attacker's version, the attacker's id, the victim's id, the
  // mark, and the extra byte. One failed condition is enough to drop the report while the rest of
  // the set-up goes on.
  const struct {
    uint32_t victim, attacker;
    uint8_t victim_id, attacker_id, attacker_version, mark, extra;
    int side;  // -1: no report
  } cases[] = {
      {kPlayer, kOpponent, 9, 0, 1, 4, 0, 1}, {kOpponent, kPlayer, 9, 0, 1, 4, 0, 0},
      {kPlayer, kOpponent, 9, 0, 0, 4, 0, -1}, {kPlayer, kOpponent, 9, 1, 1, 4, 0, -1},
      {kPlayer, kOpponent, 8, 0, 1, 4, 0, -1}, {kPlayer, kOpponent, 9, 0, 1, 3, 0, -1},
      {kPlayer, kOpponent, 9, 0, 1, 4, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    arc().SetA(6, c.victim);
    PutU8(c.victim + 0x04, 0);
    PutU8(c.victim + 0x39D, c.victim_id);
    PutU8(c.victim + 0x382, 1);
    PutU8(c.victim + 0x3C1, 0);
    PutU8(c.attacker + 0x39D, c.attacker_id);
    PutU8(c.attacker + 0x382, c.attacker_version);
    PutU8(c.attacker + 0x3C1, c.extra);
    PutU8(c.attacker + 0x9B, c.mark);
    // The two records swap roles between cases, so the victim may still hold a mark of 4 from when
    // it attacked. Clearing it makes sure that the mark is read from the attacker.
    PutU8(c.victim + 0x9B, 0);
    Call(addr::Player_KnockdownSetupB);
    std::vector<uint32_t> want{addr::Player_EndHitCount};
    if (c.side >= 0) want.push_back(addr::PlayerEvent_ReportSide);
    want.push_back(addr::Player_RequestFighterSound);
    want.push_back(addr::Player_LaunchRunThenFlag1A0);
    EXPECT_EQ(Called(), want);
    if (c.side >= 0) {
      // The report comes right after the hit count ends, hence index 1. It carries the attacker's
      // side in r3, 1 when kOpponent attacks and 0 when kPlayer does.
      EXPECT_EQ(Calls()[1].r3(), uint32_t(c.side));
      EXPECT_EQ(Calls()[1].r4(), 12u);
    }
    // The motion and animation words go to the victim in every case, with or without a report.
    EXPECT_EQ(U16(c.victim + 0x100), 0x300u);
    EXPECT_EQ(U16(c.victim + 0x10A), 0x300u);
    EXPECT_EQ(U16(c.victim + 0x128), 0x32u);
  }
}

}  // namespace
