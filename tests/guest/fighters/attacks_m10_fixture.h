// The fixture of module M10's tests: module M9's fixture with the services module M10 calls besides, the
// tests among them answering from the fixture's members.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m10_fixture {

namespace addr = guest::addr;

class M10AttackTest : public attacks_m9_fixture::M9AttackTest {
 protected:
  void SetUp() override {
    M9AttackTest::SetUp();
    StubAll({addr::CurObj_ResetStateB, addr::F12_BounceBack, addr::F12_HopBack, addr::F12_StopAndDrop});
    Answer(addr::Player_ReachCheckMode1, reach_, Reply::Register);
    Answer(addr::CurObj_NearGroundTest, high_, Reply::Register);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bit_ ? 1 : 0; });
  }
  int32_t high_ = 1;
  bool rule_bit_ = false;
};

}  // namespace attacks_m10_fixture
