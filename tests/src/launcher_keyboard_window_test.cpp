// The program's launcher on a real SDL window under X11, driven by SDL's own key events as a keyboard player drives
// it: the About page's "Reset all settings" question, the Play page's installs (the ring goes to PLAY when one
// ends) and its "Remove Title Update" question, My reports' buttons and a removed report's ring, and Down from the
// Play page's last control. Needs a display (scripts/test gives a run without one a virtual display and
// PUGIL_TEST_DRAW=1).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "src/install/game_files.h"
#include "src/launcher/bug_report_page.h"
#include "src/launcher/controls_page.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_dialog.h"
#include "src/launcher/online_seams.h"
#include "src/reports/report_store.h"
#include "src/settings.h"
#include "tests/src/fake_incident_service.h"
#include "tests/src/launcher_game_files_support.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using lumo_test::KitWindow;

// The program's settings, counting the resets to their defaults.
class WatchedSettings : public GameSettings {
 public:
  void ResetToDefaults() override {
    ++resets;
    GameSettings::ResetToDefaults();
  }
  int resets = 0;
};

class LauncherKeyboardWindow : public ::testing::Test {
 protected:
  LauncherKeyboardWindow() {
    fs::create_directories(game());
    fs::create_directories(user_data());
    settings_.Initialize(user_data() / "settings.toml", folder_.path() / "pugil_hd_port.toml");
    settings_.RecordStartValues();
    lumo::SetDesktopForTesting(&desktop_);
    // Reports are sent to, and their statuses asked of, the test's own service.
    online::SetIncidentService(incidents_);
  }
  ~LauncherKeyboardWindow() override {
    hold_->store(false);  // a held install goes on to its end, which the dialog waits for
    window_.reset();      // the drawer deletes the dialog
    lumo::SetDesktopForTesting(nullptr);
    online::SetIncidentService(nullptr);
  }

  fs::path game() const { return folder_.path() / "game"; }
  fs::path user_data() const { return folder_.path() / "user"; }

  // The launcher on its window, showing `page`.
  KitWindow& Open(int page) {
    window_ = std::make_unique<KitWindow>([this, page](vela::ui::ImGuiDrawer* drawer) { OpenDialog(drawer, page); },
                                          [](ImFontAtlas* atlas) { LoadLauncherFonts(atlas, LauncherFonts().scale); });
    window_->Frame();
    window_->Frame();
    return *window_;
  }
  // A new launcher on the drawer (which owns it), showing `page`.
  void OpenDialog(vela::ui::ImGuiDrawer* drawer, int page) {
    const LauncherPaths paths = ::pugil::testing::LauncherTestPaths(game(), user_data(), folder_.path() / "logs");
    LauncherCallbacks callbacks;
    callbacks.continue_startup = [this] { ++continued_; };
    callbacks.quit = [this] { ++quits_; };
    dialog_ = new LauncherDialog(drawer, paths, settings_, callbacks);
    dialog_->frame().SelectPage(page);
  }

