// The fixture of module 15's tests: the directly called routines' fixture with the pool lists and the
// services module 15 adds (the rule test, the random draw, the recovery table, the throw start) as stubs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/m15.h"
#include "tests/guest/fighters/attacks_direct_support.h"

namespace attacks_m15 {

namespace addr = attacks_direct::addr;

class M15Test : public attacks_direct::DirectAttackTest<0x82F90000u> {
 protected:
  static constexpr uint32_t kObject = kRam + 0x1300, kObjectB = kRam + 0x13C0;
  static constexpr uint32_t kRuleSetByte = 0x83A3876Du, kGameModeByte = 0x83CA294Fu;

  void SetUp() override {
    DirectAttackTest::SetUp();
    StubAll({addr::Player_PickTableByRulesD, addr::M1_ThrowStart});
    StubPoolObject(kObject, free_);
    StubList(addr::Obj_Alloc, kObject, free_);
    StubList(addr::Obj_AllocFromList6D8, kObjectB, free_b_);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == rule_bit_ ? 1 : 0; });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
  }
  // A pool list that gives `object` in A4 (FR = 1) while `free` is set, FR = 0 otherwise.
  void StubList(uint32_t list, uint32_t object, const bool& free) {
    Stub(list, [object, &free](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free ? 1 : 0);
      if (free) arc.SetA(4, object);
    });
  }
  bool free_ = true, free_b_ = true;
  uint32_t rule_bit_ = 0xFFFF;
  uint8_t random_ = 0;
};

}  // namespace attacks_m15
