// The launcher window: one dialog of the runtime's ImGui layer, drawn inside the game window before the game
// starts. It owns the kit's launcher frame with the nine pages, the Play page's installs, the update check, the
// window placement and the launcher's own fullscreen, and it ends in exactly one of three ways: continue the
// start-up (Play), restart the program (Play after a change that needs a new process), or quit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launcher_kit/launcher_kit.h"
#include "runtime/vela/ui/drawers.h"
#include "src/launcher/controller_input.h"
#include "src/launcher/launcher_art.h"
#include "src/launcher/launcher_start.h"
#include "src/launcher/page_context.h"
#include "src/launcher/play_page.h"

namespace lumo::update {
class UpdateController;
}

namespace pugil {

class GameSettings;

class LauncherDialog final : public vela::ui::ImGuiDialog {
 public:
  LauncherDialog(vela::ui::ImGuiDrawer* drawer, LauncherPaths paths, GameSettings& settings,
                 LauncherCallbacks callbacks);
  ~LauncherDialog() override;

  void OnClose() override;
  void OnDraw(ImGuiIO& io) override;

  lumo::LauncherConfig MakeConfig();
  lumo::Page MakePage(LauncherPage page, std::function<void(lumo::Ui&)> draw, std::function<bool()> badge);
  // Ends the launcher, then runs the continuation (a copy of one of the callbacks, or empty).
  void Finish(std::function<void()> continuation);
  void SetGameFilesStatus(const GameFilesStatus& status);
  ImTextureID PageIconTexture(int page, int size);

  // Window placement and the launcher's own fullscreen (F11).
  void RestorePlacement();
  void SavePlacement(const WindowPlacement& placement);
  void ToggleLauncherFullscreen();

  lumo::Launcher& frame() { return *frame_; }
  PlayPage& play_page() { return play_; }
  LauncherPageContext& page_context() { return context_; }
  bool finished() const { return finished_; }
  bool play_pending() const { return play_pending_; }
  // The window's close button or Alt+F4: with settings not saved or a bug report typed and not sent (or being
  // sent), asks as Quit does and answers true (the window stays open); otherwise ends the launcher as Quit does
  // (its "Launcher closed" line) and answers false, and the window closes.
  bool TakeWindowClose();
  // What the application gave the launcher to go on with (Play, restart, quit...).
  const LauncherCallbacks& callbacks() const { return callbacks_; }

 private:
  bool Ask(const std::function<bool()>& predicate) const { return predicate && predicate(); }
  void* WindowHandle() const { return callbacks_.window_handle ? callbacks_.window_handle() : nullptr; }
  // Asks the window for the fullscreen state and waits for it to report it (TrackPlacement).
  void StartFullscreenSwitch(bool target);
  void TrackPlacement(double now);
  void SaveCurrentPlacementNow();
  // The Play hand-over; false when this frame ends here.
  bool HandOver(double now);
  void ReleaseUpdateController();
  // Acts on the update banner's button: the download, the retry of the failed phase or the hand-over.
  void OnUpdateBanner(int pressed);
  void DrawStartingNotice();
  // The question on Quit while settings are not saved or a typed bug report was not sent or is being sent; the
  // answer comes back through quit_choice_.
  void AskBeforeQuit();
  // The question before Play while a typed bug report was not sent or is being sent; none otherwise.
  std::optional<lumo::Prompt> PlayQuestion();

  LauncherPaths paths_;
  LauncherCallbacks callbacks_;
  GameSettings& settings_;
  LauncherPageContext context_;
  PlayPage play_;
  std::unique_ptr<vela::ui::ImmediateTexture> header_art_;
  std::unique_ptr<vela::ui::ImmediateTexture> sponsor_icon_;
  PageIconCache icons_;
  std::unique_ptr<lumo::Launcher> frame_;
  bool first_frame_done_ = false;
  // The footer's line about a failed last run, shown on the first frame (empty when it did not fail).
  std::string last_run_footer_;
  GamepadNavState gamepad_;
  // ImGui's navigation and gamepad bits as they were before the launcher's first frame.
  bool nav_flags_saved_ = false;
  int saved_nav_flags_ = 0;
  int saved_gamepad_flag_ = 0;
  enum class QuitChoice { None, Save, Discard };
  QuitChoice quit_choice_ = QuitChoice::None;
  bool play_pending_ = false;
  double play_time_ = 0.0;
  bool finished_ = false;

  // Placement and fullscreen.
  WindowPlacement startup_placement_;
  WindowPlacement last_saved_placement_;
  WindowPlacement current_placement_;
  double change_time_ = 0.0;
  bool fullscreen_target_ = false;
  bool fullscreen_pending_ = false;
  double fullscreen_start_ = 0.0;
  bool fullscreen_start_recorded_ = false;
  bool fullscreen_wanted_ = false;
  bool restore_after_fullscreen_ = false;
  bool leaving_fullscreen_for_play_ = false;
  bool left_fullscreen_for_play_ = false;
  double leave_fullscreen_start_ = 0.0;

  std::unique_ptr<lumo::update::UpdateController> updater_;
};

}  // namespace pugil
