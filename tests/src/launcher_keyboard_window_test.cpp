// The program's launcher on a real SDL window under X11, driven by SDL's own key events as a keyboard player drives
// it: the About page's "Reset all settings" question, the Play page's install buttons whose labels change, and Down
// from the Play page's last control. Needs a display (scripts/test gives a run without one a virtual display and
// PUGIL_TEST_DRAW=1).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_dialog.h"
#include "src/settings.h"
#include "tests/src/launcher_game_files_support.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using lumo_test::KitWindow;

class LauncherKeyboardWindow : public ::testing::Test {
 protected:
  LauncherKeyboardWindow() {
    fs::create_directories(game());
    fs::create_directories(user_data());
    settings_.Initialize(user_data() / "settings.toml", folder_.path() / "pugil_hd_port.toml");
    settings_.RecordStartValues();
    lumo::SetDesktopForTesting(&desktop_);
  }
  ~LauncherKeyboardWindow() override {
    window_.reset();  // the drawer deletes the dialog
    lumo::SetDesktopForTesting(nullptr);
  }

  fs::path game() const { return folder_.path() / "game"; }
  fs::path user_data() const { return folder_.path() / "user"; }

  // The launcher on its window, showing `page`.
  KitWindow& Open(int page) {
    window_ = std::make_unique<KitWindow>(
        [this, page](vela::ui::ImGuiDrawer* drawer) {
          const LauncherPaths paths =
              ::pugil::testing::LauncherTestPaths(game(), user_data(), folder_.path() / "logs");
          LauncherCallbacks callbacks;
          callbacks.continue_startup = [this] { ++continued_; };
          callbacks.quit = [this] { ++quits_; };
          dialog_ = new LauncherDialog(drawer, paths, settings_, callbacks);
          dialog_->frame().SelectPage(page);
        },
        [](ImFontAtlas* atlas) { LoadLauncherFonts(atlas, LauncherFonts().scale); });
    window_->Frame();
    window_->Frame();
    return *window_;
  }

  // The identity of an item of the open page's row table `table` (under the identifier scopes `scopes`).
  ImGuiID PageItem(int table, std::initializer_list<const char*> scopes, const char* item) const {
    EXPECT_NE(window_->PageBody(), nullptr) << "the page has drawn";
    return window_->PageItem(table, scopes, item);
  }
  ImGuiID Play() const {
    ImGuiContext* outside = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&window_->imgui());
    const ImGuiID id = ImGui::FindWindowByName("##lumo_launcher")->GetID("##play");
    ImGui::SetCurrentContext(outside);
    return id;
  }

  // A package file chosen in the picker.
  void ChoosePackage(const ::pugil::testing::PackageBuilder& builder) {
    const fs::path file = folder_.path() / "package.bin";
    builder.Write(file);
    desktop_.answer = {true, file.string(), ""};
  }
  // Frames until the install has been collected (a minute at most, which only a broken install takes).
  void WaitForInstall() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialog_->play_page().install_running() && std::chrono::steady_clock::now() < give_up) {
      window_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    window_->Frame();
    window_->Frame();
  }

  ::pugil::testing::ScopedLauncherGameFiles game_files_;
  ::pugil::testing::FlagValuesGuard flags_;
  ::pugil::testing::TempFolder folder_;
  ::pugil::testing::ScopedEnv update_test_{"PUGIL_UPDATE_TEST", "1"};
  // The update check reads a release answer that is not there, and never reaches the network.
  ::pugil::testing::ScopedEnv release_{"PUGIL_UPDATE_TEST_RELEASE_JSON", (folder_.path() / "none.json").string()};
  GameSettings settings_;
  os::RecordingDesktop desktop_;
  std::unique_ptr<KitWindow> window_;
  LauncherDialog* dialog_ = nullptr;
  int continued_ = 0;
  int quits_ = 0;
};

constexpr int kPlayPage = 0;
constexpr int kAboutPage = 8;

