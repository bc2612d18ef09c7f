#include "launcher_kit/pickers.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace lumo {

namespace {

std::atomic<pugil::os::Desktop*> g_test_desktop{nullptr};
std::atomic<bool> g_picker_failed{false};

pugil::os::Desktop& Desktop() {
  static pugil::os::SystemDesktop system;
  pugil::os::Desktop* test = g_test_desktop.load();
  return test ? *test : system;
}

std::string Picked(const pugil::os::PickResult& result) {
  g_picker_failed = !result.shown;
  return result.shown ? result.path : std::string();
}

}  // namespace

std::string PickFile(const std::string& title, const std::vector<FileFilter>& filters) {
  return Picked(Desktop().PickFile(title, filters));
}

std::string PickFolder(const std::string& title) { return Picked(Desktop().PickFolder(title)); }

bool FilePickerFailed() { return g_picker_failed.load(); }

void ShowInFolder(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::path(path), ec)) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    Desktop().Open(folder.string());
    return;
  }
  Desktop().Open(path);
}

void OpenWithShell(const std::string& text) { Desktop().Open(text); }

bool IsShiftHeld() { return Desktop().IsShiftHeld(); }

void SetDesktopForTesting(pugil::os::Desktop* desktop) { g_test_desktop = desktop; }

}  // namespace lumo
