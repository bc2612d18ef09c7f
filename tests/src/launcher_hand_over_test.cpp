// The application's hand-over to its launcher and back: what OnFinalizePaths opens, and the callbacks it gives
// the launcher for Play, the game-image check and quitting.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "guest/core/tables.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/window.h"
#include "src/install/game_files.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_dialog.h"
#include "src/pugil_hd_port_app.h"
#include "src/reports/session_logs.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/game_folder.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The application with its drawer in reach.
class HandOverApp : public pugil::PugilonApp {
 public:
  using PugilonApp::PugilonApp;
  vela::ui::ImGuiDrawer* drawer() const { return imgui_drawer_.get(); }
  // The window really closing ends the process; here it is only counted.
  void OnClosing(const vela::ui::UIEvent&) override { ++closings; }
  int closings = 0;
};

class LauncherHandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pugil::SetExpectedGameFiles(pugil::testing::SmallGameFiles());
    fs::create_directories(game());
    for (const auto& [flag, value] : {std::pair<const char*, std::string>{"game_data_root", game().string()},
                                      {"user_data_root", (folder_.path() / "user").string()},
                                      {"log_file", (folder_.path() / "run.log").string()},
                                      {"pugil_launcher", "true"}}) {
      ASSERT_TRUE(vela::cvar::SetFlagByName(flag, value)) << flag;
    }
  }
  void TearDown() override {
    for (const char* flag : {"game_data_root", "user_data_root", "log_file"}) vela::cvar::ResetToDefault(flag);
    pugil::ResetExpectedGameFiles();
    vela::ShutdownLogging();
  }
  fs::path game() const { return folder_.path() / "game"; }

  // The shell's steps up to the paths; the launcher opens when the game files or the setting ask for it.
  std::optional<vela::PathConfig> Start(HandOverApp& app) {
    EXPECT_TRUE(app.SetupEnvironment());
    EXPECT_TRUE(app.SetupPresentation());
    paths_.game_folder = game();
    paths_.user_data_folder = folder_.path() / "user";
    return app.OnFinalizePaths(paths_, [this](const vela::PathConfig& paths) {
      ++resumed_;
      resumed_paths_ = paths;
    });
  }
  // The launcher open on ready game files after its first frame, and the app's headless window.
  void OpenOnReadyFiles(HandOverApp& app, pugil::LauncherDialog*& launcher, vela::ui::HeadlessWindow*& window) {
    pugil::testing::PutSmallGame(game());
    EXPECT_FALSE(Start(app).has_value());
    launcher = Launcher(app);
    window = dynamic_cast<vela::ui::HeadlessWindow*>(app.window());
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(window, nullptr);
    app.drawer()->Frame();
  }
  pugil::LauncherDialog* Launcher(const HandOverApp& app) const {
    if (!app.drawer()) return nullptr;
    for (vela::ui::ImGuiDialog* dialog : app.drawer()->dialogs()) {
      if (auto* launcher = dynamic_cast<pugil::LauncherDialog*>(dialog)) return launcher;
    }
    return nullptr;
  }

  // Play installs the program's crash handler and its quit on SIGINT and SIGTERM.
  pugil::testing::ScopedSignalDispositions signals_;
  pugil::testing::FlagValuesGuard flags_;
  pugil::testing::TempFolder folder_;
  vela::ui::HeadlessAppContext context_;
  vela::PathConfig paths_;
  int resumed_ = 0;
  vela::PathConfig resumed_paths_;
};