  // The identity of the open page's scrolling body.
  ImGuiID PageBody() const {
    const ImGuiWindow* body = window_->PageBody();
    EXPECT_NE(body, nullptr) << "the page has drawn";
    return body ? body->ID : 0;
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

  // The open launcher's installs wait at their start while `hold_` is set (the fixture lets them go at its end,
  // also when the test fails before).
  void HoldInstalls() {
    dialog_->play_page().on_install_thread = [hold = hold_] {
      while (hold->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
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

  // The focus ring shows on the open page's entry in the page list.
  bool RingOnThePageList() const {
    const ImGuiContext& g = window_->imgui();
    return g.NavId != 0 && !g.NavDisableHighlight && g.NavIdIsAlive && g.NavWindow &&
           std::string_view(g.NavWindow->Name).find("/##sidebar") != std::string_view::npos;
  }

  std::shared_ptr<launcher_page_test::FakeIncidentService> incidents_ =
      std::make_shared<launcher_page_test::FakeIncidentService>();
  ::pugil::testing::ScopedLauncherGameFiles game_files_;
  ::pugil::testing::FlagValuesGuard flags_;
  ::pugil::testing::TempFolder folder_;
  ::pugil::testing::ScopedEnv update_test_{"PUGIL_UPDATE_TEST", "1"};
  // The update check reads a release answer that is not there, and never reaches the network.
  ::pugil::testing::ScopedEnv release_{"PUGIL_UPDATE_TEST_RELEASE_JSON", (folder_.path() / "none.json").string()};
  WatchedSettings settings_;
  os::RecordingDesktop desktop_;
  std::shared_ptr<std::atomic<bool>> hold_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<KitWindow> window_;
  LauncherDialog* dialog_ = nullptr;
  int continued_ = 0;
  int quits_ = 0;
};

constexpr int kPlayPage = 0;
constexpr int kBugReportPage = 7;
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

// A keyboard install: Enter on "Install Game" installs the package, and when it ends the focus ring goes where
// the footer points, to PLAY (not onto "Reinstall Game", where Enter opens the picker again). The same for the
// Title Update. Its button, now "Remove Title Update", asks first and opens on Back: Enter, Escape and Space keep
// the file; only Down to "Remove Title Update" and Enter remove it, and the ring stays on the button, now
// "Install Title Update" again.
TEST_F(LauncherKeyboardWindow, AnInstallPutsTheRingOnPlayAndRemoveTitleUpdateAsksFirst) {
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
  EXPECT_TRUE(w.FocusOn(Play())) << "the ring is where the footer points";

  // Up from PLAY to the page list, Right into the page, Down to the Title Update's button.
  ASSERT_TRUE(w.Reach(title_update, {SDLK_UP, SDLK_RIGHT, SDLK_DOWN}));
  ChoosePackage(::pugil::testing::LauncherTitleUpdatePackage());
  w.Tap(SDLK_RETURN);
  ASSERT_EQ(desktop_.picked_titles.size(), 2u);
  WaitForInstall();
  ASSERT_EQ(dialog_->page_context().game_files.image, 1) << "the Title Update is installed";
  EXPECT_EQ(dialog_->frame().status_text, "Title Update #1 installed. Press Play to start the game.");
  EXPECT_TRUE(w.FocusOn(Play()));

  ASSERT_TRUE(w.Reach(title_update, {SDLK_UP, SDLK_RIGHT, SDLK_DOWN}));
  for (const SDL_Keycode answer : {SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE}) {
    SCOPED_TRACE(SDL_GetKeyName(answer));
    w.Tap(SDLK_RETURN);
    ASSERT_TRUE(dialog_->frame().prompt.has_value()) << "Enter on Remove Title Update asks";
    EXPECT_EQ(dialog_->frame().prompt->title, "Remove the Title Update?");
    ASSERT_EQ(dialog_->frame().prompt->lines.size(), 1u);
    EXPECT_NE(dialog_->frame().prompt->lines[0].find("version 0.0.1.3"), std::string::npos);
    EXPECT_NE(dialog_->frame().prompt->lines[0].find("only from its package"), std::string::npos);
    EXPECT_TRUE(fs::exists(game() / "default.xexp"));
    w.Tap(answer);
    w.Frame();
    EXPECT_FALSE(dialog_->frame().prompt.has_value()) << "the key answered the question";
    EXPECT_TRUE(fs::exists(game() / "default.xexp")) << "and kept the Title Update";
    EXPECT_EQ(dialog_->page_context().game_files.image, 1);
    EXPECT_TRUE(w.FocusOn(title_update)) << "the ring is back on the button";
  }
  w.Tap(SDLK_RETURN);
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  w.Tap(SDLK_DOWN);
  w.Tap(SDLK_RETURN);
  w.Frame();
  EXPECT_FALSE(fs::exists(game() / "default.xexp")) << "the question's Remove Title Update removed it";
  EXPECT_EQ(dialog_->page_context().game_files.image, 0);
  EXPECT_TRUE(w.FocusOn(title_update)) << "the ring stays on the button, now Install Title Update";
  EXPECT_EQ(continued_, 0);
}

// While an install runs, its Cancel has the ring the install button had. An install that fails does not point to
// Play: the ring goes back to the button that started it, to try again, and Enter there asks for a package again.
TEST_F(LauncherKeyboardWindow, ARunningInstallHasTheRingOnCancelAndAFailedOneGivesItBackToItsButton) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const ImGuiID install = PageItem(0, {}, "###game_package");
  const ImGuiID cancel = PageItem(0, {}, "Cancel##task");
  // The install waits at its start until the test lets it go on.
  HoldInstalls();
  hold_->store(true);
  ASSERT_TRUE(w.Reach(install, {SDLK_DOWN, SDLK_RIGHT}));
  const fs::path broken = folder_.path() / "broken.bin";
  ::pugil::testing::WriteFile(broken, "not a package");
  desktop_.answer = {true, broken.string(), ""};
  w.Tap(SDLK_RETURN);
  w.Frame();
  ASSERT_TRUE(dialog_->play_page().install_running());
  EXPECT_TRUE(w.FocusOn(cancel)) << "Cancel has the ring while the install runs";
  hold_->store(false);
  WaitForInstall();
  EXPECT_EQ(dialog_->frame().status_text.rfind("Install failed: ", 0), 0u) << dialog_->frame().status_text;
  EXPECT_TRUE(w.FocusOn(install)) << "the ring is back on Install Game";
  desktop_.answer = {true, "", ""};
  w.Tap(SDLK_RETURN);
  EXPECT_EQ(desktop_.picked_titles.size(), 2u) << "Enter there asks for a package again";
  EXPECT_EQ(continued_, 0);
}

// Enter or Space on the ringed Cancel of a running install cancels it, for the game package and for the Title
// Update, pressed as the player presses them: the key that started the install is let go first, and the first
// key on Cancel comes in the next frames.
TEST_F(LauncherKeyboardWindow, EnterOrSpaceOnTheRingedCancelCancelsARunningInstall) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const ImGuiID install = PageItem(0, {}, "###game_package");
  const ImGuiID title_update = PageItem(0, {}, "###title_update");
  const ImGuiID cancel = PageItem(0, {}, "Cancel##task");
  // Each install waits at its start until the test lets it go on.
  HoldInstalls();
  hold_->store(true);
  struct Case {
    const char* what;
    bool title_update;
    SDL_Keycode start;  // the key that starts the install
    SDL_Keycode cancel;
  };
  const Case cases[] = {
      {"the game by Enter, cancelled by Enter", false, SDLK_RETURN, SDLK_RETURN},
      {"the game by Enter, cancelled by Space", false, SDLK_RETURN, SDLK_SPACE},
      {"the game by Space, cancelled by Enter", false, SDLK_SPACE, SDLK_RETURN},
      {"the Title Update by Enter, cancelled by Enter", true, SDLK_RETURN, SDLK_RETURN},
      {"the Title Update by Space, cancelled by Space", true, SDLK_SPACE, SDLK_SPACE},
      {"the Title Update by Enter, cancelled by keypad Enter", true, SDLK_RETURN, SDLK_KP_ENTER},
  };
  bool game_installed = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.title_update && !game_installed) {
      // The Title Update's button asks for its package once the game is there.
      hold_->store(false);
      ASSERT_TRUE(w.Reach(install, {SDLK_UP, SDLK_RIGHT, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN}));
      ChoosePackage(::pugil::testing::LauncherGamePackage());
      w.Tap(SDLK_RETURN);
      WaitForInstall();
      ASSERT_TRUE(dialog_->page_context().game_files_ready);
      hold_->store(true);
      game_installed = true;
    }
    const ImGuiID button = c.title_update ? title_update : install;
    ASSERT_TRUE(w.Reach(button, {SDLK_UP, SDLK_RIGHT, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN}));
    ChoosePackage(c.title_update ? ::pugil::testing::LauncherTitleUpdatePackage()
                                 : ::pugil::testing::LauncherGamePackage());
    const size_t asked = desktop_.picked_titles.size();
    w.Tap(c.start);
    ASSERT_EQ(desktop_.picked_titles.size(), asked + 1) << "the key asked for the package";
    w.Frame();
    ASSERT_TRUE(dialog_->play_page().install_running());
    ASSERT_TRUE(w.FocusOn(cancel)) << "Cancel has the ring while the install runs";
    w.Tap(c.cancel);
    w.Frame();
    hold_->store(false);
    WaitForInstall();
    EXPECT_EQ(dialog_->frame().status_text, "Install cancelled. The game files were not changed.");
    EXPECT_EQ(dialog_->page_context().game_files.image, 0) << "nothing was installed";
    EXPECT_EQ(dialog_->page_context().game_files_ready, game_installed);
    EXPECT_TRUE(w.FocusOn(button)) << "the ring is back on the button that started the install";
    hold_->store(true);
  }
  EXPECT_EQ(continued_, 0);
}

