/*
 * Runs the life of one recompiled guest program in a window, from start-up to teardown.
 * OnInitialize passes folders and flags through a fixed row of virtual phases: environment,
 * presentation, final paths, runtime, launch. If the final paths are not ready yet, the message
 * loop runs without a runtime until the resume callback carries on with the last two phases. The
 * launch starts the guest's main thread, and a host thread waits for it, records unresolved calls
 * and posts the exit code to the UI thread. A closing window ends the process on the spot, while
 * OnDestroy takes the parts down one by one after an ordinary end of the loop.
 */
#include "tools/vela/win-amd64/share/vela/vela_app.h"

#include <unistd.h>

#include <optional>
#include <system_error>
#include <utility>

#include "runtime/vela/cvar.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/message_box.h"

namespace vela {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "tools/vela/win-amd64/share/vela/vela_app";

// The GPU plugin flag: empty runs without GPU emulation.
std::string& GpuPluginText() {
  // A function-local static is built on first use, so the flag registration that runs during
  // static initialisation finds it ready whatever order the globals are built in.
  static std::string text;
  return text;
}

cvar::FlagEntry GpuPluginEntry() {
  cvar::FlagEntry e;
  e.name = "gpu_plugin";
  e.value_type = cvar::kFlagString;
  e.category = "GPU";
  e.description = "GPU emulation plugin to load at startup (e.g. 'xenos'); empty disables GPU emulation";
  // Any text is accepted here, so a name that cannot be loaded only shows up in SetupPresentation.
  // The text is read there once, hence the restart lifecycle and the empty notify.
  e.parse = [](const std::string& text) {
    GpuPluginText() = text;
    return true;
  };
  e.format = [] { return GpuPluginText(); };
  e.notify = [](const std::string&) {};
  e.lifecycle = cvar::Lifecycle::kRequiresRestart;
  e.default_value = "";
  return e;
}
cvar::FlagRegistrar g_gpu_plugin_flag(GpuPluginEntry());

// Used twice: SetupPresentation applies the value to the new window, and the change callback
// registered there applies later changes while the program runs.
VELA_CVAR_DEFINE_BOOL(fullscreen, false, "Start in borderless fullscreen", "Display");

// Lines of the shell name their source file and function.
template <typename... Args>
void Log(spdlog::level::level_enum level, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  // A text built at run time goes in as an argument to "{}", as the callers here do, so that
  // braces inside it are not read as placeholders.
  LogFrom("core", level, kSource, function, format, std::forward<Args>(args)...);
}

// The answers of the file system that mean "there is nothing at that path".
bool IsAbsence(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
         ec == std::errc::filename_too_long || ec == std::errc::invalid_argument;
}

// An existence test that treats "no such file" answers as absent and raises on any other error.
bool Exists(const fs::path& path) {
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (ec && !IsAbsence(ec)) throw fs::filesystem_error("exists", path, ec);
  return !ec && exists;
}

// For an absent path the result is of type not_found or none. Neither passes fs::exists or
// fs::is_directory on the returned status, so callers need no error check of their own; other
// errors are raised.
fs::file_status Status(const fs::path& path) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec && !IsAbsence(ec)) throw fs::filesystem_error("status", path, ec);
  return st;
}

// The window's DPI, or the base DPI when the platform does not tell.
uint32_t EffectiveDpi(const ui::Window& window) { return window.dpi() ? window.dpi() : window.base_dpi(); }

// The host path of an entry executable's virtual path in the game folder.
fs::path EntryHostPath(const fs::path& game_folder, const std::string& entry_path) {
  // "game:\default.xex" loses its 6-character prefix and becomes default.xex in the game folder;
  // "d:\media\a.xex" loses 3 and becomes media/a.xex. The prefixes are matched with case. A path
  // of two characters or fewer leaves this empty, which yields the game folder itself, and
  // ConstructRuntime then refuses it as a directory.
  std::string relative;
  if (entry_path.size() >= 6 && entry_path.compare(0, 6, "game:\\") == 0) {
    relative = entry_path.substr(6);
  } else if (entry_path.size() >= 3 && entry_path.compare(0, 3, "d:\\") == 0) {
    relative = entry_path.substr(3);
  } else if (entry_path.size() > 2) {
    relative = entry_path;
  }
  // Guest paths use backslashes, which are ordinary file name characters on a POSIX host, so
  // without this step folders would not be split.
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return game_folder / relative;
}

}  // namespace

