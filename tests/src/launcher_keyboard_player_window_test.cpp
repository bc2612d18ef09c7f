// The program's launcher on a real SDL window under X11, driven by SDL's own key events as a keyboard player drives
// it: a bug report sent while another page is shown keeps its receipt and Alt+F4 asks nothing; a send whose answer
// never came says the report may have arrived, on the page and in the question on Alt+F4; Infinite Time, turned
// off because online play is on, is said on the Online page and asked about by nobody; and the Play and Controls
// pages say what holds for the files and for the keyboard. Needs a display (scripts/test gives a run without one a
// virtual display and PUGIL_TEST_DRAW=1).
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "src/launcher/bug_report_page.h"
#include "src/launcher/controls_page.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_dialog.h"
#include "src/launcher/launcher_start.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_seams.h"
#include "src/localization/ui_text.h"
#include "src/reports/report_store.h"
#include "src/settings.h"
#include "tests/src/launcher_game_files_support.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/lobby_protocol.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/package_builder.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace keyboard_player_window {

namespace fs = std::filesystem;
using lumo_test::KitWindow;
using Clock = std::chrono::steady_clock;

constexpr int kPlayPage = static_cast<int>(LauncherPage::Play);
constexpr int kGameplayPage = static_cast<int>(LauncherPage::Gameplay);
constexpr int kOnlinePage = static_cast<int>(LauncherPage::Online);
constexpr int kControlsPage = static_cast<int>(LauncherPage::Controls);
constexpr int kBugReportPage = static_cast<int>(LauncherPage::BugReport);

// The texts a frame translated, each with the identity a row's button has where it was translated (the button of
// a row keeps "###button" whatever its label reads), and where the text went: its top in its window's own
// coordinates (0 at the window's top when it is not scrolled) and the height of a line of it.
struct Translated {
  std::string text;
  ImGuiID row_button = 0;
  ImGuiID own = 0;
  float top = 0.0f;
  float line = 0.0f;
};
std::vector<Translated>& TranslatedTexts() {
  static std::vector<Translated> texts;
  return texts;
}
const char* RecordTranslated(const char* text) {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (text && g && g->CurrentWindow) {
    const ImGuiWindow* window = g->CurrentWindow;
    TranslatedTexts().push_back({text, ImGui::GetID("###button"), ImGui::GetID(text),
                                 window->DC.CursorPos.y - window->Pos.y + window->Scroll.y, ImGui::GetTextLineHeight()});
  }
  return text;
}

// The lobby service's incident calls over real links to the loopback service, with time limits a test can wait
// for; a filing waits at its start while the test holds it.
class LoopbackIncidents final : public online::IncidentService {
 public:
  online::Identity LoadOrCreateIdentity(const fs::path& folder) override {
    return real_->LoadOrCreateIdentity(folder);
  }
  BugReportReceipt FileBugReport(const online::IncidentServiceConfig& config, const online::Identity& identity,
                                 const BugReportPackage& package) override {
    {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return !held_; });
    }
    return real_->FileBugReport(Shorter(config), identity, package);
  }
  online::StatusCheck FetchReportStatuses(const online::IncidentServiceConfig& config,
                                          const online::Identity& identity,
                                          const std::vector<TrackedReport>& reports) override {
    return real_->FetchReportStatuses(Shorter(config), identity, reports);
  }
  online::SentReportRead FetchSentReport(const online::IncidentServiceConfig& config, const online::Identity& identity,
                                         const TrackedReport& report) override {
    return real_->FetchSentReport(Shorter(config), identity, report);
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }

 private:
  static online::IncidentServiceConfig Shorter(online::IncidentServiceConfig config) {
    config.sign_in_timeout_ms = 5000;
    config.request_timeout_ms = 1500;
    return config;
  }
  std::shared_ptr<online::IncidentService> real_ = online::MakeLobbyIncidentService();
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
};

// The lobby service's side on loopback, taking bug reports (and, `quiet_after_filing`, never answering one), named
// to the launcher while it lives; the bug-report page's incident calls reach it through `incidents`.
struct LoopbackLobby {
  LoopbackLobby(bool quiet_after_filing, std::shared_ptr<LoopbackIncidents> incidents)
      : protocol(Options(quiet_after_filing)), lobby(protocol.Script(), 0, true), endpoint(lobby.address()) {
    online::SetIncidentService(std::move(incidents));
  }
  static online::testing::LobbyProtocol::Options Options(bool quiet_after_filing) {
    online::testing::LobbyProtocol::Options options;
    options.bug_reports = true;
    options.quiet_after_filing = quiet_after_filing;
    return options;
  }
  online::testing::LobbyProtocol protocol;
  online::testing::LobbyDouble lobby;
  launcher_page_test::ScopedLobbyEndpoint endpoint;
};

