// The program entry: command line, flags, early logging, the window context, the application and its loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vela::ui {
class WindowedAppContext;
class WindowedApp;
}  // namespace vela::ui

namespace pugil {

// How settling an interrupted update at start ends.
enum class SettleOutcome {
  GoOn,          // nothing to settle, or settled: the start goes on in this process
  StartedAgain,  // the program was started again from the files put back: this process ends, its work done
  Refused,       // the installation is left incomplete: the program does not start on it and ends with a failure
};

// What the entry builds on; the program uses the real ones, tests their own.
struct EntryServices {
  std::function<std::unique_ptr<vela::ui::WindowedAppContext>()> make_context;
  std::function<int32_t()> co_initialize;  // negative: failure
  std::function<void()> co_uninitialize;
  std::function<std::unique_ptr<vela::ui::WindowedApp>(vela::ui::WindowedAppContext&)> make_app;
  // Settles an update that the update helper left half done, before anything of the installation is read.
  // Empty: nothing to do.
  std::function<SettleOutcome()> settle_update;
  // A start that ended before the application opened its log file (the window context could not start): keeps
  // the lines logged so far in a log file, where the next start's Bug Report page finds them. Empty: the console
  // only.
  std::function<void()> log_failed_start;
};

EntryServices DefaultEntryServices();

// The program's settle step for the installation in `folder`: settles an update the helper left half done. Only
// an update rolled back may have replaced the running program's file; then `relaunch` starts the program again
// from the files put back, and StartedAgain is returned when it did. An update that cannot be settled leaves files
// of the update beside earlier ones: the player is told what stands in the way and what to do, and Refused is
// returned, so that the program never starts on them. GoOn in every other case.
SettleOutcome SettleInterruptedUpdate(const std::filesystem::path& folder, const std::function<bool()>& relaunch);

// Runs the program on the calling thread, which becomes the UI thread. The words are the command line,
// program path first, in UTF-8. Returns the exit code.
int RunEntry(const std::vector<std::string>& words, const EntryServices& services);

// Lines logged before the log file exists (what the command line, the environment and the shipped configuration
// refused) reach the console at once and are kept; WriteStartupLinesToLogFile, called once the log file is open,
// writes them into it and stops keeping lines.
void KeepStartupLogLines();
void WriteStartupLinesToLogFile();

// The program's log of a start that ended before its application opened the log: the kept lines go to the log file
// the flag log_file names, else to a new session log where the application would have put it (the logs folder
// beside `executable_folder` when there is one, else the one in the user-data folder: user_data_root, or
// "user_data" beside the program).
void WriteFailedStartLog(const std::filesystem::path& executable_folder);

}  // namespace pugil
