// The launcher dialog on a real SDL window under X11, drawn through ImGui with OpenGL and fed with SDL's own text
// events: its Online page over the player's settings file with and without a lobby service.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>

#include "launcher_kit/launcher_kit.h"
#include "src/launcher/launcher_dialog.h"
#include "src/launcher/online_page.h"
#include "src/localization/ui_text.h"
#include "src/settings.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using lumo_test::KitWindow;

// A launcher dialog on the window over a settings file of the test's, whose page bodies note where the Online
// page draws.
class DialogWindow {
 public:
  explicit DialogWindow(const std::string& settings_text)
      : update_test_("PUGIL_UPDATE_TEST", "1"),
        release_json_("PUGIL_UPDATE_TEST_RELEASE_JSON", (folder_.path() / "no-release.json").string()),
        window_(0) {
    fs::create_directories(folder_.path() / "user");
    ::pugil::testing::WriteFile(settings_file(), settings_text);
    LoadPlayerSettings(settings_file());
    settings_.Initialize(settings_file(), folder_.path() / "pugil_hd_port.toml");
    settings_.RecordStartValues();
    SetOnlinePageBody([this](OnlinePage& page, lumo::Ui& ui) {
      online_seed_ = ImGui::GetCurrentWindow()->IDStack.back();
      page.Draw(ui);
    });
    if (!window_.ready()) return;
    LauncherPaths paths;
    paths.game_folder = folder_.path() / "game";
    paths.user_data_folder = folder_.path() / "user";
    paths.settings_file = settings_file();
    paths.logs_folder = folder_.path() / "logs";
    LauncherCallbacks callbacks;
    callbacks.quit = [this] { ++quits_; };
    dialog_ = new LauncherDialog(&window_.drawer(), paths, settings_, callbacks);
    ImGui::SetCurrentContext(&window_.imgui());
  }
  ~DialogWindow() {
    SetOnlinePageBody({});
    lumo::SetTranslator(nullptr);
  }

  bool ready() const { return dialog_ != nullptr; }
  fs::path settings_file() const { return folder_.path() / "user" / "settings.toml"; }
  LauncherDialog& dialog() { return *dialog_; }
  KitWindow& window() { return window_; }
  bool open() { return window_.drawer().HasDialogs(); }
  int quits() const { return quits_; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) window_.Frame();
  }
  void ShowOnlinePage() {
    dialog_->frame().SelectPage(static_cast<int>(LauncherPage::Online));
    Frames(3);
  }
  // The Online page's Online name field (the page's second row table).
  ImGuiID OnlineNameField() const {
    return ImHashStr("##text", 0, ImHashStr("pugil_online_name", 0, ImHashStr("##rows1", 0, online_seed_)));
  }

 private:
  ::pugil::testing::FlagValuesGuard flags_;
  ::pugil::testing::TempFolder folder_;
  ::pugil::testing::ScopedEnv update_test_;
  ::pugil::testing::ScopedEnv release_json_;
  GameSettings settings_;
  KitWindow window_;
  LauncherDialog* dialog_ = nullptr;  // the drawer owns it
  ImGuiID online_seed_ = 0;
  int quits_ = 0;
};

// With no lobby service named, settings that hold online play on and a finished Connection test are shown with
// the switch Off and left as they are: the page is opened, nothing is changed, and Quit asks nothing and writes
// nothing.
TEST(LauncherDialogWindow, WithoutALobbyServiceTheStoredOnlineChoicesStayAndQuitAsksNothing) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  launcher_page_test::ScopedLobbyEndpoint none("");
  DialogWindow w("pugil_online_enabled = true\npugil_online_connection_test = \"" + UdpConfigurationText() +
                 "\"\npugil_online_name = \"Ann\"\n");
  ASSERT_TRUE(w.ready()) << "no OpenGL on this display";
  const std::string before = ::pugil::testing::ReadFile(w.settings_file());
  w.Frames(2);
  w.ShowOnlinePage();
  lumo::SetTranslator(&launcher_page_test::RecordText);
  launcher_page_test::RecordedTexts().clear();
  w.Frames(1);
  EXPECT_TRUE(launcher_page_test::TextRecorded(kNoLobbyToggleHelp));
  EXPECT_FALSE(launcher_page_test::TextRecorded("Connection test"));
  EXPECT_FALSE(w.dialog().frame().HasUnsavedChanges()) << "the player changed nothing";
  w.dialog().frame().quit_requested = true;
  w.Frames(2);
  // A launcher that quits is gone from its drawer, which deletes it; one that asked is still there.
  if (w.open() && w.dialog().frame().prompt) ADD_FAILURE() << "Quit asked: " << w.dialog().frame().prompt->title;
  EXPECT_FALSE(w.open()) << "Quit closed the launcher";
  EXPECT_EQ(w.quits(), 1);
  EXPECT_EQ(::pugil::testing::ReadFile(w.settings_file()), before);
}

// Text typed on the window into the Online name field in other scripts: the letters A-Z, digits, "-" and "_" are
// kept, and the row says at once which typed characters it left out.
TEST(LauncherDialogWindow, TheOnlineNameFieldSaysWhichTypedCharactersItLeftOut) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  launcher_page_test::ScopedLobbyEndpoint lobby;  // on this computer, where nothing answers
  DialogWindow w("pugil_online_enabled = true\n");
  ASSERT_TRUE(w.ready()) << "no OpenGL on this display";
  w.Frames(2);
  w.ShowOnlinePage();
  GImGui->NavInputSource = ImGuiInputSource_Keyboard;  // a text field takes a keyboard activation only
  ImGui::ActivateItem(w.OnlineNameField());
  w.Frames(2);
  ASSERT_EQ(GImGui->ActiveId, w.OnlineNameField()) << "the field is open";
  lumo::SetTranslator(&launcher_page_test::RecordText);
  launcher_page_test::RecordedTexts().clear();
  w.window().Frame({w.window().Text("\xC5\x81ukasz \xC3\x98rjan")});
  EXPECT_EQ(w.dialog().page_context().settings->Get("pugil_online_name", ""), "ukaszrjan");
  bool noted = false;
  for (const std::string& text : launcher_page_test::RecordedTexts()) {
    noted = noted || text.rfind("Not kept: \xC5\x81, blank, \xC3\x98. ", 0) == 0;
  }
  EXPECT_TRUE(noted) << "said in the frame the text was typed";
  EXPECT_TRUE(launcher_page_test::TextRecorded(kOnlineNameKeptText));
  EXPECT_TRUE(launcher_page_test::TextRecorded(kOnlineNameHelp));
}

}  // namespace
}  // namespace pugil
