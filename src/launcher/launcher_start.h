// The launcher's start: whether it is shown, the game window prepared for it, what the application hands to it,
// and the window placement it keeps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/install/game_files.h"
#include "src/platform.h"

namespace vela::ui {
class ImGuiDrawer;
class ImmediateDrawer;
}  // namespace vela::ui

namespace pugil {

class GameSettings;

// What the application hands to the launcher (the dialog keeps its own copy).
struct LauncherPaths {
  std::filesystem::path game_folder;  // may be empty when none was given
  std::filesystem::path user_data_folder;
  std::filesystem::path settings_file;  // "settings.toml" in the user-data folder
  std::filesystem::path logs_folder;
  uint64_t user_data_kind = 0;                              // read by the About page only
  vela::ui::ImmediateDrawer* immediate_drawer = nullptr;  // not owned; makes the launcher's textures
};

// The application's side of the launcher; each may be empty (an empty predicate counts as false, an empty action
// does nothing). All are called on the UI thread.
struct LauncherCallbacks {
  std::function<void()> continue_startup;     // Play: go on with the start-up
  std::function<bool()> settings_need_restart;  // a start-only setting differs from its value at start
  std::function<bool()> image_changed;          // the installed files now call for the other game image
  std::function<bool()> restart;                // a new process with "--pugil_skip_launcher=true"; true when started
  std::function<void()> quit;
  std::function<void*()> window_handle;  // the game window's native handle, or null
  std::function<bool()> is_fullscreen;
  std::function<void(bool)> set_fullscreen;
};

// The launcher window's rectangle (screen pixels) and state.
using WindowPlacement = CapturedWindowPlacement;

// The decision alone: files that are not ready always show the launcher; with ready files it shows when the
// launcher setting is on or Shift is held, unless the one-time skip was given.
bool DecideShowLauncher(bool files_ready, bool launcher_setting, bool shift_held, bool skip_once);
// Reads pugil_skip_launcher and resets it to its default, reads pugil_launcher and Shift, checks the game files.
bool ShouldShowLauncher(const std::filesystem::path& game_folder);
inline bool WantsLauncher(const std::filesystem::path& game_folder) { return ShouldShowLauncher(game_folder); }
// The start's decision: as above, and the launcher is shown also when the last run failed and its note waits in
// the user-data folder, so that a player who switched the launcher off is told and can reach Install Game.
bool ShouldShowLauncher(const std::filesystem::path& game_folder, const std::filesystem::path& user_data_folder);

// CheckGameFiles, logging the files' description when the executable or the Title Update is a wrong one.
GameFilesStatus CheckAndLogGameFiles(const std::filesystem::path& game_folder);

// The launcher window's size for the first monitor of the list: 90% of its work area in unscaled pixels, at most
// 1280 x 720; 1280 x 720 without a monitor.
std::pair<int32_t, int32_t> LauncherWindowSize(const std::vector<MonitorInfo>& monitors);
// A saved placement is used when it is at least 320 x 240 and overlaps one of the monitors by at least 100 x 50.
bool IsSavedPlacementUsable(const LauncherPlacement& placement, const std::vector<ScreenRect>& monitors);
std::vector<ScreenRect> MonitorRectangles(const std::vector<MonitorInfo>& monitors);
// The launcher window's size when the player chose a window size (`chosen`, the Display page's width and height):
// that size, limited to the first monitor's work area in unscaled pixels; without a monitor the size chosen.
// Without a chosen size, LauncherWindowSize.
struct LauncherSize {
  int32_t width = 0;
  int32_t height = 0;
  bool chosen = false;   // the player's window size
  bool limited = false;  // ... made smaller to fit the screen
};
LauncherSize LauncherWindowSize(const std::vector<MonitorInfo>& monitors,
                                std::optional<std::pair<int32_t, int32_t>> chosen);
// The window size the player chose: the flags window_width and window_height when both hold a size other than
// their defaults.
std::optional<std::pair<int32_t, int32_t>> ChosenWindowSize();
// Before the window exists: windowed at the launcher's size on the first monitor (the player's window size when one
// was chosen), and the saved placement armed for the window's first show. Logs the size used.
void PrepareLauncherWindow();

// Creates the launcher dialog on the drawer (which owns it from then on).
void OpenLauncher(vela::ui::ImGuiDrawer* drawer, LauncherPaths paths, GameSettings& settings,
                  LauncherCallbacks callbacks);
// What stopped in a failed run: the game, the launcher before any game started, the game's start on files that
// could not be loaded, or the game's start on a Title Update file the loader refused (the reason is the loader's).
enum class FailedRun { Game, Launcher, GameFiles, TitleUpdate };
// What a Title Update file the loader refused for `why` (the loader's words, may be empty) is told as: "its Title
// Update file default.xexp was refused (...)".
std::string RefusedTitleUpdateText(const std::string& why);
// What helps then, as the launcher's Play page offers it (Reinstall Game leaves that file in place).
inline constexpr const char* kRefusedTitleUpdateHelp =
    "use Remove Title Update to play without it, then Install Title Update to install it again from its own "
    "package";
// The Play page's note of a start whose Title Update was refused for `why`: with the file still installed it sends
// the player to Remove Title Update (kRefusedTitleUpdateHelp); once it is removed it says so, and how to get it back.
std::string RefusedTitleUpdateNote(const std::string& why, bool still_installed);
// `reason` as a note keeps it: whole up to `limit` bytes; a longer one cut at its last blank before the limit, the
// punctuation before the cut dropped, with "..." after it (mid-word only when its second half has no blank).
std::string ShortenReason(const std::string& reason, size_t limit);
// A game run that failed leaves a note for the launcher of the next start, which tells the player (once). Without
// a user-data folder nothing is written.
void NoteFailedGameRun(const std::filesystem::path& user_data_folder, const std::string& reason,
                       FailedRun what = FailedRun::Game);
// At start: when the newest other session log of the folder holds a crash report that no start has told of
// yet, leaves the note for it. True when it did.
bool NoteCrashedGameRun(const std::filesystem::path& logs_folder, const std::filesystem::path& current_log,
                        const std::filesystem::path& user_data_folder);
// The note's text for the player, empty when the last run left none; the note is gone afterwards. `footer`, when
// given, receives the short line for the launcher's footer (empty with the text). `install_button`: the Play page's
// install button as it reads now ("Install Game", or "Reinstall Game" with the game installed), which the text of
// files that could not be loaded sends the player to.
std::string TakeFailedGameRunNote(const std::filesystem::path& user_data_folder, std::string* footer = nullptr,
                                  const std::string& install_button = "Install Game",
                                  std::optional<std::string>* refused_title_update = nullptr);
// Whether a failed run's note waits to be told (the note stays).
bool HasFailedGameRunNote(const std::filesystem::path& user_data_folder);

// The window is asked to close (its close button, Alt+F4): true when the open launcher keeps it open to ask about
// settings not saved yet, as its Quit button does; false when no launcher is open or it has nothing to ask.
// UI thread only.
bool LauncherTakesWindowClose();

// For an end of the program that runs no destructors (the window closed, a signal): stops a package install of
// the open launcher and waits for it, so that it leaves no partial files behind. UI thread only.
void CancelLauncherInstall();

}  // namespace pugil
