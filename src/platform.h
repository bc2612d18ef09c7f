// Platform services shared by the start-up and the launcher: crash reporting for the session log, the user
// interface fonts, the connected displays, and keeping and restoring window placements.
//
// Windows are the platform's native handles (SDL_Window*), passed as void*.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pugil {

struct MonitorInfo {
  int32_t left = 0;  // top-left corner in desktop coordinates
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t work_width = 0;  // the usable area, without panels and task bars
  int32_t work_height = 0;
  float scale = 1.0f;  // DPI / 96; 1.0 when unknown
  bool primary = false;
  uint32_t refresh_rate = 0;  // Hz; 0 when unknown
};

struct UiFonts {
  std::filesystem::path regular;
  std::filesystem::path semibold;
  std::filesystem::path bold;
};

struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct CapturedWindowPlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool maximized = false;
  bool minimized = false;
  bool valid = false;
};

// The launcher window's rectangle and state as the player left it (from the player settings).
struct LauncherPlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool maximized = false;
};

struct FirstShowPlacement {
  bool seen = false;       // a window was shown while the placement was armed
  ScreenRect shown_at;     // that window's rectangle when it was first shown
  LauncherPlacement applied;
};

// Points the crash reporter at the session log, so that a crash report ends up in it.
void InstallCrashReports();

UiFonts UiFontPaths();

// The connected displays, primary first, then the others in the system's order. Empty before the video
// system is up.
std::vector<MonitorInfo> ListMonitors();
// The primary monitor moves to the front; the others keep their order.
void OrderPrimaryFirst(std::vector<MonitorInfo>& monitors);
// The display that the monitor setting names: its 1-based position in `monitors` when in range, else the first
// primary one (or the first one); null when there are none.
const MonitorInfo* ChooseMonitor(const std::vector<MonitorInfo>& monitors, int32_t monitor_setting);
// Warns when the window opened on another display than the one the setting names; nothing is moved.
void CheckWindowDisplay(void* window, int32_t monitor_setting);

CapturedWindowPlacement CaptureWindowPlacement(void* window);
void RestoreWindowPlacement(void* window, const LauncherPlacement& placement);
std::vector<ScreenRect> ListMonitorWorkAreas();
// At least 320 x 240, and overlapping some work area by at least 100 x 50 pixels.
bool IsPlacementOnScreen(const LauncherPlacement& placement);
bool IsPlacementOnScreen(const LauncherPlacement& placement, const std::vector<ScreenRect>& work_areas);
// Places the next top-level window this thread shows at the placement (when it is on screen) and maximizes it
// (when it was maximized). Arming while armed does nothing.
void ArmFirstShowPlacement(const LauncherPlacement& placement);
// What happened since the arming; disarms.
FirstShowPlacement TakeFirstShowPlacement();

}  // namespace pugil
