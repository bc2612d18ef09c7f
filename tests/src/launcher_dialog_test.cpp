// The launcher dialog's frame flow on a headless window: Play hands over once and closes, a change that needs a
// new process restarts, Ctrl+S saves, Escape does not quit, and the Play page's installs through a picker.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/pickers.h"
#include "launcher_kit/task.h"
#include "os/dialogs.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "runtime/vela/ui/keys.h"
#include "src/install/installer_texts.h"
#include "src/launcher/bug_report_page.h"
#include "src/launcher/graphics_page.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_dialog.h"
#include "src/launcher/online_page.h"
#include "src/localization/ui_text.h"
#include "src/install/play_page_texts.h"
#include "src/settings.h"
#include "src/reports/report_store.h"
#include "tests/src/fake_incident_service.h"
#include "tests/src/launcher_game_files_support.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/online/service_fixture.h"
#include "tests/src/overlay_test_support.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/package_builder.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
namespace vk = vela::ui::vk;

constexpr uint64_t kXexSize = ::pugil::testing::kLauncherXexSize;
constexpr uint64_t kFpgSize = ::pugil::testing::kLauncherFpgSize;
constexpr uint64_t kXexpSize = ::pugil::testing::kLauncherXexpSize;

std::string Xexp() { return ::pugil::testing::LauncherXexp(); }

// A release answer that keeps the update check reading it until Answer: a named pipe, which the check's read waits
// on until the test opens and closes its writing end (an empty answer). A watchdog answers it itself after 60 s (a
// launcher that waited for its check at its end would wait for ever otherwise), and the end answers it whatever
// happened, so the check always ends.
class HeldReleaseAnswer {
 public:
  explicit HeldReleaseAnswer(fs::path path) : path_(std::move(path)), made_(::mkfifo(path_.c_str(), 0600) == 0) {
    if (!made_) return;
    watchdog_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (answered_cv_.wait_for(lock, std::chrono::seconds(60), [this] { return answered_; })) return;
      late_ = true;
      AnswerLocked();
    });
  }
  ~HeldReleaseAnswer() {
    Answer();
    if (watchdog_.joinable()) watchdog_.join();
  }
  HeldReleaseAnswer(const HeldReleaseAnswer&) = delete;
  HeldReleaseAnswer& operator=(const HeldReleaseAnswer&) = delete;

  bool made() const { return made_; }
  const fs::path& path() const { return path_; }
  // True when the check was reading the pipe and got its answer (waiting 30 s at most for the check to open it).
  bool Answer() {
    std::lock_guard lock(mutex_);
    return AnswerLocked();
  }
  // The watchdog had to answer: something waited for the check.
  bool answered_late() {
    std::lock_guard lock(mutex_);
    return late_;
  }

 private:
  bool AnswerLocked() {
    if (!made_ || answered_) return reached_;
    answered_ = true;
    answered_cv_.notify_all();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        reached_ = true;
        break;
      }
      if (errno != ENXIO) break;  // ENXIO: nothing reads the pipe yet
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return reached_;
  }

  const fs::path path_;
  const bool made_;
  std::mutex mutex_;
  std::condition_variable answered_cv_;
  bool answered_ = false;
  bool reached_ = false;
  bool late_ = false;
  std::thread watchdog_;
};

// Waits (30 s at most) until no job let go of is still running; true when none is.
bool WaitUntilNoLetGoJobRuns() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (lumo::LetGoOwnersHeld() != 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return lumo::LetGoOwnersHeld() == 0;
}

class LauncherDialogTest : public ::testing::Test, protected ::pugil::testing::HostFixtureBase {
 protected:
  LauncherDialogTest() {
    fs::create_directories(user_data());
    fs::create_directories(game().parent_path());  // where the game folder goes; the folder itself is made by installs
    settings_.Initialize(user_data() / "settings.toml", folder_.path() / "pugil_hd_port.toml");
    settings_.RecordStartValues();
    drawer_->SetClock([this] { return now_; });
    // The page's actions run between frames here; they read ImGui's clock and frame count.
    ImGui::SetCurrentContext(drawer_->context());
    lumo::SetDesktopForTesting(&desktop_);
  }
  ~LauncherDialogTest() override {
    hold_->Release();  // an install held by a test that failed ends with the dialog
    ImGui::SetCurrentContext(nullptr);
    drawer_.reset();  // deletes a dialog that is still open
    lumo::SetDesktopForTesting(nullptr);
  }

  fs::path game() const { return folder_.path() / "games" / "game"; }
  fs::path user_data() const { return folder_.path() / "user"; }

  void PutGame(bool title_update = false) { ::pugil::testing::PutLauncherGame(game(), title_update); }

  // The dialog on the fixture's headless window, or on the drawer of a real one.
  LauncherDialog* Open(vela::ui::ImGuiDrawer* drawer = nullptr) {
    const LauncherPaths paths = ::pugil::testing::LauncherTestPaths(game(), user_data(), folder_.path() / "logs");
    LauncherCallbacks callbacks;
    callbacks.continue_startup = [this] { ++continued_; };
    callbacks.settings_need_restart = [this] { return settings_.RestartRequired(); };
    callbacks.image_changed = [this] {
      const GameFilesStatus status = CheckGameFiles(game());
      return status.state == Ready && status.image != start_image_;
    };
    callbacks.restart = [this] {
      ++restarts_;
      return restart_succeeds_;
    };
    callbacks.quit = [this] { ++quits_; };
    dialog_ = new LauncherDialog(drawer ? drawer : drawer_.get(), paths, settings_, callbacks);
    return dialog_;
  }

  bool open() const { return drawer_->HasDialogs(); }

  // The launcher open on its Bug Report page, with a report typed there and not sent.
  BugReportPage& OpenWithTypedReport() {
    Open();
    Frame();
    dialog_->frame().SelectPage(static_cast<int>(LauncherPage::BugReport));
    Frame();
    BugReportPage& page = BugReportPageFor(dialog_->page_context());
    page.SetDescription("The fight froze at round two");
    return page;
  }

