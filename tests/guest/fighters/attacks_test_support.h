// The fixture the attack programs' tests share: a synthetic player and opponent with the attack routines
// installed from their list, synthetic handlers 4 bytes apart from `kHandlerBase`, and the checks of the
// one call made to a routine and of the one animation started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace pugil::testing {

template <uint32_t kHandlerBase = 0x82F00000u>
class AttackTest : public PlayerTest {
 protected:
  static constexpr uint32_t kHandler = kHandlerBase;  // synthetic handlers, 4 bytes apart

  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_attacks);
  }
  // Synthetic handler i.
  uint32_t Handler(uint32_t i) {
    const uint32_t at = kHandler + 4 * i;
    Stub(at);
    return at;
  }
  // The one call to `routine`, with the registers it saw.
  StubCall Only(uint32_t routine) const {
    const auto calls = CallsTo(routine);
    EXPECT_EQ(calls.size(), 1u) << std::hex << routine;
    return calls.empty() ? StubCall{} : calls[0];
  }
  // The one animation started: its number and sub-index.
  void ExpectAnimation(uint32_t animation, uint32_t sub_index) const {
    const auto started = CallsTo(guest::addr::Player_SetAnimation);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].d[1], animation);
    EXPECT_EQ(started[0].d[0] & 0xFF, sub_index);
  }
};

}  // namespace pugil::testing