// A click on "Remove Title Update" asks as Enter does; the question's Back keeps the file.
TEST_F(LauncherKeyboardWindow, AClickOnRemoveTitleUpdateAsksToo) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), true);
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  ASSERT_EQ(dialog_->page_context().game_files.image, 1);
  const ImGuiID title_update = PageItem(0, {}, "###title_update");
  // Where the button is: the keyboard's ring shows it.
  ASSERT_TRUE(w.Reach(title_update, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN}));
  const ImGuiWindow* window = w.imgui().NavWindow;
  ImRect button = window->NavRectRel[0];
  button.Translate(window->Pos);
  w.Click(button.GetCenter());
  w.Frame();
  ASSERT_TRUE(dialog_->frame().prompt.has_value()) << "the click asks";
  EXPECT_EQ(dialog_->frame().prompt->title, "Remove the Title Update?");
  EXPECT_TRUE(fs::exists(game() / "default.xexp"));
  w.Tap(SDLK_ESCAPE);
  w.Frame();
  EXPECT_FALSE(dialog_->frame().prompt.has_value());
  EXPECT_TRUE(fs::exists(game() / "default.xexp"));
  EXPECT_EQ(continued_, 0);
}

// My reports by keyboard: "View details" becomes "Hide details" and back under one identity, so the ring stays on
// it and Enter uses it again. "Remove from this PC" asks, opening on Cancel; once the question is answered the
// report's card goes and the ring moves to the next report's "View details", for the last report to the one
// before it, and with no report left to the page's entry in the page list. Enter and Space there start nothing.
TEST_F(LauncherKeyboardWindow, TheReportsButtonsKeepTheRingAndARemovedReportPassesItOn) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), false);
  KitWindow& w = Open(kBugReportPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  MyReports& my = BugReportPageFor(dialog_->page_context()).my_reports;
  for (const char* ticket : {"PUGL-AAA111", "PUGL-BBB222", "PUGL-CCC333"}) {
    TrackedReport report;
    report.ticket = ticket;
    report.receipt = launcher_page_test::kReceipt;
    report.submitted_at = 1700000000000;
    report.description = std::string("The round froze, report ") + ticket;
    my.reports.push_back(report);
  }
  ASSERT_TRUE(my.Save());
  w.Frame();
  const ImGuiID body = PageBody();
  const auto details = [body](const char* ticket) {
    return ImHashStr("###details", 0, ImHashStr(ticket, 0, ImHashStr("##my_reports", 0, body)));
  };
  const auto remove = [body](int index) {
    return ImHashStr("Remove from this PC", 0, ImHashData(&index, sizeof(index), body));
  };
  const auto tickets = [&my] {
    std::vector<std::string> left;
    for (const TrackedReport& report : my.reports) left.push_back(report.ticket);
    return left;
  };
  const std::initializer_list<SDL_Keycode> down = {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN,
                                                   SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN,
                                                   SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN};
  w.Tap(SDLK_DOWN);
  w.Tap(SDLK_RIGHT);
  ASSERT_TRUE(w.Reach(details("PUGL-AAA111"), down));
  for (const char* open : {"PUGL-AAA111", "", "PUGL-AAA111"}) {
    SCOPED_TRACE(*open ? "opened" : "closed");
    w.Tap(SDLK_RETURN);
    w.Frame();
    EXPECT_EQ(my.open_ticket, open);
    EXPECT_TRUE(w.FocusOn(details("PUGL-AAA111"))) << "the ring stays on View details / Hide details";
  }
  // From the card's Hide details down to What was sent, then right to Remove from this PC.
  ASSERT_TRUE(w.Reach(remove(0), {SDLK_DOWN, SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN}));
  w.Tap(SDLK_RETURN);
  ASSERT_EQ(w.imgui().OpenPopupStack.Size, 1) << "Remove from this PC asks";
  w.Tap(SDLK_RETURN);
  w.Frame();
  EXPECT_EQ(w.imgui().OpenPopupStack.Size, 0);
  EXPECT_EQ(tickets().size(), 3u) << "Enter took Cancel";
  EXPECT_TRUE(w.FocusOn(remove(0)));

  // Remove each card in turn: the first passes the ring to the report after it, the last to the one before it.
  struct Step {
    const char* open;   // the card to open and remove
    int index;          // its place in the list
    const char* next;   // where the ring goes, null for the page list
    std::vector<std::string> left;
  };
  const Step steps[] = {
      {"PUGL-AAA111", 0, "PUGL-BBB222", {"PUGL-BBB222", "PUGL-CCC333"}},
      {"PUGL-CCC333", 1, "PUGL-BBB222", {"PUGL-BBB222"}},
      {"PUGL-BBB222", 0, nullptr, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.open);
    if (my.open_ticket != step.open) {
      ASSERT_TRUE(w.Reach(details(step.open), {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}));
      w.Tap(SDLK_RETURN);
      w.Frame();
      ASSERT_EQ(my.open_ticket, step.open);
    }
    ASSERT_TRUE(w.Reach(remove(step.index), {SDLK_DOWN, SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN}));
    w.Tap(SDLK_RETURN);
    ASSERT_EQ(w.imgui().OpenPopupStack.Size, 1);
    w.Tap(SDLK_LEFT);  // from Cancel to Remove
    w.Tap(SDLK_RETURN);
    w.Frame();
    w.Frame();
    EXPECT_EQ(tickets(), step.left);
    if (step.next) {
      EXPECT_TRUE(w.FocusOn(details(step.next))) << "the ring is on the neighbour's View details";
    } else {
      EXPECT_TRUE(RingOnThePageList()) << "with no report left, the ring is on the page list";
    }
  }
  for (const SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE}) w.Tap(key);
  w.Frame();
  EXPECT_FALSE(dialog_->play_pending()) << "neither key started the game";
  EXPECT_EQ(continued_, 0);
}

