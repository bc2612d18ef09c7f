// The fixture of fighter file F3's move programs: the special-move files' fixture with every further service
// they call a recording stub, and the rule bits that RuleFlags_TestBit answers.
#pragma once

#include <cstdint>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing {

class F3MoveTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    namespace addr = guest::addr;
    StubAll({addr::AnimationStep_Call, addr::Arcade_ClearD0, addr::CurObj_AnimateWithCue, addr::CurObj_CheckLanding,
             addr::CurObj_CountDownWord7C, addr::CurObj_DispatchByte127, addr::CurObj_StartFrame, addr::DebugOutputSink,
             addr::Opponent_CountDownWord7C, addr::Player_ApplyHeldHit, addr::Player_CheckAirborneLanding,
             addr::Player_EnterState4, addr::Player_GrabReachCheck, addr::Player_ReadAttackButton,
             addr::Player_ResetByFrameFlag, addr::Player_ResetMoveFields, addr::Player_UpdateState127});
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (rules_ >> c.r3.u32) & 1; });
  }
  void Put8(uint32_t off, uint8_t v) { PutU8(kPlayer + off, v); }
  void Put16(uint32_t off, uint16_t v) { PutU16(kPlayer + off, v); }
  // The work RAM count of attacks and special moves started.
  uint16_t Starts() const { return U16(kRam + 0x594); }
  uint64_t rules_ = 0;
};

}  // namespace pugil::testing
