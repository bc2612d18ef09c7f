// The fixture of range M2's handlers (module 3): module 3's fighter on a synthetic player record, its switch
// block and handlers installed from the attack programs' list, every neighbour they call a recording stub;
// the landing test and the reach check answer what a case asks, and the velocity step subtracts the
// decelerations as the arcade program's does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace m2_attack_tests {

namespace addr = guest::addr;

class M2AttackTest : public pugil::testing::AttackTest<0x82F40000u> {
 protected:

  void SetUp() override {
    AttackTest::SetUp();
    Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetDL(0, 0);
      arc.SetFR(0);
      arc.SetFA(0);
    });
    Answer(addr::CurObj_CheckLanding, landed_);
    Answer(addr::Player_GrabReachCheck, reach_);
    Stub(addr::CurObj_AccelerateAndMove, [](vela::PPCContext&, uint8_t* b) {
      for (uint32_t v : {0x3Cu, 0x3Eu}) {
        const uint32_t at = kPlayer + v;
        vela::Store16(b, at, uint16_t(vela::Load16(b, at) - vela::Load16(b, at + 4)));
      }
    });
  }
  // The calls other than the animation step.
  std::vector<uint32_t> CalledBesidesSteps() const {
    std::vector<uint32_t> out;
    for (uint32_t c : Called()) {
      if (c != addr::CurObj_StepAnimation) out.push_back(c);
    }
    return out;
  }
  void PutMotion(uint16_t vx, uint16_t dx, uint16_t vy, uint16_t gy) {
    PutU16(kPlayer + 0x3C, vx);
    PutU16(kPlayer + 0x40, dx);
    PutU16(kPlayer + 0x3E, vy);
    PutU16(kPlayer + 0x42, gy);
  }
  std::vector<uint16_t> Motion() const {
    return {U16(kPlayer + 0x3C), U16(kPlayer + 0x40), U16(kPlayer + 0x3E), U16(kPlayer + 0x42)};
  }
  // The animation number and sub-index of the one Player_SetAnimation call.
  std::pair<uint32_t, uint32_t> Animation() const {
    const auto calls = CallsTo(addr::Player_SetAnimation);
    EXPECT_EQ(calls.size(), 1u);
    if (calls.empty()) return {0, 0};
    return {calls[0].d[1] & 0xFFFF, calls[0].d[0] & 0xFF};
  }
  void RuleSet(bool set) { PutU8(0x83A3876Du, set ? 1 : 0); }

  int32_t landed_ = 0;
  int32_t reach_ = 0;
};

}  // namespace m2_attack_tests