TEST_F(LauncherHandOverTest, PlayGoesOnAFrameLaterWithTheSettingsAppliedTheSessionLogAndTheResume) {
  pugil::testing::PutSmallGame(game());
  HandOverApp app(context_, guest::kBase013Image, 0);
  EXPECT_FALSE(Start(app).has_value()) << "the start-up waits for the launcher";
  ASSERT_TRUE(app.launcher_shown());
  EXPECT_EQ(app.window()->title(), "Pugilon");
  auto* window = dynamic_cast<vela::ui::HeadlessWindow*>(app.window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->calls().title_at_open, "Pugilon") << "the game's name from the window's first showing on";
  pugil::LauncherDialog* launcher = Launcher(app);
  ASSERT_NE(launcher, nullptr);
  const pugil::LauncherCallbacks& callbacks = launcher->callbacks();
  ASSERT_TRUE(callbacks.continue_startup && callbacks.image_changed && callbacks.quit && callbacks.restart);
  // The pages show and open the folders the start-up chose; the settings file is the player's own.
  const pugil::LauncherPageContext& pages = launcher->page_context();
  EXPECT_EQ(pages.game_folder, game());
  EXPECT_EQ(pages.user_data_folder, folder_.path() / "user");
  EXPECT_EQ(pages.settings_file, folder_.path() / "user" / "settings.toml");
  EXPECT_FALSE(callbacks.image_changed()) << "the files call for the image that runs";

  // A choice made in the launcher reaches the flags only when Play goes on.
  app.settings().Set("pugil_language", "fr-FR");
  vela::SetFileSinkReplacement(nullptr);
  callbacks.continue_startup();
  EXPECT_EQ(resumed_, 0) << "Play lets the launcher's frame end first";
  EXPECT_EQ(vela::cvar::GetFlagByName("user_language"), "1");
  context_.PumpOnce();
  EXPECT_EQ(resumed_, 1);
  EXPECT_EQ(resumed_paths_.game_folder, game());
  EXPECT_EQ(resumed_paths_.user_data_folder, folder_.path() / "user");
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_language"), "fr-FR");
  EXPECT_EQ(vela::cvar::GetFlagByName("user_language"), "4") << "the player settings were applied";
  EXPECT_NE(vela::GetFileSinkReplacement(), nullptr) << "the session log sinks are in place";
  EXPECT_FALSE(context_.HasQuitFromUIThread());
  app.OnDestroy();
}

TEST_F(LauncherHandOverTest, TheImageCheckWantsReadyFilesAndQuitEndsTheLoopAfterTheFrame) {
  HandOverApp app(context_, guest::kBase013Image, 0);
  EXPECT_FALSE(Start(app).has_value()) << "files that are not ready show the launcher";
  pugil::LauncherDialog* launcher = Launcher(app);
  ASSERT_NE(launcher, nullptr);
  const pugil::LauncherCallbacks& callbacks = launcher->callbacks();
  EXPECT_FALSE(callbacks.image_changed()) << "no files: no image to change to";
  pugil::testing::PutSmallTitleUpdate(game());
  EXPECT_FALSE(callbacks.image_changed()) << "a Title Update without the game is not ready either";
  pugil::testing::PutSmallGame(game());
  EXPECT_TRUE(callbacks.image_changed()) << "ready files with the Title Update call for the other image";

  callbacks.quit();
  EXPECT_FALSE(context_.HasQuitFromUIThread()) << "the frame that asked ends first";
  context_.PumpOnce();
  EXPECT_TRUE(context_.HasQuitFromUIThread());
  EXPECT_EQ(resumed_, 0);
  app.OnDestroy();
}

// The window's close button (or Alt+F4) with a setting changed and not saved asks as the Quit button does; the
// window stays open until the question is answered.
TEST_F(LauncherHandOverTest, ClosingTheWindowWithUnsavedSettingsAsksAsQuitDoes) {
  HandOverApp app(context_, guest::kBase013Image, 0);
  pugil::LauncherDialog* launcher = nullptr;
  vela::ui::HeadlessWindow* window = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOnReadyFiles(app, launcher, window));
  app.settings().Set("pugil_show_fps", app.settings().Get("pugil_show_fps", "false") == "true" ? "false" : "true");

  EXPECT_FALSE(window->InjectCloseRequest()) << "the window stays open for the question";
  EXPECT_TRUE(window->IsOpen());
  EXPECT_EQ(app.closings, 0);
  ASSERT_TRUE(launcher->frame().prompt.has_value());
  EXPECT_EQ(launcher->frame().prompt->title, "Save your changes?");
  std::vector<std::string> labels;
  for (const auto& button : launcher->frame().prompt->buttons) labels.push_back(button.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Back", "Save and quit", "Quit without saving"}));
  EXPECT_FALSE(window->InjectCloseRequest()) << "asked again while the question shows: still open, one question";
  EXPECT_FALSE(context_.HasQuitFromUIThread());

  // Quit without saving ends the loop as the Quit button's answer does.
  for (const auto& button : launcher->frame().prompt->buttons) {
    if (button.label == "Quit without saving") button.action();
  }
  launcher->frame().prompt.reset();
  app.drawer()->Frame();
  context_.PumpOnce();
  EXPECT_TRUE(context_.HasQuitFromUIThread());
  app.OnDestroy();
}

