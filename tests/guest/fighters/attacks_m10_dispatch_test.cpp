// Module M10's skeleton on a synthetic player: the dispatchers against their keys and tables, the special
// route's step split, the chain step, the move endings, the landings and the stage advances.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m10_fixture.h"

namespace attacks_m10_dispatch_test {
namespace {

using attacks_m10_fixture::M10AttackTest;
namespace addr = guest::addr;

constexpr uint32_t kMove = addr::CurObj_AccelerateAndMove, kStep = addr::CurObj_StepAnimation;
constexpr uint32_t kLand = addr::CurObj_CheckLanding, kLandSound = addr::SoundCmd_PlayCommonSound;

// The class adds nothing to the M10 fixture and just gives these tests a suite name of their own.
// gtest builds a new fixture object for each test, so the answers one test sets in landed_,
// chance_ or guard_ don't carry over to the next.
class M10DispatchTest : public M10AttackTest {};

// Each dispatcher reads its own key byte and calls the entry of its own table at 2 x D0.w.
TEST_F(M10DispatchTest, EachDispatcherCallsTheEntryOfItsKeyInItsTable) {
  // Many dispatchers read the same byte, eleven of them +0x04, so the address of the table is what
  // tells them apart. A row that paired a routine with a neighbour's table would find no
  // Handler(2) planted where the routine looks.
  const struct {
    uint32_t routine, key, table;
  } cases[] = {
      {addr::M10_DispatchByte04A, 0x04, 0x83A2C0C4u},   {addr::M10_DispatchByte04B, 0x04, 0x83A2C0F4u},
      {addr::M10_DispatchByte186A, 0x186, 0x83A2C120u}, {addr::M10_DispatchByte04C, 0x04, 0x83A2C164u},
      {addr::M10_DispatchByte04D, 0x04, 0x83A2C16Cu},   {addr::M10_DispatchByte04E, 0x04, 0x83A2C190u},
      {addr::M10_DispatchByte04F, 0x04, 0x83A2C198u},   {addr::M10_DispatchByte04G, 0x04, 0x83A2C1B0u},
      {addr::M10_DispatchByte187A, 0x187, 0x83A2C1C4u}, {addr::M10_DispatchByte186B, 0x186, 0x83A2C1D0u},
      {addr::M10_DispatchByte04H, 0x04, 0x83A2C1E8u},   {addr::M10_DispatchByte04I, 0x04, 0x83A2C1F8u},
      {addr::M10_DispatchByte05A, 0x05, 0x83A2C21Cu},   {addr::M10_DispatchByte05B, 0x05, 0x83A2C238u},
      {addr::M10_DispatchByte05C, 0x05, 0x83A2C270u},   {addr::M10_DispatchByte187B, 0x187, 0x83A2C290u},
      {addr::M10_DispatchByte04J, 0x04, 0x83A2C29Cu},   {addr::M10_DispatchByte04K, 0x04, 0x83A2C2A4u},
      {addr::M10_DispatchByte186C, 0x186, 0x83A2C2C0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    // Keys are even and table entries are four bytes, so a key of 4 gives the offset 2 x 4 = 8,
    // the third entry. The upper half of D0 is filled with 0xABCD beforehand: finding 0xABCD0004
    // in the handler shows that the key replaces the low byte alone and that the doubling is not
    // left in D0.
    PutU32(c.table + 8, Handler(2));
    PutU8(kPlayer + c.key, 4);
    arc().SetDL(0, 0xABCD0000u);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(2)}));
    EXPECT_EQ(Only(Handler(2)).d[0], 0xABCD0004u);
    // Bits 8 to 15 of D0 take part in the offset.
    PutU32(c.table + 0x208, Handler(3));
    // With 0x100 already in D0 the key byte 4 makes the low word 0x104, and twice that is 0x208,
    // where Handler(3) was just planted. A routine that cleared D0 before loading the key would
    // land on Handler(2) again.
    arc().SetDL(0, 0x100);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(3)}));
  }
  // +0x05 = 26 is the last of the fourteen slots of 0x83A2C238.
  PutU32(0x83A2C238u + 52, Handler(9));
  // 2 x 26 = 52 bytes, and 52 / 4 = 13, the last index of fourteen entries. D0 is cleared before
  // the call because its bits 8 to 15 would otherwise move the offset.
  PutU8(kPlayer + 0x05, 26);
  arc().SetDL(0, 0);
  Call(addr::M10_DispatchByte05B);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(9)}));
}