// The image description is copied into the object, so the caller's struct need not outlive the
// constructor. Later code passes the address of that copy to the runtime.
VelaApp::VelaApp(ui::WindowedAppContext& context, std::string_view name, const PPCImageInfo& image)
    : ui::WindowedApp(context, std::string(name), ""), image_info_(image) {}

// Defined here because the header only forward-declares several types held by unique_ptr, and
// deleting them needs their full definitions.
VelaApp::~VelaApp() = default;

void VelaApp::HardExit(int code) {
  // The flush has to come first, since _exit does not write out buffers still held in the process.
  FlushLogging();
  _exit(code);
}

bool VelaApp::OnInitialize() {
  if (!SetupEnvironment()) return false;
  if (!SetupPresentation()) return false;
  // Built before the hook is called, so that an override can store it and return no paths.
  ResumeCallback resume = MakeResumeCallback();
  std::optional<PathConfig> paths = OnFinalizePaths(path_config_, std::move(resume));
  // No paths is not a failure: returning true keeps the message loop and the window alive until
  // the application calls the resume callback.
  if (!paths) return true;
  if (!ConstructRuntime(std::move(*paths))) return false;
  LaunchModule();
  return true;
}

// The callback captures a bare `this`, so it must not be called after the application object is
// gone. It builds the runtime and may quit the loop directly, so it belongs on the UI thread.
VelaApp::ResumeCallback VelaApp::MakeResumeCallback() {
  return [this](PathConfig paths) {
    if (closing_) return;
    if (ConstructRuntime(std::move(paths))) {
      LaunchModule();
    } else {
      // The game did not start: the program ends with a failure, as a failed first start does.
      app_context().QuitFromUIThread(1);
    }
  };
}

std::optional<PathConfig> VelaApp::OnFinalizePaths(PathConfig& paths, ResumeCallback resume) {
  (void)resume;
  // An override gets path_config_ itself and may edit it in place. The default returns a copy, so
  // path_config() keeps its values when ConstructRuntime consumes the returned one.
  return paths;
}