class KeyboardPlayerWindow : public ::testing::Test {
 protected:
  KeyboardPlayerWindow() {
    fs::create_directories(game());
    fs::create_directories(user_data());
    fs::create_directories(logs());
    lumo::SetDesktopForTesting(&desktop_);
  }
  ~KeyboardPlayerWindow() override {
    incidents_->Release();  // a send held by a test that failed goes on, and finds its service gone
    window_.reset();        // the drawer deletes the dialog
    online::SetIncidentService(nullptr);
    lumo::SetDesktopForTesting(nullptr);
  }

  fs::path game() const { return folder_.path() / "game"; }
  fs::path user_data() const { return folder_.path() / "user"; }
  fs::path logs() const { return folder_.path() / "logs"; }
  fs::path settings_file() const { return user_data() / "settings.toml"; }

  // The launcher on its window over a settings file holding `settings_text`, showing `page`.
  KitWindow& Open(int page, const std::string& settings_text = "") {
    ::pugil::testing::WriteFile(settings_file(), settings_text);
    LoadPlayerSettings(settings_file());
    settings_.Initialize(settings_file(), folder_.path() / "pugil_hd_port.toml");
    settings_.RecordStartValues();
    window_ = std::make_unique<KitWindow>(
        [this, page](vela::ui::ImGuiDrawer* drawer) {
          const LauncherPaths paths = ::pugil::testing::LauncherTestPaths(game(), user_data(), logs());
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
  // The launcher is still on its drawer: one that quits is deleted by it.
  bool open() const { return window_ && window_->ready() && window_->drawer().HasDialogs(); }

  // One frame of the window, keeping what it translated.
  void RecordFrame() {
    TranslatedTexts().clear();
    lumo::SetTranslator(&RecordTranslated);
    window_->Frame();
    lumo::SetTranslator(&LocalizeUiText);
  }
  bool Translated(std::string_view text) const {
    const std::vector<struct Translated>& texts = TranslatedTexts();
    return std::any_of(texts.begin(), texts.end(), [text](const auto& t) { return t.text == text; });
  }

  // Alt+F4 on the keyboard, which the launcher takes as its Quit.
  void AltF4() {
    KitWindow& w = *window_;
    w.Frame({w.Key(SDLK_LALT, true)});
    w.Frame({w.Key(SDLK_F4, true)});
    w.Frame({w.Key(SDLK_F4, false)});
    w.Frame({w.Key(SDLK_LALT, false)});
  }

  // The identity of the page list's entry of `page`.
  ImGuiID PageEntry(int page) const {
    const ImGuiContext& g = window_->imgui();
    for (const ImGuiWindow* window : g.Windows) {
      if (std::string_view(window->Name).find("/##sidebar") != std::string_view::npos) {
        return ImHashStr("##page", 0, ImHashData(&page, sizeof(page), window->ID));
      }
    }
    ADD_FAILURE() << "no page list";
    return 0;
  }
  int FocusedEntry() const {
    for (int page = 0; page < kLauncherPageCount; ++page) {
      if (window_->FocusOn(PageEntry(page))) return page;
    }
    return -1;
  }
  // The player's way to another page: Left, then Up, until the ring is in the page list (Down first where no ring
  // shows), Up or Down to the page's entry, and Enter.
  void ShowPageByKeyboard(int page) {
    KitWindow& w = *window_;
    if (w.imgui().NavDisableHighlight) w.Tap(SDLK_DOWN);
    // Left where a control has the page list beside it; Up from the others (Left finds nothing beside them).
    for (int i = 0; i < 30 && FocusedEntry() < 0; ++i) w.Tap(i < 2 ? SDLK_LEFT : SDLK_UP);
    ASSERT_GE(FocusedEntry(), 0) << "Left reached the page list";
    for (int i = 0; i < kLauncherPageCount && FocusedEntry() != page; ++i) {
      w.Tap(FocusedEntry() < page ? SDLK_DOWN : SDLK_UP);
    }
    ASSERT_EQ(FocusedEntry(), page);
    w.Tap(SDLK_RETURN);
    w.Frame();
    ASSERT_EQ(dialog_->frame().current_page, page);
  }

  BugReportPage& ReportPage() { return BugReportPageFor(dialog_->page_context()); }
  // A game log to send, before the page lists the logs.
  void PutLog() {
    ::pugil::testing::WriteFile(logs() / "pugil_hd_port_001.log", "Guest memory arena mapped\nround two froze\n");
  }
  // A report typed into the Bug Report page's box: the ring on the page's entry, Right to the box, the text, and
  // Escape out of the box.
  void TypeReport(std::string_view text) {
    KitWindow& w = *window_;
    ASSERT_EQ(dialog_->frame().current_page, kBugReportPage);
    w.Tap(SDLK_DOWN);
    w.Tap(SDLK_RIGHT);
    w.Type(text);
    w.Tap(SDLK_ESCAPE);
    ASSERT_EQ(ReportPage().Description(), text);
  }
  // Down, then Right, until the ring is on Send report (`each_key` runs after every key), and Enter there.
  void SendByKeyboard(const std::function<void()>& each_key = {}, bool enter = true) {
    KitWindow& w = *window_;
    RecordFrame();
    std::vector<ImGuiID> send;
    for (const struct Translated& t : TranslatedTexts()) {
      if (t.text == "Send report") send.insert(send.end(), {t.row_button, t.own});
    }
    ASSERT_FALSE(send.empty());
    const auto on_send = [&] { return std::any_of(send.begin(), send.end(), [&](ImGuiID id) { return w.FocusOn(id); }); };
    for (int i = 0; i < 16 && !on_send(); ++i) {
      w.Tap(i < 12 ? SDLK_DOWN : SDLK_RIGHT);
      if (each_key) each_key();
    }
    ASSERT_TRUE(on_send()) << "the arrows reach Send report";
    if (enter) w.Tap(SDLK_RETURN);
  }
  // After a frame is drawn, the Bug Report page's top edge, which its scroll puts under the heading, is not inside
  // a line of text: neither the text at the page's top (the privacy notice and the paragraph after it), nor the
  // first line of the sections' titles and of the rows' labels and help below it, nor any line of text the page
  // drew. So no line shows cut at its top. The page's scroll after that frame.
  float ExpectNoLineCutUnderTheHeading() {
    RecordFrame();
    const ImGuiWindow* body = window_->PageBody();
    if (!body) {
      ADD_FAILURE() << "no page body";
      return 0.0f;
    }
    const std::vector<struct Translated>& texts = TranslatedTexts();
    const float scroll = body->Scroll.y;
    // Inside the line from `top`, `line` tall (a pixel at its edges is not a cut).
    const auto inside = [scroll](float top, float line) { return scroll > top + 1.0f && scroll < top + line - 1.0f; };
    const auto find = [&texts](std::string_view text) {
      return std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == text; });
    };
    const auto notice = find("No personal user data is intentionally included.");
    if (notice == texts.end() || notice + 2 >= texts.end()) {
      ADD_FAILURE() << "the notice, the paragraph and the first section";
      return scroll;
    }
    // The first line of the notice and of the paragraph after it (their further lines are among the noted ones).
    const struct Translated& paragraph = *(notice + 1);
    EXPECT_FALSE(inside(notice->top, notice->line)) << "the notice is cut at scroll " << scroll;
    EXPECT_FALSE(inside(paragraph.top, paragraph.line)) << "the paragraph is cut at scroll " << scroll;
    for (const char* text :
         {"1. Report the problem", "What were you doing, what went wrong, and does it happen every time?",
          "2. Choose one game log", "3. Preview what will be sent", "Preview",
          "Shows exactly what will be sent, after the privacy filter.", "4. Send", "Send report",
          "Sends the selected log after the privacy filter is applied."}) {
      const auto found = find(text);
      EXPECT_NE(found, texts.end()) << text;
      if (found != texts.end()) {
        EXPECT_FALSE(inside(found->top, found->line)) << "\"" << text << "\" is cut at scroll " << scroll;
      }
    }
    const std::vector<lumo::Ui::TextLine>& lines = dialog_->frame().ui.TextLines();
    EXPECT_GT(lines.size(), 12u) << "the lines of the page's texts are noted";
    for (const lumo::Ui::TextLine& line : lines) {
      EXPECT_FALSE(inside(line.top, line.bottom - line.top))
          << "the line from " << line.top << " to " << line.bottom << " is cut at scroll " << scroll;
    }
    return scroll;
  }
  // Frames until `done` holds (ten seconds at most).
  bool FramesUntil(const std::function<bool()>& done) {
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < give_up) {
      window_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  ::pugil::testing::ScopedLauncherGameFiles game_files_;
  ::pugil::testing::FlagValuesGuard flags_;
  ::pugil::testing::TempFolder folder_;
  ::pugil::testing::ScopedEnv update_test_{"PUGIL_UPDATE_TEST", "1"};
  // The update check reads a release answer that is not there, and never reaches the network.
  ::pugil::testing::ScopedEnv release_{"PUGIL_UPDATE_TEST_RELEASE_JSON", (folder_.path() / "none.json").string()};
  GameSettings settings_;
  os::RecordingDesktop desktop_;
  std::shared_ptr<LoopbackIncidents> incidents_ = std::make_shared<LoopbackIncidents>();
  std::unique_ptr<KitWindow> window_;
  LauncherDialog* dialog_ = nullptr;  // the drawer owns it
  int continued_ = 0;
  int quits_ = 0;
};

// Send by Enter, another page by the keyboard before the service answers, then the answer: the receipt is taken
// over on the page shown, stored in My reports at once, and Alt+F4 ends the launcher without asking, since
// nothing is being sent any more.
TEST_F(KeyboardPlayerWindow, AReportSentWhileAnotherPageIsShownKeepsItsReceiptAndAltF4AsksNothing) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), false);
  incidents_->Hold();
  LoopbackLobby service(false, incidents_);
  PutLog();
  KitWindow& w = Open(kBugReportPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  TypeReport("The fight froze at round two");
  SendByKeyboard();
  ASSERT_TRUE(FramesUntil([this] { return static_cast<bool>(ReportPage().delivery); })) << "Enter sent it";

  ShowPageByKeyboard(kGameplayPage);
  incidents_->Release();
  BugReportPage& page = ReportPage();
  ASSERT_TRUE(FramesUntil([&] { return !page.delivery || page.delivery->done.load(); }));
  w.Frame();
  EXPECT_EQ(service.protocol.filed(), 1u) << "the service has the report";
  EXPECT_EQ(dialog_->frame().current_page, kGameplayPage);
  EXPECT_FALSE(page.delivery) << "the answer is taken over on the page shown";
  ASSERT_TRUE(page.last_receipt.has_value());
  EXPECT_EQ(page.last_receipt->outcome, BugReportOutcome::Sent);
  const std::string ticket = page.last_receipt->ticket;
  std::vector<TrackedReport> stored;
  BugReportHistory_Load(user_data() / kBugReportStoreName, stored);
  ASSERT_EQ(stored.size(), 1u) << "stored in My reports at once";
  EXPECT_EQ(stored[0].ticket, ticket);

  AltF4();
  if (open() && dialog_->frame().prompt) ADD_FAILURE() << "Alt+F4 asked: " << dialog_->frame().prompt->title;
  EXPECT_FALSE(open()) << "Alt+F4 ended the launcher";
  EXPECT_EQ(quits_, 1);
  stored.clear();
  BugReportHistory_Load(user_data() / kBugReportStoreName, stored);
  ASSERT_EQ(stored.size(), 1u) << "the receipt outlives the launcher";
  EXPECT_EQ(stored[0].ticket, ticket);
}

