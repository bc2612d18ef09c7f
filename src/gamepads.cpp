#include "src/gamepads.h"

#include <SDL.h>

#include <mutex>

namespace pugil {

namespace {

// SDL counts its subsystem users; this one stays for the process, as the launcher's pad reader does.
bool ControllersReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; });
  return ready;
}

}  // namespace

std::string ConnectedGamepadNames() {
  std::string names;
  if (!ControllersReady()) return names;
  const int count = SDL_NumJoysticks();
  for (int index = 0; index < count; ++index) {
    if (!SDL_IsGameController(index)) continue;
    const char* name = SDL_GameControllerNameForIndex(index);
    if (!name || !*name) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

}  // namespace pugil
