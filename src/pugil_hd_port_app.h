// The port's application: the SDK's shell specialised for Pugilon.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/vela/ppc/image.h"
#include "src/reports/crash_report.h"
#include "src/settings.h"
#include "src/achievements_overlay.h"
#include "src/install/user_data_folder.h"
#include "tools/vela/win-amd64/share/vela/vela_app.h"

namespace vela::ui {
class WindowedAppContext;
}

namespace pugil {

class PugilonApp : public vela::VelaApp {
 public:
  PugilonApp(vela::ui::WindowedAppContext& context, const vela::PPCImageInfo& image, int32_t image_index);
  ~PugilonApp() override;

  int32_t image_index() const { return image_index_; }
  GameSettings& settings() { return settings_; }
  bool launcher_shown() const { return launcher_shown_; }
  const std::filesystem::path& shipped_config_path() const { return shipped_config_path_; }
  // Where the user data lives for this run and how it was chosen.
  const UserDataLocation& user_data_location() const { return user_data_location_; }

  void SetDefaultPaths(vela::PathConfig& paths) override;
  void OnPostInitLogging() override;
  void LoadUserSettings(std::unique_ptr<vela::IGraphicsSystem>& graphics_system) override;
  void LaunchModule() override;
  std::optional<vela::PathConfig> OnFinalizePaths(vela::PathConfig& paths, ResumeCallback resume) override;
  bool SetupPresentation() override;
  void SetupFonts(void* font_atlas) override;
  void SetUiScale(float scale) override;
  void RemoveRuntimeBinds(vela::ui::ImGuiDrawer* drawer) override;
  void ThemeColors(void* imgui_style, void* ui_style) override;
  std::unique_ptr<vela::ui::ImGuiDialog> CreateAchievementsOverlay() override;
  std::shared_ptr<vela::ui::AchievementNotificationDialog> CreateAchievementToast() override;
  std::unique_ptr<vela::ui::ImmediateDrawer> CreateFallbackImmediateDrawer() override;
  // "Pugilon": the game's name, from the window's first showing on.
  std::string WindowTitle() const override;
  void OnPostSetup() override;
  void OnShutdown() override;
  // Opens the in-game achievements overlay (also the game's own request for the achievements screen).
  void OpenAchievements();
  // The window's close request: the open launcher may keep the window to ask about unsaved settings first.
  bool OnWindowNotification3(const vela::ui::UIEvent& event) override;
  void OnClosing(const vela::ui::UIEvent& event) override;
  void OnPostLoadXexImage() override;
  std::string EntryLoadFailedMessage(std::string_view entry_path, uint32_t status) override;
  void OnPreLaunchModule() override;

  // Held while the player is in the launcher: it goes on to the game through this callback.
  const ResumeCallback& pending_resume() const { return pending_resume_; }

 private:
  int32_t image_index_ = 0;
  std::filesystem::path shipped_config_path_;
  UserDataLocation user_data_location_;
  GameSettings settings_;
  // The lines of "settings.toml" that could not be read at start.
  std::vector<int> settings_unreadable_lines_;
  bool launcher_shown_ = false;
  ResumeCallback pending_resume_;
  AchievementsOverlayOpener achievements_overlay_opener_;

  AchievementsOverlayOpener::Parts AchievementParts();
  // Hands the window to the launcher; Play goes on through `resume`.
  void OpenLauncherWindow(const vela::PathConfig& paths, ResumeCallback resume);
};

// The version text of the executable the runtime loaded ("" without one or without its execution info).
std::string LoadedExecutableVersion(const vela::Runtime* runtime);

// The game data folder: the game_data_root flag as given, or "game" beside the program.
std::filesystem::path GetGameDataRoot();

// The chosen image's function table; set once by the factory before anything else runs.
extern const vela::FunctionTableEntry* ActiveFunctionTable;

// The crash handler's guest-function resolver: names the translated routine of the chosen image's table that
// holds a native code address ("sub_%08X" of its guest address).
void ResolveCrashGuestFunction(uint64_t host_address, CrashGuestInfo* info);
// The same lookup by the name the crash reporter's filter knows it by, and its result record.
using GuestRoutineName = CrashGuestInfo;
inline void NameGuestRoutine(uint64_t host_address, GuestRoutineName* out) {
  ResolveCrashGuestFunction(host_address, out);
}

// Image choice from a game-files status: image B only when the files are ready and name the Title Update.
struct ImageChoice {
  int32_t index;
  const vela::PPCImageInfo* image;
};
ImageChoice ChooseImage(int32_t state, int32_t image_index);

// Checks the game files, chooses the image and builds the application around its description.
std::unique_ptr<PugilonApp> CreatePugilonApp(vela::ui::WindowedAppContext& context);

}  // namespace pugil