// A service that signs in, takes the report and goes quiet: the page does not say the service cannot be reached,
// and the question on Alt+F4 does not say the report has not been sent; both say it may have arrived. Enter keeps
// the text (the question opens on Back).
TEST_F(KeyboardPlayerWindow, ASendWhoseAnswerNeverCameSaysTheReportMayHaveArrived) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), false);
  LoopbackLobby service(true, incidents_);
  PutLog();
  KitWindow& w = Open(kBugReportPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  TypeReport("The fight froze at round two");
  SendByKeyboard();
  BugReportPage& page = ReportPage();
  ASSERT_TRUE(FramesUntil([&] { return page.last_receipt.has_value(); })) << "the send ended";
  EXPECT_EQ(service.protocol.filed(), 1u) << "the service has the report";
  EXPECT_EQ(page.last_receipt->outcome, BugReportOutcome::Unreachable);
  RecordFrame();
  EXPECT_TRUE(Translated(kAnswerLostTitle));
  EXPECT_TRUE(Translated(kAnswerLostDetail));
  EXPECT_FALSE(Translated("Cannot reach the online service"));
  EXPECT_EQ(page.Description(), "The fight froze at round two") << "the text is kept";

  AltF4();
  ASSERT_TRUE(open());
  ASSERT_TRUE(dialog_->frame().prompt.has_value()) << "the text would be dropped: Alt+F4 asks";
  const lumo::Prompt& asked = *dialog_->frame().prompt;
  EXPECT_EQ(asked.title, "Quit and drop your report's text?");
  const auto said = [&asked](std::string_view words) {
    return std::any_of(asked.lines.begin(), asked.lines.end(),
                       [words](const std::string& line) { return line.find(words) != std::string::npos; });
  };
  EXPECT_TRUE(said("so it may have arrived"));
  EXPECT_FALSE(said("has not been sent"));
  for (int i = 0; i < 3 && open() && dialog_->frame().prompt.has_value(); ++i) w.Tap(SDLK_RETURN);
  ASSERT_TRUE(open()) << "Enter took Back";
  EXPECT_FALSE(dialog_->frame().prompt.has_value());
  EXPECT_EQ(quits_, 0);
  EXPECT_EQ(ReportPage().Description(), "The fight froze at round two");
}