// The order matters: configuration, folder flags, the application's path changes, then logging,
// whose flags may come from either configuration file. This version returns true at its end, but a
// file system error other than absence leaves it as an exception.
bool VelaApp::SetupEnvironment() {
  const char* fn = "virtual vela::VelaApp::SetupEnvironment";
  const fs::path program_folder = filesystem::GetExecutableFolder();
  // The configuration beside the program is read before the folders are resolved, so that the folders named in it
  // are used (the command line and the environment still win over it, as for every flag).
  const fs::path config_file = program_folder / (name() + ".toml");
  if (Exists(config_file)) cvar::LoadConfig(config_file);
  const std::string flag_game = cvar::GetFlagByName("game_data_root");
  const std::string flag_user = cvar::GetFlagByName("user_data_root");
  const std::string flag_update = cvar::GetFlagByName("update_data_root");
  const std::string flag_cache = cvar::GetFlagByName("cache_root");
  const std::string flag_metadata = cvar::GetFlagByName("metadata_root");

  PathConfig paths;
  paths.game_folder = flag_game.empty() ? fs::path() : fs::path(flag_game);
  paths.user_data_folder = flag_user.empty() ? filesystem::GetUserFolder() / name() : fs::path(flag_user);
  paths.update_data_folder = flag_update.empty() ? fs::path() : fs::path(flag_update);
  // The default cache folder is derived before SetDefaultPaths runs. An override that moves only
  // user_data_folder therefore leaves the cache under the old one and has to set cache_folder as
  // well.
  paths.cache_folder = flag_cache.empty() ? paths.user_data_folder / "cache" : fs::path(flag_cache);
  paths.metadata_folder = flag_metadata.empty() ? fs::path() : fs::path(flag_metadata);
  paths.config_file = config_file;
  SetDefaultPaths(paths);

  // Taken after the hook, so that the application's changes to the folders count.
  AdoptFolders(paths);
  config_file_path_ = paths.config_file;
  path_config_ = std::move(paths);

  // A configuration file the port named instead is read now.
  if (config_file_path_ != config_file && Exists(config_file_path_)) cvar::LoadConfig(config_file_path_);

  const std::string log_file = cvar::GetFlagByName("log_file");
  std::string level = cvar::GetFlagByName("log_level");
  // The verbose flag only lifts the level "info" to "trace"; with "debug" or "warn" it changes
  // nothing.
  if (cvar::ParseBool(cvar::GetFlagByName("log_verbose")) && level == "info") level = "trace";
  const auto category_levels = ParseCategoryLevelsFromConfig(config_file_path_);
  LogConfig config = BuildLogConfig(log_file.empty() ? std::nullopt : std::optional<fs::path>(log_file), level,
                                    category_levels);
  // Without an explicit log file, the logger gets a name and a "logs" folder beside the program
  // instead.
  if (log_file.empty()) {
    config.app_name = name();
    config.log_folder = (program_folder / "logs").string();
  }
  if (!InitLogging(config)) {
    Log(spdlog::level::warn, fn, "Cannot open the log file {}; logging to the console only",
        config.log_file ? config.log_file->string() : config.log_folder);
  }
  RegisterLogLevelCallback();

  // The sink is added after logging is up, so it captures lines from here on and not the warning
  // above.
  log_capture_sink_ = std::make_shared<LogCaptureSink>();
  AddSink(log_capture_sink_);

  OnPostInitLogging();

  if (Exists(config_file_path_)) Log(spdlog::level::debug, fn, "Loaded config: {}", config_file_path_.string());
  Log(spdlog::level::debug, fn, "{} starting", name());
  if (!game_folder_.empty()) Log(spdlog::level::debug, fn, "  Game directory: {}", game_folder_.string());
  if (!user_data_folder_.empty()) Log(spdlog::level::debug, fn, "  User data:      {}", user_data_folder_.string());
  if (!update_data_folder_.empty()) {
    Log(spdlog::level::debug, fn, "  Update data:    {}", update_data_folder_.string());
  }
  Log(spdlog::level::debug, fn, "  Cache root:     {}", cache_folder_.string());
  if (!metadata_folder_.empty()) Log(spdlog::level::debug, fn, "  Metadata root:  {}", metadata_folder_.string());
  return true;
}

// Runs twice: in SetupEnvironment for the first choice and in ConstructRuntime for the final one,
// as OnFinalizePaths may have changed the folders. The configuration file's path is not taken
// here.
void VelaApp::AdoptFolders(const PathConfig& paths) {
  game_folder_ = paths.game_folder;
  user_data_folder_ = paths.user_data_folder;
  update_data_folder_ = paths.update_data_folder;
  cache_folder_ = paths.cache_folder;
  metadata_folder_ = paths.metadata_folder;
}

// With null, SetupPresentation skips SetupOverlays, so imgui_drawer_ stays null and none of the
// overlay binds is registered from there.
std::unique_ptr<ui::ImmediateDrawer> VelaApp::CreateFallbackImmediateDrawer() { return nullptr; }

std::string VelaApp::WindowTitle() const { return name() + " [vela-v0.10.0-Release]"; }

