// The fixture the attack programs' tests share: a synthetic player and opponent with the attack routines
// installed from their list, every service they call a recording stub, synthetic handlers 4 bytes apart
// from `kHandlerBase`, the one way a case sets what a test routine answers, a free pool object, and the
// checks of the one call made to a routine and of the one animation started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/attacks/routines.h"
#include "guest/fighters/commands/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace pugil::testing {

template <uint32_t kHandlerBase = 0x82F00000u>
class AttackTest : public PlayerTest {
 protected:
  static constexpr uint32_t kHandler = kHandlerBase;  // synthetic handlers, 4 bytes apart
  static constexpr uint32_t kFrame = 0x40002000u;      // a synthetic AnimFrame

  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_attacks);
    // Every service the attack programs call, recording; a fixture gives a body to the few that must act.
    StubAll({guest::addr::Arcade_RandomByte, guest::addr::CurObj_AccelerateAndMove,
             guest::addr::CurObj_ApplyVelocity, guest::addr::CurObj_DispatchByte127B,
             guest::addr::CurObj_MoveByVelocity, guest::addr::CurObj_PushForward,
             guest::addr::CurObj_ResetByFrameFlag, guest::addr::CurObj_ResetStateA,
             guest::addr::CurObj_ResetStateC, guest::addr::CurObj_SetRandomTimer,
             guest::addr::CurObj_StepAnimation, guest::addr::F2_SlideStep, guest::addr::F3_SubSubStateSwitch,
             guest::addr::F7_LaunchSetUp, guest::addr::Match_BumpEventCounter,
             guest::addr::Opponent_EnterHeldState, guest::addr::Opponent_EnterState20,
             guest::addr::Opponent_SetRandomTimer, guest::addr::Player_AddSuperMeter,
             guest::addr::Player_ApplyHitB, guest::addr::Player_ApplyHitCEntry,
             guest::addr::Player_ApplyHitCEntryB, guest::addr::Player_ApplyHitDEntry,
             guest::addr::Player_EnterState2, guest::addr::Player_EnterState4Sub4,
             guest::addr::Player_PickTableByRulesB, guest::addr::Player_PickTableByRulesC,
             guest::addr::Player_PickTableByRulesG, guest::addr::Player_PickTableBySide,
             guest::addr::Player_ResetMoveState, guest::addr::Player_SetAnimation,
             guest::addr::Player_SetAnimationFirst, guest::addr::Player_SideMatchesRam3F0,
             guest::addr::Player_StartSuperMove, guest::addr::Player_TurnToOpponent,
             guest::addr::RestoreArcadeRegisters, guest::addr::SaveArcadeRegisters,
             guest::addr::SoundCmd_ObjectPan, guest::addr::SoundCmd_PlayAtObjectFacing,
             guest::addr::SoundCmd_PlayAtObjectVariant, guest::addr::SoundCmd_PlayCommonSound,
             guest::addr::SoundCmd_PlayObjectSound, guest::addr::SoundCmd_PlayOnFacingSide,
             guest::addr::SoundCmd_PlaySideVariant, guest::addr::SoundCmd_PlayStrengthSound,
             guest::addr::SoundCmd_RequestFromRegisters, guest::addr::SoundCmd_StopHeldVoice,
             guest::addr::SpawnObjectType23, guest::addr::SpawnObjectType35, guest::addr::SpawnObjectType36,
             guest::addr::SpawnObjectType4D, guest::addr::SpawnObjectType50});
  }
  // Synthetic handler i.
  uint32_t Handler(uint32_t i) {
    const uint32_t at = kHandler + 4 * i;
    Stub(at);
    return at;
  }
  // What a stubbed test routine answers in: FR alone (the rest of the registers as the routine found them),
  // or D0 = FR with FA = 0 as the game's test routines return.
  enum class Reply { Flag, Register };
  // A stub at `routine` that answers `answer` as it stands when the routine is called: the one way a case
  // sets what a test routine answers.
  void Answer(uint32_t routine, const int32_t& answer, Reply reply = Reply::Flag) {
    Stub(routine, [&answer, reply](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(answer);
      if (reply == Reply::Flag) return;
      arc.SetDL(0, uint32_t(answer));
      arc.SetFA(0);
    });
  }
  // The new-press and new-release tests answer, in D0 and FR, the bits of the mask in D1.w that a case presses
  // (or releases).
  void StubButtonTests(const int32_t& pressed, const int32_t& released) {
    for (auto [routine, bits] : {std::pair{guest::addr::Player_TestNewPress, &pressed},
                                 std::pair{guest::addr::Player_TestNewRelease, &released}}) {
      Stub(routine, [bits](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        const uint16_t found = uint16_t(*bits & arc.DW(1));
        arc.SetDL(0, found);
        arc.SetFR(found);
      });
    }
  }
  // The pool's allocation answers FR = 1 with `object` in A4 while `free` is set, FR = 0 otherwise.
  void StubPoolObject(uint32_t object, const bool& free) {
    Stub(guest::addr::Obj_AllocFromList5C3, [object, &free](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free ? 1 : 0);
      if (free) arc.SetA(4, object);
    });
  }
  int16_t S16(uint32_t address) const { return int16_t(U16(address)); }
  // The player's x velocity, x deceleration, y velocity and y deceleration.
  void PutMotion(int16_t vx, int16_t dx, int16_t vy, int16_t dy) {
    PutU16(kPlayer + 0x3C, uint16_t(vx));
    PutU16(kPlayer + 0x40, uint16_t(dx));
    PutU16(kPlayer + 0x3E, uint16_t(vy));
    PutU16(kPlayer + 0x42, uint16_t(dy));
  }
  std::vector<int16_t> Motion() const {
    return {S16(kPlayer + 0x3C), S16(kPlayer + 0x40), S16(kPlayer + 0x3E), S16(kPlayer + 0x42)};
  }
  // The one call to `routine`, with the registers it saw.
  StubCall Only(uint32_t routine) const {
    const auto calls = CallsTo(routine);
    EXPECT_EQ(calls.size(), 1u) << std::hex << routine;
    return calls.empty() ? StubCall{} : calls[0];
  }
  // Runs a routine of the area that the game reaches only through its tables (it has no address of its own)
  // as its caller would, with the calls of a synthetic routine `kAreaCaller`, on a fresh stack.
  static constexpr uint32_t kAreaCaller = kHandlerBase + 0x1000;
  void RunAreaRoutine(void (*routine)(guest::Caller&, uint8_t*)) {
    ClearCalls();
    ctx().r1.u64 = kStackTop - 0x100;
    ctx().lr = kTestReturn;
    guest::Caller call(ctx(), base(), kAreaCaller);
    routine(call, base());
  }
  // The one animation started: its number and sub-index.
  void ExpectAnimation(uint32_t animation, uint32_t sub_index) const {
    const auto started = CallsTo(guest::addr::Player_SetAnimation);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].d[1], animation);
    EXPECT_EQ(started[0].d[0] & 0xFF, sub_index);
  }
};

}  // namespace pugil::testing
