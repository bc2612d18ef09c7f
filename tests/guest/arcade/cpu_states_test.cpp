// The CPU player's jump sub-states, state entries, tests and links on a synthetic player, with the animation,
// movement, landing and common player routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;

// Runs the state routines for real while animation, movement, landing and the common player
// routines are recorded stubs. What a test sees is therefore the state machine alone: the state at
// +0x03, the sub-state at +0x04, the fields written on a change, and the animation asked for. The
// jump goes from sub-state 0, the take-off, to 2 in the air, then to 4 on landing or 6 on a wall,
// and from 6 back to 2. The landing test is answered by landed_.
class CpuStatesTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    CpuScriptTest::SetUp();
    for (uint32_t a : {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::Player_ClearByte1B2,
                       addr::Player_ClearHitFlags, addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimationFirst,
                       addr::Arcade_TestGlobal496, addr::Cpu_TryReactionSlot, addr::Player_DispatchByte55,
                       addr::Player_RunRoundEndVariant, addr::Player_DispatchByte1A3, addr::Player_DispatchByte76,
                       addr::Player_DispatchState297BC})
      Stub(a);
    // Landing is reported through FR, so a test can bring the player down without any real
    // movement.
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(landed_ ? 1 : 0); });
  }
  // The animation the routine chose, or -1.
  int Animation() const {
    // Takes the last request, from the low word of D1. -1 cannot be mistaken for an animation,
    // since the number is masked to 16 bits.
    const auto set = CallsTo(addr::Player_SetAnimationFirst);
    return set.empty() ? -1 : int(set.back().d[1] & 0xFFFF);
  }
  bool landed_ = false;
};

// While +0x15 is not 0 the take-off changes none of these bytes. At 0 it moves on to the air
// sub-state and sets +0x181, the byte that the reach test treats as airborne.
TEST_F(CpuStatesTest, TakeOffEndsOnItsLastFrame) {
  for (uint8_t image_low : {3, 0}) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x15, image_low);
    PutU8(kPlayer + 0x255, 1);
    PutU8(kPlayer + 0x73, 1);
    CallGuest(addr::Cpu_JumpTakeOff);
    const bool last = image_low == 0;
    EXPECT_EQ(U8(kPlayer + 0x04), last ? 2 : 0);
    EXPECT_EQ(U8(kPlayer + 0x181), last ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x255), last ? 0 : 1);
    EXPECT_EQ(U8(kPlayer + 0x73), last ? 0 : 1);
  }
}

// The common set-up meets every condition for a cling, and most rows take one away. Landing is
// tested with the cling conditions still met, so it must win over clinging.
TEST_F(CpuStatesTest, AirStepLandsOrClings) {
  const struct {
    const char* name;
    std::function<void()> setup;
    uint8_t substate;
    int animation;
  } cases[] = {
      {"rising", [this] { PutU16(kPlayer + 0x3E, 0); }, 2, -1},
      {"landing", [this] { landed_ = true; }, 4, 10},
      {"fighter 5 clings", nullptr, 6, 0x4C},
      {"fighter 11 clings", [this] { PutU8(kPlayer + 0x39D, 11); }, 6, 0x50},
      {"other fighters do not", [this] { PutU8(kPlayer + 0x39D, 4); }, 2, -1},
      {"not while the command forbids it", [this] { PutU8(kPlayer + 0x217, 0); }, 2, -1},
      {"too low at 0x67", [this] { PutU16(kPlayer + 0x0C, 0x67); }, 2, -1},
      {"no x velocity", [this] { PutU16(kPlayer + 0x3C, 0); }, 2, -1},
      {"no wall", [this] { PutU8(kPlayer + 0x5B, 0); }, 2, -1},
      {"the wall in +0x48", [this] {
         PutU8(kPlayer + 0x5B, 0);
         PutU8(kPlayer + 0x48, 1);
       }, 6, 0x4C},
      {"cling wait counts first", [this] { PutU8(kPlayer + 0x126, 3); }, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    landed_ = false;
    // Clears the player's 0x400 bytes and stops where the opponent begins. The link at +0x39E is
    // lost with them and is written again.
    PutBytes(kPlayer, std::vector<uint8_t>(0x400, 0));
    PutU16(kPlayer + 0x39E, 0xB00);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    // As a signed word this is -256. A velocity of 0, as in the first row, does not count as
    // falling.
    PutU16(kPlayer + 0x3E, 0xFF00);  // falling
    // Cpu_FetchCommand clears this byte, so a cling needs it to be set again after the fetch.
    PutU8(kPlayer + 0x217, 1);
    PutU8(kPlayer + 0x39D, 5);
    // The lowest height that still allows a cling; 0x67 is refused.
    PutU16(kPlayer + 0x0C, 0x68);
    PutU16(kPlayer + 0x3C, 0x100);
    PutU8(kPlayer + 0x5B, 2);
    if (c.setup) c.setup();
    CallGuest(addr::Cpu_AirStep);
    EXPECT_EQ(U8(kPlayer + 0x04), c.substate);
    EXPECT_EQ(Animation(), c.animation);
    if (c.substate == 4) {
      EXPECT_EQ(U8(kPlayer + 0x1A), 7);
      EXPECT_EQ(U8(kPlayer + 0x181), 0);
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayCommonSound).size(), 1u);
    }
    if (c.substate == 6) {
      // The wall byte holds the side plus one, so 2 turns into facing 1. +0x5B is used first and
      // +0x48 only when that is 0.
      EXPECT_EQ(U8(kPlayer + 0x12), U8(kPlayer + 0x5B) ? U8(kPlayer + 0x5B) - 1 : U8(kPlayer + 0x48) - 1);
      // The number of frames to hang on the wall, which Cpu_WallJump counts down.
      EXPECT_EQ(U8(kPlayer + 0x12D), 6);
    }
    // A player who stays in the air has the animation advanced once by the step.
    if (c.substate == 2 && c.animation < 0) EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
  }
}

