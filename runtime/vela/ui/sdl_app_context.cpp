#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/sdl_internal.h"

namespace vela::ui {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

sdl::SubsystemStart subsystem_start = nullptr;

int StartSubsystems() { return subsystem_start ? subsystem_start(kSubsystems) : SDL_InitSubSystem(kSubsystems); }

// A display that did not open is tried this many times more, waiting longer before each try (0.1 s, then twice as
// long each time: 3.1 s in all), so that a display server that did not answer for a moment does not end the start.
constexpr int kDisplayRetries = 5;
constexpr int kFirstRetryWaitMs = 100;

// The display variables that are set, as the player would write them: DISPLAY=":0", WAYLAND_DISPLAY="wayland-0".
std::string NamedDisplays(const char* display, const char* wayland_display) {
  std::string named;
  if (display && *display) named = fmt::format("DISPLAY=\"{}\"", display);
  if (wayland_display && *wayland_display) {
    named += fmt::format("{}WAYLAND_DISPLAY=\"{}\"", named.empty() ? "" : " and ", wayland_display);
  }
  return named;
}

}  // namespace

namespace sdl {

bool DriverShowsAWindow(std::string_view driver, std::string_view asked) {
  if (!asked.empty()) return true;
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

void SetSubsystemStartForTesting(SubsystemStart start) { subsystem_start = start; }

std::string DisplayDrivers(const char* display, const char* wayland_display) {
  const bool x11 = display && *display;
  const bool wayland = wayland_display && *wayland_display;
  if (x11 && wayland) return "x11,wayland";
  if (x11) return "x11";
  if (wayland) return "wayland";
  return {};
}

}  // namespace sdl

SDLWindowedAppContext::SDLWindowedAppContext() = default;

SDLWindowedAppContext::~SDLWindowedAppContext() {
  CloseQueue();
  if (initialized_) {
    sdl::ReleaseAllWindows(this);
    SDL_QuitSubSystem(kSubsystems);
    initialized_ = false;
  }
}

bool SDLWindowedAppContext::Initialize() {
  if (initialized_) {
    return true;
  }
  // The program decides what closing its last window means (its listeners may keep it open); SDL_QUIT stays for
  // the desktop and for signals.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  const char* asked_hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string asked = asked_hint ? asked_hint : "";
  if (StartSubsystems() != 0) {
    LogError("core", "SDL video initialisation failed: {}", SDL_GetError());
    return false;
  }
  const char* chosen = SDL_GetCurrentVideoDriver();
  if (!sdl::DriverShowsAWindow(chosen ? chosen : "", asked) && !OpenNamedDisplay(chosen ? chosen : "offscreen")) {
    return false;
  }
  chosen = SDL_GetCurrentVideoDriver();
  Uint32 type = SDL_RegisterEvents(1);
  wake_event_type_ = type != static_cast<Uint32>(-1) ? type : static_cast<Uint32>(SDL_USEREVENT);
  initialized_ = true;
  LogDebug("core", "SDL video driver: {}", chosen ? chosen : "(none)");
  return true;
}

bool SDLWindowedAppContext::OpenNamedDisplay(const std::string& fallback) {
  // SDL came up on a driver that draws nowhere: the window would never be seen, and the program could be neither
  // used nor closed from it. SDL does that when no display is named, and also when opening the one named failed
  // for a moment (a busy display server, a connection refused while the server was full).
  SDL_QuitSubSystem(kSubsystems);
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland_display = SDL_getenv("WAYLAND_DISPLAY");
  const std::string drivers = sdl::DisplayDrivers(display, wayland_display);
  if (drivers.empty()) {
    LogError("core",
             "No display was found to show the window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one): start "
             "the program from your desktop. SDL_VIDEODRIVER={} runs it anyway, on a screen no one sees.",
             fallback);
    return false;
  }
  const std::string named = NamedDisplays(display, wayland_display);
  LogWarn("core", "SDL did not open the display named by {} and came up on its {} driver: trying the display again",
          named, fallback);
  // Each try names the display's own driver, so that a failure says SDL's reason instead of falling back again.
  std::string error;
  int wait_ms = kFirstRetryWaitMs;
  for (int attempt = 1; attempt <= kDisplayRetries; ++attempt) {
    SDL_Delay(Uint32(wait_ms));
    wait_ms *= 2;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const bool started = StartSubsystems() == 0;
    if (!started) error = SDL_GetError();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) {
      const char* driver = SDL_GetCurrentVideoDriver();
      LogInfo("core", "Opened the display named by {} ({} driver) at try {} of {}", named,
              driver ? driver : "(none)", attempt, kDisplayRetries);
      return true;
    }
    LogWarn("core", "Could not open the display named by {} (try {} of {}): SDL says: {}", named, attempt,
            kDisplayRetries, error.empty() ? "(no reason given)" : error);
  }
  LogError("core",
           "Could not open the display named by {} ({} tries; SDL says: {}): check that its display server runs "
           "and lets this user in, or start the program from your desktop.",
           named, kDisplayRetries + 1, error.empty() ? "(no reason given)" : error);
  return false;
}

