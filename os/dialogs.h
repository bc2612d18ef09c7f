// The desktop's file pickers and its "open" action. Pickers run zenity and "open" runs xdg-open, both started
// with posix_spawn from an argument vector (never through a shell), so a title, a pattern or a path reaches the
// program as one argument whatever characters it holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pugil::os {

struct FileTypeFilter {
  std::string name;     // shown in the type list
  std::string pattern;  // "*", "*.xex", or several joined by ';' or blanks
};

struct PickResult {
  bool shown = false;    // false: no picker could be shown at all
  std::string path;      // empty when the user cancelled
  std::string messages;  // what the picker wrote to its standard error (its warnings), kept from the terminal
  // SIGINT or SIGTERM when that signal closed the picker (no path then), else 0. The signal was taken from the
  // program while the picker was up: the caller passes it on (DialogSignals::PassOn) once it has told of it.
  int closed_by_signal = 0;
};

// The argument vectors the desktop programs are started with.
std::vector<std::string> FilePickerArgs(const std::string& title, const std::vector<FileTypeFilter>& filters);
std::vector<std::string> FolderPickerArgs(const std::string& title);
std::vector<std::string> OpenArgs(const std::string& target);

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Block the calling thread until the dialog closes, or until SIGINT or SIGTERM closes it (see PickResult).
  virtual PickResult PickFile(const std::string& title, const std::vector<FileTypeFilter>& filters) = 0;
  virtual PickResult PickFolder(const std::string& title) = 0;
  // Opens a URL in the browser, a file in its program, a folder in the file manager; does not wait. False when
  // the desktop's open program could not be started; otherwise on_exit later receives its exit status, from
  // another thread (0: opened).
  virtual bool Open(const std::string& target, std::function<void(int exit_code)> on_exit) = 0;
  virtual bool IsShiftHeld() = 0;
};

// zenity, xdg-open, and SDL's keyboard state (known only while one of the program's windows has focus).
class SystemDesktop : public Desktop {
 public:
  PickResult PickFile(const std::string& title, const std::vector<FileTypeFilter>& filters) override;
  PickResult PickFolder(const std::string& title) override;
  bool Open(const std::string& target, std::function<void(int exit_code)> on_exit) override;
  bool IsShiftHeld() override;
};

// What the desktop's open program's exit status says went wrong, as the end of a sentence ("it does not
// exist"); empty for success.
std::string OpenFailureReason(int exit_code);

// Answers from the test, and a record of what was asked.
class RecordingDesktop : public Desktop {
 public:
  PickResult PickFile(const std::string& title, const std::vector<FileTypeFilter>& filters) override {
    picked_titles.push_back(title);
    last_filters = filters;
    return answer;
  }
  PickResult PickFolder(const std::string& title) override {
    picked_titles.push_back(title);
    return answer;
  }
  bool Open(const std::string& target, std::function<void(int exit_code)> on_exit) override {
    opened.push_back(target);
    if (open_starts && on_exit) on_exit(open_exit_code);
    return open_starts;
  }
  bool IsShiftHeld() override { return shift_held; }

  PickResult answer;
  bool shift_held = false;
  bool open_starts = true;  // false: as if the open program were missing
  int open_exit_code = 0;
  std::vector<std::string> picked_titles;
  std::vector<FileTypeFilter> last_filters;
  std::vector<std::string> opened;
};

}  // namespace pugil::os
