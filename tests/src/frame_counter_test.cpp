/*
 * Checks the on-screen frame counter from its text to its pixels. Presents are counted with
 * made-up timestamps, the measured rate is read back, and a probe records what the drawer put on
 * screen. The counter needs both its flag and a measured rate before it draws. A last test sends
 * key presses through the window to the bind that flips the flag.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>

#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/keys.h"
#include "src/frame_counter.h"
#include "src/window_host.h"
#include "tests/src/overlay_test_support.h"

namespace pugil {
namespace {

using testing::ScopedFlag;

// 59.94 rounds up to 60 and 29.4 down to 29, while 16.683 ms keeps one decimal and becomes 16.7.
TEST(FrameCounterTextTest, RoundsTheRateToWholeFramesAndTheTimeToTenths) {
  struct Case {
    double fps;
    double ms;
    const char* text;
  };
  for (const Case& c : {Case{59.94, 16.683, "60 FPS  16.7 ms"}, Case{1.2, 833.3333, "1 FPS  833.3 ms"},
                        Case{120.0, 8.3333, "120 FPS  8.3 ms"}, Case{29.4, 34.0136, "29 FPS  34.0 ms"}}) {
    GuestFrameStats stats;
    stats.frames_per_second = c.fps;
    stats.milliseconds_per_frame = c.ms;
    stats.presented_frames = 1;
    EXPECT_EQ(FrameCounterText(stats), c.text) << c.fps;
  }
}

class FrameCounterTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  // Removes the F2 bind by name, so it does not carry over into the next test.
  ~FrameCounterTest() override { vela::ui::UnregisterBind("bind_pugil_frame_counter"); }

  // Measures one second of presents: 60 frames.
  void MeasureOneSecond() {
    InstallWindowHost(&window_, &context_, {});
    CountGuestFrame(0);
    // Timestamps are in nanoseconds. Multiplying before dividing keeps rounding from adding up:
    // frame 1 falls at 16,666,666 and frame 60 at exactly one second.
    for (int i = 1; i <= 60; ++i) CountGuestFrame(int64_t(i) * 1'000'000'000 / 60);
    ASSERT_GT(ReadGuestFrameStats().presented_frames, 0u);
  }

  ScopedFlag counter_{"pugil_show_frame_counter", "false"};
};

TEST_F(FrameCounterTest, DrawsOnlyWithTheFlagOnAndARateMeasured) {
  auto drawer = MakeDrawer();
  CreateFrameCounter(drawer.get());
  auto* probe = new testing::DrawProbe(drawer.get());
  drawer->Frame();
  EXPECT_EQ(probe->vertices, 0) << "flag off, no rate";
  counter_.Set("true");
  drawer->Frame();
  EXPECT_EQ(probe->vertices, 0) << "no rate measured yet";
  MeasureOneSecond();
  drawer->Frame();
  ASSERT_GT(probe->vertices, 0);
  // The top row of the corner: one font size from the right edge and from the top (anti-aliasing adds up to a pixel).
  EXPECT_NEAR(probe->max.x, probe->display_width - probe->font_size, 1.5f);
  EXPECT_NEAR(probe->min.y, probe->font_size, 1.5f);
  counter_.Set("false");
  drawer->Frame();
  EXPECT_EQ(probe->vertices, 0);
}

TEST_F(FrameCounterTest, F2FlipsTheFlagAndTwicePutsItBack) {
  auto drawer = MakeDrawer();
  CreateFrameCounter(drawer.get());
  testing::BindRouter router;
  window_.AddInputListener(&router, 0);
  window_.InjectKeyDown(vela::ui::vk::kF2);
  EXPECT_EQ(counter_.Get(), "true");
  window_.InjectKeyDown(vela::ui::vk::kF2);
  EXPECT_EQ(counter_.Get(), "false");
  // The router is a local object, so the window must let go of it before it is destroyed.
  window_.RemoveInputListener(&router);
}

}  // namespace
}  // namespace pugil
