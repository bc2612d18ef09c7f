#include "src/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "runtime/vela/logging.h"
#include "src/log_policy.h"
#include "src/pugil_hd_port_app.h"
#include "src/reports/crash_report.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "src/platform";

template <typename... Args>
void Log(spdlog::level::level_enum level, int line, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::Logger("core").log(spdlog::source_loc{kSource, line, function}, level, format, std::forward<Args>(args)...);
}

// --- First-show placement ---------------------------------------------------------------------------------------

// The window's rectangle on the desktop.
ScreenRect WindowRect(SDL_Window* window) {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  return {x, y, x + w, y + h};
}

// Moves and sizes the window to the placement's rectangle.
void PlaceWindow(SDL_Window* window, const LauncherPlacement& placement) {
  SDL_SetWindowPosition(window, placement.left, placement.top);
  SDL_SetWindowSize(window, placement.right - placement.left, placement.bottom - placement.top);
}

// Used on the UI thread only: the event watch runs on the thread that shows the window.
struct FirstShowState {
  bool armed = false;
  LauncherPlacement pending;
  bool apply_position = false;  // the placement was on screen when armed
  bool seen = false;
  ScreenRect shown_at;
  LauncherPlacement applied;
};
FirstShowState g_first_show;

int SDLCALL FirstShowWatch(void*, SDL_Event* event) {
  FirstShowState& s = g_first_show;
  if (!s.armed || s.seen || event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN) return 0;
  SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
  if (!window) return 0;
  // Only a top-level window; popups and tooltips belong to another one.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_TOOLTIP | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_UTILITY)) return 0;
  s.armed = false;
  s.shown_at = WindowRect(window);
  s.applied = s.pending;
  s.seen = true;
  if (s.apply_position) PlaceWindow(window, s.pending);
  if (s.pending.maximized) SDL_MaximizeWindow(window);
  SDL_DelEventWatch(&FirstShowWatch, nullptr);
  return 0;
}

SDL_Window* AsWindow(void* window) {
  auto* sdl = static_cast<SDL_Window*>(window);
  return sdl && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetWindowID(sdl) != 0 ? sdl : nullptr;
}

}  // namespace

void InstallCrashReports() {
  const char* fn = "pugil::InstallCrashReports";
  const fs::path log = CurrentLogFilePath();
  if (log.empty()) {
    Log(spdlog::level::warn, __LINE__, fn, "Crash reporting disabled: the current log file could not be resolved");
    return;
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(log, ec);
  InstallCrashHandler((ec ? log : absolute).string().c_str());
  Log(spdlog::level::info, __LINE__, fn, "Linux crash reporting enabled for current log.");
}

UiFonts UiFontPaths() {
  const fs::path folder = "/usr/share/fonts/truetype/dejavu";
  return {folder / "DejaVuSans.ttf", folder / "DejaVuSans-Bold.ttf", folder / "DejaVuSans-Bold.ttf"};
}

void OrderPrimaryFirst(std::vector<MonitorInfo>& monitors) {
  std::stable_partition(monitors.begin(), monitors.end(), [](const MonitorInfo& m) { return m.primary; });
}

std::vector<MonitorInfo> ListMonitors() {
  std::vector<MonitorInfo> monitors;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    SDL_Rect work = bounds;
    if (SDL_GetDisplayUsableBounds(i, &work) != 0) work = bounds;
    MonitorInfo m;
    m.left = bounds.x;
    m.top = bounds.y;
    m.width = bounds.w;
    m.height = bounds.h;
    m.work_width = work.w;
    m.work_height = work.h;
    m.primary = i == 0;  // the system's primary display comes first in SDL's list
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(i, &mode) == 0 && mode.refresh_rate > 1) m.refresh_rate = uint32_t(mode.refresh_rate);
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(i, nullptr, &dpi, nullptr) == 0 && dpi != 0.0f) m.scale = dpi / 96.0f;
    monitors.push_back(m);
  }
  OrderPrimaryFirst(monitors);
  return monitors;
}

