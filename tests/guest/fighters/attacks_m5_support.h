// The fixture of range M5's tests: a synthetic player record, every service the routines call stubbed
// (the tests and checks answering FR from a table each case sets), a free pool object, and synthetic
// handlers that the synthetic jump tables name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace m5_test {

namespace addr = guest::addr;

class M5AttackTest : public pugil::testing::AttackTest<0x82F50000u> {
 protected:
  static constexpr uint32_t kObject = kRam + 0x1200;

  void SetUp() override {
    AttackTest::SetUp();
    StubAll({addr::CurObj_ResetStateB});
    for (uint32_t test : Tests()) Answer(test, answers_[test], Reply::Register);
    StubPoolObject(kObject, free_object_);
  }
  // The stubbed routines that answer FR.
  static std::vector<uint32_t> Tests() {
    return {addr::Player_GrabReachCheck, addr::Player_ReachCheckMode1, addr::Player_RandomChoice,
            addr::Player_UpdateGuardState, addr::CurObj_CheckLanding, addr::CurObj_NearGroundTest,
            addr::CurObj_ScreenEdgeBounce, addr::Opponent_TestState};
  }
  // What each test routine answers (0 for those not named).
  // (The stubs keep references to the table's entries, so the entries are set in place.)
  void Answers(const std::map<uint32_t, int32_t>& answers) {
    for (auto& [routine, answer] : answers_) answer = 0;
    for (const auto& [routine, answer] : answers) answers_[routine] = answer;
  }

  // Synthetic handler i, stubbed.
  // The calls other than those to the test routines.
  std::vector<uint32_t> Decided() const {
    std::vector<uint32_t> out;
    const auto tests = Tests();
    for (uint32_t c : Called()) {
      if (std::find(tests.begin(), tests.end(), c) == tests.end()) out.push_back(c);
    }
    return out;
  }
  void PutPlayer8(uint32_t off, uint8_t v) { PutU8(kPlayer + off, v); }
  void PutPlayer16(uint32_t off, uint16_t v) { PutU16(kPlayer + off, v); }
  uint8_t Player8(uint32_t off) const { return U8(kPlayer + off); }
  uint16_t Player16(uint32_t off) const { return U16(kPlayer + off); }

  std::map<uint32_t, int32_t> answers_;
  bool free_object_ = true;
};

}  // namespace m5_test
