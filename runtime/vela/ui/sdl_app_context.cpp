#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/sdl_internal.h"

namespace vela::ui {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}  // namespace

namespace sdl {

bool DriverShowsAWindow(std::string_view driver, std::string_view asked) {
  if (!asked.empty()) return true;
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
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
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    LogError("core", "SDL video initialisation failed: {}", SDL_GetError());
    return false;
  }
  const char* chosen = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!sdl::DriverShowsAWindow(chosen ? chosen : "", asked ? asked : "")) {
    // Without a display SDL falls back to a driver that draws nowhere: the window would never be seen, and the
    // program could be neither used nor closed from it.
    LogError("core",
             "No display was found to show the window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one): start "
             "the program from your desktop. SDL_VIDEODRIVER={} runs it anyway, on a screen no one sees.",
             chosen ? chosen : "offscreen");
    SDL_QuitSubSystem(kSubsystems);
    return false;
  }
  Uint32 type = SDL_RegisterEvents(1);
  wake_event_type_ = type != static_cast<Uint32>(-1) ? type : static_cast<Uint32>(SDL_USEREVENT);
  initialized_ = true;
  LogDebug("core", "SDL video driver: {}", chosen ? chosen : "(none)");
  return true;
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
