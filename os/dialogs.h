// The desktop's file pickers and its "open" action. Pickers run zenity and "open" runs xdg-open, both started
// with posix_spawn from an argument vector (never through a shell), so a title, a pattern or a path reaches the
// program as one argument whatever characters it holds.
#pragma once

#include <string>
#include <vector>

namespace pugil::os {

struct FileTypeFilter {
  std::string name;     // shown in the type list
  std::string pattern;  // "*", "*.xex", or several joined by ';' or blanks
};

struct PickResult {
  bool shown = false;  // false: no picker could be shown at all
  std::string path;    // empty when the user cancelled
};

// The argument vectors the desktop programs are started with.
std::vector<std::string> FilePickerArgs(const std::string& title, const std::vector<FileTypeFilter>& filters);
std::vector<std::string> FolderPickerArgs(const std::string& title);
std::vector<std::string> OpenArgs(const std::string& target);

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Block the calling thread until the dialog closes.
  virtual PickResult PickFile(const std::string& title, const std::vector<FileTypeFilter>& filters) = 0;
  virtual PickResult PickFolder(const std::string& title) = 0;
  // Opens a URL in the browser, a file in its program, a folder in the file manager; does not wait.
  virtual void Open(const std::string& target) = 0;
  virtual bool IsShiftHeld() = 0;
};

// zenity, xdg-open, and SDL's keyboard state (known only while one of the program's windows has focus).
class SystemDesktop : public Desktop {
 public:
  PickResult PickFile(const std::string& title, const std::vector<FileTypeFilter>& filters) override;
  PickResult PickFolder(const std::string& title) override;
  void Open(const std::string& target) override;
  bool IsShiftHeld() override;
};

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
  void Open(const std::string& target) override { opened.push_back(target); }
  bool IsShiftHeld() override { return shift_held; }

  PickResult answer;
  bool shift_held = false;
  std::vector<std::string> picked_titles;
  std::vector<FileTypeFilter> last_filters;
  std::vector<std::string> opened;
};

}  // namespace pugil::os
