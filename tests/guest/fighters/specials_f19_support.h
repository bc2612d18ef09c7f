// The fixture of file F19's move-program tests: the move programs' fixture with the services F19 calls
// beyond it recording, the rule flag test answering what a case sets, and the hidden boss's side byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f19_support {

class F19Test : public SpecialsTest {
 protected:
  static constexpr uint32_t kSideBossAltVersion = 0x83CA6C88u, kLinkedObject = kRam + 0x2400;

  void SetUp() override {
    SpecialsTest::SetUp();
    namespace addr = guest::addr;
    StubAll({addr::Player_PickTableByRulesD, addr::Fight_SaveAndOverrideView, addr::Fight_RestoreView,
             addr::Player_ApplyHitToState20, addr::Player_EnterState0, addr::Player_EnterState4,
             addr::Player_ResetByFrameFlag, addr::CurObj_ClampToGlobalLimit});
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint64_t((rule_bits_ >> c.r3.u64) & 1);
    });
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free_ ? 1 : 0);
      if (free_) arc.SetA(4, kLinkedObject);
    });
  }
  void AlternativeRules(bool on) { PutU8(kRuleSet, on ? 1 : 0); }

  uint64_t rule_bits_ = 0;
};

}  // namespace pugil::testing::specials_f19_support
