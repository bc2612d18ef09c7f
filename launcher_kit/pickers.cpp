/*
 * Sends file picking, opening and the Shift query to one desktop object, the system's or one put
 * in place by a test, and turns the outcome into what the launcher shows. Both pickers end in
 * Picked, which records whether a dialog came up, so FilePickerFailed speaks of the latest pick.
 * Both open functions end in OpenOnDesktop, whose failures, at once or later through a callback,
 * wait in a mutex-guarded string until TakeOpenFailure collects them.
 */
#include "launcher_kit/pickers.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "os/dialog_signals.h"
#include "runtime/vela/logging.h"

namespace lumo {

namespace {

// Not owned: an installed desktop must stay alive until another, or null, replaces it.
std::atomic<pugil::os::Desktop*> g_test_desktop{nullptr};
std::atomic<bool> g_picker_failed{false};

// One slot, not a queue: a second failure before TakeOpenFailure replaces the first, though both
// are logged.
std::mutex g_open_failure_mutex;
std::string g_open_failure;

void NoteOpenFailure(const std::string& target, const std::string& reason) {
  vela::LogFrom("core", spdlog::level::warn, "launcher_kit/pickers", "lumo::OpenWithShell", "Cannot open {}: {}",
                target, reason);
  std::lock_guard<std::mutex> lock(g_open_failure_mutex);
  g_open_failure = "Could not open " + target + ": " + reason + ".";
}

pugil::os::Desktop& Desktop() {
  static pugil::os::SystemDesktop system;
  pugil::os::Desktop* test = g_test_desktop.load();
  return test ? *test : system;
}

// The picker's own warnings (a desktop without its settings service prints dozens) go to the log file, one line
// each, and not to the console: the player's terminal stays as it was.
void LogPickerMessages(const std::string& messages) {
  if (messages.empty() || !vela::Logger("core").should_log(spdlog::level::info)) return;
  std::shared_ptr<spdlog::sinks::sink> file = vela::GetFileSinkReplacement();
  if (!file) file = vela::GetFileSink();
  if (!file) return;
  size_t start = 0;
  while (start < messages.size()) {
    size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    std::string line = "File picker: " + messages.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // A blank line leaves just the prefix, whose own trailing space the loop above trimmed as
    // well, so the lengths match and nothing is logged.
    if (line.size() == std::string_view("File picker:").size()) continue;
    // The program's own log takes no control characters from another program.
    for (char& c : line) {
      // The unsigned cast keeps UTF-8 bytes from 0x80 up, which a signed char would make negative
      // and so replace.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    // Writing to the sink directly skips the logger's own level check, hence the should_log test
    // at the top.
    file->log(spdlog::details::log_msg(spdlog::source_loc{"launcher_kit/pickers", 0, "lumo::PickFile"}, "core",
                                       spdlog::level::info, line));
  }
  file->flush();
}

std::string Picked(const pugil::os::PickResult& result) {
  LogPickerMessages(result.messages);
  g_picker_failed = !result.shown;
  if (result.closed_by_signal != 0) {
    // The program is asked to end: the signal goes on to the handler it was meant for once the log says so.
    vela::LogFrom("core", spdlog::level::info, "launcher_kit/pickers", "lumo::PickFile", "The file picker was closed by {}",
                  result.closed_by_signal == SIGINT ? "SIGINT" : "SIGTERM");
    pugil::os::DialogSignals::PassOn(result.closed_by_signal);
    return {};
  }
  return result.shown ? result.path : std::string();
}

}  // namespace

std::string PickFile(const std::string& title, const std::vector<FileFilter>& filters) {
  return Picked(Desktop().PickFile(title, filters));
}

std::string PickFolder(const std::string& title) { return Picked(Desktop().PickFolder(title)); }

bool FilePickerFailed() { return g_picker_failed.load(); }

std::string FilePickerFailedText() {
  return "Could not show a file picker: the desktop's file dialog (zenity) is missing or failed.";
}

namespace {

bool OpenOnDesktop(const std::string& target) {
  // The callback owns a copy of the target, since the program may end long after this function has
  // returned.
  const bool started = Desktop().Open(target, [target](int exit_code) {
    if (exit_code != 0) NoteOpenFailure(target, pugil::os::OpenFailureReason(exit_code));
  });
  if (!started) NoteOpenFailure(target, "the desktop's open command (xdg-open) could not be started");
  return started;
}

}  // namespace

bool ShowInFolder(const std::string& path) {
  std::error_code ec;
  // With the error code, a failed query yields false instead of throwing, and the path is opened
  // as given.
  if (std::filesystem::is_regular_file(std::filesystem::path(path), ec)) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "game.log" has an empty parent; its folder is the current one.
    if (folder.empty()) folder = ".";
    return OpenOnDesktop(folder.string());
  }
  return OpenOnDesktop(path);
}

bool OpenWithShell(const std::string& text) { return OpenOnDesktop(text); }

std::string TakeOpenFailure() {
  std::lock_guard<std::mutex> lock(g_open_failure_mutex);
  std::string failure;
  // Swapping under the lock reads and clears in one step, so a failure is handed out once.
  failure.swap(g_open_failure);
  return failure;
}

bool IsShiftHeld() { return Desktop().IsShiftHeld(); }

void SetDesktopForTesting(pugil::os::Desktop* desktop) { g_test_desktop = desktop; }

}  // namespace lumo
