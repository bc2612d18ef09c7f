#include "src/pugil_hd_port_app.h"
#include "src/fight_area.h"
#include "src/localization/game_text_hooks.h"
#include "src/localization/menu_text_hook.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "guest/core/image.h"
#include "guest/core/table_entry.h"
#include "guest/core/tables.h"
#include "runtime/console/crt_startup/crt_startup.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/message_box.h"
#include "src/character/dark_tavor_moves.h"
#include "src/character/gorrath_bug_fixes.h"
#include "src/character/cpu_marker_sheets.h"
#include "src/character/roster_cells_hook.h"
#include "src/character/savage_dask_moves.h"
#include "src/character/versus_cpu_hook.h"
#include "src/character/vezov_animation_hook.h"
#include "src/character/vezov_art_textures.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_ending_hook.h"
#include "src/character/vezov_results_hook.h"
#include "src/character/vezov_art_readers.h"
#include "src/character/vezov_hd_palette_hook.h"
#include "src/character/vezov_hud_hook.h"
#include "src/character/vezov_screen_set_patches.h"
#include "src/character/vezov_select_hook.h"
#include "src/character_packages.h"
#include "src/entry.h"
#include "src/reports/session_lines.h"
#include "src/frame_counter.h"
#include "src/install/game_files.h"
#include "src/gamepads.h"
#include "src/install/host_description.h"
#include "src/invite_ui.h"
#include "src/infinite_time.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_start.h"
#include "src/log_policy.h"
#include "src/message_box_hook.h"
#include "src/modal_dialog.h"
#include "src/online_runtime/online_glue.h"
#include "src/online_runtime/online_runtime.h"
#include "src/overlay_binds.h"
#include "src/install/package_installer.h"
#include "src/install/play_page_texts.h"
#include "src/ping_overlay.h"
#include "src/platform.h"
#include "src/port_version.h"
#include "src/relaunch.h"
#include "src/startup_diagnostics.h"
#include "src/window_host.h"

// The unwinder's lookup of the frame description that covers a code address (libgcc); its bases give the
// start of the function.
extern "C" {
struct dwarf_eh_bases {
  void* tbase;
  void* dbase;
  void* func;
};
const void* _Unwind_Find_FDE(void* pc, struct dwarf_eh_bases* bases);
}