// Online play and Infinite Time both stored On, and a start that names a lobby service: Infinite Time goes off,
// the Online page says why under its Online play row, and Alt+F4 asks nothing, since the player changed nothing;
// the settings file keeps the stored choice.
TEST_F(KeyboardPlayerWindow, InfiniteTimeTurnedOffForOnlinePlayIsSaidOnTheOnlinePageAndIsNoChangeToSave) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), false);
  launcher_page_test::ScopedLobbyEndpoint lobby;  // on this computer, where nothing answers
  KitWindow& w = Open(kPlayPage, "pugil_online_enabled = true\npugil_infinite_time = true\n");
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const std::string before = ::pugil::testing::ReadFile(settings_file());
  w.Frame();
  EXPECT_EQ(settings_.Get("pugil_infinite_time", ""), "false") << "off while online play is on";
  EXPECT_FALSE(dialog_->frame().HasUnsavedChanges()) << "the player changed nothing";

  ShowPageByKeyboard(kOnlinePage);
  RecordFrame();
  EXPECT_TRUE(Translated(kInfiniteTimeTurnedOffText)) << "the Online page says why";

  AltF4();
  if (open() && dialog_->frame().prompt) ADD_FAILURE() << "Alt+F4 asked: " << dialog_->frame().prompt->title;
  EXPECT_FALSE(open());
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(::pugil::testing::ReadFile(settings_file()), before) << "nothing was written";
}

