// The application shell of the recompilation SDK: owns the folders, the runtime, the window and the overlays,
// and starts the system through a fixed order of virtual phases that an application extends.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "runtime/vela/ppc/image.h"
#include "runtime/vela/ui/window.h"
#include "runtime/vela/ui/windowed_app.h"

namespace vela {

class Runtime;
class IGraphicsSystem;
class LogCaptureSink;
namespace audio {
class AudioSystem;
}
namespace input {
class InputSystem;
}
namespace system {
class KernelState;
class XThread;
}  // namespace system
namespace ui {
class WindowedAppContext;
class ImmediateDrawer;
class ImGuiDrawer;
class ImGuiDialog;
class AchievementNotificationDialog;
class Presenter;
}  // namespace ui

// The folders the runtime works with, and the shipped configuration file.
struct PathConfig {
  std::filesystem::path game_folder;
  std::filesystem::path user_data_folder;
  std::filesystem::path update_data_folder;
  std::filesystem::path cache_folder;
  std::filesystem::path metadata_folder;
  std::filesystem::path config_file;
};

class VelaApp : public ui::WindowedApp, public ui::WindowListener, public ui::WindowInputListener {
 public:
  using ResumeCallback = std::function<void(PathConfig)>;
  using AudioFactory = std::function<std::shared_ptr<audio::AudioSystem>(ui::WindowedAppContext*)>;
  using InputFactory = std::function<std::shared_ptr<input::InputSystem>(bool)>;
  using KernelInitializer = std::function<void(Runtime*, system::KernelState*)>;

  VelaApp(ui::WindowedAppContext& context, std::string_view name, const PPCImageInfo& image);
  ~VelaApp() override;

  // The start-up order: environment, presentation, final paths, runtime, launch. False when a phase failed.
  bool OnInitialize() override;
  // Releases the runtime-facing parts after the message loop ended.
  void OnDestroy() override;

  // Phase hooks an application overrides; the defaults do nothing unless said otherwise.
  virtual void LoadUserSettings(std::unique_ptr<IGraphicsSystem>& graphics_system) { (void)graphics_system; }
  virtual void SelectEntrypoint(std::string& entry_path) { (void)entry_path; }
  virtual void OnPostSetup() {}
  virtual void RemoveRuntimeBinds(ui::ImGuiDrawer* drawer) { (void)drawer; }
  virtual void OnShutdown() {}
  virtual void SetDefaultPaths(PathConfig& paths) { (void)paths; }
  // Returns the folders to go on with now, or none to go on later through the resume callback. The default
  // goes on at once and drops the callback.
  virtual std::optional<PathConfig> OnFinalizePaths(PathConfig& paths, ResumeCallback resume);
  virtual void SetupFonts(void* font_atlas) { (void)font_atlas; }
  virtual void ThemeColors(void* imgui_style, void* ui_style) {
    (void)imgui_style;
    (void)ui_style;
  }
  virtual void OnPostInitLogging() {}
  virtual void OnPostLoadXexImage() {}
  virtual void OnPreLaunchModule() {}
  virtual void OnModuleThreadCreated(system::XThread* thread) { (void)thread; }
  virtual void OnModuleThreadExited(system::XThread* thread) { (void)thread; }
  virtual std::unique_ptr<ui::ImmediateDrawer> CreateFallbackImmediateDrawer();
  // The title the window is made and opened with: the application name and the SDK's version by default. An
  // application whose window carries another name gives it here, so that the desktop never shows the default.
  virtual std::string WindowTitle() const;
  virtual void OnWindowLogicalResize(uint32_t width, uint32_t height) {
    (void)width;
    (void)height;
  }
  virtual void OnWindowResize(uint32_t width, uint32_t height, const ui::UIEvent& event) {
    (void)width;
    (void)height;
    (void)event;
  }
  virtual bool OnWindowNotification3(const ui::UIEvent& event) {
    (void)event;
    return true;
  }
  virtual void OnWindowStateChanged(bool focused) { (void)focused; }
  virtual void SetUiScale(float scale) { (void)scale; }
  virtual void OnWindowNotification4(const ui::UIEvent& event) { (void)event; }
  virtual void OnWindowNotification5(const ui::UIEvent& event) { (void)event; }
  virtual std::unique_ptr<ui::ImGuiDialog> CreateAchievementsOverlay();
  virtual std::shared_ptr<ui::AchievementNotificationDialog> CreateAchievementToast();
  virtual bool SetupEnvironment();
  virtual bool ConstructRuntime(PathConfig paths);
  // The message box text for an executable that is there but cannot be loaded; the log keeps the status.
  virtual std::string EntryLoadFailedMessage(std::string_view entry_path, uint32_t status);
  virtual bool SetupPresentation();
  virtual void LaunchModule();

