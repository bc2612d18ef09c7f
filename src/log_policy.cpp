#include "src/log_policy.h"

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "os/log_file.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"

namespace pugil {

VELA_CVAR_DEFINE_BOOL(detailed_logging, true, "Keep logs for normal sessions (crash logs are always preserved)",
                      "PUGIL")
    .allowed({"true", "false"});

std::atomic<bool> LogHandedOver{false};
std::atomic<bool> LogKeptForFailure{false};

namespace fs = std::filesystem;
using SinkPtr = std::shared_ptr<spdlog::sinks::sink>;
using FileSink = vela::LogFileSink;

namespace {

// Common part of the two wrappers: the wrapped sink and the forwarding of flush, pattern and formatter. The
// wrapped sink is read and changed only under the wrapper's own lock (base_sink's), so a wrapper can be cut
// loose while other threads still log through it.
class ForwardingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit ForwardingSink(SinkPtr inner) : inner_(std::move(inner)) {}

  // Read without the lock: only the chain walkers use it, and `inner_` changes only through Detach.
  SinkPtr inner_unlocked() const { return inner_; }
  void Detach() {
    std::lock_guard lock(mutex_);
    inner_.reset();
  }

 protected:
  void flush_() override {
    if (inner_) inner_->flush();
  }
  void set_pattern_(const std::string& pattern) override {
    if (inner_) inner_->set_pattern(pattern);
  }
  void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override {
    if (inner_) inner_->set_formatter(std::move(formatter));
  }

  SinkPtr inner_;
};

// Drops the runtime's bare "Execution complete" line of the core logger: the port logs its own exit line.
class ExitMessageSink final : public ForwardingSink {
 public:
  using ForwardingSink::ForwardingSink;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (!inner_) return;
    const std::string_view logger(msg.logger_name.data(), msg.logger_name.size());
    const std::string_view text(msg.payload.data(), msg.payload.size());
    if (logger == "core" && text == "Execution complete") return;
    if (inner_->should_log(msg.level)) inner_->log(msg);
  }
};

// Lines an info message must begin with to reach a summary log.
constexpr std::array<std::string_view, 24> kSummaryPrefixes = {
    "Pugilon port ",
    "Build:",
    "Runtime ",
    "User data:",
    "Player settings:",
    "Game files:",
    "Graphics card:",
    "Internal render resolution:",
    "Language:",
    "DXGI adapter:",
    "Vulkan device:",
    "Vulkan instance API version",
    "SDL video driver:",
    "Launcher Display:",
    "Launcher Gameplay:",
    "Launcher Graphics:",
    "Windows crash reporting enabled for current log.",
    "Linux crash reporting enabled for current log.",
    "Execution complete: clean exit",
    "Window closing",
    "Title terminated",
    "Launcher closed",
    "Guest memory arena mapped",
    "Restarted in a new window",
};

// The summary log: warnings and errors, and the info lines that describe the set-up and the end of the run.
class MinimalLogSink final : public ForwardingSink {
 public:
  using ForwardingSink::ForwardingSink;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (!inner_) return;
    switch (msg.level) {
      case spdlog::level::warn:
      case spdlog::level::err:
      case spdlog::level::critical:
        inner_->log(msg);
        return;
      case spdlog::level::info: {
        const std::string_view text(msg.payload.data(), msg.payload.size());
        for (std::string_view prefix : kSummaryPrefixes) {
          if (text.substr(0, prefix.size()) == prefix) {
            inner_->log(msg);
            return;
          }
        }
        return;
      }
      default:
        return;
    }
  }
};

// The wrappers built so far, never destroyed: a logging thread may still hold one that a later install took out
// of the loggers. At most one of each kind per file sink is kept; a new file sink cuts the old ones loose.
struct WrapperCache {
  std::mutex mutex;  // serialises the install, replace and restore operations
  std::weak_ptr<spdlog::sinks::sink> file;
  std::shared_ptr<ExitMessageSink> exit_sink;
  std::shared_ptr<MinimalLogSink> minimal_sink;
  std::vector<std::shared_ptr<ForwardingSink>> retired;
};

WrapperCache& Cache() {
  static WrapperCache* cache = new WrapperCache();
  return *cache;
}

// Follows the port's wrappers to the sink that does the work.
SinkPtr Innermost(SinkPtr sink) {
  while (sink) {
    auto* wrapper = dynamic_cast<ForwardingSink*>(sink.get());
    if (!wrapper) break;
    sink = wrapper->inner_unlocked();
  }
  return sink;
}

void RegisterPolicyCategories() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* name : {"core", "cpu", "apu", "gpu", "krnl", "sys", "fs"}) vela::RegisterLogCategory(name);
  });
}

