// The fixture of the fight control's tests: a synthetic work RAM in A5 and at the base long, and the fight
// control's routines installed from their list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/fight/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pugil::testing {

class FightTest : public CallOrderTest {
 protected:
  static constexpr uint32_t kRam = 0x40000000u;  // the synthetic work RAM
  static constexpr uint32_t kSide1 = kRam + 0x700, kSide2 = kRam + 0xB00;

  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::arcade_fight);
    PutU32(0x83E09CC0u, kRam);
    arc().SetA(5, kRam);
  }
};

}  // namespace pugil::testing
