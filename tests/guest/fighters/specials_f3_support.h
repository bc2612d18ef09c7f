// The fixture of fighter file F3's move programs: the attack programs' fixture with the special-move files'
// routines installed from their list and every further service they call a recording stub; the rule bits
// that RuleFlags_TestBit answers.
#pragma once

#include <cstdint>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace pugil::testing {

class F3MoveTest : public AttackTest<> {
 protected:
  void SetUp() override {
    AttackTest<>::SetUp();
    InstallTable(guest::routine_lists::fighters_specials);
    namespace addr = guest::addr;
    StubAll({addr::AnimationStep_Call, addr::Arcade_ClearD0, addr::CurObj_AnimateWithCue, addr::CurObj_CheckLanding,
             addr::CurObj_CountDownWord7C, addr::CurObj_DispatchByte127, addr::CurObj_StartFrame, addr::DebugOutputSink,
             addr::Opponent_CountDownWord7C, addr::Player_ApplyHeldHit, addr::Player_CheckAirborneLanding,
             addr::Player_EnterState4, addr::Player_GrabReachCheck, addr::Player_ReadAttackButton,
             addr::Player_ResetByFrameFlag, addr::Player_ResetMoveFields, addr::Player_UpdateState127});
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (rules_ >> c.r3.u32) & 1; });
  }
  // The player's byte `off`.
  uint8_t P8(uint32_t off) const { return U8(kPlayer + off); }
  uint16_t P16(uint32_t off) const { return U16(kPlayer + off); }
  void Put8(uint32_t off, uint8_t v) { PutU8(kPlayer + off, v); }
  void Put16(uint32_t off, uint16_t v) { PutU16(kPlayer + off, v); }
  // The work RAM count of attacks and special moves started.
  uint16_t Starts() const { return U16(kRam + 0x594); }
  uint64_t rules_ = 0;
};

}  // namespace pugil::testing
