#include "runtime/vela/ui/message_box.h"

#include <SDL.h>

#include <mutex>
#include <string>

#include "runtime/vela/logging.h"

namespace vela {

namespace {

struct HookState {
  std::mutex mutex;
  MessageBoxHook hook;
};

HookState& Hook() {
  static HookState* state = new HookState();
  return *state;
}

bool RealVideoDriverUp() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) {
    return false;
  }
  std::string_view name(driver);
  return name != "dummy" && name != "offscreen" && name != "evdev";
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  auto& state = Hook();
  std::lock_guard lock(state.mutex);
  MessageBoxHook previous = std::move(state.hook);
  state.hook = std::move(hook);
  return previous;
}

void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text) {
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  const char* title = "Information";
  switch (type) {
    case SimpleMessageBoxType::kError:
      flags = SDL_MESSAGEBOX_ERROR;
      title = "Error";
      break;
    case SimpleMessageBoxType::kWarning:
      flags = SDL_MESSAGEBOX_WARNING;
      title = "Warning";
      break;
    default:
      break;
  }
  // Callers log the text at its own level before they show it; the box only notes that it was shown.
  LogDebug("core", "Message box ({}): {}", title, text);

  MessageBoxHook hook;
  {
    auto& state = Hook();
    std::lock_guard lock(state.mutex);
    hook = state.hook;
  }
  if (hook) {
    hook(type, text);
    return;
  }
  if (!RealVideoDriverUp()) {
    return;
  }
  std::string message(text);
  if (SDL_ShowSimpleMessageBox(flags, title, message.c_str(), nullptr) != 0) {
    LogWarn("core", "The message box could not be shown: {}", SDL_GetError());
  }
}

}  // namespace vela