// The special route's steps: kinds 8 and 2 go to their own step dispatchers, every other kind to the table
// by the sub-sub-state.
TEST_F(M10DispatchTest, TheSpecialStepsSplitByKind) {
  // The two step dispatchers are stubbed so that reaching them is recorded as a call, without
  // their own tables being followed. Handler(2) sits in the third entry, which is where the
  // sub-sub-state 4 set below leads for the other kinds.
  Stub(addr::M10_DispatchByte05A);
  Stub(addr::M10_DispatchByte05B);
  PutWords(0x83A2C2C8u, {Handler(0), Handler(1), Handler(2)});
  const struct {
    uint8_t kind;
    uint32_t target;
  } cases[] = {{8, addr::M10_DispatchByte05B}, {2, addr::M10_DispatchByte05A}, {0, Handler(2)},
               {4, Handler(2)},                {6, Handler(2)},                {10, Handler(2)}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x05, 4);
    // This differs from the plain dispatchers above: were the leftover 0x100 counted here, the
    // offset would be 2 x 0x104 = 0x208 and the call would miss the three entries just written.
    arc().SetDL(0, 0x100);  // the byte alone picks the entry
    Call(addr::M10_DispatchSpecialSteps);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.target}));
  }
}

// The chain step: the common reset at the last frame (even with an event); on an event frame the random
// choice; the guard update's state, or sub-state 0 and the entry again.
TEST_F(M10DispatchTest, TheChainStepEndsOrRestartsTheAttack) {
  // The restart ends by calling this dispatcher again. As a stub it leaves the sub-state at 0 for
  // the check; the real one would go on through its table.
  Stub(addr::M10_DispatchByte04B);
  constexpr uint32_t kChance = addr::Player_RandomChoice, kGuard = addr::Player_UpdateGuardState;
  // The frame word spans +0x14 and +0x15, so 0x8001 is the end bit in the high byte together with
  // an event in the low one. The rows go down the decisions in order: the end wins over the event,
  // no event means a plain step, a chance of 0 steps without asking the guard, and the guard's
  // answer picks between the state dispatch and the restart. Only the restart changes the
  // sub-state from 6.
  const struct {
    uint16_t frame_word;
    int32_t chance, guard;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {0x8001, 1, 0, {addr::CurObj_ResetStateA}, 6},
      {0x0000, 1, 0, {kStep}, 6},
      {0x0001, 0, 0, {kChance, kStep}, 6},
      {0x0001, 1, 1, {kChance, kGuard, addr::CurObj_DispatchByte127B}, 6},
      {0x0001, 1, 0, {kChance, kGuard, addr::M10_DispatchByte04B}, 0},
  };
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x04, 6);
    chance_ = c.chance;
    guard_ = c.guard;
    Call(addr::M10_ChainOrRestart);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
  }
}

// The ending family: one step until its end test, then (turned to the side first) its end.
TEST_F(M10DispatchTest, TheEndingsEndOnTheirTest) {
  // The frame words sit on both sides of each test. A ends at 0x0100 but not at 0x00FF, so the
  // high byte decides; B lets 0x0100 and 0x7FFF pass and ends at 0x8000, so the top bit decides.
  // An ending replaces the animation step, which is why one call is expected in either case.
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    uint32_t end;  // 0: stepped
    bool turns;
  } cases[] = {
      {addr::M10_StepUntilEndA, 0x0100, addr::CurObj_ResetStateA, false},
      {addr::M10_StepUntilEndA, 0x00FF, 0, false},
      {addr::M10_StepUntilEndB, 0x0100, 0, false},
      {addr::M10_StepUntilEndB, 0x8000, addr::CurObj_ResetStateA, false},
      {addr::M10_StepUntilEndB, 0x7FFF, 0, false},
      {addr::M10_StepUntilEndC, 0x8000, addr::CurObj_ResetByFrameFlag, false},
      {addr::M10_StepUntilEndTurnA, 0x0200, addr::CurObj_ResetStateA, true},
      {addr::M10_StepUntilEndTurnB, 0x8000, addr::CurObj_ResetByFrameFlag, true},
      {addr::M10_StepUntilEndTurnB, 0x0001, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.frame_word);
    PutU16(kPlayer + 0x14, c.frame_word);
    // With 1 at +0x12 and 0 at +0x1BE beforehand, a turning ending shows as a 1 at +0x1BE. The row
    // that belongs to a turning routine but only steps must leave the 0 alone.
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x1BE, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.end != 0 ? c.end : kStep}));
    EXPECT_EQ(U8(kPlayer + 0x1BE), c.turns ? 1 : 0);
  }
}