  void Frame(double seconds = 1.0 / 60.0) {
    now_ += seconds;
    drawer_->Frame();
  }
  void Frames(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) Frame(0.05);
  }
  void Tap(uint16_t key) {
    window_.InjectKeyDown(key);
    Frame();
    window_.InjectKeyUp(key);
    Frame();
  }
  // The footer's Quit, as the button sets it.
  void PressQuit() {
    dialog_->frame().quit_requested = true;
    Frame();
  }
  // Takes the button of that label in the question on screen.
  void Choose(const std::string& label) {
    ASSERT_TRUE(dialog_->frame().prompt.has_value());
    for (const lumo::PromptButton& button : dialog_->frame().prompt->buttons) {
      if (button.label != label) continue;
      if (button.action) button.action();
      dialog_->frame().prompt.reset();
      Frame();
      return;
    }
    FAIL() << "no button " << label;
  }
  // Holds the installs started from now on at their start, on their own thread, until ReleaseInstall: what the page
  // shows while an install runs is looked at while it surely runs.
  struct InstallHold {
    std::mutex mutex;
    std::condition_variable released_cv;
    bool released = false;
    void Wait() {
      std::unique_lock lock(mutex);
      released_cv.wait(lock, [this] { return released; });
    }
    void Release() {
      std::lock_guard lock(mutex);
      released = true;
      released_cv.notify_all();
    }
  };
  void HoldInstalls() {
    dialog_->play_page().on_install_thread = [hold = hold_] { hold->Wait(); };
  }
  void ReleaseInstall() { hold_->Release(); }
  // Frames until the install has been collected (giving up after a minute, which only a broken install takes).
  void WaitForInstall() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialog_->play_page().install_running() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frame();
  }
  std::string Footer() { return dialog_->frame().status_text; }

  // A package file written by the builder, chosen in the picker.
  fs::path ChoosePackage(const ::pugil::testing::PackageBuilder& builder) {
    const fs::path file = folder_.path() / "package.bin";
    builder.Write(file);
    desktop_.answer = {true, file.string()};
    return file;
  }
  ::pugil::testing::PackageBuilder GamePackage() { return ::pugil::testing::LauncherGamePackage(); }

  ::pugil::testing::ScopedLauncherGameFiles game_files_;
  ::pugil::testing::FlagValuesGuard flags_;
  ::pugil::testing::TempFolder folder_;
  // The update check reads a release answer that is not there, and never reaches the network; what an update
  // helper may have left for the program is not this test's.
  ::pugil::testing::ScopedEnv update_test_{"PUGIL_UPDATE_TEST", "1"};
  ::pugil::testing::ScopedEnv release_answer_{"PUGIL_UPDATE_TEST_RELEASE_JSON",
                                              (folder_.path() / "no-release.json").string()};
  ::pugil::testing::ScopedEnv not_applied_{"LUMO_UPDATE_NOT_APPLIED", std::nullopt};
  GameSettings settings_;
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_ = MakeDrawer();
  os::RecordingDesktop desktop_;
  std::shared_ptr<InstallHold> hold_ = std::make_shared<InstallHold>();
  LauncherDialog* dialog_ = nullptr;
  double now_ = 0.0;
  int continued_ = 0;
  int restarts_ = 0;
  int quits_ = 0;
  int32_t start_image_ = 0;
  bool restart_succeeds_ = true;
};

// The launcher lets go of an update check that still runs when it ends, and nothing waits for it; the check's
// controller stays held until the check has ended, and goes then.
TEST_F(LauncherDialogTest, AnUpdateCheckStillRunningAtTheEndIsHeldUntilItEndsAndThenGoes) {
  ASSERT_TRUE(WaitUntilNoLetGoJobRuns()) << "what earlier launchers let go of has ended";
  HeldReleaseAnswer answer(folder_.path() / "held-release.json");
  ASSERT_TRUE(answer.made());
  setenv("PUGIL_UPDATE_TEST_RELEASE_JSON", answer.path().c_str(), 1);
  Open();
  Frame();
  PressQuit();
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(open()) << "the launcher is gone; its check still waits for the answer";
  EXPECT_FALSE(answer.answered_late()) << "the launcher's end waited for its check";
  EXPECT_EQ(lumo::LetGoOwnersHeld(), 1u);
  EXPECT_TRUE(answer.Answer()) << "the check read the answer after the launcher had gone";
  EXPECT_TRUE(WaitUntilNoLetGoJobRuns()) << "the ended check's controller went with it";
}

TEST_F(LauncherDialogTest, PlayHandsOverOnceAfterTheNoticeAndClosesTheLauncher) {
  PutGame();
  ::pugil::testing::LogLines log;
  Open();
  Frame();
  ASSERT_TRUE(dialog_->page_context().game_files_ready);
  Tap(vk::kReturn);
  EXPECT_TRUE(dialog_->play_pending());
  Frames(0.3);
  EXPECT_EQ(continued_, 0) << "0.3 s after Play nothing has started yet";
  EXPECT_TRUE(open());
  Frames(0.2);
  EXPECT_EQ(continued_, 1);
  EXPECT_FALSE(open());
  Frames(0.5);
  Tap(vk::kReturn);
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(restarts_, 0) << "nothing asked for a new process";
  EXPECT_EQ(quits_, 0);
  EXPECT_EQ(log.Count("Launcher closed"), 1);
}

// Each paragraph of the Play page shows once: with no game package installed, the page says what to install in
// one paragraph, not in the help and again in the note under the package row.
TEST_F(LauncherDialogTest, ThePlayPageSaysEachParagraphOnce) {
  for (const bool title_update_only : {false, true}) {
    SCOPED_TRACE(title_update_only ? "Title Update only" : "no game files");
    if (title_update_only) {
      fs::create_directories(game());
      ::pugil::testing::WriteFile(game() / "default.xexp", Xexp());
    }
    Open();
    Frame();
    ASSERT_FALSE(dialog_->page_context().game_files_ready);
    lumo::SetTranslator(launcher_page_test::RecordText);
    launcher_page_test::RecordedTexts().clear();
    Frame();
    lumo::SetTranslator(&LocalizeUiText);
    int package_paragraphs = 0;
    bool help_shown = false;
    for (const std::string& text : launcher_page_test::RecordedTexts()) {
      if (text.find("This port requires your own") != std::string::npos) ++package_paragraphs;
      if (text == dialog_->play_page().help_text()) help_shown = true;
    }
    EXPECT_EQ(package_paragraphs, 1) << "the package paragraph is said once";
    // The help that adds something of its own still shows.
    EXPECT_EQ(help_shown, title_update_only);
    dialog_->frame().quit_requested = true;
    Frame();
    ASSERT_FALSE(open());
  }
}

// The sidebar's dots: Play's while the files are not ready, Online's for friend requests, the bug report's; the
// other pages have none.
TEST_F(LauncherDialogTest, ThePageListCarriesTheBadgesOfPlayOnlineAndTheBugReport) {
  Open();
  Frame();
  const std::vector<lumo::Page>& pages = dialog_->frame().config.pages;
  ASSERT_EQ(pages.size(), size_t(kLauncherPageCount));
  for (int i = 0; i < kLauncherPageCount; ++i) {
    const auto page = static_cast<LauncherPage>(i);
    const bool badged = page == LauncherPage::Play || page == LauncherPage::Online || page == LauncherPage::BugReport;
    EXPECT_EQ(pages[i].title, LauncherPageInfo(i).title);
    EXPECT_EQ(bool(pages[i].badge), badged) << pages[i].title;
  }
  EXPECT_TRUE(pages[int(LauncherPage::Play)].badge()) << "no game files yet";
  EXPECT_FALSE(pages[int(LauncherPage::Online)].badge()) << "no friend request";
  EXPECT_EQ(pages[int(LauncherPage::BugReport)].badge(), BugReportPageBadge(dialog_->page_context()));
}

// Without a lobby service the Online page's description says online play needs one.
TEST_F(LauncherDialogTest, TheOnlinePageSaysItNeedsALobbyServiceWhenNoneIsNamed) {
  const ::pugil::testing::ScopedEnv no_lobby("PUGIL_LOBBY", std::nullopt);
  PutGame();
  Open();
  Frame();
  EXPECT_EQ(dialog_->frame().config.pages[static_cast<int>(LauncherPage::Online)].description, kNoLobbyDescription);
}

TEST_F(LauncherDialogTest, PlayIsRefusedWhileTheGameFilesAreNotReady) {
  Open();
  Frame();
  EXPECT_TRUE(dialog_->play_page().Badge());
  Tap(vk::kReturn);
  Frames(1.0);
  EXPECT_FALSE(dialog_->play_pending());
  EXPECT_EQ(continued_, 0);
  EXPECT_TRUE(open());
  EXPECT_EQ(Footer(), "The game files are not ready: see the Play page.");
  EXPECT_EQ(dialog_->frame().current_page, 0);
}