bool VelaApp::SetupPresentation() {
  const char* fn = "virtual vela::VelaApp::SetupPresentation";
  gpu_plugin_ = GpuPluginText();
  // The runtime offers no audio system and no kernel initialiser of its own: those factories stay empty.
  audio_factory_ = nullptr;
  input_factory_ = [](bool headless) { return input::CreateDefaultInputSystem(headless); };
  kernel_initializer_ = nullptr;
  // The hook may put a graphics system into the member. If it does, a plugin name no longer stops
  // the start below.
  LoadUserSettings(graphics_system_);
  if (!graphics_system_ && !gpu_plugin_.empty()) {
    // No GPU plugin can be loaded on this host.
    const std::string text = fmt::format("Failed to load GPU plugin '{}'. See log for details.", gpu_plugin_);
    Log(spdlog::level::err, fn, "{}", text);
    ShowSimpleMessageBox(SimpleMessageBoxType::kError, text);
    return false;
  }
  // The window is made at the size of the runtime flags (the launcher's size, or the player's window size);
  // 1280 x 720 where a flag holds no usable size.
  const auto flag_size = [](const char* flag, int32_t least, uint32_t otherwise) {
    const std::optional<int32_t> value = cvar::ParseInt32(cvar::GetFlagByName(flag));
    return value && *value >= least ? uint32_t(*value) : otherwise;
  };
  const uint32_t width = flag_size("window_width", 160, 1280);
  const uint32_t height = flag_size("window_height", 120, 720);
  window_ = ui::Window::Create(&app_context(), name(), width, height);
  if (!window_) {
    Log(spdlog::level::err, fn, "Failed to create window");
    return false;
  }
  window_->SetTitle(WindowTitle());
  // Both listeners are attached before Open, so that events raised by the opening can already
  // reach the shell.
  window_->AddListener(this);
  window_->AddInputListener(this, 0);
  if (cvars::fullscreen) window_->SetFullscreen(true);
  // The text is parsed before the hop to the UI thread, so the queued call does not depend on the
  // caller's string. The window is tested when the call runs, because OnDestroy may have released
  // it by then.
  cvar::RegisterChangeCallback("fullscreen", [this](const std::string& text) {
    app_context().CallInUIThread([this, on = cvar::ParseBool(text)] {
      if (window_) window_->SetFullscreen(on);
    });
  });
  if (!window_->Open()) {
    // Without its window the program would run on where no one can see or close it: it ends here instead.
    const std::string text = "The program's window could not be opened. See log for details.";
    Log(spdlog::level::err, fn, "Failed to open window");
    ShowSimpleMessageBox(SimpleMessageBoxType::kError, text);
    return false;
  }
  // With a graphics system in place no fallback drawer is made, and SetupOverlays is left for
  // others to call with a presenter and drawer.
  if (!graphics_system_) {
    immediate_drawer_ = CreateFallbackImmediateDrawer();
    if (immediate_drawer_) SetupOverlays(nullptr, immediate_drawer_.get());
  }
  return true;
}

void VelaApp::SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* immediate_drawer) {
  // The old drawer is destroyed before the new one is built. A plain assignment would build the
  // new one first and have both on the window for a moment.
  imgui_drawer_.reset();
  imgui_drawer_ = std::make_unique<ui::ImGuiDrawer>(
      window_.get(), 64, [this](ImFontAtlas* atlas) { SetupFonts(atlas); },
      [this](ImGuiStyle* imgui_style, ui::Style* style) { ThemeColors(imgui_style, style); });
  imgui_drawer_->SetPresenter(presenter);
  imgui_drawer_->SetImmediateDrawer(immediate_drawer);
  // The runtime's debug, console and settings dialogs do not exist on this host: their binds toggle nothing.
  ui::RegisterBind("bind_debug_overlay", "F3", "Toggle debug overlay", [] {});
  ui::RegisterBind("bind_console", "Backtick", "Toggle console overlay", [] {});
  ui::RegisterBind("bind_settings", "F4", "Toggle settings overlay", [] {});
  // One key both opens and closes: a live dialog is destroyed, otherwise the factory is asked for
  // a new one. A factory that returns null leaves the overlay closed. NoteOverlays must follow
  // either way, or the input callback works from a stale mark.
  ui::RegisterBind("bind_achievements", "F7", "Toggle achievements overlay", [this] {
    if (achievements_overlay_) {
      achievements_overlay_.reset();
    } else {
      achievements_overlay_ = CreateAchievementsOverlay();
    }
    NoteOverlays();
  });
  // Comes last, so that an application can remove or replace binds that are already registered.
  RemoveRuntimeBinds(imgui_drawer_.get());
}

