// The knock-down steps on a synthetic player record: the launch after the hit stop, the wait while down
// with the side's down counter, the plain advancing steps and the restart of a reaction.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Base of two adjacent byte counters, one for each side; the player's byte +0x381 picks the one to
// use.
constexpr uint32_t kDownCounters = 0x83BEDB18u;

// Sound, animation, movement and the fighter's byte load are stubs, so what the steps decide can
// be read from the record bytes and the order of the calls.
class KnockdownTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubAll({addr::Player_RequestFighterSoundB, addr::Player_SetAnimation, addr::CurObj_StepAnimation,
             addr::CurObj_AccelerateAndMove, addr::Player_LoadFighterBytes195});
  }
};

TEST_F(KnockdownTest, TheLaunchWaitsOutTheHitStopThenFliesAwayFromThePush) {
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x05, 6);
  PutU8(kPlayer + 0x47, 3);
  PutU8(kPlayer + 0x12E, 1);
  // Byte +0x47 counts the hit stop down through 2, 1 and 0 while the sub-state stays at 2.
  // Reaching zero does not launch yet; the fourth call does.
  for (int frame = 0; frame < 3; ++frame) {
    Call(addr::Player_LaunchKnockback);
    EXPECT_EQ(U8(kPlayer + 0x47), 2u - frame);
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
  }
  // Taken after the countdown so that just the launching call is measured. Byte +0x47 is missing
  // from the permitted writes: once it is zero the launch must not decrement it, or it would wrap
  // to 255. The register block is permitted because the emulated registers live in guest memory.
  const auto before = Snapshot();
  Call(addr::Player_LaunchKnockback);
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kPlayer + 0x04, 2},
                           {kPlayer + 0x3C, 8}, {kPlayer + 0x12E, 1}});
  EXPECT_EQ(U8(kPlayer + 0x04), 4u);
  EXPECT_EQ(U8(kPlayer + 0x05), 0u);
  // 0xFD80 is -0x280 as a signed word, the same speed as the 0x0280 expected below for push
  // direction 1.
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFD80u);  // push direction 0 mirrors the horizontal launch
  EXPECT_EQ(U16(kPlayer + 0x40), 0u);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0x0280u);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x0048u);
  EXPECT_EQ(U8(kPlayer + 0x12E), 0u);

  // The hit stop is still zero from the previous call, so this one launches at once without
  // seeding it again.
  PutU8(kPlayer + 0x54, 1);
  Call(addr::Player_LaunchKnockback);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0280u);
}

TEST_F(KnockdownTest, TheWaitWhileDown) {
  // The counter is decremented before it is tested, so 1 gets up and 0 wraps to 255. A vitality
  // that differs from the last one seen skips the counter. Negative vitality such as 0xFFF0 (-16)
  // plays the voice in either case, but when it was already seen the player goes on counting, 3 to
  // 2.
  const struct {
    uint8_t side;
    uint16_t vitality, seen;
    uint8_t counter;
    bool sound, advances;
    uint8_t counter_after;
  } cases[] = {
      {0, 50, 50, 2, false, false, 1},  {0, 50, 50, 1, false, true, 0},
      {1, 50, 50, 0, false, false, 255},  // the counter wraps and the player stays down
      {1, 40, 50, 9, false, true, 9},     // a change of vitality gets up at once, the counter untouched
      {0, 0xFFF0, 50, 9, true, true, 9},  // knocked out while down: the voice, then up
      {0, 0xFFF0, 0xFFF0, 3, true, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    PutU8(kPlayer + 0x381, c.side);
    PutU16(kPlayer + 0x2C, c.vitality);
    PutU16(kPlayer + 0x2E, c.seen);
    PutU8(kDownCounters + c.side, c.counter);
    // The other side's counter holds a marker, so indexing by the wrong side would show.
    PutU8(kDownCounters + (1 - c.side), 0x77);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x1A, 0);
    Call(addr::Player_WaitWhileDown);
    std::vector<uint32_t> want;
    if (c.sound) want.push_back(addr::Player_RequestFighterSoundB);
    if (c.advances) want.push_back(addr::Player_SetAnimation);
    EXPECT_EQ(Called(), want);
    EXPECT_EQ(U8(kDownCounters + c.side), c.counter_after);
    EXPECT_EQ(U8(kDownCounters + (1 - c.side)), 0x77u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.advances ? 8u : 6u);
    // The remaining values belong to getting up and are not checked while the player stays down.
    if (!c.advances) continue;
    EXPECT_EQ(U16(kPlayer + 0x2E), c.vitality);
    EXPECT_EQ(U8(kPlayer + 0x1A), 18u);
    // The animation is the last call whether or not the voice came before it. It starts animation
    // 0x26 at step 5.
    EXPECT_EQ(Calls().back().d[1] & 0xFFFF, 0x26u);
    EXPECT_EQ(Calls().back().d[0] & 0xFF, 5u);
  }
}

TEST_F(KnockdownTest, ThePlainSteps) {
  PutU8(kPlayer + 0x04, 2);
  Call(addr::Player_AdvanceWithTimer5);
  EXPECT_EQ(U8(kPlayer + 0x04), 4u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 5u);

  // Seeded nonzero so that clearing it can be seen: it must survive the first call, when +0x15 is
  // 3, and be cleared by the second, when +0x15 is 0. The sub-state of 4 is carried over from the
  // timer step above.
  PutU8(kPlayer + 0x73, 1);
  PutU8(kPlayer + 0x15, 3);
  Call(addr::Player_AdvanceAtFrameMarker);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(U8(kPlayer + 0x04), 4u);
  EXPECT_EQ(U8(kPlayer + 0x73), 1u);
  PutU8(kPlayer + 0x15, 0);
  Call(addr::Player_AdvanceAtFrameMarker);
  EXPECT_EQ(U8(kPlayer + 0x04), 6u);
  EXPECT_EQ(U8(kPlayer + 0x181), 1u);
  EXPECT_EQ(U8(kPlayer + 0x1B2), 1u);
  EXPECT_EQ(U8(kPlayer + 0x73), 0u);
}

TEST_F(KnockdownTest, TheRestartReloadsTheTimersAndRestartsTheSteps) {
  // Both runs reset the steps, set the two flags and load the fighter's bytes. With a hit stop of
  // 2 the call then just counts down to 1; with 0 it moves and animates the player in the same
  // call.
  for (uint8_t stop : {0, 2}) {
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 4);
    PutU8(kPlayer + 0x47, stop);
    Call(addr::Player_RestartReaction);
    // The word read covers +0x04 and +0x05 together, seeded with 6 and 4, so both step bytes must
    // be cleared.
    EXPECT_EQ(U16(kPlayer + 0x04), 0u);
    EXPECT_EQ(U8(kPlayer + 0x18B), 1u);
    EXPECT_EQ(U8(kPlayer + 0x1B2), 1u);
    if (stop) {
      EXPECT_EQ(U8(kPlayer + 0x47), stop - 1u);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_LoadFighterBytes195});
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_LoadFighterBytes195, addr::CurObj_AccelerateAndMove,
                                                 addr::CurObj_StepAnimation}));
    }
  }
}

}  // namespace