TEST_F(CpuStatesTest, AirAttackCountdownPauseAndWallJump) {
  // The request at +0x22B is raised on the step that takes this counter from 1 to 0. A counter
  // already at 0 must not raise it again, which the second call checks.
  PutU8(kPlayer + 0x14E, 1);
  // Not falling, which keeps the cling out of this part.
  PutU16(kPlayer + 0x3E, 0);
  CallGuest(addr::Cpu_AirStep);
  EXPECT_EQ(U8(kPlayer + 0x22B), 1);
  PutU8(kPlayer + 0x22B, 0);
  CallGuest(addr::Cpu_AirStep);  // 0 raises nothing
  EXPECT_EQ(U8(kPlayer + 0x22B), 0);
  // A pause of 3 only counts down three times.
  ClearCalls();
  // The first three calls use up the pause without moving the player; the fourth moves.
  PutU8(kPlayer + 0x47, 3);
  for (int i = 0; i < 3; ++i) CallGuest(addr::Cpu_AirStepUnlessPaused);
  EXPECT_TRUE(CallsTo(addr::CurObj_AccelerateAndMove).empty());
  CallGuest(addr::Cpu_AirStepUnlessPaused);
  EXPECT_EQ(CallsTo(addr::CurObj_AccelerateAndMove).size(), 1u);
  // Off the wall after six frames, turned round.
  const struct {
    uint8_t facing, fighter;
    uint16_t vx, ax;
    int animation;
  } jumps[] = {{0, 5, 0x400, 5, 0x4E}, {1, 11, 0xFC00, 0xFFFB, 0x52}};
  // The player leaves the wall by turning round: facing 0 goes off with x velocity +0x400 and
  // acceleration 5, facing 1 with -0x400 and -5. The upward values are the same for both. The
  // animation is two past the one used for the cling, 0x4C to 0x4E and 0x50 to 0x52.
  for (const auto& j : jumps) {
    ClearCalls();
    PutU8(kPlayer + 0x12, j.facing);
    PutU8(kPlayer + 0x39D, j.fighter);
    PutU8(kPlayer + 0x12D, 6);
    PutU8(kPlayer + 0x04, 6);
    // Five calls bring the count from 6 to 1 and the player must still be on the wall; the sixth
    // brings it to 0 and jumps.
    for (int i = 0; i < 5; ++i) CallGuest(addr::Cpu_WallJump);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    CallGuest(addr::Cpu_WallJump);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x12), j.facing ^ 1);
    EXPECT_EQ(U16(kPlayer + 0x3C), j.vx);
    EXPECT_EQ(U16(kPlayer + 0x40), j.ax);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x600);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x48);
    // This is the cling wait that Cpu_AirStep counts first, so the player cannot take hold of a
    // wall again straight away.
    EXPECT_EQ(U8(kPlayer + 0x126), 9);
    EXPECT_EQ(Animation(), j.animation);
  }
}

