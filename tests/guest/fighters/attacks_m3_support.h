// The fixture of range M3's handlers (module 4): module 3's fixture with the further neighbours module 4
// calls, each test routine answering what a case asks, and a free pool object when a case gives one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "guest/core/arc.h"
#include "tests/guest/fighters/attacks_m2_support.h"

namespace m3_attack_tests {

namespace addr = guest::addr;

class M3AttackTest : public m2_attack_tests::M2AttackTest {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2500;

  void SetUp() override {
    M2AttackTest::SetUp();
    for (uint32_t test : {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_AirThrowHeightTest,
                          addr::Player_ReachCheckMode1}) {
      Answer(test, answers_[test]);
    }
    StubPoolObject(kObject, object_free_);
  }
  std::map<uint32_t, int32_t> answers_;
  bool object_free_ = false;
};

}  // namespace m3_attack_tests