SinkPtr FileSinkOf(spdlog::logger& logger) {
  for (const SinkPtr& entry : logger.sinks()) {
    SinkPtr sink = Innermost(entry);
    if (dynamic_cast<FileSink*>(sink.get())) return sink;
  }
  return nullptr;
}

void ReplaceLocked(const SinkPtr& file_sink, const SinkPtr& replacement) {
  if (!file_sink || !replacement) return;
  // The runtime keeps the replacement of its own file sink when it wires the sinks again.
  if (file_sink == vela::GetFileSink()) {
    vela::SetFileSinkReplacement(replacement);
    return;
  }
  for (const vela::LogCategoryInfo& category : vela::GetAllCategories()) {
    if (!category.logger) continue;
    for (SinkPtr& entry : category.logger->sinks()) {
      if (entry != replacement && Innermost(entry) == file_sink) entry = replacement;
    }
  }
}

bool DetailedLoggingOff() { return vela::cvar::GetFlagByName("detailed_logging") == "false"; }

// Lexically comparable absolute form.
fs::path Comparable(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  return absolute.lexically_normal();
}

}  // namespace

bool IsSessionLogFileName(std::string_view name) { return !vela::LogRunNumber(name, kSessionLogPrefix).empty(); }

SinkPtr FindSessionFileSink() {
  for (const vela::LogCategoryInfo& category : vela::GetAllCategories()) {
    if (!category.logger) continue;
    if (SinkPtr sink = FileSinkOf(*category.logger)) return sink;
  }
  if (spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"))) return FileSinkOf(*core);
  return nullptr;
}

void InstallSessionLogSinks() {
  RegisterPolicyCategories();
  SinkPtr file = FindSessionFileSink();
  if (!file) return;
  WrapperCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  if (cache.file.lock() != file) {
    // A new log file: the wrappers of the old one no longer lead anywhere.
    for (auto* wrapper : {static_cast<ForwardingSink*>(cache.exit_sink.get()),
                          static_cast<ForwardingSink*>(cache.minimal_sink.get())}) {
      if (wrapper) wrapper->Detach();
    }
    if (cache.exit_sink) cache.retired.push_back(cache.exit_sink);
    if (cache.minimal_sink) cache.retired.push_back(cache.minimal_sink);
    cache.exit_sink.reset();
    cache.minimal_sink.reset();
    cache.file = file;
  }
  if (!cache.exit_sink) cache.exit_sink = std::make_shared<ExitMessageSink>(file);
  cache.exit_sink->set_level(file->level());
  SinkPtr top = cache.exit_sink;
  if (DetailedLoggingOff()) {
    if (!cache.minimal_sink) cache.minimal_sink = std::make_shared<MinimalLogSink>(cache.exit_sink);
    cache.minimal_sink->set_level(file->level());
    top = cache.minimal_sink;
  }
  ReplaceLocked(file, top);
}

void ReplaceFileSinkInLoggers(const SinkPtr& file_sink, const SinkPtr& replacement) {
  std::lock_guard lock(Cache().mutex);
  ReplaceLocked(file_sink, replacement);
}

void RestoreSessionFileSink() {
  SinkPtr file = FindSessionFileSink();
  if (!file) return;
  ReplaceFileSinkInLoggers(file, file);
}

bool CloseSessionLogFile() {
  SinkPtr sink = FindSessionFileSink();
  auto* file = dynamic_cast<FileSink*>(sink.get());
  if (!file) return false;
  file->set_level(spdlog::level::off);
  file->Close();
  return true;
}

size_t SessionSinkWrapperCount(const SinkPtr& sink) {
  size_t count = 0;
  SinkPtr current = sink;
  while (auto* wrapper = dynamic_cast<ForwardingSink*>(current.get())) {
    ++count;
    current = wrapper->inner_unlocked();
  }
  return count;
}

fs::path LogsFolder(const fs::path& executable_folder, const fs::path& user_data_folder, const fs::path& current_log,
                    bool prefer_existing) {
  if (!current_log.empty()) {
    std::error_code ec;
    fs::path absolute = fs::absolute(current_log, ec);
    return (ec ? current_log : absolute).parent_path();
  }
  fs::path beside_program = executable_folder / "logs";
  if (!prefer_existing) return beside_program;
  std::error_code ec;
  if (fs::is_directory(beside_program, ec)) return beside_program;
  return user_data_folder / "logs";
}

fs::path NextNumberedLogPath(const fs::path& logs_folder, std::string_view prefix) {
  std::error_code ec;
  if (!fs::is_directory(logs_folder, ec)) return {};
  return vela::NextNumberedLogFile(logs_folder, prefix);
}

SessionLogChoice ChooseSessionLogFile(const fs::path& executable_folder, const fs::path& user_data_folder) {
  SessionLogChoice choice;
  std::vector<fs::path> candidates;
  const fs::path preferred = LogsFolder(executable_folder, user_data_folder, {}, true);
  candidates.push_back(preferred);
  if (!user_data_folder.empty() && preferred != user_data_folder / "logs") candidates.push_back(user_data_folder / "logs");
  // Last, where the runtime would put its own log when no folder is chosen: the message then names the file.
  if (!executable_folder.empty() &&
      std::find(candidates.begin(), candidates.end(), executable_folder / "logs") == candidates.end()) {
    candidates.push_back(executable_folder / "logs");
  }
  for (const fs::path& folder : candidates) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string reason;
    if (ec) {
      reason = ec.message();
    } else if (!fs::is_directory(folder, ec)) {
      reason = "it is not a folder";
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      reason = std::strerror(errno);
    }
    if (reason.empty()) {
      choice.file = NextNumberedLogPath(folder, kSessionLogPrefix);
      if (!choice.file.empty()) {
        if (!choice.message.empty()) choice.message += "; the log is written to " + choice.file.string() + " instead";
        return choice;
      }
      reason = "the folder cannot be read";
    }
    if (!choice.message.empty()) choice.message += "; ";
    choice.message += "Cannot write logs to " + folder.string() + ": " + reason;
  }
  choice.message += "; logging to the console only";
  return choice;
}

