// The Infinite Time hook in front of the fight timer: from the setting through the port's flag to the skipped
// tick, on the exact build with the expected code only.
#include "src/infinite_time_hook.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/vela/cvar.h"
#include "src/infinite_time.h"
#include "src/settings.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/support/guest_fixture.h"

namespace host_infinite_time_hook_test {

namespace {

constexpr uint32_t kTimer = 0x40030000u;

// The game's tick: one less on the fight timer.
int g_ticks = 0;
void Tick(vela::PPCContext&, uint8_t* base) {
  ++g_ticks;
  vela::Store16(base, kTimer, uint16_t(vela::Load16(base, kTimer) - 1));
}

class InfiniteTimeHookTest : public pugil::testing::GuestTest,
                             public ::testing::WithParamInterface<const pugil::InfiniteTimeImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_ticks = 0;
    // Set here so that the setting alone decides, unless a test clears it.
    pugil::ExactGameBuild = true;
    PutU16(kTimer, 99);
  }
  void TearDown() override {
    // Flags, port state and expected code are global to the process. They go back here so that the
    // next test, which may run on the other image, does not inherit them.
    vela::cvar::ResetToDefault("pugil_infinite_time");
    vela::cvar::ResetToDefault("pugil_online_enabled");
    pugil::InfiniteTimeActive = false;
    pugil::ExactGameBuild = false;
    pugil::SetExpectedFightTimerCode(image(), std::nullopt);
    GuestTest::TearDown();
  }
  const pugil::InfiniteTimeImage& image() const { return *GetParam(); }
  void Choose(bool infinite, bool online) {
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_infinite_time", infinite ? "true" : "false"));
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", online ? "true" : "false"));
    // The two settings reach the hook through this call, so it has to follow both of them. Online
    // play wins: with both on, the timer runs.
    pugil::ApplyDerivedPlayerSettings();
  }
  void Step() { pugil::InfiniteTimeHook(ctx(), base(), pugil::FightTimerCodeMatches(base(), image()), &Tick); }
  // Fills the routine in guest memory with words that all differ, counting up from the first, and
  // returns the same words for use as the expected code.
  pugil::FightTimerCode Code() {
    pugil::FightTimerCode code;
    for (int i = 0; i < pugil::kFightTimerCodeWords; ++i) {
      code[i] = 0x7C0802A6u + uint32_t(i);
      PutU32(image().fight_timer + 4 * uint32_t(i), code[i]);
    }
    return code;
  }

  // Online play can be on only while a lobby service is named.
  launcher_page_test::ScopedLobbyEndpoint lobby_;
};

TEST_P(InfiniteTimeHookTest, TimerStopsOnlyWhileTheOptionIsOn) {
  struct Case {
    bool infinite, online, exact;
    int ticks;
  };
  for (const Case& c : {Case{true, false, true, 0}, Case{false, false, true, 1}, Case{true, true, true, 1},
                        Case{true, false, false, 1}}) {
    Choose(c.infinite, c.online);
    // Changed after Choose() has applied the settings, so the last case shows that the build is
    // looked at during the step and not just when the settings are applied.
    pugil::ExactGameBuild = c.exact;
    g_ticks = 0;
    PutU16(kTimer, 99);
    Step();
    EXPECT_EQ(g_ticks, c.ticks) << c.infinite << c.online << c.exact;
    EXPECT_EQ(U16(kTimer), 99 - c.ticks);
  }
}

TEST_P(InfiniteTimeHookTest, OtherCodeAtTheRoutineLeavesTheTimerRunning) {
  Choose(true, false);
  pugil::SetExpectedFightTimerCode(image(), Code());
  Step();
  EXPECT_EQ(g_ticks, 0);
  // Byte 60 is word 15 of the routine, counted from 0. One changed word is enough to let the timer
  // run, and since Step() compares the code anew, it shows on the very next tick.
  PutU32(image().fight_timer + 60, 0x60000000u);
  Step();
  EXPECT_EQ(g_ticks, 1);
  EXPECT_EQ(U16(kTimer), 98);
}

INSTANTIATE_TEST_SUITE_P(BothImages, InfiniteTimeHookTest,
                         ::testing::Values(&pugil::kInfiniteTimeBase013, &pugil::kInfiniteTimeTu023),
                         [](const auto& info) { return std::string(info.param->label); });

}  // namespace

}  // namespace host_infinite_time_hook_test
