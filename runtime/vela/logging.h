// Logging by category on spdlog: one logger per category, all writing to the same sinks.
#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

using LogCategoryId = uint32_t;

struct LogConfig {
  std::optional<std::filesystem::path> log_file;  // the file to write; none: see app_name and log_folder
  spdlog::level::level_enum level = spdlog::level::info;
  std::map<std::string, spdlog::level::level_enum> category_levels;
  // With no log file, a numbered file "<app_name>_NNN.log" in log_folder (the next free number); with neither,
  // the console only.
  std::string app_name;
  std::string log_folder;
};

// The log file: lines appended to one file, which can be closed while loggers still hold the sink (later
// lines are then dropped).
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Opens (creating folders as needed) and appends; throws spdlog::spdlog_ex when the file cannot be opened. Only
  // a regular file with no other name is written: a link, a named pipe or a device in the log's place is refused.
  explicit LogFileSink(const std::filesystem::path& path);
  const std::filesystem::path& path() const { return path_; }
  std::string filename() const { return path_.string(); }
  // Closes the file; true when it was open.
  bool Close();
  // Writes the lines held in memory to the file unless a thread is writing to the sink right now; never waits.
  // True when nothing is left in memory.
  bool TryFlush();
  ~LogFileSink() override;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool open_ = false;
};

// Keeps the most recent formatted lines in memory for the console overlay.
class LogCaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  static constexpr size_t kCapacity = 2048;
  struct Entry {
    int32_t level = spdlog::level::info;
    std::string logger;
    std::string text;
  };
  LogCaptureSink();
  // Held lines, oldest first.
  std::vector<Entry> Lines() const;
  uint64_t count() const;
  uint64_t total() const;
  uint64_t next_index() const;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override {}

 private:
  std::vector<Entry> ring_;
  uint64_t total_ = 0;  // lines ever taken; the ring holds the newest min(total_, kCapacity) of them
  mutable std::mutex ring_mutex_;
};

struct LogCategoryInfo {
  std::string name;
  LogCategoryId id = 0;
  spdlog::logger* logger = nullptr;
};

// Console logging from the first line of the program on, before any configuration is known.
void InitLoggingEarly();

// Reads a level word ("trace", "debug", "info", "warning"/"warn", "error", "critical", "off"); unknown
// words give info.
spdlog::level::level_enum ParseLogLevel(std::string_view text);

LogConfig BuildLogConfig(std::optional<std::filesystem::path> log_file, std::string_view level,
                         const std::map<std::string, std::string>& category_levels);

// Per-category levels from the [log_levels] table of a TOML file ({category = "level"}); empty when the file or
// the table is missing or unreadable.
std::map<std::string, std::string> ParseCategoryLevelsFromConfig(const std::filesystem::path& path);

// The level of every category without a level of its own, re-applied to the open loggers.
void SetLogLevel(std::string_view level);

// Applies the configuration: the file sink (when a file is named) and the levels. Returns false when the log
// file cannot be opened (or something other than a regular file stands in its place); console logging goes on.
bool InitLogging(const LogConfig& config);

// The next numbered log of a folder: "<prefix>_" and one more than the highest number among the folder's files
// named "<prefix>_", decimal digits (any number of them) and ".log", printed with at least three digits ("001"
// in a folder without such files; after 999 comes 1000). Nothing is created.
std::filesystem::path NextNumberedLogFile(const std::filesystem::path& folder, std::string_view prefix);
// The run number of a numbered log's file name "<prefix>_<digits>.log" (any number of digits), without its leading
// zeros ("0" for zeros only); empty for any other name.
std::string_view LogRunNumber(std::string_view name, std::string_view prefix);

// A pattern formatter that also knows "%*": "<source file> <function>: " for lines that name their source.
std::unique_ptr<spdlog::formatter> MakeLogFormatter(const std::string& pattern);

// The log file's sink, when a file is open.
std::shared_ptr<LogFileSink> GetFileSink();
// Puts `replacement` (a sink that wraps the file sink) in the file sink's place in every category, present and
// future, and keeps it there when the sinks are wired again; an empty replacement restores the file sink.
void SetFileSinkReplacement(std::shared_ptr<spdlog::sinks::sink> replacement);
std::shared_ptr<spdlog::sinks::sink> GetFileSinkReplacement();

// Adds a sink to every category, present and future.
void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

// One id per name: the same name always gives the same id.
LogCategoryId RegisterLogCategory(std::string_view name);
spdlog::logger* GetLoggerRaw(LogCategoryId id);
std::vector<LogCategoryInfo> GetAllCategories();
// The file the log is written to, when there is one.
std::optional<std::filesystem::path> GetLogFilePath();

// Writes every logger's pending lines to its sinks and the disk.
void FlushLogging();
// For the crash handler: writes what the log file holds in memory to the disk without taking a lock that could
// wait (the crashed thread may hold one). False when a thread is writing to the log file at this moment; true
// when nothing is left in memory or no file is open.
bool FlushLogFileNow();
// Drops the file sink and the added sinks (the console stays); used at exit and by tests.
void ShutdownLogging();

spdlog::logger& Logger(std::string_view category);

// The qualified name of a function given by its signature: "virtual std::optional<vela::PathConfig>
// pugil::PugilonApp::OnFinalizePaths()" gives "pugil::PugilonApp::OnFinalizePaths". Log lines name their
// function this way whatever form the caller passed.
std::string ShortFunctionName(std::string_view signature);

// A line that names its source file and function; the patterns print them before the text, so the text itself
// stays the message.
template <typename... Args>
void LogFrom(std::string_view category, spdlog::level::level_enum level, const char* source_file,
             const char* function, fmt::format_string<Args...> format, Args&&... args) {
  Logger(category).log(spdlog::source_loc{source_file, 0, function}, level, format, std::forward<Args>(args)...);
}

template <typename... Args>
void LogInfo(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
  Logger(category).info(format, std::forward<Args>(args)...);
}
template <typename... Args>
void LogWarn(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
  Logger(category).warn(format, std::forward<Args>(args)...);
}
template <typename... Args>
void LogError(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
  Logger(category).error(format, std::forward<Args>(args)...);
}
template <typename... Args>
void LogDebug(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
  Logger(category).debug(format, std::forward<Args>(args)...);
}

}  // namespace vela
