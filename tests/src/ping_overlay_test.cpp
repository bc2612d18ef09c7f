/*
 * Tests the ping badge: its text, its F3 key, its row and when it asks for a reading. The display
 * shows only with online play enabled and its own flag on, and the frame counter decides the row.
 * The key bind and ping source are global, so the fixture clears both after each test.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>

#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/keys.h"
#include "src/ping_overlay.h"
#include "src/window_host.h"
#include "tests/src/overlay_test_support.h"

namespace pugil {
namespace {

using testing::ScopedFlag;

TEST(PingTextTest, ShowsTheRoundTripOnlyWithALinkAndASample) {
  struct Case {
    int32_t link;
    std::optional<uint32_t> rtt;
    const char* text;
  };
  // A sample of 0 is a real value and prints "0 ms", whereas a missing one prints dashes. Link 1
  // prints dashes even with a sample of 47.
  for (const Case& c : {Case{2, 47u, "Ping: 47 ms"}, Case{3, 0u, "Ping: 0 ms"}, Case{2, std::nullopt, "Ping: --"},
                        Case{1, 47u, "Ping: --"}, Case{0, std::nullopt, "Ping: --"}}) {
    EXPECT_EQ(PingText({c.link, c.rtt}), c.text) << c.link;
  }
}

class PingOverlayTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  ~PingOverlayTest() override {
    vela::ui::UnregisterBind("bind_pugil_ping_display");
    SetPingSource({});
  }
  ScopedFlag online_{"pugil_online_enabled", "false"};
  ScopedFlag display_{"pugil_online_ping_display", "false"};
  ScopedFlag frame_counter_{"pugil_show_frame_counter", "false"};
};

TEST_F(PingOverlayTest, F3FlipsTheDisplayOnlyWhileOnlinePlayIsEnabled) {
  auto drawer = MakeDrawer();
  CreatePingDisplay(drawer.get());
  InstallWindowHost(&window_, &context_, {});
  testing::BindRouter router;
  // Injected keys reach the binds only through this listener.
  window_.AddInputListener(&router, 0);
  window_.InjectKeyDown(vela::ui::vk::kF3);
  // The bind exists, yet the press is without effect until online play is enabled.
  EXPECT_EQ(display_.Get(), "false");
  online_.Set("true");
  window_.InjectKeyDown(vela::ui::vk::kF3);
  EXPECT_EQ(display_.Get(), "true");
  window_.InjectKeyDown(vela::ui::vk::kF3);
  EXPECT_EQ(display_.Get(), "false");
  window_.RemoveInputListener(&router);
}

TEST_F(PingOverlayTest, TheBadgeSitsBelowTheFrameCounterOnlyOnceARateIsMeasured) {
  EXPECT_EQ(PingBadgeRow(), 0);
  frame_counter_.Set("true");
  EXPECT_EQ(PingBadgeRow(), 0) << "no frame rate yet";
  InstallWindowHost(&window_, &context_, {});
  CountGuestFrame(0);
  // One timestamp gives no interval; the second makes a rate available, and the badge moves down
  // to row 1.
  CountGuestFrame(1'000'000'000);
  EXPECT_EQ(PingBadgeRow(), 1);
  // The measured rate remains, but a hidden counter takes up no row.
  frame_counter_.Set("false");
  EXPECT_EQ(PingBadgeRow(), 0);
}

TEST_F(PingOverlayTest, TheOverlayReadsTheSourceOnlyWhenShownAndDrawsHeadless) {
  auto drawer = MakeDrawer();
  CreatePingDisplay(drawer.get());
  int reads = 0;
  SetPingSource([&] {
    ++reads;
    return PingReading{2, 47u};
  });
  drawer->Frame();
  // A hidden badge must not call the source at all. Once both flags are on, the next frame reads
  // it exactly once, without the display being created again.
  EXPECT_EQ(reads, 0);
  online_.Set("true");
  display_.Set("true");
  drawer->Frame();
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace pugil