// The last start refused the Title Update; Enter on Remove Title Update (and the removing answer of a question
// before it, where one is asked) removes it, and the note no longer sends the player there: it says the Title
// Update is removed and how to get it back.
TEST_F(KeyboardPlayerWindow, AfterRemoveTitleUpdateTheRefusedTitleUpdatesNoteSaysItIsRemoved) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), true);
  NoteFailedGameRun(user_data(), "not an XEX2 file", FailedRun::TitleUpdate);
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const std::string& note = dialog_->play_page().last_run_failure;
  EXPECT_NE(note.find("(not an XEX2 file). On the Play page, use Remove Title Update to play without it"),
            std::string::npos)
      << note;
  const ImGuiID remove = w.PageItem(0, {}, "###title_update");
  // The page's entry, Reinstall Game, then Remove Title Update.
  ASSERT_TRUE(w.Reach(remove, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN}));
  w.Tap(SDLK_RETURN);
  w.Frame();
  // The question opens on Back; Down goes to its Remove Title Update.
  ASSERT_TRUE(dialog_->frame().prompt.has_value()) << "Remove Title Update asks first";
  w.Tap(SDLK_DOWN);
  w.Tap(SDLK_RETURN);
  w.Frame();
  ASSERT_FALSE(fs::exists(game() / "default.xexp")) << "the Title Update is removed";
  EXPECT_EQ(note.find("Remove Title Update"), std::string::npos) << note;
  EXPECT_EQ(note,
            "The game could not start the last time: its Title Update file default.xexp was refused (not an XEX2 "
            "file). That Title Update is removed now, so Play starts game version 0.0.1.3; Install Title Update "
            "installs it again from its own package. The log of that session is kept, and the Bug Report page can "
            "send it.");
}