// Checks the folder, builds and sets up the runtime, then finds and loads the entry executable.
// Each false return leaves its text in start_failure_. After a late failure the runtime object
// stays in runtime_ until OnDestroy, or until another call replaces it.
bool VelaApp::ConstructRuntime(PathConfig paths) {
  const char* fn = "virtual vela::VelaApp::ConstructRuntime";
  // Cleared first, so that the reason of an earlier attempt does not outlive a successful one.
  start_failure_ = {};
  // Only records the reason. Paths that have already logged or shown their own text use this one;
  // fail_with_box also logs and opens a message box.
  auto fail = [&](const std::string& text) {
    start_failure_.reason = text;
    return false;
  };
  auto fail_with_box = [&](const std::string& text) {
    Log(spdlog::level::err, fn, "{}", text);
    ShowSimpleMessageBox(SimpleMessageBoxType::kError, text);
    return fail(text);
  };
  if (paths.game_folder.empty()) return fail_with_box("--game_data_root was not provided.");
  if (!fs::is_directory(Status(paths.game_folder))) {
    return fail_with_box(fmt::format("--game_data_root does not exist: {}", paths.game_folder.string()));
  }
  AdoptFolders(paths);

  runtime_ = std::make_unique<Runtime>(game_folder_, user_data_folder_, update_data_folder_, cache_folder_,
                                       metadata_folder_);
  runtime_->app_context = &app_context();
  // The runtime gets bare pointers and owns neither object; OnDestroy sets both back to null.
  if (window_) runtime_->display_window = window_.get();
  if (imgui_drawer_) runtime_->imgui_drawer = imgui_drawer_.get();

  RuntimeConfig config;
  // The graphics system and the factories are handed over, not shared: after this move
  // graphics_system_ is null, and the system is reached through the runtime.
  config.graphics_system = std::move(graphics_system_);
  config.gpu_plugin = std::move(gpu_plugin_);
  gpu_plugin_.clear();
  config.audio_factory = std::move(audio_factory_);
  config.input_factory = std::move(input_factory_);
  config.kernel_initializer = std::move(kernel_initializer_);
  config.headless = runtime_config_flag_;
  const uint32_t status = runtime_->Setup(&image_info_, std::move(config));
  if (!IsSuccessStatus(status)) {
    Log(spdlog::level::err, fn, "Runtime setup failed: {:08X}", status);
    return fail(fmt::format("Runtime setup failed: {:08X}", status));
  }
  input::InputSystem* input = runtime_->input_system();
  if (window_ && input) input->AttachWindow(window_.get());
  // The image's own hook runs once the kernel state is set up but before any executable is loaded.
  if (image_info_.post_setup_callback) image_info_.post_setup_callback(runtime_->kernel_state());
  if (imgui_drawer_ && input) {
    // Asked on the input system's reader thread: it reads only the overlay mark and the drawer's last frame.
    ui::ImGuiDrawer* drawer = imgui_drawer_.get();
    input->SetActiveCallback([this, drawer] {
      // The game loses input only when both hold: an overlay is open and the drawer wants the
      // mouse. An open overlay that does not want it leaves the game active.
      return !overlay_open_.load(std::memory_order_relaxed) || !drawer->WantedMouseAnyThread();
    });
  }

  std::string entry_path = "game:\\default.xex";
  // The application may swap the default path here. Its answer is a guest path: it is translated
  // for the check on the host, but the loader gets it untranslated.
  SelectEntrypoint(entry_path);
  const fs::path host_path = EntryHostPath(game_folder_, entry_path);
  const fs::file_status st = Status(host_path);
  // Testing the file first separates "not there" from "there but not loadable"; only the second
  // case sets game_files.
  if (!fs::exists(st) || fs::is_directory(st)) {
    return fail_with_box(fmt::format("Entrypoint XEX not found: {}", host_path.string()));
  }
  const uint32_t load = runtime_->LoadXexImage(entry_path);
  if (!IsSuccessStatus(load)) {
    // The loader has logged its reason; the log keeps the status, the box says what to do.
    const std::string text = fmt::format("Failed to load XEX ({}): {:08X}", entry_path, load);
    Log(spdlog::level::err, fn, "{}", text);
    // The box text comes from a hook and may be worded for the player, while the log and
    // start_failure_ keep the text with the status.
    ShowSimpleMessageBox(SimpleMessageBoxType::kError, EntryLoadFailedMessage(entry_path, load));
    start_failure_.game_files = true;
    return fail(text);
  }
  OnPostLoadXexImage();
  if (image_info_.use_guest_heap == 1) {
    // The guest library heap is not offered by this runtime.
    Log(spdlog::level::err, fn, "Failed to initialize velacrt heap");
    return fail("Failed to initialize velacrt heap");
  }
  OnPostSetup();
  return true;
}

// By default the player sees the same text as the log, for example "Failed to load XEX
// (game:\default.xex): C0000001" for that status.
std::string VelaApp::EntryLoadFailedMessage(std::string_view entry_path, uint32_t status) {
  return fmt::format("Failed to load XEX ({}): {:08X}", entry_path, status);
}

