// The session log: which file this run logs to, the port's sinks in front of the runtime's log file sink, and
// what happens to the file when the run ends.
//
// Every run writes one numbered log ("pugil_hd_port_007.log") in a "logs" folder. With the flag
// detailed_logging on (the default) every log stays. With it off the file only receives the summary lines
// (warnings, errors and a fixed set of start-up and exit lines), and a run that ends normally removes its log,
// unless the log holds a crash report or was handed to a relaunched instance. A log that cannot be removed
// gets an empty "<log>.discard" marker beside it, and the next start removes both.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
}  // namespace spdlog

namespace pugil {

// Set while a relaunched instance goes on writing this run's log; such a log is never discarded.
extern std::atomic<bool> LogHandedOver;
// Set when the game's run failed: like a crash, such a run keeps its log whatever detailed_logging says.
extern std::atomic<bool> LogKeptForFailure;

// The program's internal name, the prefix of its numbered logs.
inline constexpr std::string_view kSessionLogPrefix = "pugil_hd_port";

// True for "pugil_hd_port_" followed by one or more decimal digits and ".log".
bool IsSessionLogFileName(std::string_view file_name);

// Puts the port's sinks in front of the log file sink in every logger that writes to it; a second call replaces
// the chain built by the first (a change of detailed_logging takes effect here). Without a file sink nothing
// changes.
void InstallSessionLogSinks();
// The runtime's log file sink, looked up through the port's wrappers; empty when no logger writes a file.
std::shared_ptr<spdlog::sinks::sink> FindSessionFileSink();
// Every logger entry that ends in `file_sink` (directly or through the port's wrappers) becomes `replacement`.
void ReplaceFileSinkInLoggers(const std::shared_ptr<spdlog::sinks::sink>& file_sink,
                              const std::shared_ptr<spdlog::sinks::sink>& replacement);
// Puts the bare file sink back into the loggers.
void RestoreSessionFileSink();
// Stops writing the log file and closes it; true when there was one.
bool CloseSessionLogFile();
// The number of the port's wrappers an entry passes through before it reaches the sink that does the work.
size_t SessionSinkWrapperCount(const std::shared_ptr<spdlog::sinks::sink>& sink);

// The logs folder: the folder of the current log when one is given; otherwise "logs" beside the program, or with
// `prefer_existing` that folder only when it exists and "logs" in the user-data folder else. Nothing is created.
std::filesystem::path LogsFolder(const std::filesystem::path& executable_folder,
                                 const std::filesystem::path& user_data_folder,
                                 const std::filesystem::path& current_log, bool prefer_existing);
// "<prefix>_NNN.log" one above the highest number in the folder, of however many digits; empty when the folder
// does not exist.
std::filesystem::path NextNumberedLogPath(const std::filesystem::path& logs_folder, std::string_view prefix);

// Where a run whose log_file is empty writes its log, for the path set-up before logging starts: the next
// numbered log in "logs" beside the program when that folder exists and takes files, else in "logs" in the
// user-data folder (created when needed). `message` says why a folder could not be used; with no usable folder
// `file` is empty and the runtime's own choice applies.
struct SessionLogChoice {
  std::filesystem::path file;
  std::string message;
};
SessionLogChoice ChooseSessionLogFile(const std::filesystem::path& executable_folder,
                                      const std::filesystem::path& user_data_folder);

// The current log file when this run's log is to be thrown away, else empty.
std::filesystem::path LogFileToDiscard();
// Removes the file; when that fails, leaves the empty marker "<file>.discard".
void DiscardLogFile(const std::filesystem::path& log_file);
// For the process exit handlers.
void DiscardLogAtExit();
// For a window close that ends the process without exit handlers.
void DiscardLogOnWindowClose();
// Removes the logs that earlier runs marked, except the current log and logs with a crash report, and the
// markers themselves.
void SweepDiscardedLogs();
// True when the file's bytes contain "CRASH REPORT".
bool LogContainsCrashReport(const std::filesystem::path& file);

// The file this run logs to: the log_file flag when set, else the file of the first logger that writes one.
std::filesystem::path CurrentLogFilePath();
// The file of the logger's first rotating file sink (looked up through the port's wrappers), or empty.
std::filesystem::path FindFileSinkPath(spdlog::logger& logger);

}  // namespace pugil
