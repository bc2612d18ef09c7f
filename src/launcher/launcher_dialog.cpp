#include "src/launcher/launcher_dialog.h"

#include "src/project_links.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "launcher_kit/kit_keys.h"
#include "launcher_kit/update_controller.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"
#include "src/install/play_page_texts.h"
#include "src/launcher/about_page.h"
#include "src/launcher/achievements_page.h"
#include "src/launcher/bug_report_page.h"
#include "src/launcher/controls_page.h"
#include "src/launcher/display_page.h"
#include "src/launcher/gameplay_page.h"
#include "src/launcher/graphics_page.h"
#include "src/launcher/online_page.h"
#include "src/localization/ui_text.h"
#include "src/port_version.h"
#include "src/settings.h"
#include "src/update_config.h"

namespace pugil {

namespace {

// Quit would drop what the player did and did not keep: settings not saved, a bug report typed and not sent, or
// one being sent.
bool QuitWouldDrop(lumo::Launcher& frame, const LauncherPageContext& context) {
  return frame.HasUnsavedChanges() || BugReportPageHeldReport(context) != HeldBugReport::None;
}

// What the questions on Quit and Play say of the bug report that ending the launcher cuts short.
constexpr const char* kUnsentReportQuit =
    "The text typed on the Bug Report page has not been sent. Quitting drops it; nothing keeps it.";
constexpr const char* kUnsentReportPlay =
    "The text typed on the Bug Report page has not been sent. Playing drops it; nothing keeps it.";
constexpr const char* kSendingReportQuit =
    "Your bug report is being sent, and the online service may already have it. Quitting now can cut the send "
    "short, and the launcher cannot tell you whether it arrived.";
constexpr const char* kSendingReportPlay =
    "Your bug report is being sent, and the online service may already have it. If the game starts now, the "
    "launcher cannot tell you whether it arrived, and it is not added to My reports.";
constexpr const char* kMaybeSentReportQuit =
    "Your bug report went out to the online service, but no answer came back, so it may have arrived. Its text is "
    "still on the Bug Report page; quitting drops it, and nothing keeps it.";
constexpr const char* kMaybeSentReportPlay =
    "Your bug report went out to the online service, but no answer came back, so it may have arrived. Its text is "
    "still on the Bug Report page; playing drops it, and nothing keeps it.";

const char* HeldReportLine(HeldBugReport report, bool play) {
  if (report == HeldBugReport::Sending) return play ? kSendingReportPlay : kSendingReportQuit;
  if (report == HeldBugReport::MaybeSent) return play ? kMaybeSentReportPlay : kMaybeSentReportQuit;
  return play ? kUnsentReportPlay : kUnsentReportQuit;
}

constexpr const char* kSource = "src/launcher";
const ImVec4 kAccent(1.0f, 0.52f, 0.08f, 1.0f);

template <typename... Args>
void Log(spdlog::level::level_enum level, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::LogFrom("core", level, kSource, function, format, std::forward<Args>(args)...);
}

LauncherPlacement ToLauncherPlacement(const WindowPlacement& placement) {
  return {placement.left, placement.top, placement.right, placement.bottom, placement.maximized};
}

WindowPlacement FromLauncherPlacement(const LauncherPlacement& placement) {
  WindowPlacement result;
  result.left = placement.left;
  result.top = placement.top;
  result.right = placement.right;
  result.bottom = placement.bottom;
  result.maximized = placement.maximized;
  result.valid = true;
  return result;
}

bool SameRect(const WindowPlacement& a, const WindowPlacement& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Differs in its rectangle or its maximized state from `known`, or nothing is known yet.
bool Differs(const WindowPlacement& placement, const WindowPlacement& known) {
  return !known.valid || !SameRect(placement, known) || placement.maximized != known.maximized;
}

bool BigEnough(const WindowPlacement& placement) {
  return placement.right - placement.left >= 320 && placement.bottom - placement.top >= 240;
}

// The launcher that is open, for CancelLauncherInstall (UI thread only).
LauncherDialog* open_launcher = nullptr;

}  // namespace

void CancelLauncherInstall() {
  if (open_launcher) open_launcher->play_page().CancelInstall();
}

bool LauncherTakesWindowClose() { return open_launcher && open_launcher->TakeWindowClose(); }

LauncherDialog::LauncherDialog(vela::ui::ImGuiDrawer* drawer, LauncherPaths paths, GameSettings& settings,
                               LauncherCallbacks callbacks)
    : vela::ui::ImGuiDialog(drawer),
      paths_(std::move(paths)),
      callbacks_(std::move(callbacks)),
      settings_(settings),
      play_(context_),
      icons_(paths_.immediate_drawer) {
  context_.settings = &settings_;
  ApplyLauncherLanguage(settings_);
  context_.game_folder = paths_.game_folder;
  context_.user_data_folder = paths_.user_data_folder;
  context_.settings_file = paths_.settings_file;
  context_.logs_folder = paths_.logs_folder;
  context_.user_data_kind = paths_.user_data_kind;
  context_.immediate_drawer = paths_.immediate_drawer;
  context_.monitors = ListMonitors();
  context_.adapters = ListUsableGraphicsAdapters();
  context_.is_fullscreen = callbacks_.is_fullscreen;
  context_.set_fullscreen = callbacks_.set_fullscreen;
  open_launcher = this;

  SetGameFilesStatus(CheckAndLogGameFiles(paths_.game_folder));
  std::optional<std::string> refused_title_update;
  play_.last_run_failure = TakeFailedGameRunNote(paths_.user_data_folder, &last_run_footer_,
                                                 PlayPageButtons(context_.game_files, true).install_label,
                                                 &refused_title_update);
  if (refused_title_update) play_.SetRefusedTitleUpdate(*refused_title_update);
  header_art_ = LoadLauncherImage(paths_.immediate_drawer, "header-art.png", false);
  // Without a sponsor page there is no sponsor button to put the icon on.
  if (*kSponsorUrl) sponsor_icon_ = LoadLauncherImage(paths_.immediate_drawer, "sponsor-heart.png", true);
  lumo::SetTranslator(&LocalizeUiText);
  // The drawer keeps the full key state, so the launcher's gamepad Start and Back reach the kit.
  lumo::SetKeySource(lumo::RuntimeKeySource());
  fullscreen_wanted_ = vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_launcher_fullscreen"));

  frame_ = std::make_unique<lumo::Launcher>(MakeConfig());
  play_.needs_connection_test = [this] {
    return ConnectionTestRequired(settings_, OnlinePageFor(context_).Service());
  };
  play_.show_connection_test = [this] { OnlinePageFor(context_).ShowConnectionTest(); };
  play_.before_files_change = [this] { ReleaseLauncherAchievements(context_); };

  try {
    updater_ = std::make_unique<lumo::update::UpdateController>(
        MakeUpdateConfig(vela::filesystem::GetExecutableFolder()));
    updater_->StartCheck(false);
  } catch (const std::exception& e) {
    Log(spdlog::level::warn, "pugil::(anonymous namespace)::LauncherDialog::LauncherDialog",
        "Update check unavailable: {}", e.what());
    updater_.reset();
  }

  if (Ask(callbacks_.is_fullscreen)) {
    restore_after_fullscreen_ = true;
    StartFullscreenSwitch(false);
  } else {
    RestorePlacement();
  }
}

LauncherDialog::~LauncherDialog() {
  if (open_launcher == this) open_launcher = nullptr;
  lumo::SetKeySource({});
  updater_.reset();
  ReleaseLauncherAchievements(context_);
  ReleaseBugReportPage(context_);
  ReleaseOnlinePage(context_);
  // The Play page's task is cancelled and waited for with the page.
}

lumo::Page LauncherDialog::MakePage(LauncherPage page, std::function<void(lumo::Ui&)> draw,
                                    std::function<bool()> badge) {
  const int index = static_cast<int>(page);
  const LauncherPageEntry& entry = LauncherPageInfo(index);
  lumo::Page result;
  result.title = entry.title;
  result.description = page == LauncherPage::Online     ? OnlinePageDescription(entry.description)
                       : page == LauncherPage::Graphics ? GraphicsPageDescription(entry.description, context_.adapters)
                                                        : entry.description;
  result.draw = std::move(draw);
  result.badge = std::move(badge);
  result.icon = [this, index](int size) { return PageIconTexture(index, size); };
  return result;
}

lumo::LauncherConfig LauncherDialog::MakeConfig() {
  lumo::LauncherConfig config;
  config.title = "PUGILON";
  config.subtitle = "PC PORT   \xC2\xB7   LAUNCHER";
  config.subtitle_segments = {
      {"PC PORT   \xC2\xB7   ", ""},
      {std::string("v") + kPortVersion + "   \xC2\xB7   ", ""},
      {"by the Pugilon HD port team", kSourceRepositoryUrl},
  };
  config.header_logo = 0;
  const float aspect = header_art_ && header_art_->height() > 0
                           ? float(header_art_->width()) / float(header_art_->height())
                           : 8.888889f;
  config.header_painter = LauncherHeader(static_cast<ImTextureID>(header_art_.get()), aspect);
  config.header_left_glow = true;
  config.header_bottom_fade = true;
  config.has_subtitle_color = false;
  config.title_shadow_color = 0x96000000;
  config.sponsor_label = "Sponsor";
  config.sponsor_url = kSponsorUrl;  // empty hides the sponsor elements
  config.sponsor_icon = static_cast<ImTextureID>(sponsor_icon_.get());
  config.theme = lumo::WithAccent(lumo::DefaultTheme(), kAccent);
  config.theme.ok_fill = ImVec4(0.42f, 0.18f, 0.04f, 1.0f);
  config.theme.ok = kAccent;
  const LauncherFontState& fonts = LauncherFonts();
  config.fonts.body = LauncherFontIfLoaded(fonts.regular);
  config.fonts.bold = LauncherFontIfLoaded(fonts.semibold);
  config.fonts.heading = LauncherFontIfLoaded(fonts.bold);
  config.fonts.base_size = 16.0f;
  config.settings = &settings_;
  config.save_notice = [this] { return settings_.TakeSaveNotice(); };

  auto draw = [this](void (*function)(LauncherPageContext&, lumo::Ui&)) {
    return [this, function](lumo::Ui& ui) { function(context_, ui); };
  };
  config.pages.push_back(
      MakePage(LauncherPage::Play, [this](lumo::Ui& ui) { play_.Draw(ui); }, [this] { return play_.Badge(); }));
  config.pages.push_back(MakePage(LauncherPage::Display, draw(&DrawDisplayPage), {}));
  config.pages.push_back(MakePage(LauncherPage::Graphics, draw(&DrawGraphicsPage), {}));
  config.pages.push_back(MakePage(LauncherPage::Gameplay, draw(&DrawGameplayPage), {}));
  config.pages.push_back(MakePage(LauncherPage::Online, draw(&DrawOnlinePage),
                                  [this] { return OnlinePageFor(context_).HasIncomingRequests(); }));
  config.pages.push_back(MakePage(LauncherPage::Achievements, draw(&DrawAchievementsPage), {}));
  config.pages.push_back(MakePage(LauncherPage::Controls, draw(&DrawControlsPage), {}));
  config.pages.push_back(
      MakePage(LauncherPage::BugReport, draw(&DrawBugReportPage), [this] { return BugReportPageBadge(context_); }));
  config.pages.push_back(MakePage(LauncherPage::About, draw(&DrawAboutPage), {}));

  config.initial_page = 0;
  config.play_check = [this] { return play_.CheckPlay(static_cast<int>(LauncherPage::Online)); };
  // Every way of playing (PLAY by mouse, Enter or Space, Enter where no control has the ring, Start) asks first.
  config.before_play = [this] { return PlayQuestion(); };
  // Every setting the player can change counts for the question on Quit; the connection test's result is not the
  // player's change, and it is written into the file at once.
  for (const std::string& key : PlayerSettingKeys) {
    if (key != "pugil_online_connection_test") config.tracked_keys.push_back(key);
  }
  // Enter uses the control that shows the focus ring, as Space does, and plays where none shows it.
  config.key_hints = "Enter  Use focused, or Play     Alt+F4  Quit     Ctrl+S  Save";
  config.footer_note = "Play applies the changes. Save keeps them without starting.";
  config.save_on_play = false;
  return config;
}

void LauncherDialog::SetGameFilesStatus(const GameFilesStatus& status) { play_.SetGameFilesStatus(status); }

ImTextureID LauncherDialog::PageIconTexture(int page, int size) { return icons_.Texture(page, size); }

void LauncherDialog::OnDraw(ImGuiIO& io) {
  if (finished_) return;
  ApplyLauncherLanguage(settings_);
  OnlinePage& online = OnlinePageFor(context_);
  online.window_ = WindowHandle();
  // The online settings reach the service every frame, whichever page is shown; the frame's last notice shows.
  const bool infinite_time = settings_.GetBool("pugil_infinite_time", false);
  const std::vector<std::string> notices = online.Apply(settings_);
  // Online play as the player left it turns Infinite Time off by the program's own rule, which the Online page
  // tells of: that is no change of the player's for Quit to ask about, and the file keeps the stored choice until
  // something is saved. Turned off after the player turned online play on, it goes with that change.
  if (infinite_time && !settings_.GetBool("pugil_infinite_time", false) &&
      !frame_->TrackedSettingChanged("pugil_online_enabled")) {
    frame_->TakeAsUnchanged("pugil_infinite_time");
  }
  if (!notices.empty()) frame_->ShowStatus(notices.back(), 5.0);
  play_.PollInstall(*frame_);
  // A report sent while another page is shown is taken over all the same, its receipt stored in My reports.
  CompleteBugReportWork(context_);
  if (updater_) updater_->Poll();
  if (!first_frame_done_) {
    StartStartupReportCheck(context_);
    if (!last_run_footer_.empty()) frame_->ShowStatus(last_run_footer_, 10.0);
  }

  const double now = ImGui::GetTime();
  TrackPlacement(now);

  if (!first_frame_done_) {
    first_frame_done_ = true;
    saved_nav_flags_ = io.ConfigFlags & (ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    saved_gamepad_flag_ = io.BackendFlags & ImGuiBackendFlags_HasGamepad;
    nav_flags_saved_ = true;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  }
  FeedGamepadNavigation(gamepad_, io);

  if (play_pending_) {
    if (now - play_time_ >= 0.4 && !HandOver(now)) return;
    if (finished_) return;
  } else if (lumo::IsKeyPressed(lumo::Key_F11, false) && !fullscreen_pending_) {
    ToggleLauncherFullscreen();
  }

  if (play_pending_) {
    io.ClearInputKeys();
    for (bool& down : io.MouseDown) down = false;
    io.MouseWheel = io.MouseWheelH = 0.0f;
  }
  // Fonts are rebuilt when the scale changes: take the current ones every frame.
  const LauncherFontState& fonts = LauncherFonts();
  frame_->config.fonts.body = LauncherFontIfLoaded(fonts.regular);
  frame_->config.fonts.bold = LauncherFontIfLoaded(fonts.semibold);
  frame_->config.fonts.heading = LauncherFontIfLoaded(fonts.bold);
  frame_->density_override = fonts.scale;
  ImGui::BeginDisabled(play_pending_);
  const lumo::FrameResult result = frame_->Frame();
  if (updater_ && !play_pending_) {
    OnUpdateBanner(updater_->status.DrawUpdateBanner(frame_->config.theme, frame_->config.fonts));
  }
  ImGui::EndDisabled();

  if (play_pending_) DrawStartingNotice();

  if (result == lumo::FrameResult::Play && !play_pending_ && !play_.install_running() &&
      context_.game_files_ready && frame_->Save()) {
    play_pending_ = true;
    play_time_ = now;
    frame_->ShowStatus("", 0.0);
  }
  // The kit also answers Quit for Escape; only its Quit button quits the launcher. Changes not saved yet are
  // not dropped without asking.
  if (result == lumo::FrameResult::Quit && !play_pending_ && !lumo::IsKeyPressed(lumo::Key_Escape, false)) {
    if (QuitWouldDrop(*frame_, context_)) {
      AskBeforeQuit();
    } else {
      Finish(callbacks_.quit);
    }
  }
  // The question's answer, chosen during the frame.
  const QuitChoice choice = std::exchange(quit_choice_, QuitChoice::None);
  if (choice == QuitChoice::Discard || (choice == QuitChoice::Save && frame_->Save())) Finish(callbacks_.quit);
}

bool LauncherDialog::TakeWindowClose() {
  // Once Play has begun the hand-over, closing the window ends the program as it always did.
  if (finished_ || play_pending_) return false;
  // A send that has ended is taken over first: its receipt is kept, and nothing is being sent any more.
  CompleteBugReportWork(context_);
  if (!QuitWouldDrop(*frame_, context_)) {
    // The window closes: the launcher ends as on Quit, so its session log reads like one that ended with Quit.
    Finish({});
    return false;
  }
  // The same question as on Quit; the window stays open until it is answered.
  if (!frame_->prompt.has_value()) AskBeforeQuit();
  return true;
}

void LauncherDialog::AskBeforeQuit() {
  const HeldBugReport report = BugReportPageHeldReport(context_);
  const bool sending = report == HeldBugReport::Sending;
  lumo::Prompt prompt;
  // Escape picks the first button: staying is what it means.
  if (frame_->HasUnsavedChanges()) {
    prompt.title = "Save your changes?";
    prompt.lines = {"Some settings were changed and not saved. Quitting without saving drops them."};
    if (report != HeldBugReport::None) prompt.lines.push_back(HeldReportLine(report, false));
    prompt.buttons.push_back({"Back", false, false, {}});
    prompt.buttons.push_back({"Save and quit", true, false, [this] { quit_choice_ = QuitChoice::Save; }});
    prompt.buttons.push_back(
        {"Quit without saving", false, false, [this] { quit_choice_ = QuitChoice::Discard; }, true});
  } else if (report == HeldBugReport::MaybeSent) {
    prompt.title = "Quit and drop your report's text?";
    prompt.lines = {HeldReportLine(report, false)};
    prompt.buttons.push_back({"Back", false, false, {}});
    prompt.buttons.push_back({"Quit and drop it", false, false, [this] { quit_choice_ = QuitChoice::Discard; }, true});
  } else {
    prompt.title = sending ? "Quit while your report is being sent?" : "Quit without sending your report?";
    prompt.lines = {HeldReportLine(report, false)};
    prompt.buttons.push_back({"Back", false, false, {}});
    prompt.buttons.push_back({sending ? "Quit without waiting" : "Quit without sending", false, false,
                              [this] { quit_choice_ = QuitChoice::Discard; }, true});
  }
  frame_->ShowPrompt(std::move(prompt));
}

std::optional<lumo::Prompt> LauncherDialog::PlayQuestion() {
  const HeldBugReport report = BugReportPageHeldReport(context_);
  if (report == HeldBugReport::None) return std::nullopt;
  const bool sending = report == HeldBugReport::Sending;
  const bool maybe_sent = report == HeldBugReport::MaybeSent;
  lumo::Prompt prompt;
  prompt.title = sending      ? "Play while your report is being sent?"
                 : maybe_sent ? "Play and drop your report's text?"
                              : "Play without sending your report?";
  prompt.lines = {HeldReportLine(report, true)};
  // Play saves what was changed; the question is about the report alone.
  if (frame_->HasUnsavedChanges()) prompt.lines.push_back("Play saves the changed settings, but not the report.");
  // Back comes first and has the focus, as in the question on Quit: a button that goes on to play would sit
  // above it and take the focus, so this one asks for the play itself, as such a button does.
  prompt.buttons.push_back({"Back", false, false, {}});
  prompt.buttons.push_back({sending ? "Play without waiting" : (maybe_sent ? "Play and drop it" : "Play without sending"),
                            false, false,
                            [this] {
                              frame_->prompt_confirmed = true;
                              frame_->play_requested = true;
                            },
                            true});
  return prompt;
}

bool LauncherDialog::HandOver(double now) {
  // Leave the launcher's fullscreen first; the window gets 1.5 s to settle, whatever it reports meanwhile.
  if (!left_fullscreen_for_play_ && (leaving_fullscreen_for_play_ || Ask(callbacks_.is_fullscreen))) {
    if (!leaving_fullscreen_for_play_) {
      leaving_fullscreen_for_play_ = true;
      leave_fullscreen_start_ = now;
      StartFullscreenSwitch(false);
    }
    if (now - leave_fullscreen_start_ < 1.5) return true;
    left_fullscreen_for_play_ = true;
  }
  ReleaseLauncherAchievements(context_);
  if (Ask(callbacks_.settings_need_restart) || Ask(callbacks_.image_changed)) {
    if (Ask(callbacks_.restart)) {
      Finish({});
      return false;
    }
    play_pending_ = false;
    frame_->ShowStatus("Could not restart the game. Press Play to try again.", 8.0);
    return false;
  }
  if (startup_placement_.valid && !Ask(callbacks_.is_fullscreen)) {
    RestoreWindowPlacement(WindowHandle(), ToLauncherPlacement(startup_placement_));
  }
  Finish(callbacks_.continue_startup);
  return false;
}

void LauncherDialog::DrawStartingNotice() {
  const LauncherFontState& fonts = LauncherFonts();
  ImFont* semibold = LauncherFontIfLoaded(fonts.semibold);
  ImFont* font = semibold ? semibold : ImGui::GetFont();
  const float size = 1.25f * fonts.size;
  const char* text = LocalizeUiText("Settings saved. Starting game...");
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 pos(viewport->Pos.x + (viewport->Size.x - extent.x) / 2.0f,
                   viewport->Pos.y + (viewport->Size.y - extent.y) / 2.0f);
  ImGui::GetForegroundDrawList()->AddText(font, size, pos, ImGui::ColorConvertFloat4ToU32(kAccent), text);
}

void LauncherDialog::ReleaseUpdateController() {
  if (!updater_) return;
  lumo::Task& task = updater_->task;
  task.cancel_requested.store(true);
  // A transfer that still runs is left to end on its own: nothing waits for the network. The controller is kept
  // until the transfer has ended and goes then, on the transfer's thread.
  if (task.state.load() == lumo::TaskState::Running) task.LetGo(std::move(updater_));
}

void LauncherDialog::OnUpdateBanner(int pressed) {
  if (pressed == 0 || !updater_) return;
  lumo::update::UpdateController& updater = *updater_;
  if (pressed == 1) {
    updater.StartDownload();
    return;
  }
  const bool hand_over = pressed == 3 || updater.retryAction == lumo::update::RetryAction::Install;
  if (!hand_over) {
    if (updater.retryAction == lumo::update::RetryAction::Check) {
      updater.StartCheck(true);
    } else {
      updater.StartDownload();
    }
    return;
  }
  // The update replaces the program's files: never while the launcher installs the game's.
  if (play_.install_running()) {
    frame_->ShowStatus("Wait until the installation has finished, then restart to update.", 8.0);
    return;
  }
  SaveCurrentPlacementNow();
  if (pressed == 3 ? updater.ApplyUpdate() : updater.Retry()) Finish(callbacks_.quit);
}

void LauncherDialog::SaveCurrentPlacementNow() {
  if (current_placement_.valid && Differs(current_placement_, last_saved_placement_) &&
      BigEnough(current_placement_)) {
    last_saved_placement_ = current_placement_;
    SavePlacement(current_placement_);
  }
}

void LauncherDialog::Finish(std::function<void()> continuation) {
  finished_ = true;
  ReleaseUpdateController();
  SaveCurrentPlacementNow();
  Log(spdlog::level::info, "void pugil::(anonymous namespace)::LauncherDialog::Finish", "Launcher closed");
  Close();
  if (continuation) continuation();
}

void LauncherDialog::OnClose() {
  ReleaseUpdateController();
  ReleaseGamepadNavigation(gamepad_, GetIO());
  if (nav_flags_saved_) {
    ImGuiIO& io = GetIO();
    const int nav = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.ConfigFlags = (io.ConfigFlags & ~nav) | saved_nav_flags_;
    io.BackendFlags = (io.BackendFlags & ~ImGuiBackendFlags_HasGamepad) | saved_gamepad_flag_;
    nav_flags_saved_ = false;
  }
}

// --- Placement and fullscreen ----------------------------------------------------------------------------------------

void LauncherDialog::StartFullscreenSwitch(bool target) {
  fullscreen_target_ = target;
  fullscreen_pending_ = true;
  fullscreen_start_recorded_ = false;
  if (callbacks_.set_fullscreen) callbacks_.set_fullscreen(target);
}

void LauncherDialog::RestorePlacement() {
  const FirstShowPlacement shown = TakeFirstShowPlacement();
  if (shown.seen) {
    startup_placement_ = {};
    startup_placement_.left = shown.shown_at.left;
    startup_placement_.top = shown.shown_at.top;
    startup_placement_.right = shown.shown_at.right;
    startup_placement_.bottom = shown.shown_at.bottom;
    startup_placement_.valid = true;
    last_saved_placement_ = current_placement_ = FromLauncherPlacement(shown.applied);
    change_time_ = 0.0;
  } else {
    const WindowPlacement read = CaptureWindowPlacement(WindowHandle());
    if (read.valid && !Ask(callbacks_.is_fullscreen)) {
      startup_placement_ = read;
      const LauncherPlacement saved = ReadLauncherPlacement();
      if (IsSavedPlacementUsable(saved, MonitorRectangles(ListMonitors()))) {
        last_saved_placement_ = current_placement_ = FromLauncherPlacement(saved);
        RestoreWindowPlacement(WindowHandle(), saved);
      } else {
        last_saved_placement_ = current_placement_ = {};
      }
      change_time_ = 0.0;
    }
  }
  if (fullscreen_wanted_) {
    StartFullscreenSwitch(true);
  }
}

void LauncherDialog::SavePlacement(const WindowPlacement& placement) {
  if (!placement.valid) return;
  const SettingValues values = {
      {"pugil_launcher_x", std::to_string(placement.left)},
      {"pugil_launcher_y", std::to_string(placement.top)},
      {"pugil_launcher_width", std::to_string(placement.right - placement.left)},
      {"pugil_launcher_height", std::to_string(placement.bottom - placement.top)},
      {"pugil_launcher_maximized", placement.maximized ? "true" : "false"},
  };
  if (!settings_.SaveNow(values)) {
    Log(spdlog::level::warn, "void pugil::(anonymous namespace)::LauncherDialog::SavePlacement",
        "Could not save the launcher window placement");
  }
}

void LauncherDialog::ToggleLauncherFullscreen() {
  const bool target = callbacks_.is_fullscreen ? !callbacks_.is_fullscreen() : true;
  StartFullscreenSwitch(target);
  fullscreen_wanted_ = target;
  if (!settings_.SaveNow({{"pugil_launcher_fullscreen", target ? "true" : "false"}})) {
    Log(spdlog::level::warn, "void pugil::(anonymous namespace)::LauncherDialog::ToggleLauncherFullscreen",
        "Could not save the launcher fullscreen state");
  }
}

void LauncherDialog::TrackPlacement(double now) {
  const bool fullscreen = Ask(callbacks_.is_fullscreen);
  bool sample = false;
  bool just_left_fullscreen = false;
  if (fullscreen_pending_) {
    if (!fullscreen_start_recorded_) {
      fullscreen_start_ = now;
      fullscreen_start_recorded_ = true;
    }
    if (fullscreen == fullscreen_target_) {
      fullscreen_pending_ = false;
      just_left_fullscreen = !fullscreen_target_;
    } else if (now - fullscreen_start_ >= 1.5) {
      fullscreen_pending_ = false;  // the window never reported it: give up waiting
      sample = !fullscreen;
    }
  } else {
    sample = !fullscreen;
  }

  if (restore_after_fullscreen_) {
    if (!fullscreen && !fullscreen_pending_) {
      restore_after_fullscreen_ = false;
      RestorePlacement();
    }
    return;
  }
  if (!startup_placement_.valid) return;
  if (just_left_fullscreen && current_placement_.valid && callbacks_.window_handle) {
    RestoreWindowPlacement(WindowHandle(), ToLauncherPlacement(current_placement_));
  }
  if (!sample) return;
  const WindowPlacement read = CaptureWindowPlacement(WindowHandle());
  if (!read.valid) return;
  // A maximized or minimized window keeps the restored rectangle it had.
  WindowPlacement candidate = read;
  if (read.maximized || read.minimized) {
    candidate = current_placement_.valid ? current_placement_ : WindowPlacement{};
  }
  candidate.maximized = read.maximized;
  candidate.minimized = false;
  candidate.valid = true;
  if (!last_saved_placement_.valid) last_saved_placement_ = candidate;  // the first sample is not written
  if (Differs(candidate, current_placement_)) {
    current_placement_ = candidate;
    change_time_ = now;
  }
  if (now - change_time_ >= 0.5) SaveCurrentPlacementNow();
}

}  // namespace pugil