// About > "Reset all settings", Enter, Enter: the question opens on Cancel, so the online name and the language
// stay, and nothing is reset for Play to write.
TEST_F(LauncherKeyboardWindow, EnterEnterOnResetAllSettingsKeepsEverySetting) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  settings_.Set("pugil_online_name", "Ann Lee");
  settings_.Set("pugil_language", "pt-BR");
  KitWindow& w = Open(kAboutPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const ImGuiID reset = PageItem(0, {"Reset settings"}, "###button");
  // The page's entry, the page's first control, then Down over the folder and settings-file rows to the button.
  for (const SDL_Keycode key : {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}) w.Tap(key);
  EXPECT_TRUE(w.FocusOn(reset)) << "Reset all settings shows the focus";
  w.Tap(SDLK_RETURN);
  ASSERT_EQ(w.imgui().OpenPopupStack.Size, 1) << "the question is open";
  w.Tap(SDLK_RETURN);
  w.Frame();
  EXPECT_EQ(w.imgui().OpenPopupStack.Size, 0) << "Enter answered it";
  EXPECT_EQ(settings_.Get("pugil_online_name", ""), "Ann Lee");
  EXPECT_EQ(settings_.Get("pugil_language", ""), "pt-BR");
  EXPECT_NE(dialog_->frame().status_text, "Settings reset to defaults.");
  EXPECT_TRUE(w.FocusOn(reset));
}

// A keyboard install: Enter on "Install Game" installs the package; the button, now "Reinstall Game", keeps the
// focus ring and Enter uses it again. The same for the Title Update's button, which becomes "Remove Title Update"
// and, used by Enter, removes it and is "Install Title Update" again, still with the focus.
TEST_F(LauncherKeyboardWindow, TheInstallButtonsKeepTheFocusWhenTheirLabelsChange) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const ImGuiID install = PageItem(0, {}, "###game_package");
  const ImGuiID title_update = PageItem(0, {}, "###title_update");
  // The page's entry, then its first control.
  w.Tap(SDLK_DOWN);
  w.Tap(SDLK_RIGHT);
  EXPECT_TRUE(w.FocusOn(install)) << "Install Game shows the focus";

  ChoosePackage(::pugil::testing::LauncherGamePackage());
  w.Tap(SDLK_RETURN);
  ASSERT_EQ(desktop_.picked_titles.size(), 1u) << "Enter asked for the package";
  WaitForInstall();
  ASSERT_TRUE(dialog_->page_context().game_files_ready);
  EXPECT_EQ(dialog_->frame().status_text, "Game package installed. Press Play to start the game.");
  EXPECT_TRUE(w.FocusOn(install)) << "Reinstall Game keeps the focus of Install Game";
  desktop_.answer = {true, "", ""};  // the player cancels the picker
  w.Tap(SDLK_RETURN);
  EXPECT_EQ(desktop_.picked_titles.size(), 2u) << "Enter uses Reinstall Game";
  EXPECT_EQ(continued_, 0) << "and does not play";

  ASSERT_TRUE(w.Reach(title_update, {SDLK_DOWN}));
  ChoosePackage(::pugil::testing::LauncherTitleUpdatePackage());
  w.Tap(SDLK_RETURN);
  ASSERT_EQ(desktop_.picked_titles.size(), 3u);
  WaitForInstall();
  ASSERT_EQ(dialog_->page_context().game_files.image, 1) << "the Title Update is installed";
  EXPECT_TRUE(w.FocusOn(title_update)) << "Remove Title Update keeps the focus of Install Title Update";
  w.Tap(SDLK_RETURN);
  w.Frame();
  EXPECT_EQ(dialog_->page_context().game_files.image, 0) << "Enter used Remove Title Update";
  EXPECT_TRUE(w.FocusOn(title_update));
  EXPECT_EQ(continued_, 0);
}

// Down from the Play page's last control ("Show this launcher") goes to PLAY, not into the page list (Bug Report,
// then About), and Enter there plays.
TEST_F(LauncherKeyboardWindow, DownFromThePlayPagesLastControlGoesToPlay) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), false);
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  ASSERT_TRUE(dialog_->page_context().game_files_ready);
  const int segment = 1;
  const ImGuiID last =
      ImHashStr("At startup", 0, ImHashData(&segment, sizeof(segment), PageItem(1, {}, "pugil_launcher")));
  // The page's entry, Reinstall Game, Install Title Update, "Off", "At startup".
  ASSERT_TRUE(w.Reach(last, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT}));
  w.Tap(SDLK_DOWN);
  EXPECT_TRUE(w.FocusOn(Play())) << "Down from the page's last control";
  EXPECT_EQ(dialog_->frame().current_page, kPlayPage);
  w.Tap(SDLK_RETURN);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (continued_ == 0 && std::chrono::steady_clock::now() < give_up) {
    w.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(continued_, 1) << "Enter on PLAY plays";
}

}  // namespace
}  // namespace pugil