// The landings.
TEST_F(M10DispatchTest, TheLandingsEndOrMoveOn) {
  // M10_FlyToRebound hands over to this routine on landing; the stub keeps what the rebound itself
  // does out of the expected calls.
  Stub(addr::M10_Rebound);
  // Two kinds of fall are told apart by the vertical speed. B and M10_FallAndLand skip the landing
  // check while the speed is 0 or more, even with the check set to answer 1, and ask it from -1
  // down. A, the bounce and the rebound ask it with speeds of 1 and 5 too. A mark in the cue byte
  // keeps M10_FallAndLand from stepping the animation in the air, yet not on the landing itself.
  const struct {
    const char* name;
    uint32_t routine;
    int16_t vy;
    int32_t landed;
    uint8_t cue, airborne;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {"A landed after a leap", addr::M10_FallUntilLandingA, 1, 1, 0, 1,
       {kMove, kLand, kLandSound, addr::CurObj_ResetStateA}, 2},
      {"A landed on foot", addr::M10_FallUntilLandingA, 1, 1, 0, 0, {kMove, kLand, addr::CurObj_ResetStateA}, 2},
      {"A in the air", addr::M10_FallUntilLandingA, -1, 0, 0, 1, {kMove, kLand, kStep}, 2},
      {"B rising", addr::M10_FallUntilLandingB, 0, 1, 0, 1, {kMove, kStep}, 2},
      {"B landed", addr::M10_FallUntilLandingB, -1, 1, 0, 1, {kMove, kLand, addr::CurObj_ResetStateB}, 2},
      {"bounce landed", addr::M10_FallThenBounce, 5, 1, 0, 1, {kMove, kLand, addr::F12_BounceBack}, 2},
      {"rebound in the air", addr::M10_FlyToRebound, 5, 0, 0, 1, {kMove, kLand, kStep}, 2},
      {"rebound landed", addr::M10_FlyToRebound, 5, 1, 0, 1, {kMove, kLand, addr::M10_Rebound}, 2},
      {"fall and land, held", addr::M10_FallAndLand, -1, 0, 3, 1, {kMove, kLand}, 2},
      {"fall and land, rising", addr::M10_FallAndLand, 0, 1, 0, 1, {kMove, kStep}, 2},
      {"fall and land, landed", addr::M10_FallAndLand, -1, 1, 3, 1, {kMove, kLand, kLandSound, kStep}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutMotion(0x10, 0x20, c.vy, 0x30);
    landed_ = c.landed;
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x181, c.airborne);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    PutU8(kPlayer + 0x04, 2);
    // The 9 is a marker: M10_FallAndLand must replace it with 1 when it lands and leave it alone
    // otherwise. All these bytes are written anew for each row because a landing changes them.
    PutU16(kPlayer + 0x18, 9);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.routine == addr::M10_FallUntilLandingA && c.landed) {
      EXPECT_EQ(U8(kPlayer + 0x213), 0);
      EXPECT_EQ(U8(kPlayer + 0x255), 0);
    }
    // Sub-state 4 is reached by the one row where M10_FallAndLand lands. The vertical speed and
    // its brake must both be zero then, since a brake left standing would give the player a speed
    // again at the next motion step.
    if (c.sub_state == 4) {
      EXPECT_EQ(U8(kPlayer + 0x181), 0);
      EXPECT_EQ(S16(kPlayer + 0x3E), 0);
      EXPECT_EQ(S16(kPlayer + 0x42), 0);
      EXPECT_EQ(U16(kPlayer + 0x18), 1);
    }
    if (c.routine == addr::M10_FallAndLand && c.sub_state == 2) EXPECT_EQ(U16(kPlayer + 0x18), 9);
  }
}