// A launcher session that ends by closing the window, with nothing to ask about, ends the launcher as Quit does:
// its log reads like one ended with Quit, and the Bug Report page leaves both out of its list alike.
TEST_F(LauncherHandOverTest, ClosingTheWindowEndsTheLauncherAsQuitDoesForTheLogList) {
  const fs::path logs = folder_.path() / "logs";
  fs::create_directories(logs);
  for (const bool by_window : {false, true}) {
    SCOPED_TRACE(by_window ? "closed the window" : "pressed Quit");
    HandOverApp app(context_, guest::kBase013Image, 0);
    pugil::LauncherDialog* launcher = nullptr;
    vela::ui::HeadlessWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOnReadyFiles(app, launcher, window));
    if (by_window) {
      EXPECT_TRUE(window->InjectCloseRequest()) << "nothing to ask: the window closes";
      EXPECT_EQ(app.closings, 1);
      EXPECT_TRUE(launcher->finished()) << "it leaves at the drawer's next frame";
    } else {
      launcher->frame().quit_requested = true;
      app.drawer()->Frame();  // the launcher finishes, and the drawer deletes it at the end of the frame
      launcher = nullptr;
      context_.PumpOnce();
      EXPECT_TRUE(context_.HasQuitFromUIThread());
      EXPECT_EQ(Launcher(app), nullptr) << "the frame that took Quit ended by closing the finished launcher";
    }
    vela::FlushLogging();
    const fs::path session = logs / (by_window ? "pugil_hd_port_002.log" : "pugil_hd_port_001.log");
    fs::copy_file(folder_.path() / "run.log", session, fs::copy_options::overwrite_existing);
    app.OnDestroy();
    vela::ShutdownLogging();
    fs::remove(folder_.path() / "run.log");
  }
  EXPECT_TRUE(pugil::ListSessionLogs(logs, {}, 5).empty()) << "neither launcher-only session is listed";
}

TEST_F(LauncherHandOverTest, ADirectStartGoesOnAtOnceWithTheTitleSet) {
  pugil::testing::PutSmallGame(game());
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_launcher", "false"));
  HandOverApp app(context_, guest::kBase013Image, 0);
  const std::optional<vela::PathConfig> paths = Start(app);
  ASSERT_TRUE(paths.has_value()) << "no launcher: the start-up goes on";
  EXPECT_FALSE(app.launcher_shown());
  EXPECT_EQ(paths->game_folder, game());
  EXPECT_EQ(app.window()->title(), "Pugilon");
  EXPECT_EQ(Launcher(app), nullptr);
  EXPECT_EQ(resumed_, 0);
  app.OnDestroy();
}

TEST_F(LauncherHandOverTest, TheFontsTakeTheWindowsDisplayScale) {
  pugil::testing::PutSmallGame(game());
  HandOverApp app(context_, guest::kBase013Image, 0);
  Start(app);
  auto* window = dynamic_cast<vela::ui::HeadlessWindow*>(app.window());
  ASSERT_NE(window, nullptr);
  window->InjectDpi(window->base_dpi() * 2);
  // Whatever scale the fonts were last built for, a new atlas is built for the window's display scale.
  pugil::LauncherFonts().scale = 1.0f;
  ImFontAtlas atlas;
  app.SetupFonts(&atlas);
  EXPECT_FLOAT_EQ(pugil::LauncherFonts().scale, 2.0f);
  app.OnDestroy();
}

}  // namespace
