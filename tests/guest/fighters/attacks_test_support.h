// The fixture the attack programs' tests share: a synthetic player and opponent with the attack routines
// installed from their list, synthetic handlers 4 bytes apart from `kHandlerBase`, the one way a case sets
// what a test routine answers, a free pool object, and the checks of the one call made to a routine and of
// the one animation started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace pugil::testing {

template <uint32_t kHandlerBase = 0x82F00000u>
class AttackTest : public PlayerTest {
 protected:
  static constexpr uint32_t kHandler = kHandlerBase;  // synthetic handlers, 4 bytes apart
  static constexpr uint32_t kFrame = 0x40002000u;      // a synthetic AnimFrame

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
  // What a stubbed test routine answers in: FR alone (the rest of the registers as the routine found them),
  // or D0 = FR with FA = 0 as the game's test routines return.
  enum class Reply { Flag, Register };
  // A stub at `routine` that answers `answer` as it stands when the routine is called: the one way a case
  // sets what a test routine answers.
  void Answer(uint32_t routine, const int32_t& answer, Reply reply = Reply::Flag) {
    Stub(routine, [&answer, reply](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(answer);
      if (reply == Reply::Flag) return;
      arc.SetDL(0, uint32_t(answer));
      arc.SetFA(0);
    });
  }
  // The pool's allocation answers FR = 1 with `object` in A4 while `free` is set, FR = 0 otherwise.
  void StubPoolObject(uint32_t object, const bool& free) {
    Stub(guest::addr::Obj_AllocFromList5C3, [object, &free](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free ? 1 : 0);
      if (free) arc.SetA(4, object);
    });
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