// The counted landing counts down on every step, also on the landing one (0 - 1 = 0xFF).
TEST_F(M10DispatchTest, TheCountedLandingCountsEveryStep) {
  // The sound comes after the step here, the reverse of M10_FallAndLand, so the order in the lists
  // matters. The counter starts at 0 to show that it wraps to 0xFF and that reaching or passing
  // zero ends nothing in this routine.
  const struct {
    int32_t landed;
    uint8_t cue;
    std::vector<uint32_t> calls;
  } cases[] = {{1, 0, {kMove, kLand, kStep, kLandSound}}, {0, 1, {kMove, kLand}}, {0, 0, {kMove, kLand, kStep}}};
  for (const auto& c : cases) {
    landed_ = c.landed;
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x1A, 0);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x18, 9);
    Call(addr::M10_CountAndLand);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x1A), 0xFF);
    EXPECT_EQ(U8(kPlayer + 0x04), c.landed ? 4 : 2);
    EXPECT_EQ(U16(kPlayer + 0x18), c.landed ? 1 : 9);
  }
}

// The stage advances.
TEST_F(M10DispatchTest, TheStageAdvancesFollowTheEventByte) {
  // The countdown calls this routine within the same call in which it reaches 0, so it is stubbed
  // to keep the motion and animation calls of the rise out of the list.
  Stub(addr::M10_RiseToApex);
  // The two bytes at the end of each row are +0x04 and +0x05, both starting at 2, so a routine
  // that advances the wrong one fails. A countdown of 1 becomes 0 and moves on at once; a
  // countdown of 3 makes no call at all, not even an animation step.
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t cue, countdown;
    std::vector<uint32_t> calls;
    uint8_t sub_state, step;
  } cases[] = {
      {"unless event, none", addr::M10_AdvanceUnlessEvent05, 0, 0, {kStep}, 2, 4},
      {"unless event, event", addr::M10_AdvanceUnlessEvent05, 1, 0, {kStep}, 2, 2},
      {"halt, event", addr::M10_HaltAndAdvance05, 1, 0, {}, 2, 4},
      {"halt, none", addr::M10_HaltAndAdvance05, 0, 0, {kStep}, 2, 2},
      {"step and move, event", addr::M10_StepAdvance04AndMove, 1, 0, {kStep, kMove}, 4, 2},
      {"step and move, none", addr::M10_StepAdvance04AndMove, 0, 0, {kStep, kMove}, 2, 2},
      {"countdown to 0", addr::M10_CountdownThenRise, 0, 1, {addr::M10_RiseToApex}, 2, 4},
      {"countdown running", addr::M10_CountdownThenRise, 0, 3, {}, 2, 2},
      {"wait, unmarked", addr::M10_WaitUnmarkedFrame, 0, 0, {kLandSound, kStep}, 4, 2},
      {"wait, marked", addr::M10_WaitUnmarkedFrame, 2, 0, {kStep}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x1A, c.countdown);
    PutU16(kPlayer + 0x04, 0x0202);
    PutMotion(1, 2, 3, 4);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    // Motion lists +0x3C, +0x40, +0x3E and +0x42, that is each speed followed by its brake. The
    // halt clears the first three and leaves the vertical brake at 4, with an event or without
    // one.
    if (c.routine == addr::M10_HaltAndAdvance05) EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 4}));
  }
}

// The rise: the sub-sub-state moves on once the fall begins.
TEST_F(M10DispatchTest, TheRiseMovesOnAtTheApex) {
  // A speed of 0 still counts as rising and leaves the step at 2; -1 is the first value that moves
  // it to 4. The move and the animation step happen in both cases.
  for (int16_t vy : {0, -1}) {
    PutU16(kPlayer + 0x3E, uint16_t(vy));
    PutU8(kPlayer + 0x05, 2);
    Call(addr::M10_RiseToApex);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kMove, kStep}));
    EXPECT_EQ(U8(kPlayer + 0x05), vy < 0 ? 4 : 2);
  }
}

}  // namespace
}  // namespace attacks_m10_dispatch_test
