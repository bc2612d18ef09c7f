// Logging by category on spdlog: one logger per category, all writing to the same sinks.
#pragma once

#include <spdlog/spdlog.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

using LogCategoryId = uint32_t;

struct LogConfig {
  std::optional<std::filesystem::path> log_file;  // none: console only
  spdlog::level::level_enum level = spdlog::level::info;
  std::map<std::string, spdlog::level::level_enum> category_levels;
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

// Applies the configuration: the file sink (when a file is named) and the levels. Returns false when the log
// file cannot be opened; console logging goes on.
bool InitLogging(const LogConfig& config);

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
// Drops the file sink and the added sinks (the console stays); used at exit and by tests.
void ShutdownLogging();

spdlog::logger& Logger(std::string_view category);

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