// A refusal reason of some 700 characters reaches the next start's note whole, not cut in the middle of a phrase.
TEST_F(KeyboardPlayerWindow, TheNextStartsNoteKeepsALongRefusalReasonWhole) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  ::pugil::testing::PutLauncherGame(game(), true);
  std::string reason = "the patch does not fit the executable";
  for (int block = 1; reason.size() < 680; ++block) {
    reason += "; the patch block making 0x8200" + std::to_string(1000 + block) + " + 0x400 reads outside the image";
  }
  reason += "; a patch block is cut short";
  NoteFailedGameRun(user_data(), reason, FailedRun::TitleUpdate);
  KitWindow& w = Open(kPlayPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  const std::string& note = dialog_->play_page().last_run_failure;
  EXPECT_NE(note.find("(" + reason + ")"), std::string::npos) << note;
}

// A release and a Title Update cut short, whose headers name the supported versions: the Play page calls them
// incomplete or damaged with their sizes and the supported ones, never a different version.
TEST_F(KeyboardPlayerWindow, FilesCutShortAreCalledIncompleteOrDamagedWithTheirSizes) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    bool title_update;
    std::string headline;
    std::string detail;
    std::string help_start;
  };
  const std::string dot = " \xC2\xB7 ";
  const Case cases[] = {
      {"release", false, "Game executable incomplete or damaged", "GAME VER 0.0.1.3" + dot + "1000 OF 4096 BYTES",
       "The installed default.xex is incomplete or damaged: it has 1000 bytes, and the supported release has 4096 "
       "bytes. Use Reinstall Game"},
      {"Title Update", true, "Title Update incomplete or damaged", "TITLE UPDATE 0.0.2.3" + dot + "1000 OF 2048 BYTES",
       "The installed default.xexp is incomplete or damaged: it has 1000 bytes, and the supported Title Update #1 "
       "has 2048 bytes. Use Remove Title Update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::pugil::testing::PutLauncherGame(game(), false);
    if (c.title_update) {
      ::pugil::testing::WriteFile(game() / "default.xexp", ::pugil::testing::MakeXex(0x000005FF, 0x00000203, 1000, 'p'));
    } else {
      ::pugil::testing::WriteFile(game() / "default.xex", ::pugil::testing::MakeXex(0x00040006, 0x00000103, 1000));
    }
    KitWindow& w = Open(kPlayPage);
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    ShowPageByKeyboard(kPlayPage);
    RecordFrame();
    EXPECT_TRUE(Translated(c.headline));
    EXPECT_TRUE(Translated(c.detail));
    bool help = false;
    for (const struct Translated& t : TranslatedTexts()) {
      help = help || t.text.rfind(c.help_start, 0) == 0;
      EXPECT_EQ(t.text.find("Different"), std::string::npos) << t.text;
      // The release's version is the one needed: the paragraph does not name it as if it were another.
      if (!c.title_update) EXPECT_EQ(t.text.find("This port needs game version"), std::string::npos) << t.text;
    }
    EXPECT_TRUE(help) << "the paragraph names the sizes";
    window_.reset();
    fs::remove_all(game());
  }
}

// Down through the Bug Report page to Send and back up: at every key no line of text shows cut under the
// page's heading.
TEST_F(KeyboardPlayerWindow, TheBugReportPagesScrollCutsNoLineUnderItsHeading) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  KitWindow& w = Open(kBugReportPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  w.Tap(SDLK_DOWN);   // the ring on the page's entry
  w.Tap(SDLK_RIGHT);  // the box
  w.Tap(SDLK_ESCAPE);
  float deepest = 0.0f;
  const auto check = [&] { deepest = std::max(deepest, ExpectNoLineCutUnderTheHeading()); };
  check();
  SendByKeyboard(check, false);
  EXPECT_GT(deepest, 0.0f) << "the page scrolled on the way to Send";
  for (int i = 0; i < 12; ++i) {
    w.Tap(SDLK_UP);
    check();
  }
}

