// The fixture of module 11's tests: the shared attack fixture with the module's tests answering from the
// fixture's members, the player's and the opponent's frames on show, and a way to run a routine of the
// module, which the game reaches only through its tables, with the calls of a synthetic caller.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/m11.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace attacks_m11 {

namespace addr = guest::addr;

class M11Test : public pugil::testing::AttackTest<0x82F70000u> {
 protected:
  static constexpr uint32_t kOpponentFrame = 0x40002100u;
  static constexpr uint32_t kSelf = kHandler + 0x1000;  // the synthetic routine that runs the module's

  void SetUp() override {
    AttackTest::SetUp();
    PutU32(kPlayer + 0x1C, kFrame);
    PutU32(kOpponent + 0x1C, kOpponentFrame);
    Answer(addr::Player_GrabReachCheck, reach_, Reply::Register);
    Answer(addr::Player_ReachCheckMode1, reach_, Reply::Register);
    Answer(addr::CurObj_NearGroundTest, near_ground_, Reply::Register);
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    Answer(addr::Player_RandomChoice, chance_, Reply::Register);
    Answer(addr::Player_UpdateGuardState, guard_, Reply::Register);
    StubAll({addr::F13_PlaceNearOpponent, addr::F13_ApplyFrameStep, addr::CurObj_StepAnimationWithSound});
  }
  // Runs a routine of the module as its caller would, on a fresh stack.
  void Run(guest::m11::Routine* routine) {
    ClearCalls();
    ctx().r1.u64 = kStackTop - 0x100;
    ctx().lr = kTestReturn;
    guest::Caller call(ctx(), base(), kSelf);
    routine(call, base());
  }
  int16_t S16(uint32_t address) const { return int16_t(U16(address)); }
  void PutMotion(int16_t vx, int16_t dx, int16_t vy, int16_t dy) {
    PutU16(kPlayer + 0x3C, uint16_t(vx));
    PutU16(kPlayer + 0x40, uint16_t(dx));
    PutU16(kPlayer + 0x3E, uint16_t(vy));
    PutU16(kPlayer + 0x42, uint16_t(dy));
  }
  // x velocity, x deceleration, y velocity, y deceleration.
  std::vector<int16_t> Motion() const {
    return {S16(kPlayer + 0x3C), S16(kPlayer + 0x40), S16(kPlayer + 0x3E), S16(kPlayer + 0x42)};
  }
  // The registers block the arcade routines work in, which every routine may write.
  static constexpr std::pair<uint32_t, uint32_t> kRegisters{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize};

  int32_t reach_ = 0, near_ground_ = 1, landed_ = 0, chance_ = 0, guard_ = 0;
};

}  // namespace attacks_m11
