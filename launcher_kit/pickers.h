// File pickers and shell actions of the launcher kit: choosing the game package, showing the game, data and log
// folders, opening web pages, and the Shift key at start. They go through the desktop services of the os layer;
// tests put their own in place with SetDesktopForTesting.
#pragma once

#include <string>
#include <vector>

#include "os/dialogs.h"

namespace lumo {

using FileFilter = pugil::os::FileTypeFilter;

// The chosen path, or empty when the user cancelled or no picker could be shown (see FilePickerFailed). An
// "All files" choice is always offered after the given filters; the first filter is selected at the start.
std::string PickFile(const std::string& title, const std::vector<FileFilter>& filters);
std::string PickFolder(const std::string& title);
// True when the last picker could not be shown at all, as opposed to being cancelled.
bool FilePickerFailed();
// What the player is told when no picker could be shown.
std::string FilePickerFailedText();

// A regular file: its folder opens in the file manager (this desktop cannot select the file there). Anything else
// (a folder, a missing path) is handed to the desktop's open action as it is. False when the open action could
// not be started.
bool ShowInFolder(const std::string& path);
// A URL opens in the browser, a path in its program. False when the open action could not be started.
bool OpenWithShell(const std::string& text);
// A failure of an open action since the last call, as a sentence for the player ("Could not open /x: it does not
// exist."), or empty. An open action that could not start reports here at once; one whose program ends with a
// failure reports when it ends. Each failure is logged as well.
std::string TakeOpenFailure();
bool IsShiftHeld();

// Null puts the system's desktop back.
void SetDesktopForTesting(pugil::os::Desktop* desktop);

}  // namespace lumo