// The page's scroll stopped anywhere, as a step of the mouse wheel leaves it, from its top to its end: in the
// next frames no line of text shows cut under the page's heading.
TEST_F(KeyboardPlayerWindow, TheBugReportPagesScrollStoppedAnywhereCutsNoLineUnderItsHeading) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  KitWindow& w = Open(kBugReportPage);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  RecordFrame();
  ImGuiWindow* body = const_cast<ImGuiWindow*>(w.PageBody());
  ASSERT_NE(body, nullptr);
  const float end = body->ScrollMax.y;
  ASSERT_GT(end, 100.0f) << "the page scrolls";
  for (float stop = 0.0f; stop <= end; stop += 7.0f) {
    ImGui::SetCurrentContext(&w.imgui());
    ImGui::SetScrollY(body, stop);
    w.Frame();
    w.Frame();
    ExpectNoLineCutUnderTheHeading();
    ASSERT_EQ(w.PageBody(), body) << "the same page";
    if (HasFailure()) break;
  }
}

// The wheel scrolled the page away from its top; Right or Tab from the page list then puts the ring on the page's
// first control, which is out of view: it is brought into view, and a later scroll away from it is left alone.
TEST_F(KeyboardPlayerWindow, ARingPutOnAControlOutOfViewIsBroughtIntoView) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  for (const SDL_Keycode key : {SDLK_RIGHT, SDLK_TAB}) {
    SCOPED_TRACE(key == SDLK_TAB ? "Tab" : "Right");
    KitWindow& w = Open(kBugReportPage);
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Tap(SDLK_DOWN);  // the ring shows on the page's entry
    ASSERT_EQ(FocusedEntry(), kBugReportPage);
    ImGuiWindow* body = const_cast<ImGuiWindow*>(w.PageBody());
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->ScrollMax.y, 100.0f) << "the page scrolls";
    ImGui::SetCurrentContext(&w.imgui());
    ImGui::SetScrollY(body, body->ScrollMax.y);  // where the wheel leaves it
    w.Frame();
    w.Frame();
    ASSERT_GT(body->Scroll.y, 100.0f);
    w.Tap(key);
    w.Frame();
    w.Frame();
    const ImGuiContext& g = w.imgui();
    ASSERT_TRUE(g.NavId != 0 && !g.NavDisableHighlight && g.NavIdIsAlive && g.NavWindow);
    ASSERT_LT(FocusedEntry(), 0) << "the ring left the page list";
    ImRect ring = g.NavWindow->NavRectRel[g.NavLayer];  // relative to where the window's content starts
    ring.Translate(g.NavWindow->DC.CursorStartPos);
    EXPECT_GE(ring.Min.y, body->InnerRect.Min.y - 1.0f) << "the ring's control shows";
    EXPECT_LE(ring.Max.y, body->InnerRect.Max.y + 1.0f) << "the ring's control shows";

    // The player's own scroll later is not undone.
    ImGui::SetCurrentContext(&w.imgui());
    ImGui::SetScrollY(body, body->ScrollMax.y);
    w.Frame();
    w.Frame();
    EXPECT_GT(body->Scroll.y, 100.0f) << "a wheel scroll away from the ring stays";
    window_.reset();
  }
}

// Every page in the states whose texts name a button or a key, walked by the keyboard: no text tells the player
// to click, and the Controls page says how a key is chosen with the keyboard too.
TEST_F(KeyboardPlayerWindow, NoPageTellsAKeyboardPlayerToClick) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  const std::vector<std::function<void()>> states = {
      [this] { ::pugil::testing::WriteFile(game() / "default.xexp", ::pugil::testing::LauncherXexp()); },
      [this] {
        ::pugil::testing::PutLauncherGame(game(), false);
        ::pugil::testing::WriteFile(game() / "default.xexp", ::pugil::testing::MakeXex(0x000005FF, 0x00000303, 2048));
      },
  };
  bool rebind_note = false;
  for (const auto& arrange : states) {
    fs::remove_all(game());
    fs::create_directories(game());
    arrange();
    KitWindow& w = Open(kPlayPage);
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    for (int page = 0; page < kLauncherPageCount; ++page) {
      ShowPageByKeyboard(page);
      RecordFrame();
      for (const struct Translated& t : TranslatedTexts()) {
        EXPECT_EQ(t.text.find("Click "), std::string::npos) << "page " << page << ": " << t.text;
        EXPECT_EQ(t.text.find("click "), std::string::npos) << "page " << page << ": " << t.text;
      }
      if (page == kControlsPage) rebind_note = rebind_note || Translated(kRebindNote);
    }
    window_.reset();
  }
  EXPECT_TRUE(rebind_note);
}

}  // namespace keyboard_player_window
}  // namespace pugil
