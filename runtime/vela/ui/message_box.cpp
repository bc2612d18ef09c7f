#include "runtime/vela/ui/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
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

// While SDL's box is up the thread that shows it waits in SDL for the box's own process (SDL runs the desktop's
// dialog program) and nothing reads the program's events, so SIGINT and SIGTERM, which elsewhere end the program
// through SDL's quit event, would only queue that event. For the box's time they close the box instead: the
// handler ends the dialog process, SDL returns, and the signal goes on to the handler it would have reached. The
// dialog process tells its id through a pipe from the fork handler, so the signal handler stays within
// async-signal-safe calls. A box that SDL draws in this process has no process to end: the signal then ends the
// program as the system's default does.
struct BoxSignals {
  int pipe[2] = {-1, -1};  // the box's child processes write their ids into [1]
  pthread_t thread{};      // the thread that shows the box
  struct sigaction interrupt_before {};
  struct sigaction terminate_before {};
};
BoxSignals box_signals;
std::atomic<bool> box_up{false};
volatile std::sig_atomic_t box_signal = 0;

void NoteBoxChild() {
  if (!box_up.load() || !pthread_equal(pthread_self(), box_signals.thread)) return;
  const pid_t self = getpid();
  (void)!write(box_signals.pipe[1], &self, sizeof(self));
}

void OnSignalDuringBox(int signal_number) {
  box_signal = signal_number;
  bool box_process = false;
  pid_t child = 0;
  while (read(box_signals.pipe[0], &child, sizeof(child)) == static_cast<ssize_t>(sizeof(child))) {
    box_process = true;
    kill(child, SIGTERM);  // it may have gone already, with the same signal from the terminal
  }
  if (box_process) return;
  // No box process, or a second signal before SDL returned: the system's default ends the program.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Sets the box's signal handling up; false (and nothing changed) when it cannot be.
bool CatchSignalsForBox() {
  static const bool fork_handler = pthread_atfork(nullptr, nullptr, &NoteBoxChild) == 0;
  if (!fork_handler || pipe2(box_signals.pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  box_signals.thread = pthread_self();
  box_signal = 0;
  struct sigaction during {};
  during.sa_handler = &OnSignalDuringBox;
  sigemptyset(&during.sa_mask);
  box_up.store(true);
  sigaction(SIGINT, &during, &box_signals.interrupt_before);
  sigaction(SIGTERM, &during, &box_signals.terminate_before);
  return true;
}

// Puts the handlers back; a signal that closed the box then reaches the handler it was meant for.
void ReleaseSignalsAfterBox() {
  sigaction(SIGINT, &box_signals.interrupt_before, nullptr);
  sigaction(SIGTERM, &box_signals.terminate_before, nullptr);
  box_up.store(false);
  close(box_signals.pipe[0]);
  close(box_signals.pipe[1]);
  box_signals.pipe[0] = box_signals.pipe[1] = -1;
  if (const int signal_number = box_signal) {
    LogInfo("core", "The message box was closed by {}", signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    raise(signal_number);
  }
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
  // One box at a time: the signal handling belongs to the box that is up.
  static std::mutex showing;
  std::lock_guard lock(showing);
  const bool caught = CatchSignalsForBox();
  const int shown = SDL_ShowSimpleMessageBox(flags, title, message.c_str(), nullptr);
  const bool closed_by_signal = caught && box_signal != 0;
  if (shown != 0 && !closed_by_signal) LogWarn("core", "The message box could not be shown: {}", SDL_GetError());
  if (caught) ReleaseSignalsAfterBox();
}

}  // namespace vela