namespace pugil {

namespace fs = std::filesystem;

const vela::FunctionTableEntry* ActiveFunctionTable = nullptr;

namespace {

constexpr const char* kSource = "src/pugil_hd_port_app";

template <typename... Args>
void Log(spdlog::level::level_enum level, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::LogFrom("core", level, kSource, function, format, std::forward<Args>(args)...);
}

}  // namespace

fs::path GetGameDataRoot() {
  // The game's image is chosen before the shell reads pugil_hd_port.toml beside the program: the file is read
  // then by the flag registry, as the shell reads it, so both take the same folder (or refuse the same line).
  if (vela::cvar::GetFlagByName("game_data_root").empty() &&
      vela::cvar::GetFlagSource("game_data_root") == vela::cvar::FlagSource::kProgram) {
    const fs::path file = vela::filesystem::GetExecutableFolder() / "pugil_hd_port.toml";
    std::error_code ec;
    if (fs::exists(file, ec)) vela::cvar::LoadConfig(file);
  }
  const std::string flag = vela::cvar::GetFlagByName("game_data_root");
  if (!flag.empty()) return fs::path(flag);
  return vela::filesystem::GetExecutableFolder() / "game";
}

ImageChoice ChooseImage(int32_t state, int32_t image_index) {
  const int32_t index = state == Ready ? image_index : 0;
  if (index == 1) return {1, &guest::kTitleUpdate023Image};
  return {0, &guest::kBase013Image};
}

void ResolveCrashGuestFunction(uint64_t host_address, CrashGuestInfo* info) {
  if (host_address == 0 || !info || !ActiveFunctionTable) return;
  // The start of the native routine that holds the address, from the program's unwind information.
  const void* start = reinterpret_cast<const void*>(uintptr_t(host_address));
  dwarf_eh_bases bases{};
  if (_Unwind_Find_FDE(const_cast<void*>(start), &bases) && bases.func) start = bases.func;
  const vela::FunctionTableEntry* match = nullptr;
  int matches = 0;
  for (const vela::FunctionTableEntry* e = ActiveFunctionTable; e->guest_address || e->host_routine; ++e) {
    if (e->host_routine && reinterpret_cast<const void*>(e->host_routine) == start) {
      match = e;
      ++matches;
    }
  }
  if (matches != 1) return;
  info->guest_address = uint32_t(match->guest_address);
  std::snprintf(info->name, sizeof(info->name), "sub_%08X", info->guest_address);
  info->valid = true;
}

std::unique_ptr<PugilonApp> CreatePugilonApp(vela::ui::WindowedAppContext& context) {
  const fs::path root = GetGameDataRoot();
  const GameFilesStatus status = CheckGameFiles(root);
  const ImageChoice choice = ChooseImage(status.state, status.image);
  ActiveFunctionTable = choice.image->function_table;
  SetCrashGuestResolver(&ResolveCrashGuestFunction);
  guest::SetActiveImage(choice.index == 1 ? guest::Image::TitleUpdate023 : guest::Image::Base013);
  return std::make_unique<PugilonApp>(context, *choice.image, choice.index);
}

PugilonApp::PugilonApp(vela::ui::WindowedAppContext& context, const vela::PPCImageInfo& image, int32_t image_index)
    : vela::VelaApp(context, "pugil_hd_port", image), image_index_(image_index) {}

PugilonApp::~PugilonApp() = default;

void PugilonApp::SetDefaultPaths(vela::PathConfig& paths) {
  shipped_config_path_ = paths.config_file;
  // The shell has read the configuration: an empty folder is the one beside the program.
  if (paths.game_folder.empty()) paths.game_folder = vela::filesystem::GetExecutableFolder() / "game";
  const fs::path exe = vela::filesystem::GetExecutableFolder();
  // The saves and settings go to "user_data" beside the program when it can be used; earlier data is moved there.
  user_data_location_ = ResolveUserDataFolder(
      UserDataRequest{exe, paths.user_data_folder, !vela::cvar::GetFlagByName("user_data_root").empty(),
                      UserDataRootNamedBy()},
      UserDataFileOps{});
  if (user_data_location_.selected_folder != paths.user_data_folder) {
    paths.user_data_folder = user_data_location_.selected_folder;
    if (vela::cvar::GetFlagByName("cache_root").empty()) paths.cache_folder = paths.user_data_folder / "cache";
  }
  // Online play learns where its identity lives and which image runs; every present then pumps the service and
  // the netplay matches.
  ConfigureOnlineRuntime(paths.user_data_folder, image_index_);
  static const uint64_t online_pump = AddPresentPump(&NetplayPresentPump);
  (void)online_pump;
  // A relaunched instance goes on writing the log of the run that started it.
  if (auto log = TakeSessionHandOver({exe / "logs", paths.user_data_folder / "logs"})) {
    vela::cvar::SetFlagFromCommandLine("log_file", log->string());
    InstallCrashReports();
  } else if (vela::cvar::GetFlagByName("log_file").empty()) {
    const SessionLogChoice choice = ChooseSessionLogFile(exe, paths.user_data_folder);
    if (!choice.file.empty()) vela::cvar::SetFlagByName("log_file", choice.file.string());
    if (!choice.message.empty()) {
      Log(spdlog::level::warn, "virtual void pugil::PugilonApp::SetDefaultPaths", "{}", choice.message);
    }
  }
}

void PugilonApp::OnPostInitLogging() {
  const char* fn = "virtual void pugil::PugilonApp::OnPostInitLogging";
  RecordStartTime();  // the session's uptime counts from here
  WriteStartupLinesToLogFile();
  InstallCrashReports();
  const UserDataDescription user_data = DescribeUserDataOutcome(user_data_location_);
  Log(user_data.warning ? spdlog::level::warn : spdlog::level::info, fn, "{}", user_data.text);
  settings_unreadable_lines_ = LoadPlayerSettings(user_data_folder() / "settings.toml");
  InstallSessionLogSinks();
  static std::once_flag exit_handler;
  std::call_once(exit_handler, [] { std::atexit(&DiscardLogAtExit); });
  SweepDiscardedLogs();
  if (vela::Logger("core").should_log(spdlog::level::info)) {
    const BuildInfo build = ThisBuildInfo();
    Log(spdlog::level::info, fn, "{}", FormatProductBanner(build));
    Log(spdlog::level::info, fn, "{}", FormatBuildBanner(build));
  }
  if (vela::Logger("core").should_log(spdlog::level::info)) {
    Log(spdlog::level::info, fn, "{}", DescribeGameFiles(CheckGameFiles(game_folder())));
  }
  // A run that ended in a crash is told to the player by the launcher of this start.
  if (const fs::path log = CurrentLogFilePath(); !log.empty()) {
    NoteCrashedGameRun(log.parent_path(), log, user_data_folder());
  }
  // An install that was cut short (the power went, the process was killed) left its temporary folder behind.
  if (RemoveLeftoverInstallTemp(game_folder())) {
    Log(spdlog::level::info, fn, "Removed the temporary folder of an install that did not finish");
  }
  SetUpCharacterPackages(vela::filesystem::GetExecutableFolder(), game_folder());
  character::SetRosterCellFolders(vela::filesystem::GetExecutableFolder() / "assets" / "characters", game_folder());
  ApplyGraphicsAdapter();
}

void PugilonApp::LoadUserSettings(std::unique_ptr<vela::IGraphicsSystem>& graphics_system) {
  (void)graphics_system;
  settings_.Initialize(user_data_folder() / "settings.toml", shipped_config_path_);
  settings_.SetUnreadableLines(settings_unreadable_lines_);
  launcher_shown_ = ShouldShowLauncher(game_folder(), user_data_folder());
  // The launcher's window size, windowed mode and monitor go into the flags before the window is made.
  if (launcher_shown_) PrepareLauncherWindow();
  settings_.RecordStartValues();
}

void PugilonApp::SetupFonts(void* font_atlas) {
  // The window's display scale at start (its DPI over the base DPI; an unknown DPI counts as the base).
  float scale = 1.0f;
  if (const vela::ui::Window* w = window()) {
    const uint32_t dpi = w->dpi() ? w->dpi() : w->base_dpi();
    scale = float(dpi) / float(w->base_dpi());
  }
  LoadLauncherFonts(static_cast<ImFontAtlas*>(font_atlas), scale);
}

void PugilonApp::SetUiScale(float scale) {
  RescaleLauncherFonts(imgui_drawer_.get(), immediate_drawer_.get(), scale);
}

void PugilonApp::LaunchModule() {
  // A stored setting, or the flag's number when the store has none.
  const auto stored_or_flag = [this](const char* key) {
    return settings_.GetInt(key, vela::cvar::ParseInt32(vela::cvar::GetFlagByName(key)).value_or(0));
  };
  const int32_t monitor_index = stored_or_flag("monitor");
  LaunchWindowInfo info;
  info.window_width = stored_or_flag("window_width");
  info.window_height = stored_or_flag("window_height");
  info.current_width = window() ? int32_t(window()->client_width()) : info.window_width;
  info.current_height = window() ? int32_t(window()->client_height()) : info.window_height;
  info.output_width = window() && window()->IsOpen() ? int32_t(window()->client_width()) : 0;
  info.output_height = window() && window()->IsOpen() ? int32_t(window()->client_height()) : 0;
  info.fullscreen = window() && window()->IsFullscreen();
  info.controllers = ConnectedGamepadNames();
  const std::vector<MonitorInfo> monitors = ListMonitors();
  const MonitorInfo* chosen = ChooseMonitor(monitors, monitor_index);
  LogStartupDiagnostics(settings_, chosen ? *chosen : MonitorInfo{}, monitor_index, game_folder(), info);
  // Infinite Time acts only on the exact game build.
  ExactGameBuild = CheckGameBuildMatch(game_folder());
  if (window()) InstallInfiniteTimeKey(window(), [this] { ToggleInfiniteTimeFromKey(settings_); });
  ShowInfiniteTimeLaunchNotice();
  vela::VelaApp::LaunchModule();
}

std::optional<vela::PathConfig> PugilonApp::OnFinalizePaths(vela::PathConfig& paths, ResumeCallback resume) {
  const char* fn = "virtual std::optional<vela::PathConfig> pugil::PugilonApp::OnFinalizePaths";
  const GameFilesStatus status = CheckGameFiles(paths.game_folder);
  Log(spdlog::level::info, fn, "{}", DescribeGameFiles(status));
  Log(spdlog::level::info, fn, "Game image: {}", image_index_ == 1 ? "tu023" : "base013");
  if (window()) window()->SetTitle("Pugilon");
  settings_.PickUpLateFlags();
  if (launcher_shown_ && imgui_drawer_) {
    OpenLauncherWindow(paths, std::move(resume));
    return std::nullopt;
  }
  if (launcher_shown_) {
    // No ImGui layer: the game starts without the launcher.
    ApplyPlayerSettings(settings_);
    return paths;
  }
  // Direct start: the flags already hold the player's choices; only the steps derived from them run.
  ApplyDerivedPlayerSettings();
  return paths;
}

void PugilonApp::OpenLauncherWindow(const vela::PathConfig& paths, ResumeCallback resume) {
  const char* fn = "void pugil::PugilonApp::OpenLauncherWindow";
  Log(spdlog::level::info, fn, "Launcher shown");
  LauncherCallbacks callbacks;
  // Play: the launcher's frame ends first, then the settings become flags and the start-up goes on.
  callbacks.continue_startup = [this, resume = std::move(resume), folders = paths] {
    app_context().CallInUIThreadDeferred([this, resume, folders] {
      ApplyPlayerSettings(settings_);
      InstallSessionLogSinks();
      resume(folders);
    });
  };
  callbacks.settings_need_restart = [this] { return settings_.RestartRequired(); };
  callbacks.image_changed = [this, folder = paths.game_folder] {
    const GameFilesStatus now = CheckGameFiles(folder);
    return now.state == Ready && now.image != image_index_;
  };
  callbacks.restart = [this] {
    if (!RelaunchSelf({"--pugil_skip_launcher=true"})) return false;
    app_context().CallInUIThreadDeferred([] {
      Log(spdlog::level::info, "pugil::PugilonApp::OpenLauncherWindow",
          "Restarted in a new window; hard-exiting this process.");
      vela::FlushLogging();
      HardExit(0);
    });
    return true;
  };
  callbacks.quit = [this] {
    RestoreSavedLogPolicy(settings_);
    app_context().CallInUIThreadDeferred([this] { app_context().QuitFromUIThread(); });
  };
  callbacks.window_handle = [this]() -> void* { return window() ? window()->native_handle() : nullptr; };
  callbacks.is_fullscreen = [this] { return window() && window()->IsFullscreen(); };
  callbacks.set_fullscreen = [this](bool fullscreen) {
    if (window()) window()->SetFullscreen(fullscreen);
  };
  LauncherPaths launcher_paths;
  launcher_paths.game_folder = paths.game_folder;
  launcher_paths.user_data_folder = paths.user_data_folder;
  launcher_paths.settings_file = paths.user_data_folder / "settings.toml";
  launcher_paths.logs_folder = LogsFolder(vela::filesystem::GetExecutableFolder(), paths.user_data_folder,
                                          CurrentLogFilePath(), false);
  launcher_paths.user_data_kind = uint64_t(user_data_location_.outcome);
  launcher_paths.immediate_drawer = immediate_drawer_.get();
  OpenLauncher(imgui_drawer_.get(), std::move(launcher_paths), settings_, std::move(callbacks));
}

bool PugilonApp::SetupPresentation() {
  const bool ok = vela::VelaApp::SetupPresentation();
  if (!ok) {
    Log(spdlog::level::warn, "virtual bool pugil::PugilonApp::SetupPresentation",
        "Graphics unavailable; opening the launcher without graphics");
  } else if (window()) {
    window()->SetTitle("Pugilon");
  }
  return ok;
}

void PugilonApp::ThemeColors(void* imgui_style, void* ui_style) {
  (void)imgui_style;  // ImGui's own style stays as the runtime made it
  auto* style = static_cast<vela::ui::Style*>(ui_style);
  if (!style) return;
  // The port's warm palette for the runtime's overlays: title, summary, highlight, gamerscore and accent.
  style->colors[vela::ui::Style::kTitle] = {1.00f, 0.74f, 0.38f, 1.00f};
  style->colors[vela::ui::Style::kSummaryText] = {0.90f, 0.78f, 0.66f, 1.00f};
  style->colors[vela::ui::Style::kHighlight] = {0.36f, 0.17f, 0.04f, 0.55f};
  style->colors[vela::ui::Style::kGamerscore] = {1.00f, 0.66f, 0.30f, 1.00f};
  style->colors[vela::ui::Style::kAccent] = {1.00f, 0.52f, 0.08f, 1.00f};
}

void PugilonApp::RemoveRuntimeBinds(vela::ui::ImGuiDrawer* drawer) {
  (void)drawer;
  for (const char* bind : {"bind_debug_overlay", "bind_console", "bind_settings"}) vela::ui::UnregisterBind(bind);
}

AchievementsOverlayOpener::Parts PugilonApp::AchievementParts() {
  vela::system::KernelState* kernel = runtime() ? runtime()->kernel_state() : nullptr;
  return {imgui_drawer_.get(), immediate_drawer_.get(), runtime(), kernel ? &kernel->achievement_manager() : nullptr};
}

void PugilonApp::OpenAchievements() { achievements_overlay_opener_.Open(AchievementParts()); }

std::unique_ptr<vela::ui::ImGuiDialog> PugilonApp::CreateAchievementsOverlay() {
  // The application keeps its own overlay; F7 toggles it and the shell holds none.
  achievements_overlay_opener_.Toggle(AchievementParts());
  return nullptr;
}

std::shared_ptr<vela::ui::AchievementNotificationDialog> PugilonApp::CreateAchievementToast() {
  if (!imgui_drawer_ || !immediate_drawer_ || !runtime()) return nullptr;
  return std::make_shared<AchievementToast>(imgui_drawer_.get(), immediate_drawer_.get(), runtime());
}

std::string PugilonApp::WindowTitle() const { return "Pugilon"; }

std::unique_ptr<vela::ui::ImmediateDrawer> PugilonApp::CreateFallbackImmediateDrawer() {
  // Without a GPU plugin the interface still draws, with OpenGL on the window when it has a context.
  return vela::ui::CreateImmediateDrawer(window());
}

void PugilonApp::OnPreLaunchModule() {
  // The online glue's hooks, the game text hooks and the fight-area hooks go into the running image's table
  // before the guest runs.
  if (vela::memory::Memory* memory = runtime() ? runtime()->memory() : nullptr) {
    // The console's system calls allocate from this guest memory, find "game:" in the game folder and keep the
    // players' saved content under the user data folder.
    guest::console::AttachMemory(memory);
    guest::console::SetGameFolder(game_folder());
    guest::console::SetContentFolder(user_data_folder() / "content");
    // The routines the game reaches only through its tables stand where the loaded executable's entries say,
    // before any hook is placed in front of them.
    const guest::TableBindResult bound = guest::BindTableEntryRoutines(memory->virtual_membase(),
                                                                       guest::kTableEntryRoutines);
    vela::LogInfo("guest", "Table entries: {} routines placed, {} entries empty, {} refused", bound.placed,
                  bound.empty, bound.refused);
    const guest::Image image = image_index_ == 1 ? guest::Image::TitleUpdate023 : guest::Image::Base013;
    StartOnlineGlue(memory->virtual_membase(), image);
    // The gameplay extensions' hooks, in the same table.
    character::RegisterVersusCpuHooks(memory->virtual_membase(), image);
    character::RegisterVezovSelectHooks(memory->virtual_membase(), image);
    character::RegisterGorrathFixHooks(memory->virtual_membase(), image);
    character::RegisterVezovAudioHooks(memory->virtual_membase(), image);
    character::RegisterVezovAnimationHooks(memory->virtual_membase(), image);
    character::RegisterRosterCellsHook(memory->virtual_membase(), image);
    // The select screen's roster cells read the game archive's and the art archives' pictures, show a large
    // portrait after the time its side's picture was first drawn, and the parsed textures give the CPU markers.
    character::SetRosterCellReaders(&character::ReadBossPortrait, [](const fs::path& file, int32_t entry) {
      return character::ReadArtArchiveImage(file, uint32_t(entry));
    });
    character::SetPortraitDelayStampSource(
        [](int side) { return uint64_t(std::max<int64_t>(0, character::PortraitTimeStamp(side))); });
    SetSelectorTextureCapture(&character::CaptureCpuMarkerTexture);
    character::RegisterDarkTavorHooks(memory->virtual_membase(), image);
    character::RegisterSavageDaskHooks(memory->virtual_membase(), image);
    character::RegisterVezovArtHooks(memory->virtual_membase(), image);
    character::RegisterVezovSpriteHooks(memory->virtual_membase(), image);
    character::RegisterVezovHudHooks(memory->virtual_membase(), image);
    character::RegisterVezovEndingHooks(memory->virtual_membase(), image);
    character::RegisterVezovResultsHooks(memory->virtual_membase(), image);
    character::RegisterVezovScreenSetPatches();
    RegisterGameTextHooks(memory->virtual_membase(), image);
    RegisterFightAreaHooks(memory->virtual_membase(), image);
    RegisterMessageBoxHook(memory->virtual_membase(), image);
    RegisterMenuTextHook(memory->virtual_membase(), image);
    // The guest main thread starts in the console C runtime's start-up, which the launch places at the
    // executable's entry point.
    runtime()->SetEntryStartup(&guest::console_startup::PlaceCrtStartup);
  }
}

void PugilonApp::OnPostSetup() {
  vela::ui::ImGuiDrawer* drawer = imgui_drawer_.get();
  InstallWindowHost(window(), &app_context(), [drawer] { return drawer && drawer->GetIO().WantCaptureMouse; });
  if (!window() || !drawer) return;
  CreateFrameCounter(drawer);
  CreatePingDisplay(drawer);
  // The invite and message-box overlays (gameplay extensions) are created here.
  const auto post = [this](std::function<void()> closure) { app_context().CallInUIThreadDeferred(std::move(closure)); };
  CreateInviteUi(drawer, post);
  CreateMessageBoxUi(drawer, post);
  new InfiniteTimeNoticeOverlay(drawer);
  new CursorSync(drawer);
  InstallEscapeKey(window());
  if (vela::input::InputSystem* input = runtime() ? runtime()->input_system() : nullptr) {
    input->SetActiveCallback([drawer] { return InputGoesToGame(drawer); });
  }
  RouteShowAchievements(&app_context(), [this] { OpenAchievements(); });
}

void PugilonApp::OnShutdown() {
  if (vela::input::InputSystem* input = runtime() ? runtime()->input_system() : nullptr) input->Shutdown();
  RemoveEscapeKey();
  RemoveInfiniteTimeKey();
  achievements_overlay_opener_.Destroy();
  UninstallWindowHost();
  guest::console::AttachMemory(nullptr);
  const StartFailure& start = start_failure();
  if (!start.reason.empty()) {
    // The game did not start: like a failed run, the log stays and the next start says what happened.
    LogKeptForFailure.store(true);
    Log(spdlog::level::err, "virtual void pugil::PugilonApp::OnShutdown",
        "Execution failed: the game did not start ({}), uptime {}", start.reason, FormatUptime());
    const std::string refused = runtime() ? runtime()->title_update_refusal() : std::string();
    if (start.game_files && !refused.empty()) {
      NoteFailedGameRun(user_data_folder(), refused, FailedRun::TitleUpdate);
    } else {
      NoteFailedGameRun(user_data_folder(), start.reason, start.game_files ? FailedRun::GameFiles : FailedRun::Game);
    }
    return;
  }
  const std::string failure = guest_failure();
  if (!failure.empty()) {
    // Not a clean exit: the log stays, and the launcher of the next start says what happened.
    LogKeptForFailure.store(true);
    Log(spdlog::level::err, "virtual void pugil::PugilonApp::OnShutdown", "Execution failed: {}, uptime {}", failure,
        FormatUptime());
    NoteFailedGameRun(user_data_folder(), failure);
    return;
  }
  if (vela::Logger("core").should_log(spdlog::level::info)) {
    Log(spdlog::level::info, "virtual void pugil::PugilonApp::OnShutdown", "{}", FormatCleanExitLine(FormatUptime()));
  }
}

std::string PugilonApp::EntryLoadFailedMessage(std::string_view entry_path, uint32_t status) {
  (void)entry_path;
  (void)status;
  if (runtime() && !runtime()->title_update_refusal().empty()) {
    // Reinstall Game would leave the same file in place: the Title Update has its own buttons.
    return "The game cannot start: " + RefusedTitleUpdateText(runtime()->title_update_refusal()) +
           ". On the launcher's Play page, which opens at the next start, " + kRefusedTitleUpdateHelp + ".";
  }
  // The Play page's button as the player will find it: with the game installed it reads "Reinstall Game".
  const std::string button = PlayPageButtons(CheckGameFiles(game_folder()), true).install_label;
  return "The game cannot start: its files are damaged or not a supported release of the game. Reinstall them "
         "from your game package with " +
         button + " on the launcher's Play page, which opens at the next start.";
}

bool PugilonApp::OnWindowNotification3(const vela::ui::UIEvent& event) {
  (void)event;
  return !LauncherTakesWindowClose();
}

void PugilonApp::OnClosing(const vela::ui::UIEvent& event) {
  (void)event;
  // Nothing runs after the hard exit: an install still running must stop now, and take its partial files away.
  CancelLauncherInstall();
  Log(spdlog::level::info, "virtual void pugil::PugilonApp::OnClosing", "Window closing, hard-exiting process.");
  RestoreSavedLogPolicy(settings_);
  DiscardLogOnWindowClose();
  HardExit(0);
}

std::string LoadedExecutableVersion(const vela::Runtime* runtime) {
  if (!runtime || !runtime->kernel_state()) return {};
  std::shared_ptr<vela::system::UserModule> module = runtime->kernel_state()->GetExecutableModule();
  if (!module) return {};
  std::span<const uint8_t> info;
  if (!vela::IsSuccessStatus(module->GetOptHeader(0x00040006u, &info)) || info.size() < 8) return {};
  const uint32_t version = uint32_t(info[4]) << 24 | uint32_t(info[5]) << 16 | uint32_t(info[6]) << 8 | info[7];
  return FormatXexVersion(version);
}

void PugilonApp::OnPostLoadXexImage() {
  const char* fn = "virtual void pugil::PugilonApp::OnPostLoadXexImage";
  const std::string version = LoadedExecutableVersion(runtime());
  if (version == GameVersionOfImage(image_index_)) {
    Log(spdlog::level::info, fn, "Game executable: version {}", version);
    return;
  }
  const std::string message = FormatVersionMismatch(image_index_, version);
  Log(spdlog::level::err, fn, "{}", message);
  vela::ShowSimpleMessageBox(vela::SimpleMessageBoxType::kError, message);
  // No shutdown runs after the hard exit: the note that brings the launcher back at the next start is left here.
  NoteFailedGameRun(user_data_folder(), message, FailedRun::GameFiles);
  HardExit(1);
}

}  // namespace pugil
