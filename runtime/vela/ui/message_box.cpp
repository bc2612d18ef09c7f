#include "runtime/vela/ui/message_box.h"

#include <SDL.h>

#include <algorithm>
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

// Characters of UTF-8 text: bytes that do not continue a character.
size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string WrapMessageBoxText(std::string_view text, size_t width) {
  std::string wrapped;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // Words of the line, each followed by the blanks after it; a line fills up to `width` characters.
    size_t used = 0;
    size_t at = 0;
    while (at < line.size()) {
      size_t word_end = line.find(' ', at);
      if (word_end == std::string_view::npos) word_end = line.size();
      const std::string_view word = line.substr(at, word_end - at);
      const size_t length = CountCharacters(word);
      if (used > 0 && used + 1 + length > width) {
        wrapped += '\n';
        used = 0;
      } else if (used > 0) {
        wrapped += ' ';
        ++used;
      }
      wrapped.append(word);
      used += length;
      at = word_end;
      while (at < line.size() && line[at] == ' ') ++at;
    }
    if (end == text.size()) break;
    wrapped += '\n';
    start = end + 1;
  }
  return wrapped;
}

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
  const std::string message = WrapMessageBoxText(text);
  if (SDL_ShowSimpleMessageBox(flags, title, message.c_str(), nullptr) != 0) {
    LogWarn("core", "The message box could not be shown: {}", SDL_GetError());
  }
}

}  // namespace vela