TEST_F(CpuStatesTest, FighterRoutinesByFighter) {
  // Entries 0 to 15 go by the fighter at +0x39D; entry 16 is for the extra fighter. When +0x3C1 is
  // set it wins, so fighter 3 with the extra byte goes to entry 16 and not entry 3.
  std::vector<uint32_t> table(17, addr::Player_DispatchByte55);
  table[3] = addr::Player_DispatchByte76;
  table[16] = addr::Player_DispatchByte1A3;
  for (const uint32_t t : {0x83A250D0u, 0x83A25118u}) PutWords(t, table);
  const struct {
    uint32_t routine;
    uint8_t fighter, extra;
    uint32_t target;
  } cases[] = {{addr::Cpu_RunFighterAirAttack, 3, 0, addr::Player_DispatchByte76},
               {addr::Cpu_RunFighterRoutineB, 3, 1, addr::Player_DispatchByte1A3},
               {addr::Cpu_RunFighterRoutineB, 7, 0, addr::Player_DispatchByte55}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x3C1, c.extra);
    CallGuest(c.routine);
    // Asserted, not just expected, because the next line reads the first call.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.target);
  }
}

// State 8 starts at sub-state 4 when byte 0x12 of the current frame is not 0, otherwise at 0.
TEST_F(CpuStatesTest, StateEntries) {
  PutU32(kPlayer + 0x1C, 0x40220000u);
  for (uint8_t frame_byte : {0, 5}) {
    PutU8(0x40220000u + 0x12, frame_byte);
    PutBytes(kPlayer + 0x287, {1, 1});
    CallGuest(addr::Cpu_EnterState8);
    EXPECT_EQ(U8(kPlayer + 0x03), 8);
    EXPECT_EQ(U8(kPlayer + 0x04), frame_byte ? 4 : 0);
    EXPECT_EQ(U8(kPlayer + 0x258), 1);
    EXPECT_EQ(Bytes(kPlayer + 0x287, 2), (std::vector<uint8_t>{0, 0}));
  }
  // The loop does not clear the calls, so both entries are counted here: one reaction attempt for
  // each.
  EXPECT_EQ(CallsTo(addr::Cpu_TryReactionSlot).size(), 2u);
  // Hold kind 2 has its own sub-state and animation; kind 1 starts at 0.
  for (uint8_t kind : {1, 2}) {
    ClearCalls();
    PutU8(kPlayer + 0x27B, kind);
    CallGuest(addr::Cpu_EnterHoldState);
    EXPECT_EQ(U8(kPlayer + 0x04), kind == 2 ? 2 : 0);
    EXPECT_EQ(Animation(), kind == 2 ? 0x16 : 0x12);
  }
  // The attack number is passed in D0 and kept at +0x188.
  arc().SetDL(0, 2);
  CallGuest(addr::Cpu_EnterAttackState);
  EXPECT_EQ(U8(kPlayer + 0x03), 0x0A);
  EXPECT_EQ(U8(kPlayer + 0x188), 2);
  EXPECT_EQ(U8(kPlayer + 0x18B), 1);
  EXPECT_EQ(U8(kPlayer + 0x161), 1);
}