void SDLWindowedAppContext::NotifyUILoopOfPendingFunctions() {
  // Runs under the queue lock; the destructor closes the queue (under the same lock) before SDL goes away.
  if (!initialized_ || wake_pending_.exchange(true)) {
    return;
  }
  SDL_Event event{};
  event.type = wake_event_type_;
  if (SDL_PushEvent(&event) != 1) {
    wake_pending_.store(false);
  }
}

void SDLWindowedAppContext::HandleEvent(const void* sdl_event) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
  if (event.type == wake_event_type_) {
    return;  // only there to end SDL_WaitEvent; the batch below runs the functions
  }
  if (event.type == SDL_QUIT) {
    LogInfo("core", "Quit requested by the desktop");
    sdl::CloseAllWindows();
    QuitFromUIThread(0);
    return;
  }
  sdl::DispatchWindowEvent(event);
}

int SDLWindowedAppContext::RunMainMessageLoop() {
  if (!initialized_) {
    LogError("core", "RunMainMessageLoop called before the app context was initialised");
    return 1;
  }
  if (!IsInUIThread()) {
    LogError("core", "RunMainMessageLoop called outside the UI thread");
    return 1;
  }
  auto next_paint = std::chrono::steady_clock::now();
  while (!HasQuitFromUIThread()) {
    SDL_Event event;
    // Only block when nothing is queued: a post after this check pushes a wake event, so it is never missed.
    // While paint hooks exist the wait ends at the next paint at the latest.
    const bool painting = HasPaintHooks();
    bool have_event = false;
    if (HasPendingFunctions()) {
      have_event = SDL_PollEvent(&event) == 1;
    } else if (painting) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_paint - std::chrono::steady_clock::now());
      have_event = wait.count() > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) == 1
                                    : SDL_PollEvent(&event) == 1;
    } else {
      have_event = SDL_WaitEvent(&event) == 1;
    }
    while (have_event) {
      HandleEvent(&event);
      if (HasQuitFromUIThread()) {
        break;
      }
      have_event = SDL_PollEvent(&event) == 1;
    }
    // Posts from here on push a new wake event; cleared before the batch takes its snapshot, so a post that the
    // batch misses always leaves an event behind for the next wait.
    wake_pending_.store(false);
    RunPendingBatch(true);
    if (painting && !HasQuitFromUIThread()) {
      auto now = std::chrono::steady_clock::now();
      if (now >= next_paint) {
        RunPaintHooks();
        // Keep the cadence, but never try to catch up on paints missed while the loop was busy.
        next_paint = std::max(next_paint + kPaintInterval, now);
      }
    }
  }
  return exit_code();
}

}  // namespace vela::ui
