// The launcher on a real SDL window with OpenGL, for screenshots of its pages (tools/screenshot/screenshot.sh). It
// needs a display and runs only when PUGIL_SCREENSHOT or PUGIL_TEST_DRAW is set (tests/src/support/screenshot_run.h);
// PUGIL_LAUNCHER_SCREENSHOT_PAGE (0 to 8) picks the page shown. There are no game files, so the Play page tells
// the player to install them.
#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/window.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_dialog.h"
#include "src/settings.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/screenshot_run.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

TEST(LauncherScreenshot, LauncherPageOnAnOpenGLWindow) {
  ::pugil::testing::ScreenshotRun screenshot;
  if (!screenshot.wanted()) GTEST_SKIP() << ::pugil::testing::ScreenshotRun::kSkipReason;
  ::pugil::testing::FlagValuesGuard flags;
  ::pugil::testing::TempFolder folder;
  // No network: the update check reads a release answer that is not there.
  const ::pugil::testing::ScopedEnv update_test("PUGIL_UPDATE_TEST", "1");
  const ::pugil::testing::ScopedEnv release_answer("PUGIL_UPDATE_TEST_RELEASE_JSON",
                                                   (folder.path() / "no-release.json").string());

  vela::ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  // PUGIL_LAUNCHER_SCREENSHOT_SIZE=WIDTHxHEIGHT chooses the window's size (1280x720 without it).
  uint32_t width = 1280;
  uint32_t height = 720;
  if (const char* size = std::getenv("PUGIL_LAUNCHER_SCREENSHOT_SIZE")) {
    unsigned w = 0, h = 0;
    if (std::sscanf(size, "%ux%u", &w, &h) == 2 && w >= 320 && h >= 200) {
      width = w;
      height = h;
    }
  }
  auto window = vela::ui::Window::Create(&context, "Pugilon", width, height);
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->Open());
  auto immediate = vela::ui::CreateImmediateDrawer(window.get());
  auto drawer = std::make_unique<vela::ui::ImGuiDrawer>(
      window.get(), 64, [](ImFontAtlas* atlas) { LoadLauncherFonts(atlas, LauncherFonts().scale); });
  drawer->SetImmediateDrawer(immediate.get());
  ASSERT_TRUE(drawer->IsRendering()) << "no OpenGL on this display";

  GameSettings settings;
  std::filesystem::create_directories(folder.path() / "user");
  settings.Initialize(folder.path() / "user" / "settings.toml", folder.path() / "pugil_hd_port.toml");
  settings.RecordStartValues();
  LauncherPaths paths;
  paths.game_folder = folder.path() / "game";
  paths.user_data_folder = folder.path() / "user";
  paths.settings_file = folder.path() / "user" / "settings.toml";
  paths.logs_folder = folder.path() / "logs";
  paths.immediate_drawer = immediate.get();
  LauncherCallbacks callbacks;
  callbacks.quit = [&context] { context.QuitFromUIThread(); };
  callbacks.window_handle = [&window]() -> void* { return window->native_handle(); };
  auto* dialog = new LauncherDialog(drawer.get(), paths, settings, callbacks);
  if (const char* page = std::getenv("PUGIL_LAUNCHER_SCREENSHOT_PAGE")) dialog->frame().SelectPage(std::atoi(page));

  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  if (!screenshot.file().empty()) EXPECT_GT(screenshot.written_bytes(), 0u) << "no frame was written";
  drawer.reset();
  immediate.reset();
}

}  // namespace
}  // namespace pugil
