#include "os/dialogs.h"

#include <SDL.h>

#include "os/dialog_signals.h"
#include "os/process.h"

namespace pugil::os {

namespace {

// zenity reads a filter as "name | pattern pattern ...".
std::string ZenityFilter(std::string name, const std::string& pattern) {
  for (char& c : name) {
    if (c == '|') c = '/';
  }
  std::string patterns = pattern;
  for (char& c : patterns) {
    if (c == ';' || c == '|') c = ' ';
  }
  return "--file-filter=" + name + " | " + patterns;
}

PickResult RunPicker(const std::vector<std::string>& argv) {
  PickResult result;
  // SIGINT and SIGTERM while the picker is up close it: the wait ends at once, and the caller passes the signal on.
  DialogSignals signals;
  const ProcessResult run = RunCancellableProcess(argv, signals.signalled_fd(), true, true);
  result.closed_by_signal = signals.Release();
  if (!run.started) return result;
  result.messages = run.errors;
  if (result.closed_by_signal != 0) {
    result.shown = true;  // it was there: not a missing picker
    return result;
  }
  // zenity: 0 chosen, 1 cancelled; anything else means it could not show the dialog.
  if (run.exit_code == 1) {
    result.shown = true;
    return result;
  }
  if (run.exit_code != 0) return result;
  result.shown = true;
  result.path = run.output;
  while (!result.path.empty() && (result.path.back() == '\n' || result.path.back() == '\r')) {
    result.path.pop_back();
  }
  return result;
}

}  // namespace

std::vector<std::string> FilePickerArgs(const std::string& title, const std::vector<FileTypeFilter>& filters) {
  std::vector<std::string> argv = {"zenity", "--file-selection", "--title=" + title};
  for (const FileTypeFilter& filter : filters) {
    argv.push_back(ZenityFilter(filter.name + " (" + filter.pattern + ")", filter.pattern));
  }
  argv.push_back(ZenityFilter("All files", "*"));
  return argv;
}

std::vector<std::string> FolderPickerArgs(const std::string& title) {
  return {"zenity", "--file-selection", "--directory", "--title=" + title};
}

std::vector<std::string> OpenArgs(const std::string& target) {
  // xdg-open takes a leading '-' for an option; a relative path that starts with one is made unmistakable.
  if (!target.empty() && target[0] == '-') return {"xdg-open", "./" + target};
  return {"xdg-open", target};
}

PickResult SystemDesktop::PickFile(const std::string& title, const std::vector<FileTypeFilter>& filters) {
  return RunPicker(FilePickerArgs(title, filters));
}

PickResult SystemDesktop::PickFolder(const std::string& title) { return RunPicker(FolderPickerArgs(title)); }

bool SystemDesktop::Open(const std::string& target, std::function<void(int exit_code)> on_exit) {
  if (target.empty()) return true;
  return StartDetachedProcess(OpenArgs(target), std::move(on_exit));
}

std::string OpenFailureReason(int exit_code) {
  // xdg-open's documented exit codes.
  switch (exit_code) {
    case 0:
      return {};
    case 1:
      return "the desktop's open command did not accept it";
    case 2:
      return "it does not exist";
    case 3:
      return "no program to open it was found";
    case 4:
      return "the program that opens it failed";
    default:
      return "the desktop's open command failed (exit status " + std::to_string(exit_code) + ")";
  }
}

bool SystemDesktop::IsShiftHeld() { return (SDL_GetModState() & KMOD_SHIFT) != 0; }

}  // namespace pugil::os