const MonitorInfo* ChooseMonitor(const std::vector<MonitorInfo>& monitors, int32_t monitor_setting) {
  if (monitors.empty()) return nullptr;
  if (monitor_setting >= 1 && size_t(monitor_setting) <= monitors.size()) return &monitors[size_t(monitor_setting) - 1];
  for (const MonitorInfo& m : monitors) {
    if (m.primary) return &m;
  }
  return &monitors.front();
}

void CheckWindowDisplay(void* window, int32_t monitor_setting) {
  const std::vector<MonitorInfo> monitors = ListMonitors();
  const MonitorInfo* chosen = ChooseMonitor(monitors, monitor_setting);
  SDL_Window* sdl = AsWindow(window);
  if (!sdl || !chosen || chosen->width == 0) return;
  const int index = SDL_GetWindowDisplayIndex(sdl);
  SDL_Rect bounds{};
  if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) return;
  if (bounds.x == chosen->left && bounds.y == chosen->top) return;
  Log(spdlog::level::warn, __LINE__, "pugil::CheckWindowDisplay",
      "Window opened on the display at ({}, {}), but monitor setting {} names ({}, {})", bounds.x, bounds.y,
      monitor_setting, chosen->left, chosen->top);
}

CapturedWindowPlacement CaptureWindowPlacement(void* window) {
  CapturedWindowPlacement placement;
  SDL_Window* sdl = AsWindow(window);
  if (!sdl) return placement;
  const ScreenRect rect = WindowRect(sdl);
  const Uint32 flags = SDL_GetWindowFlags(sdl);
  placement.left = rect.left;
  placement.top = rect.top;
  placement.right = rect.right;
  placement.bottom = rect.bottom;
  placement.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
  placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  placement.valid = true;
  return placement;
}

void RestoreWindowPlacement(void* window, const LauncherPlacement& placement) {
  SDL_Window* sdl = AsWindow(window);
  if (!sdl) return;
  SDL_RestoreWindow(sdl);
  PlaceWindow(sdl, placement);
  if (placement.maximized) SDL_MaximizeWindow(sdl);
}

std::vector<ScreenRect> ListMonitorWorkAreas() {
  std::vector<ScreenRect> areas;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return areas;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect work{};
    if (SDL_GetDisplayUsableBounds(i, &work) != 0 && SDL_GetDisplayBounds(i, &work) != 0) continue;
    areas.push_back({work.x, work.y, work.x + work.w, work.y + work.h});
  }
  return areas;
}

bool IsPlacementOnScreen(const LauncherPlacement& placement, const std::vector<ScreenRect>& work_areas) {
  if (placement.right - placement.left < 320 || placement.bottom - placement.top < 240) return false;
  for (const ScreenRect& area : work_areas) {
    const int32_t overlap_x = std::min(placement.right, area.right) - std::max(placement.left, area.left);
    const int32_t overlap_y = std::min(placement.bottom, area.bottom) - std::max(placement.top, area.top);
    if (overlap_x >= 100 && overlap_y >= 50) return true;
  }
  return false;
}

bool IsPlacementOnScreen(const LauncherPlacement& placement) {
  return IsPlacementOnScreen(placement, ListMonitorWorkAreas());
}

void ArmFirstShowPlacement(const LauncherPlacement& placement) {
  const bool apply_position = IsPlacementOnScreen(placement);
  FirstShowState& s = g_first_show;
  if (s.armed || !(apply_position || placement.maximized)) return;
  s.pending = placement;
  s.apply_position = apply_position;
  s.seen = false;
  s.armed = true;
  SDL_AddEventWatch(&FirstShowWatch, nullptr);
}

FirstShowPlacement TakeFirstShowPlacement() {
  FirstShowState& s = g_first_show;
  if (s.armed) {
    SDL_DelEventWatch(&FirstShowWatch, nullptr);
    s.armed = false;
  }
  FirstShowPlacement result{s.seen, s.shown_at, s.applied};
  s.seen = false;
  return result;
}

}  // namespace pugil
