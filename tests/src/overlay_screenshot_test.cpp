// The in-game overlays on a real SDL window with OpenGL, for a screenshot (tools/screenshot/screenshot.sh). It
// needs a display and runs only when PUGIL_SCREENSHOT or PUGIL_TEST_DRAW is set (tests/src/support/screenshot_run.h);
// the ImGui drawer then writes the PNG and ends the loop. Keys named in PUGIL_SCREENSHOT_KEYS (F2, F3, F7) arrive
// as real key presses of the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "runtime/vela/kernel/achievement_manager.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/window.h"
#include "src/achievements_overlay.h"
#include "src/modal_dialog.h"
#include "src/overlay_binds.h"
#include "src/ping_overlay.h"
#include "src/window_host.h"
#include "tests/src/overlay_test_support.h"
#include "tests/src/support/screenshot_run.h"

namespace pugil {
namespace {

using testing::BindRouter;
using testing::ScopedFlag;

TEST(OverlayScreenshot, InGameOverlaysOnAnOpenGLWindow) {
  ::pugil::testing::ScreenshotRun screenshot;
  if (!screenshot.wanted()) GTEST_SKIP() << ::pugil::testing::ScreenshotRun::kSkipReason;
  // Declared before the window and drawers, so the flags are restored after those are gone.
  ScopedFlag show_fps("pugil_show_fps", "true");
  ScopedFlag show_resolution("pugil_show_render_resolution", "true");
  ScopedFlag online("pugil_online_enabled", "true");
  // These two start off, so F3 and F2 can switch them on; F3 also needs online play enabled, as
  // set above.
  ScopedFlag ping_display("pugil_online_ping_display", "false");
  ScopedFlag frame_counter("pugil_show_frame_counter", "false");

  vela::ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  auto window = vela::ui::Window::Create(&context, "Pugilon", 1280, 720);
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->Open());
  BindRouter router;
  window->AddInputListener(&router, 0);

  auto immediate = vela::ui::CreateImmediateDrawer(window.get());
  auto drawer = std::make_unique<vela::ui::ImGuiDrawer>(window.get(), 64);
  drawer->SetImmediateDrawer(immediate.get());
  ASSERT_TRUE(drawer->IsRendering()) << "no OpenGL on this display";

  vela::Runtime runtime("", "", "", "", "");
  vela::system::AchievementManager achievements;
  achievements.SetAchievements({{1, "First Blood", "Won a round.", "Win a round.", 10},
                                {2, "Perfect", "Won a round without taking damage.", "", 30},
                                {3, "Boss Slayer", "Defeated Gorrath.", "Defeat the hidden boss.", 50}});
  // Unlocked before the toast is registered, so this one appears in the list without a
  // notification. The second is unlocked after registration and does raise one, while the third
  // stays locked.
  achievements.Unlock(1);
  AchievementsOverlayOpener opener;
  const AchievementsOverlayOpener::Parts parts{drawer.get(), immediate.get(), &runtime, &achievements};

  // The callback reads the drawer through a reference, so the host must be uninstalled before the
  // drawer is reset.
  InstallWindowHost(window.get(), &context, [&] { return drawer->GetIO().WantCaptureMouse; });
  RegisterFrameCounterBind();
  CreatePingDisplay(drawer.get());
  // Link 2 with a sample of 47 makes the badge read "Ping: 47 ms".
  SetPingSource([] { return PingReading{2, 47u}; });
  new CursorSync(drawer.get());
  InstallEscapeKey(window.get());
  // The bind refers to opener and parts on this stack, so it is unregistered before they go out of
  // scope.
  vela::ui::RegisterBind("bind_achievements", "F7", "Toggle achievements overlay", [&] { opener.Toggle(parts); });
  auto* toast = new AchievementToast(drawer.get(), immediate.get(), &runtime);
  achievements.RegisterNotificationCallback([toast](const vela::system::AchievementEvent& e) { toast->Notify(e); });
  achievements.Unlock(2);

  // The game's presents at 60 a second, for the title and the frame statistics.
  std::atomic<bool> presenting{true};
  // Presents come from their own thread while the message loop holds this one. From here to the
  // join no ASSERT may return early: destroying a thread that is still joinable ends the program.
  std::thread presenter([&] {
    while (presenting) {
      OnGuestPresent(nullptr);
      // 16667 microseconds is a sixtieth of a second; the call's own time comes on top, so the
      // real rate is slightly lower.
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
  });
  const int exit_code = context.RunMainMessageLoop();
  presenting = false;
  // The thread must have finished before the teardown below takes away the window host.
  presenter.join();
  EXPECT_EQ(exit_code, 0);
  // With no file name there is no picture to check, and only the exit code counts.
  if (!screenshot.file().empty()) EXPECT_GT(screenshot.written_bytes(), 0u) << "no frame was written";

  vela::ui::UnregisterBind("bind_achievements");
  vela::ui::UnregisterBind("bind_pugil_frame_counter");
  vela::ui::UnregisterBind("bind_pugil_ping_display");
  SetPingSource({});
  RemoveEscapeKey();
  // The opener was given both drawers, so it is destroyed before them.
  opener.Destroy();
  UninstallWindowHost();
  // The drawer holds a pointer to the immediate drawer and therefore goes first.
  drawer.reset();
  immediate.reset();
  window->RemoveInputListener(&router);
}

}  // namespace
}  // namespace pugil
