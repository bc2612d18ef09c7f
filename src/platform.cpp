#include "src/platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "runtime/vela/logging.h"
#include "src/log_policy.h"
#include "src/pugil_hd_port_app.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "src/platform";

template <typename... Args>
void Log(spdlog::level::level_enum level, int line, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::Logger("core").log(spdlog::source_loc{kSource, line, function}, level, format, std::forward<Args>(args)...);
}

// --- Crash reporter ---------------------------------------------------------------------------------------------

// Everything the signal handler reads lives in fixed storage, written before the handler is installed.
constexpr size_t kCrashPathCapacity = 4096;
char g_crash_log_path[kCrashPathCapacity];
std::atomic<bool> g_crash_handler_installed{false};
uint64_t g_process_start_ms = 0;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
alignas(16) char g_crash_stack[64 * 1024];

uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

void WriteAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= size_t(n);
  }
}

void AppendCrashReport(int signal, const siginfo_t* info, void* context) {
  const int fd = ::open(g_crash_log_path, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  uintptr_t instruction = 0;
#if defined(__x86_64__)
  if (context) instruction = uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#endif
  char text[1024];
  int used = std::snprintf(text, sizeof(text),
                           "\n==================== CRASH REPORT ====================\n"
                           "Signal %d (%s), fault address 0x%016llx\n"
                           "Instruction address 0x%016llx\n",
                           signal, SignalName(signal),
                           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(info ? info->si_addr : 0)),
                           static_cast<unsigned long long>(instruction));
  if (CrashRoutineResolver && instruction && used > 0 && size_t(used) < sizeof(text)) {
    GuestRoutineName routine;
    CrashRoutineResolver(reinterpret_cast<const void*>(instruction), &routine);
    if (routine.found) {
      used += std::snprintf(text + used, sizeof(text) - size_t(used), "Guest routine %s at 0x%08X\n", routine.name,
                            routine.guest_address);
    }
  }
  if (used > 0 && size_t(used) < sizeof(text)) {
    used += std::snprintf(text + used, sizeof(text) - size_t(used),
                          "Thread %ld\nUptime %llu ms\n"
                          "======================================================\n",
                          static_cast<long>(::syscall(SYS_gettid)),
                          static_cast<unsigned long long>(MonotonicMs() - g_process_start_ms));
  }
  if (used > 0) WriteAll(fd, text, std::min(size_t(used), sizeof(text) - 1));
  ::fsync(fd);
  ::close(fd);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true) && g_crash_log_path[0] != '\0') AppendCrashReport(signal, info, context);
  // Then the system's own handling: a fault happens again on return, a sent signal is sent again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  if (!info || info->si_code <= 0) ::raise(signal);
}

void InstallFatalSignalHandlers() {
  stack_t stack{};
  stack.ss_sp = g_crash_stack;
  stack.ss_size = sizeof(g_crash_stack);
  ::sigaltstack(&stack, nullptr);  // stack overflows of this thread can still be reported
  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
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

void InstallCrashHandler(std::string_view log_path) {
  g_crash_log_path[0] = '\0';
  if (log_path.empty() || log_path.size() >= kCrashPathCapacity) return;  // a cut path would name another file
  std::memcpy(g_crash_log_path, log_path.data(), log_path.size());
  g_crash_log_path[log_path.size()] = '\0';
  bool expected = false;
  if (g_crash_handler_installed.compare_exchange_strong(expected, true)) {
    g_process_start_ms = MonotonicMs();
    InstallFatalSignalHandlers();
  }
}

void InstallCrashReports() {
  const char* fn = "pugil::InstallCrashReports";
  const fs::path log = CurrentLogFilePath();
  if (log.empty()) {
    Log(spdlog::level::warn, __LINE__, fn, "Crash reporting disabled: the current log file could not be resolved");
    return;
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(log, ec);
  InstallCrashHandler((ec ? log : absolute).string());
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