bool LogContainsCrashReport(const fs::path& file) {
  static constexpr std::string_view kMarker = "CRASH REPORT";
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string buffer;
  char chunk[4096];
  while (in) {
    in.read(chunk, sizeof(chunk));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    buffer.append(chunk, size_t(got));
    if (buffer.find(kMarker) != std::string::npos) return true;
    // Keep enough of the tail that a marker split across two chunks is still found.
    if (buffer.size() > kMarker.size()) buffer.erase(0, buffer.size() - kMarker.size());
  }
  return false;
}

fs::path LogFileToDiscard() {
  if (LogHandedOver.load() || LogKeptForFailure.load()) return {};
  if (!DetailedLoggingOff()) return {};
  const fs::path current = CurrentLogFilePath();
  if (current.empty()) return {};
  vela::FlushLogging();
  std::error_code ec;
  (void)fs::status(current, ec);
  if (ec) return {};
  if (LogContainsCrashReport(current)) return {};
  return current;
}

void DiscardLogFile(const fs::path& log_file) {
  std::error_code ec;
  fs::remove(log_file, ec);
  if (!ec) return;
  fs::path marker = log_file;
  marker += ".discard";
  // Made as the log itself is: a link or anything else that stands at the marker's name is left alone.
  const int fd = os::OpenLogForAppend(marker.c_str());
  if (fd >= 0) ::close(fd);
}

void DiscardLogAtExit() {
  const fs::path target = LogFileToDiscard();
  if (target.empty()) return;
  RestoreSessionFileSink();
  // The wrappers stay alive for threads that may still hold them, but no longer keep the file open.
  {
    WrapperCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    if (cache.minimal_sink) cache.minimal_sink->Detach();
    if (cache.exit_sink) cache.exit_sink->Detach();
  }
  vela::ShutdownLogging();
  DiscardLogFile(target);
}

void DiscardLogOnWindowClose() {
  const fs::path target = LogFileToDiscard();
  if (target.empty()) return;
  CloseSessionLogFile();
  DiscardLogFile(target);
}

void SweepDiscardedLogs() {
  const fs::path current = CurrentLogFilePath();
  if (current.empty()) return;
  const fs::path current_cmp = Comparable(current);
  const fs::path folder = current_cmp.parent_path();
  std::error_code ec;
  std::vector<fs::path> markers;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".discard") markers.push_back(it->path());
  }
  for (const fs::path& marker : markers) {
    fs::path target = marker;
    target.replace_extension();
    std::error_code ignored;
    if (Comparable(target) != current_cmp && IsSessionLogFileName(target.filename().string()) &&
        !LogContainsCrashReport(target)) {
      fs::remove(target, ignored);
    }
    fs::remove(marker, ignored);
  }
}

fs::path FindFileSinkPath(spdlog::logger& logger) {
  const SinkPtr sink = FileSinkOf(logger);
  return sink ? fs::path(static_cast<FileSink&>(*sink).filename()) : fs::path();
}

fs::path CurrentLogFilePath() {
  const std::string flag = vela::cvar::GetFlagByName("log_file");
  if (!flag.empty()) return fs::path(flag);
  const SinkPtr sink = FindSessionFileSink();
  return sink ? fs::path(static_cast<FileSink&>(*sink).filename()) : fs::path();
}

}  // namespace pugil
