// The fixture of module 11's tests: the shared attack fixture with the module's tests answering from the
// fixture's members and the player's and the opponent's frames on show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/m11.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_direct_support.h"

namespace attacks_m11 {

namespace addr = guest::addr;

class M11Test : public attacks_direct::AnsweringAttackTest<0x82F70000u> {
 protected:
  static constexpr uint32_t kOpponentFrame = 0x40002100u;

  void SetUp() override {
    AnsweringAttackTest::SetUp();
    PutU32(kOpponent + 0x1C, kOpponentFrame);
    Answer(addr::CurObj_NearGroundTest, near_ground_, Reply::Register);
    StubAll({addr::F13_PlaceNearOpponent, addr::F13_ApplyFrameStep, addr::CurObj_StepAnimationWithSound});
  }
  void Run(guest::m11::Routine* routine) { RunAreaRoutine(routine); }
  // The registers block the arcade routines work in, which every routine may write.
  static constexpr std::pair<uint32_t, uint32_t> kRegisters{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize};

  int32_t near_ground_ = 1;
};

}  // namespace attacks_m11