// What the walk sees of the launcher and its files between two keys.
struct WalkState {
  bool ring_shows = false;  // a control has the focus with its ring showing
  bool ring_on_play = false;
  bool question_open = false;
  bool footer_names_enter = false;
  bool title_update_file = false;
  bool installing = false;
  bool ring_on_cancel = false;  // on the Cancel of a running install
  size_t reports = 0;
  int resets = 0;
  int bindings_at_default = 0;  // of the two bindings the walk set apart from their defaults
  std::string where;            // the focused control and its window, for a failure's message
};

// A seeded walk over the whole launcher by keyboard: random keys (the arrows, Tab, Enter, Space, Escape) on
// random pages, with package choices for the picker, typed reports, reports and a Title Update put back, and
// page switches in between; now and then an install is held at its start for a few keys, which then come while
// it runs. After every key: a ring shows wherever Enter would act (the focused control was drawn), the game starts
// only by Enter or Space on PLAY, by Enter where no ring shows and the footer names Enter, or from a question; no
// Title Update file or report is removed and no setting reset unless a question was open and Enter or Space
// answered it; Enter or Space on the ringed Cancel of a running install cancels it. PUGIL_KEYBOARD_WALK_SEED picks the walk, PUGIL_KEYBOARD_WALK_STEPS its length.
TEST_F(LauncherKeyboardWindow, ASeededKeyboardWalkShowsTheRingWhereEnterActsPlaysOnlyFromPlayAndDestroysNothingUnasked) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  const uint32_t seed = launcher_page_test::EnvNumber("PUGIL_KEYBOARD_WALK_SEED", 7719);
  constexpr uint32_t kNormalSteps = 150;
  const uint32_t steps = launcher_page_test::EnvNumber("PUGIL_KEYBOARD_WALK_STEPS", kNormalSteps);
  SCOPED_TRACE("PUGIL_KEYBOARD_WALK_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  // No lobby service: online play stays off and nothing is reached; reports find no service to send to.
  launcher_page_test::ScopedLobbyEndpoint no_lobby("");

  ::pugil::testing::PutLauncherGame(game(), true);
  fs::create_directories(folder_.path() / "logs");
  ::pugil::testing::WriteFile(folder_.path() / "logs" / "pugil_hd_port_001.log", "Guest memory arena mapped\nfight\n");
  const fs::path store = user_data() / "bug_reports.json";
  int next_ticket = 100;
  const auto add_reports = [&](int count) {
    MyReports reports(store);
    for (int i = 0; i < count; ++i) {
      TrackedReport report;
      report.ticket = "PUGL-WLK" + std::to_string(next_ticket++);
      report.receipt = launcher_page_test::kReceipt;
      report.submitted_at = 1700000000000;
      report.description = "The round froze " + report.ticket;
      reports.reports.push_back(report);
    }
    return reports.Save();
  };
  ASSERT_TRUE(add_reports(3));
  settings_.Set("keybind_x", "M");
  settings_.Set("keybind_y", "N");

  const fs::path packages = folder_.path() / "packages";
  fs::create_directories(packages);
  ::pugil::testing::LauncherGamePackage().Write(packages / "game.bin");
  ::pugil::testing::LauncherTitleUpdatePackage().Write(packages / "update.bin");
  ::pugil::testing::WriteFile(packages / "broken.bin", "not a package");
  const os::PickResult answers[] = {{true, (packages / "game.bin").string(), ""},
                                    {true, (packages / "update.bin").string(), ""},
                                    {true, (packages / "broken.bin").string(), ""},
                                    {true, "", ""}};
  desktop_.answer = answers[1];

  constexpr int kPages = 9;
  // Pages to open: the Play page and the Bug Report page, which hold what can be removed, more often.
  const auto some_page = [&random] {
    const uint32_t r = random() % 10;
    return r < 4 ? kPlayPage : r < 6 ? kBugReportPage : static_cast<int>(random() % kPages);
  };
  KitWindow& w = Open(some_page());
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  HoldInstalls();
  // A long walk (more steps than the normal run's) draws as fast as it can.
  if (steps > kNormalSteps) w.Unpaced();
  const ImGuiContext& g = w.imgui();

  const auto observe = [&] {
    WalkState state;
    state.ring_shows = g.NavId != 0 && !g.NavDisableHighlight;
    state.ring_on_play = w.FocusOn(Play());
    state.question_open = g.OpenPopupStack.Size > 0 || dialog_->frame().prompt.has_value();
    for (const lumo::KeyHint& hint : lumo::ParseKeyHints(lumo::Tr(dialog_->frame().config.key_hints.c_str()))) {
      state.footer_names_enter = state.footer_names_enter || hint.key == "Enter";
    }
    state.title_update_file = fs::exists(game() / "default.xexp");
    std::vector<TrackedReport> stored;
    BugReportHistory_Load(store, stored);
    state.reports = stored.size();
    state.resets = settings_.resets;
    state.bindings_at_default = (settings_.Get("keybind_x", "") == "L") + (settings_.Get("keybind_y", "") == "P");
    char where[200];
    std::snprintf(where, sizeof(where), "focus %08X in %s, page %d, popups %d, active %08X, capture '%s'", g.NavId,
                  g.NavWindow ? g.NavWindow->Name : "none", dialog_->frame().current_page, g.OpenPopupStack.Size,
                  g.ActiveId, dialog_->frame().ui.capture_id.c_str());
    state.where = where;
    state.installing = dialog_->play_page().install_running();
    state.ring_on_cancel = state.installing && dialog_->frame().current_page == kPlayPage && w.PageBody() &&
                           w.FocusOn(w.PageItem(0, {}, "Cancel##task"));
    return state;
  };
  // Every frame: a ring that shows is on a control that was drawn, but for the three frames after the control went
  // (in the next two the launcher finds it gone, in the third the ring moves, and is drawn in the fourth).
  // Counted for each focused control: ImGui may hand a focus that went to another control that is no item either
  // (the page list's own window, after Escape left it), which the launcher then finds gone in turn.
  int frames_without_ring = 0;
  ImGuiID lost_control = 0;
  std::string last_key;
  const auto frame = [&](std::initializer_list<SDL_Event> events) {
    w.Frame(events);
    const bool lost = g.NavId != 0 && !g.NavDisableHighlight && !g.NavIdIsAlive;
    frames_without_ring = lost && g.NavId == lost_control ? frames_without_ring + 1 : lost ? 1 : 0;
    lost_control = lost ? g.NavId : 0;
    EXPECT_LE(frames_without_ring, 3) << last_key << ": the ring shows nowhere, " << observe().where;
  };
  // An install a key started, to its end.
  const auto wait_for_install = [&] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialog_->play_page().install_running() && std::chrono::steady_clock::now() < give_up) {
      frame({});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };

  struct WeightedKey {
    SDL_Keycode key;
    int weight;
  };
  const WeightedKey keys[] = {{SDLK_DOWN, 18}, {SDLK_UP, 14},   {SDLK_RIGHT, 10}, {SDLK_LEFT, 8},
                              {SDLK_TAB, 6},   {SDLK_RETURN, 22}, {SDLK_SPACE, 12}, {SDLK_ESCAPE, 10}};
  int total_weight = 0;
  for (const WeightedKey& k : keys) total_weight += k.weight;
  int plays = 0;
  int questions = 0;
  int removals = 0;
  int held_installs = 0;
  int cancels = 0;
  uint32_t keys_left_while_held = 0;
  for (uint32_t step = 0; step < steps; ++step) {
    // What happens between two keys. A held install that had its keys goes on to its end.
    if (dialog_->play_page().install_running() && keys_left_while_held == 0) {
      hold_->store(false);
      wait_for_install();
    }
    if (!dialog_->play_page().install_running()) {
      hold_->store(chance(40));
      keys_left_while_held = 1 + random() % 6;
    }
    if (chance(12)) desktop_.answer = answers[random() % std::size(answers)];
    if (chance(4)) BugReportPageFor(dialog_->page_context()).SetDescription("The fight froze at round two");
    if (chance(4)) dialog_->frame().SelectPage(some_page());
    if (chance(5)) {
      std::vector<TrackedReport> stored;
      BugReportHistory_Load(store, stored);
      if (stored.size() < 2 && !BugReportPageFor(dialog_->page_context()).my_reports.reports.empty()) {
        // Put back through the page's own list, which it saves.
        MyReports& my = BugReportPageFor(dialog_->page_context()).my_reports;
        TrackedReport report = my.reports.front();
        report.ticket = "PUGL-WLK" + std::to_string(next_ticket++);
        my.reports.push_back(report);
        my.Save();
      }
    }
    if (chance(5) && !fs::exists(game() / "default.xexp") && !dialog_->play_page().install_running() &&
        dialog_->page_context().game_files_ready) {
      ::pugil::testing::PutLauncherGame(game(), true);
      dialog_->SetGameFilesStatus(CheckGameFiles(game()));
    }

    int pick = static_cast<int>(random() % static_cast<uint32_t>(total_weight));
    SDL_Keycode key = keys[0].key;
    for (const WeightedKey& k : keys) {
      if (pick < k.weight) {
        key = k.key;
        break;
      }
      pick -= k.weight;
    }
    const WalkState before = observe();
    const int continued = continued_;
    const int quits = quits_;
    last_key = "step " + std::to_string(step) + ": " + SDL_GetKeyName(key);
    frame({w.Key(key, true)});
    frame({w.Key(key, false)});
    const bool ended = continued_ != continued || quits_ != quits;
    const bool started = continued_ != continued || (!ended && dialog_->play_pending());
    const std::string what = "step " + std::to_string(step) + ": " + SDL_GetKeyName(key) + " with " + before.where;
    const bool answers_question = before.question_open && (key == SDLK_RETURN || key == SDLK_SPACE);
    questions += before.question_open;

    // The game starts only from PLAY, from Enter where no ring shows (the footer says so), or from a question.
    if (started) {
      ++plays;
      const bool from_play = before.ring_on_play && (key == SDLK_RETURN || key == SDLK_SPACE);
      const bool from_no_ring = key == SDLK_RETURN && !before.ring_shows && before.footer_names_enter;
      EXPECT_TRUE(from_play || from_no_ring || answers_question) << what << " started the game";
    }
    if (ended || started) {
      hold_->store(false);  // a held install ends with its launcher
      // Start again with a new launcher, as the next run of the program would.
      if (!ended) dialog_->Finish({});
      w.Frame();
      OpenDialog(&w.drawer(), some_page());
      HoldInstalls();
      w.Frame();
      frames_without_ring = 0;
    }
    if (before.ring_on_cancel && (key == SDLK_RETURN || key == SDLK_SPACE)) {
      // Enter or Space on the ringed Cancel asks the install to stop; once let go it ends cancelled (a package
      // that is refused fails at its first read, before the install looks at the request), never installed.
      ++cancels;
      EXPECT_TRUE(dialog_->play_page().install_task().cancel_requested.load()) << what << " did not cancel";
      hold_->store(false);
      wait_for_install();
      frame({});  // the launcher collects the ended install
      const std::string& status = dialog_->frame().status_text;
      EXPECT_TRUE(status == "Install cancelled. The game files were not changed." ||
                  status.rfind("Install failed: ", 0) == 0)
          << what << " ended the install with: " << status;
    }
    if (dialog_->play_page().install_running()) {
      if (!before.installing && hold_->load()) ++held_installs;
      if (hold_->load() && keys_left_while_held > 0) {
        --keys_left_while_held;
      } else {
        wait_for_install();
      }
    }

    const WalkState after = observe();
    if (before.title_update_file && !after.title_update_file) {
      ++removals;
      EXPECT_TRUE(answers_question) << what << " removed the Title Update without a question";
    }
    if (after.reports < before.reports) {
      ++removals;
      EXPECT_TRUE(answers_question) << what << " removed a report without a question";
    }
    if (after.resets != before.resets) {
      EXPECT_TRUE(answers_question) << what << " reset the settings without a question";
    }
    if (after.bindings_at_default == 2 && before.bindings_at_default < 2) {
      EXPECT_TRUE(answers_question) << what << " put the keys back to their defaults without a question";
      settings_.Set("keybind_x", "M");
      settings_.Set("keybind_y", "N");
    }
    if (after.resets != before.resets) {
      settings_.Set("keybind_x", "M");
      settings_.Set("keybind_y", "N");
    }
    if (HasFailure()) break;
  }
  std::fprintf(stderr,
               "keyboard walk seed %u: %u steps, %zu packages picked, %d plays, %d keys on a question, %d removals, "
               "%d installs held, %d cancelled by key, %llu frames\n",
               seed, steps, desktop_.picked_titles.size(), plays, questions, removals, held_installs, cancels,
               static_cast<unsigned long long>(w.frames()));
}

// Tab in the page list goes on into the open page, to its first control, as Right does.
TEST_F(LauncherKeyboardWindow, TabFromThePageListGoesIntoTheOpenPage) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  for (const int page : {kPlayPage, kBugReportPage, kAboutPage}) {
    SCOPED_TRACE(page);
    KitWindow& w = Open(page);
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Tap(SDLK_DOWN);
    ASSERT_TRUE(RingOnThePageList()) << "the ring on the page's entry";
    w.Tap(SDLK_TAB);
    w.Frame();
    const ImGuiContext& g = w.imgui();
    EXPECT_TRUE(g.NavId != 0 && !g.NavDisableHighlight && g.NavWindow &&
                std::string_view(g.NavWindow->Name).find("/##page_body_") != std::string_view::npos)
        << "the ring is in the open page";
    if (page == kPlayPage) EXPECT_TRUE(w.FocusOn(PageItem(0, {}, "###game_package"))) << "on Install Game";
    EXPECT_EQ(dialog_->frame().current_page, page);
  }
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