  // Builds the ImGui drawer on the window with the runtime's overlay binds (presentation set-up, step 12).
  void SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* immediate_drawer);

  // Window listener and input listener answers.
  void OnClosing(const ui::UIEvent& event) override;
  bool OnCloseRequested(const ui::UIEvent& event) override { return OnWindowNotification3(event); }
  void OnMonitorUpdate(const ui::UIEvent& event) override { OnWindowNotification4(event); }
  void OnStateChanged(const ui::UIEvent& event) override { OnWindowNotification5(event); }
  void OnDpiChanged(const ui::UIEvent& event) override;
  void OnResize(const ui::UIEvent& event) override;
  void OnFocusGained(const ui::UIEvent& event) override;
  void OnFocusLost(const ui::UIEvent& event) override;
  void OnKeyDown(ui::KeyEvent& event) override;

  // Read access for the application and tests.
  const PPCImageInfo& image_info() const { return image_info_; }
  const PathConfig& path_config() const { return path_config_; }
  Runtime* runtime() const { return runtime_.get(); }
  ui::Window* window() const { return window_.get(); }
  bool closing() const { return closing_; }
  // Why the guest's run failed (it ended after calls into code the image does not have); empty while the guest
  // runs and after a run that ended cleanly. Set by the guest-wait thread before it asks the loop to quit.
  std::string guest_failure() const;
  // Why the last start of the game failed in ConstructRuntime (the logged text), empty when it did not fail;
  // `game_files` is set when the executable was there but could not be loaded.
  struct StartFailure {
    std::string reason;
    bool game_files = false;
  };
  const StartFailure& start_failure() const { return start_failure_; }
  const std::filesystem::path& game_folder() const { return game_folder_; }
  const std::filesystem::path& user_data_folder() const { return user_data_folder_; }
  const std::filesystem::path& update_data_folder() const { return update_data_folder_; }
  const std::filesystem::path& cache_folder() const { return cache_folder_; }
  const std::filesystem::path& metadata_folder() const { return metadata_folder_; }
  const std::filesystem::path& config_file_path() const { return config_file_path_; }
  const std::shared_ptr<LogCaptureSink>& log_capture_sink() const { return log_capture_sink_; }

 protected:
  // The resume callback handed to OnFinalizePaths.
  ResumeCallback MakeResumeCallback();
  // Ends the process at once after the logs are flushed: no destructors, no exit handlers.
  [[noreturn]] static void HardExit(int code);
  // Records whether any of the four overlays is open, for the input system's thread; call after changing them.
  void NoteOverlays();
  // Takes the five folders of `paths` as the shell's own.
  void AdoptFolders(const PathConfig& paths);

  PPCImageInfo image_info_{};
  PathConfig path_config_;
  std::unique_ptr<IGraphicsSystem> graphics_system_;
  std::string gpu_plugin_;
  AudioFactory audio_factory_;
  InputFactory input_factory_;
  KernelInitializer kernel_initializer_;
  bool runtime_config_flag_ = false;
  std::filesystem::path game_folder_;
  std::filesystem::path user_data_folder_;
  std::filesystem::path update_data_folder_;
  std::filesystem::path cache_folder_;
  std::filesystem::path metadata_folder_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ui::Window> window_;
  std::thread guest_wait_thread_;
  std::atomic<bool> closing_{false};  // read by the guest-wait thread
  mutable std::mutex guest_failure_mutex_;
  std::string guest_failure_;
  StartFailure start_failure_;
  std::unique_ptr<ui::ImmediateDrawer> immediate_drawer_;
  std::unique_ptr<ui::ImGuiDrawer> imgui_drawer_;
  std::shared_ptr<LogCaptureSink> log_capture_sink_;
  std::unique_ptr<ui::ImGuiDialog> debug_overlay_;
  std::unique_ptr<ui::ImGuiDialog> console_overlay_;
  std::unique_ptr<ui::ImGuiDialog> settings_overlay_;
  std::unique_ptr<ui::ImGuiDialog> achievements_overlay_;
  std::atomic<bool> overlay_open_{false};  // any of the four overlays, as NoteOverlays last saw them
  std::shared_ptr<ui::AchievementNotificationDialog> achievement_toast_;
  uint64_t achievement_callback_id_ = 0;
  std::function<void()> frame_stats_provider_;
  std::filesystem::path config_file_path_;
};

}  // namespace vela