// The result byte has one bit for each side, so 0x01 is a win for side 0 and a loss for side 1,
// and 0xFF stands for both. A win gives state 0x10 with end kind 0; otherwise the state is 0x12
// with kind 2 or 4.
TEST_F(CpuStatesTest, RoundEndStateByResult) {
  const struct {
    const char* name;
    // With the freeze set, +0x397 decides how the result is read. At 3 the side's bit still
    // counts, except that 0xFF leaves the decision to +0x598. At 0 the bit is ignored: side 0 has
    // its bit in the ninth row and still gets state 0x12.
    uint8_t result, side, freeze, kind397, flag587, flag598;
    uint8_t state, end_kind;
  } cases[] = {
      {"side 0 won", 0x01, 0, 0, 0, 0, 0, 0x10, 0},
      {"side 1 lost", 0x01, 1, 0, 0, 0, 0, 0x12, 2},
      {"both", 0xFF, 1, 0, 0, 0, 0, 0x12, 4},
      {"frozen versus, won", 0x02, 1, 1, 3, 0, 0, 0x10, 0},
      {"frozen versus, lost, +0x587", 0x02, 0, 1, 3, 1, 0, 0x12, 4},
      {"frozen versus, lost", 0x02, 0, 1, 3, 0, 0, 0x12, 2},
      {"frozen versus, both: +0x598", 0xFF, 0, 1, 3, 0, 1, 0x10, 0},
      {"frozen versus, both, +0x598 clear: not the side's bit", 0xFF, 0, 1, 3, 0, 0, 0x12, 4},
      {"frozen, other mode: +0x598 alone", 0x01, 0, 1, 0, 0, 0, 0x12, 4},
      {"frozen, other mode, +0x598 set", 0x00, 0, 1, 0, 0, 1, 0x10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kRam + 0x584, c.result);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kRam + 0x496, c.freeze);
    PutU8(kRam + 0x397, c.kind397);
    PutU8(kRam + 0x587, c.flag587);
    PutU8(kRam + 0x598, c.flag598);
    // Both bytes are set before each row, so the zeros below show that the entry clears them for
    // either result.
    PutU8(kPlayer + 0x124, 1);
    PutU8(kPlayer + 0x1F0, 1);
    CallGuest(addr::Cpu_EnterRoundEndState);
    EXPECT_EQ(U8(kPlayer + 0x03), c.state);
    EXPECT_EQ(U8(kPlayer + 0x1A3), c.end_kind);
    EXPECT_EQ(U8(kPlayer + 0x124), 0);
    EXPECT_EQ(U8(kPlayer + 0x1F0), 0);
    EXPECT_EQ(Animation(), 2);
  }
}

// The test routines change no state; their whole result is in the flags. The links pass control to
// one routine each.
TEST_F(CpuStatesTest, TestsAndLinks) {
  const struct {
    uint32_t routine, at;
  } tests[] = {{addr::Cpu_TestHold, kPlayer + 0x215},        {addr::Cpu_TestFlag213, kPlayer + 0x213},
               {addr::Cpu_TestFlag212, kPlayer + 0x212},     {addr::Cpu_TestAttackRequest, kPlayer + 0x147},
               {addr::Arcade_TestFlag584, kRam + 0x584}};
  for (const auto& t : tests) {
    for (uint8_t v : {0x00, 0x01, 0x80}) {
      PutU8(t.at, v);
      // A nonzero FA beforehand shows that the test clears it. The byte is read as signed, so 0x80
      // gives -128.
      arc().SetFA(7);
      CallGuest(t.routine);
      EXPECT_EQ(arc().FR(), int32_t(int8_t(v)));
      EXPECT_EQ(arc().FA(), 0);
    }
  }
  for (uint8_t kind : {0, 1, 2}) {
    PutU8(kPlayer + 0x27B, kind);
    CallGuest(addr::Cpu_TestHoldKind1);
    // This one compares with 1 instead of 0, so equality shows as FR 0. Kind 0 gives -1 and leaves
    // a borrow in FA.
    EXPECT_EQ(arc().FR(), int32_t(kind) - 1);
    EXPECT_EQ(arc().FA() != 0, kind == 0);  // the borrow
  }
  const struct {
    uint32_t link, target;
  } links[] = {{addr::Cpu_LinkDispatchByte55, addr::Player_DispatchByte55},
               {addr::Cpu_LinkDispatchByte1A3A, addr::Player_RunRoundEndVariant},
               {addr::Cpu_LinkDispatchByte1A3B, addr::Player_DispatchByte1A3},
               {addr::Cpu_LinkDispatchByte76, addr::Player_DispatchByte76},
               {addr::Cpu_LinkDispatchState, addr::Player_DispatchState297BC}};
  for (const auto& l : links) {
    ClearCalls();
    CallGuest(l.link);
    // Exactly one call: a link that did more than pass on would fail here.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, l.target);
  }
}

}  // namespace