TEST_F(LauncherDialogTest, AStartOnlySettingChangedRestartsInsteadOfContinuing) {
  PutGame();
  Open();
  Frame();
  settings_.Set("window_width", settings_.Get("window_width", "") == "1000" ? "1001" : "1000");
  ASSERT_TRUE(settings_.RestartRequired());

  restart_succeeds_ = false;
  Tap(vk::kReturn);
  Frames(0.6);
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(continued_, 0);
  EXPECT_TRUE(open()) << "a restart that did not start leaves the launcher open";
  EXPECT_FALSE(dialog_->play_pending());
  EXPECT_EQ(Footer(), "Could not restart the game. Press Play to try again.");

  restart_succeeds_ = true;
  Tap(vk::kReturn);
  Frames(0.6);
  EXPECT_EQ(restarts_, 2) << "the second Play runs the whole sequence again";
  EXPECT_EQ(continued_, 0);
  EXPECT_FALSE(open());
}

TEST_F(LauncherDialogTest, TheGamepadsStartButtonPlays) {
  PutGame();
  Open();
  Frame();
  // A controller's Start reaches the drawer's key state as a gamepad key event.
  vela::ui::imgui_shim::AddKeyEvent(drawer_->GetIO(), vela::ui::imgui_shim::Key_GamepadStart, true);
  Frame();
  EXPECT_TRUE(dialog_->play_pending());
}

TEST_F(LauncherDialogTest, CtrlSSavesTheSettingsAndEscapeDoesNotQuit) {
  PutGame();
  Open();
  Frame();
  settings_.Set("pugil_show_fps", "false");
  window_.InjectKeyDown(vk::kLeftControl);
  Tap(vk::kA + ('S' - 'A'));
  window_.InjectKeyUp(vk::kLeftControl);
  Frame();
  EXPECT_EQ(Footer(), "Settings saved.");
  const toml::table saved = ::pugil::testing::ReadToml((user_data() / "settings.toml").string());
  EXPECT_EQ(saved["pugil_show_fps"].value<bool>(), false);

  Tap(vk::kEscape);
  Frames(0.5);
  EXPECT_TRUE(open());
  EXPECT_EQ(quits_, 0);
}

// Quit with changes that are not saved asks first: save and quit, quit without them, or stay.
TEST_F(LauncherDialogTest, QuitAsksBeforeDroppingUnsavedChanges) {
  PutGame();
  Open();
  Frame();
  const fs::path file = user_data() / "settings.toml";
  const bool shown = settings_.Get("pugil_show_fps", "false") == "true";
  settings_.Set("pugil_show_fps", shown ? "false" : "true");
  PressQuit();
  EXPECT_TRUE(open());
  EXPECT_EQ(quits_, 0);
  // Escape in the question stays in the launcher: it takes the first button that does not go on to play.
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->buttons.front().label, "Back");
  Frame();  // the question shows
  Tap(vk::kEscape);
  Frames(0.2);
  EXPECT_FALSE(dialog_->frame().prompt.has_value());
  EXPECT_TRUE(open());
  EXPECT_EQ(quits_, 0);
  PressQuit();
  Choose("Back");
  EXPECT_TRUE(open());
  EXPECT_EQ(quits_, 0);

  PressQuit();
  Choose("Save and quit");
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(open());
  const toml::table saved = ::pugil::testing::ReadToml(file.string());
  EXPECT_EQ(saved["pugil_show_fps"].value<bool>(), !shown);
}

// A report typed on the Bug Report page and not sent is not dropped without asking, on Quit as on the window's
// close; blanks alone are no report. With settings not saved too, the one question names both.
TEST_F(LauncherDialogTest, QuitAsksBeforeDroppingATypedBugReport) {
  PutGame();
  BugReportPage& page = OpenWithTypedReport();
  PressQuit();
  EXPECT_TRUE(open());
  EXPECT_EQ(quits_, 0);
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Quit without sending your report?");
  EXPECT_EQ(dialog_->frame().prompt->buttons.front().label, "Back");
  Choose("Back");
  EXPECT_TRUE(open());
  EXPECT_EQ(page.Description(), "The fight froze at round two");
  // Alt+F4 or the window's close button asks the same, and the window stays open.
  EXPECT_TRUE(dialog_->TakeWindowClose());
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Quit without sending your report?");
  Choose("Back");
  EXPECT_EQ(quits_, 0);

  // Blanks are no report: nothing to ask.
  page.SetDescription("  \n\t ");
  EXPECT_FALSE(dialog_->TakeWindowClose());
  Frame();
  EXPECT_FALSE(open());

  // Settings changed as well: the settings' question, which says the report goes too.
  OpenWithTypedReport();
  const bool shown = settings_.Get("pugil_show_fps", "false") == "true";
  settings_.Set("pugil_show_fps", shown ? "false" : "true");
  PressQuit();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Save your changes?");
  const std::vector<std::string>& lines = dialog_->frame().prompt->lines;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("Bug Report page has not been sent") != std::string::npos;
  }));
  Choose("Quit without saving");
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(open());

  OpenWithTypedReport();
  PressQuit();
  Choose("Quit without sending");
  EXPECT_EQ(quits_, 2);
  EXPECT_FALSE(open());
}