std::unique_ptr<ui::ImGuiDialog> VelaApp::CreateAchievementsOverlay() { return nullptr; }

void VelaApp::NoteOverlays() {
  // Relaxed order is enough, because the mark stands alone: the reading thread does not use it to
  // reach the dialogs themselves.
  overlay_open_.store(debug_overlay_ || console_overlay_ || settings_overlay_ || achievements_overlay_,
                      std::memory_order_relaxed);
}

std::shared_ptr<ui::AchievementNotificationDialog> VelaApp::CreateAchievementToast() { return nullptr; }

void VelaApp::LaunchModule() {
  // The launch is queued, not run here, so everything in the lambda happens later on the UI thread
  // and tests runtime_ again before using it.
  app_context().CallInUIThreadDeferred([this] {
    const char* fn = "virtual vela::VelaApp::LaunchModule";
    if (!achievement_toast_) achievement_toast_ = CreateAchievementToast();
    system::KernelState* kernel = runtime_ ? runtime_->kernel_state() : nullptr;
    // Id 0 stands for "not registered". OnDestroy tests the same value and sets it back after
    // unregistering.
    if (achievement_toast_ && achievement_callback_id_ == 0 && kernel) {
      // The callback holds the toast weakly: a toast released at shutdown is never reached.
      std::weak_ptr<ui::AchievementNotificationDialog> toast = achievement_toast_;
      achievement_callback_id_ = kernel->achievement_manager().RegisterNotificationCallback(
          [toast](const system::AchievementEvent& event) {
            if (auto strong = toast.lock()) strong->Notify(event);
          });
    }
    OnPreLaunchModule();
    system::XThread* thread = runtime_ ? runtime_->PrepareModuleLaunch() : nullptr;
    if (!thread) {
      Log(spdlog::level::err, fn, "Failed to launch module");
      app_context().QuitFromUIThread();
      return;
    }
    IGraphicsSystem* graphics = runtime_->graphics_system();
    if (graphics && !runtime_->cache_folder().empty()) {
      // The shader storage is set up per title, so it is skipped when the title id is 0 or there
      // is no kernel state.
      const uint32_t title_id = kernel ? kernel->title_id() : 0;
      if (title_id != 0) {
        Log(spdlog::level::info, fn, "Initializing shader storage for title {:08X}...", title_id);
        graphics->InitializeShaderStorage(runtime_->cache_folder(), title_id, true);
      }
    }
    OnModuleThreadCreated(thread);
    // Cleared before the guest thread is resumed, so that the count read after the wait covers
    // this run alone.
    ResetUnresolvedCallStats();
    thread->Resume();
    // One host thread waits for the guest's main thread and then asks the UI thread to end the loop. A run that
    // called into code the image does not have went on without it: it failed, whatever the guest returned.
    thread->Retain();
    // Assigning to a std::thread that is still joinable calls std::terminate, so the launch must
    // not run a second time before OnDestroy has joined this one.
    guest_wait_thread_ = std::thread([this, thread] {
      thread->Wait(0, 0, false, nullptr);
      // This hook runs on the waiting thread, not on the UI thread, so an override must not touch
      // UI objects directly.
      OnModuleThreadExited(thread);
      const UnresolvedCallStats misses = GetUnresolvedCallStats();
      int exit_code = 0;
      if (misses.count > 0) {
        // Only the last miss is described. With three misses the text ends in ", the last of 3";
        // with one, that part is left out.
        std::string failure = fmt::format("unresolved indirect call to 0x{:08X} (return address 0x{:08X})",
                                          misses.last_target, uint32_t(misses.last_return));
        if (misses.count > 1) failure += fmt::format(", the last of {}", misses.count);
        Log(spdlog::level::err, "vela::VelaApp::LaunchModule::<lambda>", "Execution failed: {}", failure);
        {
          // The text is stored before the quit is posted, so code that runs after the loop can
          // read the reason.
          std::lock_guard lock(guest_failure_mutex_);
          guest_failure_ = std::move(failure);
        }
        exit_code = 1;
      } else {
        Log(spdlog::level::info, "vela::VelaApp::LaunchModule::<lambda>", "Execution complete");
      }
      // While the window is closing no quit is posted, since OnClosing ends the process by itself.
      if (!closing_) {
        app_context().CallInUIThread([this, exit_code] { app_context().QuitFromUIThread(exit_code); });
      }
      thread->Release();
    });
    thread->Release();
  });
}

