// The fixture of module 12's tests: the shared attack fixture with the module's tests answering from the
// fixture's members and the player's and the opponent's frames on show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/m12.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace attacks_m12 {

namespace addr = guest::addr;

class M12Test : public pugil::testing::AttackTest<0x82F80000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    PutU32(kPlayer + 0x1C, kFrame);
    Answer(addr::GorrathFixMoveHelperHook, reach_, Reply::Register);
    Answer(addr::Player_ReachCheckIfAllowed, reach_, Reply::Register);
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    Answer(addr::Player_RandomChoice, chance_, Reply::Register);
    Answer(addr::Player_UpdateGuardState, guard_, Reply::Register);
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, paced_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
    Stub(addr::CurObj_StepAnimationWithSound);
  }
  void Run(guest::m12::Routine* routine) { RunAreaRoutine(routine); }
  static constexpr std::pair<uint32_t, uint32_t> kRegisters{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize};

  int32_t reach_ = 0, landed_ = 0, chance_ = 0, guard_ = 0, escaped_ = 0, paced_ = 0, knocked_out_ = 0;
};

}  // namespace attacks_m12