// Every way of playing asks before a typed report is dropped, as Quit does: the footer's PLAY (which the mouse
// presses), Enter where no control has the ring, and the gamepad's Start. Back keeps the report; with settings
// changed too, the question says Play saves them; the choice to go on plays at once. Blanks are no report.
TEST_F(LauncherDialogTest, PlayAsksBeforeDroppingATypedBugReport) {
  PutGame();
  BugReportPage& page = OpenWithTypedReport();
  const struct {
    const char* name;
    std::function<void()> play;
  } ways[] = {
      {"PLAY pressed", [this] { dialog_->frame().play_requested = true; }},
      {"Enter with no ring shown", [this] { Tap(vk::kReturn); }},
      {"the gamepad's Start",
       [this] {
         vela::ui::imgui_shim::AddKeyEvent(drawer_->GetIO(), vela::ui::imgui_shim::Key_GamepadStart, true);
         Frame();
         vela::ui::imgui_shim::AddKeyEvent(drawer_->GetIO(), vela::ui::imgui_shim::Key_GamepadStart, false);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.play();
    Frames(0.6);
    EXPECT_FALSE(dialog_->play_pending());
    EXPECT_EQ(continued_, 0);
    ASSERT_TRUE(dialog_->frame().prompt.has_value());
    EXPECT_EQ(dialog_->frame().prompt->title, "Play without sending your report?");
    EXPECT_EQ(dialog_->frame().prompt->lines,
              std::vector<std::string>{
                  "The text typed on the Bug Report page has not been sent. Playing drops it; nothing keeps it."});
    ASSERT_EQ(dialog_->frame().prompt->buttons.size(), 2u);
    EXPECT_EQ(dialog_->frame().prompt->buttons[0].label, "Back") << "Back comes first, and has the focus";
    Choose("Back");
    EXPECT_TRUE(open());
    EXPECT_FALSE(dialog_->play_pending());
    EXPECT_EQ(page.Description(), "The fight froze at round two");
  }

  const bool shown = settings_.Get("pugil_show_fps", "false") == "true";
  settings_.Set("pugil_show_fps", shown ? "false" : "true");
  dialog_->frame().play_requested = true;
  Frame();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->lines.back(), "Play saves the changed settings, but not the report.");
  Choose("Play without sending");
  EXPECT_TRUE(dialog_->play_pending());
  Frames(0.6);
  EXPECT_EQ(continued_, 1);
  EXPECT_FALSE(open());
  const toml::table saved = ::pugil::testing::ReadToml((user_data() / "settings.toml").string());
  EXPECT_EQ(saved["pugil_show_fps"].value<bool>(), !shown) << "Play saved the change";

  OpenWithTypedReport().SetDescription(" \n\t ");
  Tap(vk::kReturn);
  EXPECT_FALSE(dialog_->frame().prompt.has_value());
  EXPECT_TRUE(dialog_->play_pending());
}

// While a report is being sent the service may already have it: Quit and Play say it is being sent, not that it
// was not sent, and with settings changed the settings' question says so too.
TEST_F(LauncherDialogTest, QuitAndPlaySayAReportIsBeingSent) {
  PutGame();
  BugReportPage& page = OpenWithTypedReport();
  page.delivery = std::make_shared<BugReportPage::Delivery>();  // on its way, not answered yet
  const auto said = [this](const char* words) {
    const std::vector<std::string>& lines = dialog_->frame().prompt->lines;
    return std::any_of(lines.begin(), lines.end(),
                       [words](const std::string& line) { return line.find(words) != std::string::npos; });
  };
  PressQuit();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Quit while your report is being sent?");
  EXPECT_TRUE(said("is being sent, and the online service may already have it"));
  EXPECT_FALSE(said("has not been sent"));
  EXPECT_EQ(dialog_->frame().prompt->buttons.front().label, "Back");
  Choose("Back");
  EXPECT_TRUE(dialog_->TakeWindowClose()) << "the window's close asks the same";
  EXPECT_EQ(dialog_->frame().prompt->title, "Quit while your report is being sent?");
  Choose("Back");

  dialog_->frame().play_requested = true;
  Frame();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Play while your report is being sent?");
  EXPECT_TRUE(said("it is not added to My reports"));
  Choose("Back");
  EXPECT_FALSE(dialog_->play_pending());

  const bool shown = settings_.Get("pugil_show_fps", "false") == "true";
  settings_.Set("pugil_show_fps", shown ? "false" : "true");
  PressQuit();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Save your changes?");
  EXPECT_TRUE(said("is being sent"));
  EXPECT_FALSE(said("has not been sent"));
  Choose("Back");
  settings_.Set("pugil_show_fps", shown ? "true" : "false");
  PressQuit();
  Choose("Quit without waiting");
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(open());
}

// A send that went out and got no answer keeps the text, and the service may have the report: Quit and Play say
// so and do not say it has not been sent. A send the service could not be reached for is still not sent.
TEST_F(LauncherDialogTest, QuitAndPlaySayAReportWithoutAnAnswerMayHaveArrived) {
  PutGame();
  BugReportPage& page = OpenWithTypedReport();
  BugReportReceipt quiet;
  quiet.outcome = BugReportOutcome::Unreachable;
  quiet.answer_lost = true;
  page.last_receipt = quiet;
  const auto said = [this](const char* words) {
    const std::vector<std::string>& lines = dialog_->frame().prompt->lines;
    return std::any_of(lines.begin(), lines.end(),
                       [words](const std::string& line) { return line.find(words) != std::string::npos; });
  };
  EXPECT_EQ(BugReportPageHeldReport(dialog_->page_context()), HeldBugReport::MaybeSent);
  PressQuit();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Quit and drop your report's text?");
  EXPECT_TRUE(said("no answer came back, so it may have arrived"));
  EXPECT_FALSE(said("has not been sent"));
  EXPECT_EQ(dialog_->frame().prompt->buttons.front().label, "Back");
  Choose("Back");
  dialog_->frame().play_requested = true;
  Frame();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Play and drop your report's text?");
  EXPECT_TRUE(said("playing drops it"));
  Choose("Back");
  EXPECT_FALSE(dialog_->play_pending());

  // Blanks alone hold nothing; a send that never reached the service left the text unsent.
  page.SetDescription("  \n");
  EXPECT_EQ(BugReportPageHeldReport(dialog_->page_context()), HeldBugReport::None);
  page.SetDescription("The fight froze at round two");
  page.last_receipt->answer_lost = false;
  PressQuit();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Quit without sending your report?");
  EXPECT_TRUE(said("has not been sent"));
  Choose("Quit without sending");
  EXPECT_EQ(quits_, 1);
}

// Infinite Time turned off because the player turned online play on goes with that change: Quit asks about both,
// and turning online play off again leaves Infinite Time off, a change that Quit asks about too.
TEST_F(LauncherDialogTest, InfiniteTimeTurnedOffByTheOnlinePlayThePlayerTurnedOnCountsAsAChange) {
  PutGame();
  launcher_page_test::ScopedLobbyEndpoint lobby;
  online::testing::ServiceHarness service;
  settings_.Set("pugil_infinite_time", "true");
  Open();
  OnlinePage& online = OnlinePageFor(dialog_->page_context());
  online.service_ = [&service]() -> online::OnlineService& { return service.service(); };
  Frame();
  EXPECT_EQ(settings_.Get("pugil_infinite_time", ""), "true") << "online play is off";
  EXPECT_FALSE(dialog_->frame().HasUnsavedChanges());
  settings_.Set("pugil_online_enabled", "true");
  Frame();
  EXPECT_EQ(settings_.Get("pugil_infinite_time", ""), "false");
  EXPECT_TRUE(dialog_->frame().TrackedSettingChanged("pugil_infinite_time"));
  settings_.Set("pugil_online_enabled", "false");
  Frame();
  EXPECT_TRUE(dialog_->frame().HasUnsavedChanges()) << "Infinite Time stays off";
  PressQuit();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Save your changes?");
  Choose("Back");
}

// Reached with the arrow keys of the window, the Bug Report box takes what is typed from its first key on, the
// Space that opens it included, and is drawn open.
TEST_F(LauncherDialogTest, TheWindowsKeysTypeIntoTheFocusedBugReportBox) {
  PutGame();
  Open();
  Frame();
  dialog_->frame().SelectPage(static_cast<int>(LauncherPage::BugReport));
  Frame();
  Tap(vk::kDown);   // the ring shows on the open page's entry
  Tap(vk::kRight);  // the page's first control: the box
  const auto type = [this](const std::string& text) {
    for (const char c : text) {
      if (c == ' ') window_.InjectKeyDown(vk::kSpace);
      window_.InjectKeyChar(static_cast<unsigned char>(c));
      Frame();
      if (c == ' ') window_.InjectKeyUp(vk::kSpace);
      Frame();
    }
  };
  type("def ghi");
  EXPECT_EQ(BugReportPageFor(dialog_->page_context()).Description(), "def ghi");
}

// In the question on Quit, Enter takes the choice that has the keyboard's focus, as Space does.
TEST_F(LauncherDialogTest, EnterInTheSaveQuestionTakesTheFocusedChoice) {
  PutGame();
  Open();
  Frame();
  const bool shown = settings_.Get("pugil_show_fps", "false") == "true";
  settings_.Set("pugil_show_fps", shown ? "false" : "true");
  dialog_->frame().quit_requested = true;
  Frame();
  Frame();  // the question shows, its focus on Back
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  Tap(vk::kDown);  // the ring shows on Back
  Tap(vk::kReturn);
  EXPECT_FALSE(dialog_->frame().prompt.has_value()) << "Back was taken";
  EXPECT_TRUE(open());
  EXPECT_EQ(quits_, 0);

  dialog_->frame().quit_requested = true;
  Frame();
  Frame();
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  Tap(vk::kDown);  // the ring still shows: from Back to Save and quit
  Tap(vk::kReturn);
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(open());
  const toml::table saved = ::pugil::testing::ReadToml((user_data() / "settings.toml").string());
  EXPECT_EQ(saved["pugil_show_fps"].value<bool>(), !shown);
}

TEST_F(LauncherDialogTest, QuitWithoutSavingLeavesTheFileAndQuitWithNothingChangedAsksNothing) {
  PutGame();
  Open();
  Frame();
  // The connection test's result is stored by the launcher itself, at once: not a change to ask about.
  settings_.Set("pugil_online_connection_test", "udp_ok");
  dialog_->frame().quit_requested = true;
  Frame();
  EXPECT_EQ(quits_, 1) << "nothing changed: no question";
  EXPECT_FALSE(open());

  Open();
  Frame();
  settings_.Set("pugil_language", settings_.Get("pugil_language", "en-US") == "es-ES" ? "fr-FR" : "es-ES");
  dialog_->frame().quit_requested = true;
  Frame();
  EXPECT_EQ(quits_, 1);
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  for (const lumo::PromptButton& button : dialog_->frame().prompt->buttons) {
    if (button.label == "Quit without saving") button.action();
  }
  Frame();
  EXPECT_EQ(quits_, 2);
  EXPECT_FALSE(open());
  EXPECT_FALSE(fs::exists(user_data() / "settings.toml")) << "nothing was written";
}

TEST_F(LauncherDialogTest, InstallingTheGamePackageShowsProgressAndMakesTheFilesReady) {
  fs::create_directories(game());
  ::pugil::testing::LogLines log;
  Open();
  Frame();
  HoldInstalls();
  ChoosePackage(GamePackage());
  dialog_->play_page().BrowseAndInstall(InstallKind::GamePackage, dialog_->frame());
  ASSERT_EQ(desktop_.picked_titles.size(), 1u);
  EXPECT_EQ(desktop_.picked_titles[0], "Select the Pugilon Xbox Live Arcade package");
  ASSERT_EQ(desktop_.last_filters.size(), 1u);
  EXPECT_EQ(desktop_.last_filters[0].name, "Xbox 360 package");
  EXPECT_EQ(desktop_.last_filters[0].pattern, "*");

  // Play waits for the install.
  EXPECT_EQ(dialog_->play_page().CheckPlay(4).message, "Wait for the install to finish.");
  Frames(0.2);
  EXPECT_TRUE(dialog_->play_page().install_running()) << "held";
  EXPECT_EQ(dialog_->play_page().CheckPlay(4).message, "Wait for the install to finish.");
  ReleaseInstall();
  WaitForInstall();
  EXPECT_EQ(dialog_->play_page().install_task().StatusText(), "Finishing...")
      << "the installer's steps reached the task's status";
  EXPECT_TRUE(dialog_->page_context().game_files_ready);
  EXPECT_FALSE(dialog_->play_page().Badge());
  EXPECT_EQ(dialog_->play_page().headline(), "Ready to play");
  EXPECT_EQ(Footer(), "Game package installed. Press Play to start the game.");
  EXPECT_TRUE(log.Has("Installing game files from "));
  EXPECT_TRUE(log.Has("Game files installed: 2 files, " + std::to_string(kXexSize + kFpgSize) + " bytes"))
      << log.All();
  EXPECT_TRUE(log.Has("Game files: valid")) << log.All();
  EXPECT_TRUE(dialog_->play_page().install_message().empty());

  // The files are ready now: Play goes through.
  Tap(vk::kReturn);
  Frames(0.6);
  EXPECT_EQ(continued_, 1);
}

// The window closing during an install (or a signal asking the program to end) ends the process without
// destructors: the install is stopped first and leaves no partial files in the temporary folder.
TEST_F(LauncherDialogTest, AnEndingProgramStopsTheInstallAndLeavesNoPartialFiles) {
  fs::create_directories(game());
  Open();
  Frame();
  ::pugil::testing::PackageBuilder package = GamePackage();
  package.AddFile("padding.bin", std::string(24u << 20, 'p'));
  ChoosePackage(package);
  dialog_->play_page().BrowseAndInstall(InstallKind::GamePackage, dialog_->frame());
  CancelLauncherInstall();
  EXPECT_FALSE(dialog_->play_page().install_running());
  EXPECT_FALSE(fs::exists(game().parent_path() / "game-install-temp"));
  EXPECT_FALSE(fs::exists(game() / "padding.bin") && !fs::exists(game() / "default.xex"))
      << "the game folder is either as it was or complete";
  drawer_.reset();
  CancelLauncherInstall();  // no launcher open: nothing to do
}

// A game run that failed is told to the player when the launcher comes back, on the Play page and in the footer,
// once.
TEST_F(LauncherDialogTest, TheLauncherTellsOfAFailedLastRunOnce) {
  PutGame();
  NoteFailedGameRun(user_data(), "unresolved indirect call to 0x82000400 (return address 0x00000000)");
  Open();
  Frame();
  EXPECT_NE(dialog_->play_page().last_run_failure.find("unresolved indirect call to 0x82000400"), std::string::npos);
  EXPECT_EQ(Footer(), "The game stopped with an error the last time it ran: see the Play page.");
  EXPECT_EQ(TakeFailedGameRunNote(user_data()), "") << "the next start says nothing more";
  // The card above the note does not call the files ready to play.
  lumo::SetTranslator(&launcher_page_test::RecordText);
  launcher_page_test::RecordedTexts().clear();
  Frame();
  lumo::SetTranslator(&LocalizeUiText);
  EXPECT_TRUE(launcher_page_test::TextRecorded(kLastRunFailedHeadline));
  EXPECT_FALSE(launcher_page_test::TextRecorded("Ready to play"));
}

// The Play page names its buttons as they read: "Reinstall Game" once the game is installed, "Install Game"
// before, in its note under the package row and in the text of a start that could not load the files; the note
// names the Title Update's button as it reads too, "Remove Title Update" once the update is installed.
TEST_F(LauncherDialogTest, ThePlayPageNamesTheInstallButtonAsItReads) {
  struct Case {
    bool installed;
    bool title_update;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    const bool installed = c.installed;
    SCOPED_TRACE(installed ? (c.title_update ? "installed with the Title Update" : "installed") : "no game files");
    if (installed) PutGame(c.title_update);
    const std::string button = installed ? "Reinstall Game" : "Install Game";
    const std::string update_button = c.title_update ? "Remove Title Update" : "Install Title Update";
    NoteFailedGameRun(user_data(), "Failed to load XEX", FailedRun::GameFiles);
    Open();
    Frame();
    EXPECT_NE(dialog_->play_page().last_run_failure.find("Reinstall them from your game package with " + button +
                                                         ". "),
              std::string::npos)
        << dialog_->play_page().last_run_failure;
    lumo::SetTranslator(&launcher_page_test::RecordText);
    launcher_page_test::RecordedTexts().clear();
    Frame();
    lumo::SetTranslator(&LocalizeUiText);
    bool note_names_it = false;
    for (const std::string& text : launcher_page_test::RecordedTexts()) {
      if (text.find("This port requires your own Xbox Live Arcade game package (" + button +
                    "). Title Update #1 is optional (" + update_button + ")") != std::string::npos) {
        note_names_it = true;
      }
    }
    EXPECT_TRUE(note_names_it);
    const PlayButtons buttons = PlayPageButtons(dialog_->page_context().game_files, true);
    EXPECT_EQ(buttons.install_label, button) << "the button reads so";
    EXPECT_EQ(buttons.title_update_label, update_button) << "the button reads so";
    dialog_->frame().quit_requested = true;
    Frame();
    ASSERT_FALSE(open());
    fs::remove_all(game());
  }
}

// The Graphics page's header names only the choices the page shows: the graphics card only where the page lists
// cards to choose from (this system may list none).
TEST_F(LauncherDialogTest, TheGraphicsPagesHeaderNamesOnlyTheChoicesItShows) {
  const std::string with_cards = "Graphics card, render resolution, anti-aliasing and texture filtering.";
  for (const bool cards : {false, true}) {
    SCOPED_TRACE(cards ? "cards listed" : "no card listed");
    GraphicsAdapterProbes probes;
    probes.list = cards ? +[] { return std::vector<GraphicsAdapterRow>{{0, "Card A"}, {1, "Card B"}}; }
                        : +[] { return std::vector<GraphicsAdapterRow>{}; };
    SetGraphicsAdapterProbes(probes);
    Open();
    dialog_->frame().SelectPage(static_cast<int>(LauncherPage::Graphics));
    lumo::SetTranslator(&launcher_page_test::RecordText);
    launcher_page_test::RecordedTexts().clear();
    Frame();
    lumo::SetTranslator(&LocalizeUiText);
    const std::string description =
        dialog_->frame().config.pages[static_cast<int>(LauncherPage::Graphics)].description;
    EXPECT_EQ(description, cards ? with_cards : std::string(kGraphicsNoCardsDescription));
    EXPECT_TRUE(launcher_page_test::TextRecorded(description)) << "the header shows it";
    EXPECT_EQ(launcher_page_test::TextRecorded("Graphics card"), cards) << "the row";
    for (const char* row : {"Render resolution", "Anti-aliasing", "Texture filtering"}) {
      EXPECT_TRUE(launcher_page_test::TextRecorded(row)) << row;
    }
    dialog_->frame().quit_requested = true;
    Frame();
    // A listed card is written into the store when the page opens.
    if (open() && dialog_->frame().prompt) Choose("Quit without saving");
    ASSERT_FALSE(open());
  }
  SetGraphicsAdapterProbes({});
}

TEST_F(LauncherDialogTest, ACancelledInstallLeavesTheFilesAndTellsSoInTheFooter) {
  fs::create_directories(game());
  ::pugil::testing::LogLines log;
  Open();
  Frame();
  // The cancel arrives while the install surely runs.
  HoldInstalls();
  ChoosePackage(GamePackage());
  dialog_->play_page().BrowseAndInstall(InstallKind::GamePackage, dialog_->frame());
  dialog_->play_page().install_task().cancel_requested.store(true);
  ReleaseInstall();
  WaitForInstall();
  EXPECT_EQ(Footer(), "Install cancelled. The game files were not changed.");
  EXPECT_TRUE(log.Has("Game install cancelled"));
  EXPECT_FALSE(dialog_->page_context().game_files_ready);
  EXPECT_FALSE(fs::exists(game() / "default.xex"));
  EXPECT_TRUE(dialog_->play_page().install_message().empty()) << "a cancellation is no failure";
}

TEST_F(LauncherDialogTest, AFailedInstallKeepsItsMessageOnThePageAndTheStatusUnchanged) {
  fs::create_directories(game());
  ::pugil::testing::LogLines log;
  Open();
  Frame();
  const fs::path junk = folder_.path() / "junk.bin";
  ::pugil::testing::WriteFile(junk, std::string(8192, 'j'));
  desktop_.answer = {true, junk.string()};
  dialog_->play_page().BrowseAndInstall(InstallKind::GamePackage, dialog_->frame());
  WaitForInstall();
  const InstallMessage expected = InstallResultText(InstallCode::NotXbox360Package);
  EXPECT_EQ(dialog_->play_page().install_message(), expected.title);
  EXPECT_EQ(dialog_->play_page().install_detail(), expected.detail);
  EXPECT_EQ(Footer(), "Install failed: " + expected.title);
  EXPECT_TRUE(log.Has("Game install failed: " + expected.title)) << log.All();
  EXPECT_EQ(dialog_->page_context().game_files.state, PackageIncomplete);
  Frames(0.2);
  EXPECT_EQ(dialog_->play_page().install_message(), expected.title) << "the message stays until the next install";
}

TEST_F(LauncherDialogTest, NoFileChosenStartsNothing) {
  Open();
  Frame();
  desktop_.answer = {true, ""};
  dialog_->play_page().BrowseAndInstall(InstallKind::TitleUpdate, dialog_->frame());
  ASSERT_EQ(desktop_.picked_titles.size(), 1u);
  EXPECT_EQ(desktop_.picked_titles[0], "Select the Pugilon Title Update #1 package");
  EXPECT_FALSE(dialog_->play_page().install_running());
  Frame();
  EXPECT_EQ(Footer(), "");
}

TEST_F(LauncherDialogTest, APickerThatCannotBeShownSaysSoInTheFooterAndTheLog) {
  Open();
  Frame();
  ::pugil::testing::LogLines log;
  desktop_.answer = {false, ""};
  dialog_->play_page().BrowseAndInstall(InstallKind::GamePackage, dialog_->frame());
  EXPECT_FALSE(dialog_->play_page().install_running());
  Frame();
  EXPECT_EQ(Footer(), lumo::FilePickerFailedText());
  EXPECT_TRUE(log.Has(lumo::FilePickerFailedText())) << log.All();
}

TEST_F(LauncherDialogTest, AFolderTheDesktopCannotOpenSaysWhyInTheFooter) {
  Open();
  Frame();
  ::pugil::testing::LogLines log;
  desktop_.open_starts = false;
  lumo::ShowInFolder(user_data().string());
  Frame();
  EXPECT_EQ(Footer(), "Could not open " + user_data().string() +
                          ": the desktop's open command (xdg-open) could not be started.");
  EXPECT_TRUE(log.Has("Cannot open " + user_data().string())) << log.All();
}

TEST_F(LauncherDialogTest, ATitleUpdateInstalledInTheLauncherRestartsOnPlay) {
  PutGame();
  ::pugil::testing::LogLines log;
  Open();
  Frame();
  ChoosePackage(::pugil::testing::LauncherTitleUpdatePackage());
  dialog_->play_page().BrowseAndInstall(InstallKind::TitleUpdate, dialog_->frame());
  WaitForInstall();
  EXPECT_EQ(dialog_->page_context().game_files.image, 1);
  EXPECT_TRUE(log.Has("Title Update installed: 1 files, " + std::to_string(kXexpSize) + " bytes")) << log.All();
  Tap(vk::kReturn);
  Frames(0.6);
  EXPECT_EQ(restarts_, 1) << "the installed files call for the other game image";
  EXPECT_EQ(continued_, 0);
}

// A Title Update installed from the keyboard before the game: the ring goes to Install Game, what the files
// still lack, and Enter there asks for the game package (not to remove the Title Update just installed).
// A game folder whose folder is missing (a drive not connected): Install Game asks before it makes more than the
// game folder, names what it would make, and Back makes nothing; agreed, the picker opens and the install makes them.
TEST_F(LauncherDialogTest, InstallGameAsksBeforeItMakesTheMissingFoldersAboveTheGameFolder) {
  fs::remove_all(game().parent_path());
  Open();
  Frame();
  ChoosePackage(GamePackage());
  for (const InstallKind kind : {InstallKind::GamePackage, InstallKind::TitleUpdate}) {
    dialog_->play_page().BrowseAndInstall(kind, dialog_->frame());
    ASSERT_TRUE(dialog_->frame().prompt.has_value());
    const lumo::Prompt& prompt = *dialog_->frame().prompt;
    EXPECT_EQ(prompt.title, "Make the missing folders?");
    ASSERT_EQ(prompt.lines.size(), 2u);
    EXPECT_EQ(prompt.lines[0], "The game folder " + game().string() + " is not there, and neither is " +
                                   game().parent_path().string() +
                                   ". If it is on a drive that is not connected, connect it and choose Back.");
    EXPECT_EQ(prompt.lines[1],
              "Make Folders makes " + game().parent_path().string() + " and the game folder, then asks for the package.");
    ASSERT_EQ(prompt.buttons.size(), 2u);
    EXPECT_EQ(prompt.buttons[0].label, "Back");
    EXPECT_TRUE(prompt.buttons[1].destructive) << "the question opens on Back";
    EXPECT_TRUE(desktop_.picked_titles.empty()) << "no picker before the answer";
    Choose("Back");
    EXPECT_FALSE(fs::exists(game().parent_path()));
  }
  dialog_->play_page().BrowseAndInstall(InstallKind::GamePackage, dialog_->frame());
  Choose("Make Folders");
  ASSERT_EQ(desktop_.picked_titles.size(), 1u);
  WaitForInstall();
  EXPECT_TRUE(dialog_->page_context().game_files_ready) << Footer();
  EXPECT_TRUE(fs::exists(game() / "default.xex"));
  EXPECT_STREQ(InstallingTitle(InstallKind::TitleUpdate), "Installing the Title Update");
  EXPECT_STREQ(InstallingTitle(InstallKind::GamePackage), "Installing game files");
}

TEST_F(LauncherDialogTest, ATitleUpdateInstalledBeforeTheGameHandsTheRingToInstallGame) {
  fs::create_directories(game());
  Open();
  Frame();
  Tap(vk::kDown);   // the ring shows on the open page's entry
  Tap(vk::kRight);  // Install Game
  Tap(vk::kDown);   // Install Title Update
  ChoosePackage(::pugil::testing::LauncherTitleUpdatePackage());
  Tap(vk::kReturn);
  ASSERT_EQ(desktop_.picked_titles.size(), 1u);
  ASSERT_EQ(desktop_.picked_titles[0], "Select the Pugilon Title Update #1 package");
  WaitForInstall();
  ASSERT_EQ(dialog_->page_context().game_files.state, TitleUpdateOnly);
  desktop_.answer = {true, ""};  // the picker is then closed without a file
  Frame();
  Tap(vk::kReturn);
  EXPECT_FALSE(dialog_->frame().prompt.has_value()) << "the removal was not asked";
  ASSERT_EQ(desktop_.picked_titles.size(), 2u);
  EXPECT_EQ(desktop_.picked_titles[1], "Select the Pugilon Xbox Live Arcade package");
}

TEST_F(LauncherDialogTest, RemovingTheTitleUpdateStoresTheNewStatusEvenWhenNoneWasInstalled) {
  PutGame(true);
  Open();
  Frame();
  ASSERT_EQ(dialog_->page_context().game_files.image, 1);
  // The button only asks.
  dialog_->play_page().RemoveTitleUpdateClicked(dialog_->frame());
  ASSERT_TRUE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(dialog_->frame().prompt->title, "Remove the Title Update?");
  EXPECT_TRUE(fs::exists(game() / "default.xexp"));
  dialog_->frame().prompt.reset();
  dialog_->play_page().RemoveTitleUpdateConfirmed(dialog_->frame());
  EXPECT_EQ(dialog_->page_context().game_files.image, 0);
  EXPECT_FALSE(fs::exists(game() / "default.xexp"));
  EXPECT_EQ(Footer().rfind("Title Update #1 removed. ", 0), 0u) << Footer();

  dialog_->play_page().RemoveTitleUpdateConfirmed(dialog_->frame());
  EXPECT_EQ(Footer(), "Title Update #1 not installed. There was nothing to remove.");
  EXPECT_TRUE(dialog_->page_context().game_files_ready);
}

// Without a lobby service online play stays off: settings that held it on do not make Play wait for a Connection
// test that could only fail. The settings file keeps the player's choices as they are: Quit asks nothing, since
// the player changed nothing, and Play writes nothing.
TEST_F(LauncherDialogTest, WithoutALobbyServicePlayAsksForNoConnectionTestAndTheSettingsStay) {
  PutGame();
  launcher_page_test::ScopedLobbyEndpoint lobby("");
  const fs::path file = user_data() / "settings.toml";
  ::pugil::testing::WriteFile(file, "pugil_online_enabled = true\npugil_online_connection_test = \"" +
                                        UdpConfigurationText() + "\"\n");
  const std::string before = ::pugil::testing::ReadFile(file);
  LoadPlayerSettings(file);
  settings_.Initialize(file, folder_.path() / "pugil_hd_port.toml");
  for (const bool play : {false, true}) {
    SCOPED_TRACE(play ? "Play" : "Quit");
    Open();
    Frame();
    dialog_->frame().SelectPage(static_cast<int>(LauncherPage::Online));
    Frames(0.3);
    EXPECT_EQ(settings_.Get("pugil_online_enabled", ""), "true");
    EXPECT_EQ(settings_.Get("pugil_online_connection_test", ""), UdpConfigurationText());
    if (play) {
      Tap(vk::kReturn);
      Frames(0.6);
      EXPECT_EQ(continued_, 1) << "no Connection test was asked for";
    } else {
      PressQuit();
      Frame();
      // A launcher that quits is gone from its drawer, which deletes it; one that asked is still there.
      if (open() && dialog_->frame().prompt) ADD_FAILURE() << "Quit asked: " << dialog_->frame().prompt->title;
      EXPECT_EQ(quits_, 1);
    }
    EXPECT_FALSE(open());
    EXPECT_EQ(::pugil::testing::ReadFile(file), before);
  }
}

TEST_F(LauncherDialogTest, WithOnlinePlayOnPlayWaitsForTheConnectionTestAndShowsIt) {
  PutGame();
  launcher_page_test::ScopedLobbyEndpoint lobby;
  int tests_run = 0;
  online::testing::ServiceHarness service([&tests_run](online::ServiceConfig& config) {
    config.run_connection_test = [&tests_run](const online::ConnectionTestRequest&) {
      ++tests_run;
      return online::ConnectionReport{};
    };
  });
  Open();
  OnlinePage& online = OnlinePageFor(dialog_->page_context());
  online.service_ = [&service]() -> online::OnlineService& { return service.service(); };
  settings_.Set("pugil_online_enabled", "true");
  settings_.Set("pugil_infinite_time", "true");
  Frame();
  EXPECT_EQ(settings_.Get("pugil_infinite_time", ""), "false");
  EXPECT_EQ(Footer(), "Infinite Time was turned off because Online play is on.");
  EXPECT_EQ(service.links(), 1u) << "the launcher hands the settings to the service every frame";
  online.tab_ = kOnlineFriendsTab;
  Tap(vk::kReturn);
  Frames(0.6);
  EXPECT_FALSE(dialog_->play_pending());
  EXPECT_EQ(continued_, 0);
  EXPECT_EQ(Footer(), "Run the Connection test on the Online page before playing online.");
  EXPECT_EQ(dialog_->frame().current_page, static_cast<int>(LauncherPage::Online));
  EXPECT_EQ(online.tab_, kOnlineSettingsTab);
  EXPECT_GE(online.highlight_started_, 0.0);
  EXPECT_EQ(tests_run, 0);

  // A finished test lets Play through (Enter would now press the Connection test button, which has the focus).
  settings_.Set("pugil_online_connection_test", UdpConfigurationText());
  vela::ui::imgui_shim::AddKeyEvent(drawer_->GetIO(), vela::ui::imgui_shim::Key_GamepadStart, true);
  Frame();
  vela::ui::imgui_shim::AddKeyEvent(drawer_->GetIO(), vela::ui::imgui_shim::Key_GamepadStart, false);
  Frames(0.6);
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(tests_run, 0);
}

// --- On a real window --------------------------------------------------------------------------------------------

// The texts a frame translated, each with whether it was drawn disabled and the identities it names in its place in
// the frame: a button's whose identity is its label, and a button's of a row, whose identity stays "###button"
// whatever its label reads.
struct DrawnText {
  std::string text;
  bool disabled = false;
  ImGuiID id = 0;
  ImGuiID row_button_id = 0;
};
std::vector<DrawnText>& DrawnTexts() {
  static std::vector<DrawnText> texts;
  return texts;
}
const char* RecordDrawnText(const char* text) {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (text && g && g->CurrentWindow) {
    DrawnTexts().push_back(
        {text, (g->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0, ImGui::GetID(text), ImGui::GetID("###button")});
  }
  return text;
}
// One frame of the window, keeping what it translated.
void RecordFrame(lumo_test::KitWindow& w) {
  DrawnTexts().clear();
  lumo::SetTranslator(&RecordDrawnText);
  w.Frame();
  lumo::SetTranslator(&LocalizeUiText);
}
std::vector<DrawnText> Drawn(std::string_view text) {
  std::vector<DrawnText> found;
  for (const DrawnText& drawn : DrawnTexts()) {
    if (drawn.text == text) found.push_back(drawn);
  }
  return found;
}

ImGuiID PlayButtonId(lumo_test::KitWindow& w) {
  ImGuiContext* outside = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&w.imgui());
  const ImGuiID play = ImGui::FindWindowByName("##lumo_launcher")->GetID("##play");
  ImGui::SetCurrentContext(outside);
  return play;
}

// The arrows, one per two frames, until one of `ids` shows the focus ring; false when they run out first.
bool ReachAny(lumo_test::KitWindow& w, const std::vector<ImGuiID>& ids, std::initializer_list<SDL_Keycode> keys) {
  const auto focused = [&] { return std::any_of(ids.begin(), ids.end(), [&](ImGuiID id) { return w.FocusOn(id); }); };
  for (const SDL_Keycode key : keys) {
    if (focused()) return true;
    w.Tap(key);
  }
  return focused();
}
constexpr std::initializer_list<SDL_Keycode> kDownThenRight = {SDLK_DOWN,  SDLK_DOWN,  SDLK_DOWN,  SDLK_DOWN,
                                                               SDLK_DOWN,  SDLK_DOWN,  SDLK_DOWN,  SDLK_DOWN,
                                                               SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT};

// The player's way on the window: the Bug Report page's box reached with the arrows, a report typed into it and
// Escape out of it.
void TypeIntoTheBugReportBox(lumo_test::KitWindow& w, LauncherDialog& dialog, std::string_view text) {
  dialog.frame().SelectPage(static_cast<int>(LauncherPage::BugReport));
  w.Frame();
  w.Tap(SDLK_DOWN);   // the ring shows on the open page's entry
  w.Tap(SDLK_RIGHT);  // the page's first control: the box
  w.Type(text);
  w.Tap(SDLK_ESCAPE);
}

// As the player met it: a report typed, Escape out of the box, the arrows down to the footer and along it to
// PLAY, and Enter (or Space) there starts no game and drops nothing: it asks, with the focus on Back, so that
// Enter keeps the report.
TEST_F(LauncherDialogTest, OnTheWindowEnterOnPlayAsksBeforeDroppingATypedReport) {
  if (auto why = lumo_test::KitWindow::Unavailable()) GTEST_SKIP() << *why;
  PutGame();
  lumo_test::KitWindow w([this](vela::ui::ImGuiDrawer& drawer) { Open(&drawer); });
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  w.Frame();
  TypeIntoTheBugReportBox(w, *dialog_, "The fight froze");
  BugReportPage& page = BugReportPageFor(dialog_->page_context());
  ASSERT_EQ(page.Description(), "The fight froze");
  for (const SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE}) {
    SCOPED_TRACE(key == SDLK_RETURN ? "Enter" : "Space");
    ASSERT_TRUE(w.Reach(PlayButtonId(w), kDownThenRight));
    w.Tap(key);
    w.Frame();
    EXPECT_FALSE(dialog_->play_pending());
    ASSERT_TRUE(dialog_->frame().prompt.has_value());
    EXPECT_EQ(dialog_->frame().prompt->title, "Play without sending your report?");
    // Enter takes the choice with the focus (the first Enter shows the ring where it was hidden): Back.
    for (int i = 0; i < 3 && dialog_->frame().prompt.has_value(); ++i) w.Tap(SDLK_RETURN);
    EXPECT_FALSE(dialog_->frame().prompt.has_value());
    EXPECT_FALSE(dialog_->play_pending());
    EXPECT_EQ(continued_, 0);
    EXPECT_EQ(page.Description(), "The fight froze");
  }
}

