#include "runtime/vela/ui/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os/dialog_signals.h"
#include "os/process.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/word_joins.h"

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

int DrawWithSdl(uint32_t flags, const char* title, const char* message) {
  return SDL_ShowSimpleMessageBox(flags, title, message, nullptr);
}
std::atomic<MessageBoxDrawer> test_drawer{nullptr};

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

// While SDL's box is up, the thread that shows it waits in SDL, and nothing reads the program's events: SIGINT and
// SIGTERM, which elsewhere end the program through SDL's quit event, would only queue that event until the box
// was closed by hand. For the box's time they are the dialog's (pugil::os::DialogSignals; one that the program
// started with ignored stays ignored, and SDL has no handler for it either), and a watcher beside the box's thread
// closes the box: it knows the processes SDL forks to draw the box (first its own box in a forked copy of the
// program, then, when that fails, the desktop's dialog program in a second one) and ends each one, those forked
// after the signal included, so SDL returns and the signal goes on to SDL's handler. A box that SDL
// draws in this process has no process to end, and SDL may stay away for other reasons: when SDL has not returned
// shortly after the signal, the watcher says what closed the box and ends the program as the system's default
// does. However the program ends otherwise (a closed terminal's SIGHUP, SIGQUIT, a kill), each box process's group
// ends with it by itself (pugil::os::DialogSignals).
// Said once for a box: by the box's thread once SDL returned, or else by the watcher, which never returns then.
void TellBoxClosed(int signal_number) {
  LogInfo("core", "The message box was closed by {}", signal_number == SIGINT ? "SIGINT" : "SIGTERM");
}

class BoxWatcher {
 public:
  explicit BoxWatcher(const pugil::os::DialogSignals& signals) : signals_(signals) {
    if (!signals.active() || pipe2(done_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    thread_ = std::thread([this] { Watch(); });
  }
  ~BoxWatcher() { Done(); }

  // SDL returned: the watcher ends what is left of the box and goes.
  void Done() {
    if (!thread_.joinable()) return;
    const char byte = 1;
    (void)!write(done_[1], &byte, 1);
    thread_.join();
    close(done_[0]);
    close(done_[1]);
  }

 private:
  using Clock = std::chrono::steady_clock;

  // The box's processes, as they tell themselves once forked; each is held by a descriptor of its own, so that a
  // signal never reaches another process that got the id of one collected since.
  void TakeNewProcesses() {
    for (const pugil::os::HeldProcess& process : signals_.TakeChildren()) {
      processes_.push_back(process);
      if (signalled_) EndProcess(process, SIGTERM);
    }
  }
  // The process's group (each box process leads one), with what it started, and the process itself. A group is
  // signalled only while it is known to be the box process's own (see pugil::os::SignalHeldGroup): once SDL has
  // collected a box process, its id may be another group's.
  static void EndProcess(const pugil::os::HeldProcess& process, int signal_number) {
    pugil::os::SignalHeldGroup(process, signal_number);
    pugil::os::SignalHeld(process, signal_number);
  }
  void EndAll(int signal_number) {
    for (const auto& process : processes_) EndProcess(process, signal_number);
  }

  void Watch() {
    Clock::time_point signalled_at{};
    bool forced = false;
    for (;;) {
      pollfd fds[3] = {{done_[0], POLLIN, 0}, {signals_.children_fd(), POLLIN, 0}, {-1, POLLIN, 0}};
      if (!signalled_) fds[2].fd = signals_.signalled_fd();
      int timeout = -1;
      if (signalled_) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled_at);
        // Box processes get a moment to go after SIGTERM, SIGKILL after that; no process at all, or SDL still
        // away after both, means no box process holds SDL.
        const auto limit = processes_.empty() ? kNoProcessWait : forced ? kAfterKillWait : kAfterTermWait;
        if (waited >= limit) {
          if (processes_.empty() || forced) break;
          EndAll(SIGKILL);
          forced = true;
          signalled_at = Clock::now();
          continue;
        }
        timeout = static_cast<int>((limit - waited).count());
      }
      if (poll(fds, 3, timeout) < 0 && errno != EINTR) break;
      if (fds[0].revents != 0) {
        Finish();
        return;
      }
      if (fds[1].revents != 0) TakeNewProcesses();
      if (fds[2].revents != 0 && !signalled_) {
        signalled_ = true;
        signalled_at = Clock::now();
        TakeNewProcesses();
        EndAll(SIGTERM);
      }
    }
    // SDL does not come back: the program ends here, with its box.
    const int signal_number = signals_.taken();
    TellBoxClosed(signal_number);
    EndAll(SIGKILL);
    FlushLogging();
    signal(signal_number, SIG_DFL);
    kill(getpid(), signal_number);
    for (;;) pause();
  }

  // SDL returned. After a signal, whatever is left of the box goes now.
  void Finish() {
    if (signals_.taken() != 0) {
      TakeNewProcesses();
      EndAll(SIGKILL);
    }
    for (const auto& process : processes_) {
      if (process.handle >= 0) close(process.handle);
    }
  }

  static constexpr std::chrono::milliseconds kNoProcessWait{300};
  static constexpr std::chrono::milliseconds kAfterTermWait{700};
  static constexpr std::chrono::milliseconds kAfterKillWait{300};

  const pugil::os::DialogSignals& signals_;
  int done_[2] = {-1, -1};
  std::thread thread_;
  bool signalled_ = false;
  std::vector<pugil::os::HeldProcess> processes_;
};

}  // namespace

std::string WrapMessageBoxText(std::string_view text, size_t width) {
  std::string wrapped;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // Words of the line (the blanks between them dropped); a line fills up to `width` characters. A figure and
    // the unit after it ("28.7 kB", "40 %") are one word here, joined by one blank (vela::KeepsTogether).
    std::vector<std::string_view> words;
    for (size_t at = line.find_first_not_of(' '); at != std::string_view::npos;) {
      const size_t word_end = std::min(line.find(' ', at), line.size());
      words.push_back(line.substr(at, word_end - at));
      at = line.find_first_not_of(' ', word_end);
    }
    size_t used = 0;
    for (size_t i = 0; i < words.size(); ++i) {
      std::string word(words[i]);
      while (i + 1 < words.size() && KeepsTogether(words[i], words[i + 1])) {
        word += ' ';
        word.append(words[++i]);
      }
      const size_t length = CountCharacters(word);
      if (used > 0 && used + 1 + length > width) {
        wrapped += '\n';
        used = 0;
      } else if (used > 0) {
        wrapped += ' ';
        ++used;
      }
      wrapped += word;
      used += length;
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
  const MessageBoxDrawer drawer = test_drawer.load();
  if (!drawer && !RealVideoDriverUp()) {
    return;
  }
  const std::string message = WrapMessageBoxText(text);
  // One box at a time: the signal handling belongs to the box that is up.
  static std::mutex showing;
  std::lock_guard lock(showing);
  pugil::os::DialogSignals signals;
  BoxWatcher watcher(signals);
  const int shown = (drawer ? drawer : &DrawWithSdl)(flags, title, message.c_str());
  watcher.Done();
  const int signal_number = signals.Release();
  if (shown != 0 && signal_number == 0) LogWarn("core", "The message box could not be shown: {}", SDL_GetError());
  if (signal_number != 0) {
    TellBoxClosed(signal_number);
    pugil::os::DialogSignals::PassOn(signal_number);
  }
}

void SetMessageBoxDrawerForTesting(MessageBoxDrawer drawer) { test_drawer.store(drawer); }

}  // namespace vela