std::string VelaApp::guest_failure() const {
  // Returns a copy made under the lock, because the waiting thread may be writing the text at that
  // moment.
  std::lock_guard lock(guest_failure_mutex_);
  return guest_failure_;
}

void VelaApp::OnClosing(const ui::UIEvent& event) {
  (void)event;
  const char* fn = "virtual vela::VelaApp::OnClosing";
  Log(spdlog::level::info, fn, "Window closing, shutting down...");
  // Set before the title is terminated: termination can wake the waiting thread, which must
  // already see the mark and not post a quit. HardExit does not return, so OnDestroy is not
  // reached from here.
  closing_ = true;
  if (runtime_ && runtime_->kernel_state()) runtime_->kernel_state()->TerminateTitle();
  Log(spdlog::level::info, fn, "Title terminated; hard-exiting process.");
  HardExit(0);
}

void VelaApp::OnDpiChanged(const ui::UIEvent& event) {
  (void)event;
  if (!window_) return;
  // The scale is the ratio to the base DPI: 144 against a base of 96 gives 1.5, and an unknown DPI
  // gives 1.0.
  SetUiScale(float(EffectiveDpi(*window_)) / float(window_->base_dpi()));
}

void VelaApp::OnResize(const ui::UIEvent& event) {
  if (!window_) return;
  const bool sized = window_->IsOpen();  // only the open states have a client area
  const uint32_t width = sized ? window_->client_width() : 0;
  const uint32_t height = sized ? window_->client_height() : 0;
  OnWindowResize(width, height, event);
  const uint32_t dpi = EffectiveDpi(*window_);
  const uint32_t base = window_->base_dpi();
  // Physical pixels become logical ones, rounded up by adding dpi - 1: a width of 1280 at 144 DPI
  // over a base of 96 is 853.33 and gives 854. A window that is not open reports 0, which stays 0.
  OnWindowLogicalResize((width * base + dpi - 1) / dpi, (height * base + dpi - 1) / dpi);
}

void VelaApp::OnFocusGained(const ui::UIEvent& event) {
  (void)event;
  OnWindowStateChanged(true);
}

void VelaApp::OnFocusLost(const ui::UIEvent& event) {
  (void)event;
  OnWindowStateChanged(false);
}

void VelaApp::OnKeyDown(ui::KeyEvent& event) { ui::ProcessKeyEvent(event); }

void VelaApp::OnDestroy() {
  // The application's hook goes first, while the runtime, window and overlays still exist.
  OnShutdown();
  // The names must match those in SetupOverlays. The achievements handler captures `this`, so a
  // bind left behind could call into a destroyed object.
  for (const char* bind : {"bind_debug_overlay", "bind_console", "bind_settings", "bind_achievements"}) {
    ui::UnregisterBind(bind);
  }
  // Needs the kernel state, so it has to happen before the runtime is released at the end.
  if (achievement_callback_id_ && runtime_ && runtime_->kernel_state()) {
    runtime_->kernel_state()->achievement_manager().UnregisterCallback(achievement_callback_id_);
  }
  achievement_callback_id_ = 0;
  achievement_toast_.reset();
  // The dialogs go before the ImGui drawer, and that goes before the immediate drawer it was given
  // as a bare pointer.
  achievements_overlay_.reset();
  settings_overlay_.reset();
  console_overlay_.reset();
  debug_overlay_.reset();
  NoteOverlays();
  imgui_drawer_.reset();
  immediate_drawer_.reset();
  if (runtime_) {
    runtime_->display_window = nullptr;
    runtime_->imgui_drawer = nullptr;
  }
  if (window_) window_->SetPresenter(nullptr);
  // Blocks until the guest's main thread has ended. It must precede the release of the runtime,
  // because the waiting thread still uses the guest thread, and a joinable std::thread must not be
  // destroyed.
  if (guest_wait_thread_.joinable()) guest_wait_thread_.join();
  if (window_) {
    // The window holds this object as a listener, so it is detached before the window is destroyed
    // and teardown events no longer arrive here.
    window_->RemoveInputListener(this);
    window_->RemoveListener(this);
    window_.reset();
  }
  runtime_.reset();
}

}  // namespace vela