// After a start whose status check the service refused, Send is drawn usable and Enter on it sends the report;
// the statuses' line says the statuses cannot be updated. Where the service says it takes no reports, Send is
// drawn greyed and the line under it says why.
TEST_F(LauncherDialogTest, OnTheWindowARefusedStatusCheckLeavesSendUsableAndAGreyedSendSaysWhy) {
  if (auto why = lumo_test::KitWindow::Unavailable()) GTEST_SKIP() << *why;
  PutGame();
  fs::create_directories(folder_.path() / "logs");
  ::pugil::testing::WriteFile(folder_.path() / "logs" / "pugil_hd_port_001.log", "fighting\n");
  TrackedReport sent{"PUGL-ABC234", launcher_page_test::kReceipt, 1700000000000};
  sent.status = "new";
  ASSERT_TRUE(BugReportHistory_Save(user_data() / kBugReportStoreName, {sent}));
  auto service = std::make_shared<launcher_page_test::FakeIncidentService>();
  service->status_check = {true, false, {}};  // refused with "bad_request"
  online::SetIncidentService(service);
  launcher_page_test::ScopedLobbyEndpoint lobby;
  {
    lumo_test::KitWindow w([this](vela::ui::ImGuiDrawer& drawer) { Open(&drawer); });
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Frame();  // the start's status check
    BugReportPage& page = BugReportPageFor(dialog_->page_context());
    for (int i = 0; i < 2000 && page.my_reports.check; ++i) w.Frame();
    ASSERT_FALSE(page.my_reports.check) << "the status check ended";
    EXPECT_TRUE(page.my_reports.statuses_unsupported);

    TypeIntoTheBugReportBox(w, *dialog_, "The fight froze at round two");
    RecordFrame(w);
    const std::vector<DrawnText> send = Drawn("Send report");
    ASSERT_FALSE(send.empty());
    EXPECT_FALSE(send.back().disabled) << "a refused status check leaves Send usable";
    EXPECT_FALSE(Drawn("The online service cannot update report statuses yet.").empty());
    EXPECT_TRUE(Drawn(kSendUnavailableServiceText).empty());
    std::vector<ImGuiID> send_ids;
    for (const DrawnText& drawn : send) send_ids.insert(send_ids.end(), {drawn.id, drawn.row_button_id});
    ASSERT_TRUE(ReachAny(w, send_ids, kDownThenRight)) << "the arrows reach Send";
    w.Tap(SDLK_RETURN);
    for (int i = 0; i < 2000 && !page.last_receipt; ++i) w.Frame();
    {
      std::lock_guard guard(service->mutex);
      EXPECT_EQ(service->sent.size(), 1u) << "Enter on Send sent the report";
    }

    // A service that says it takes no reports: Send is greyed, and says why at the button.
    online::OnlineServiceHooks hooks = online::GetOnlineServiceHooks();
    hooks.takes_bug_reports = []() -> std::optional<bool> { return false; };
    online::SetOnlineServiceHooks(hooks);
    RecordFrame(w);
    ASSERT_FALSE(Drawn("Send report").empty());
    EXPECT_TRUE(Drawn("Send report").back().disabled);
    EXPECT_FALSE(Drawn(kSendUnavailableServiceText).empty()) << "the line at the button says why";
  }
  online::SetIncidentService(nullptr);
}

}  // namespace
}  // namespace pugil
