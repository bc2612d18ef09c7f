/*
 * Holds the program's loggers, one per category, and the sinks they share in one state behind one
 * mutex. Each logger carries its own copy of the sink list and its level, so the functions that
 * change sinks or levels end in Rewire, which hands both out again. A line goes from Logger, which
 * registers its category on first use, through the logger to the console, the log file or its
 * replacement, and the added sinks. For a crash, an atomic pointer to the open file sink gives a
 * way to the file without the state's mutex.
 */
#include "runtime/vela/logging.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <system_error>

#include "os/log_file.h"
#include "runtime/vela/filesystem.h"

namespace vela {

namespace {

struct Category {
  std::string name;
  std::shared_ptr<spdlog::logger> logger;
};

}  // namespace

// Cuts the parameter list first, then takes the last word of what is left. "void a::(anonymous
// namespace)::F(int) const" shrinks to "void a::(anonymous namespace)::F" and then to
// "a::(anonymous namespace)::F".
std::string ShortFunctionName(std::string_view signature) {
  // "(anonymous namespace)" is part of a name, not a parameter list: it is set aside while the rest is cut.
  static constexpr std::string_view kAnonymous = "(anonymous namespace)";
  std::string text;
  for (size_t i = 0; i < signature.size();) {
    if (signature.substr(i, kAnonymous.size()) == kAnonymous) {
      // One byte stands in for the whole phrase, so that neither its bracket nor its blank is
      // taken for a place to cut; the last loop puts the phrase back.
      text += '\x01';
      i += kAnonymous.size();
    } else {
      text += signature[i++];
    }
  }
  // The parameter list and what follows it (const, noexcept, a trailing return type): from the first '(' that
  // stands outside template brackets.
  int angle = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') ++angle;
    if (text[i] == '>' && angle > 0) --angle;
    // In "std::function<void(int)> Make(int)" the first '(' is at depth 1 and passed over; the cut
    // falls after "Make". A '(' at the very start is passed over too, as cutting there would leave
    // nothing.
    if (text[i] == '(' && angle == 0 && i > 0) {
      // "operator()" keeps its brackets.
      if (i >= 8 && text.compare(i - 8, 8, "operator") == 0 && text.compare(i, 2, "()") == 0) {
        // With the loop's own step this passes both brackets, so "A::operator()(int)" is cut at
        // its second '(' and keeps "A::operator()".
        i += 1;
        continue;
      }
      text.resize(i);
      break;
    }
  }
  // The name is the last blank-separated word outside template brackets; before it stand "virtual", "static"
  // and the return type.
  size_t start = 0;
  angle = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') ++angle;
    if (text[i] == '>' && angle > 0) --angle;
    // A blank at the very end starts no word, otherwise the name would come out empty.
    if (text[i] == ' ' && angle == 0 && i + 1 < text.size()) start = i + 1;
  }
  std::string name;
  for (char c : text.substr(start)) {
    if (c == '\x01') {
      name += kAnonymous;
    } else {
      name += c;
    }
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  return name.empty() ? std::string(signature) : name;
}

namespace {

// "%*" prints "<source file> <function>: " for lines that name their source, nothing for the others.
class SourceFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    if (msg.source.filename == nullptr) return;
    fmt::format_to(std::back_inserter(dest), "{} {}: ", msg.source.filename,
                   ShortFunctionName(msg.source.funcname ? msg.source.funcname : ""));
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<SourceFlag>(); }
};

// The mutex guards every other field. The methods below take no lock themselves, so the caller
// must hold it.
struct LogState {
  std::mutex mutex;
  std::vector<Category> categories;  // index = id
  std::shared_ptr<spdlog::sinks::sink> console;
  std::shared_ptr<LogFileSink> file;
  std::shared_ptr<spdlog::sinks::sink> file_replacement;
  std::vector<std::shared_ptr<spdlog::sinks::sink>> added;
  LogConfig config;

  std::vector<std::shared_ptr<spdlog::sinks::sink>> Sinks() const {
    std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks;
    if (console) sinks.push_back(console);
    // The replacement has the file's slot even when no file is open. The file sink itself stays in
    // `file` meanwhile, so that an empty replacement can bring it back.
    if (file_replacement) {
      sinks.push_back(file_replacement);
    } else if (file) {
      sinks.push_back(file);
    }
    sinks.insert(sinks.end(), added.begin(), added.end());
    return sinks;
  }

  spdlog::level::level_enum LevelFor(const std::string& name) const {
    auto it = config.category_levels.find(name);
    return it != config.category_levels.end() ? it->second : config.level;
  }

  // Needed after each change of a sink or a level: the loggers work from their own copies and
  // would go on with the old ones.
  void Rewire() {
    auto sinks = Sinks();
    for (auto& c : categories) {
      c.logger->sinks() = sinks;
      c.logger->set_level(LevelFor(c.name));
    }
  }

  // Only makes the sink. Loggers that already exist get it with the next Rewire.
  void EnsureConsole() {
    if (!console) {
      console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
      console->set_formatter(MakeLogFormatter("[%H:%M:%S.%e] [%n] [%l] %*%v"));
    }
  }
};

// The open log file for the crash handler, which may take no lock of the state.
std::atomic<LogFileSink*> crash_flush_file{nullptr};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: loggers may be used during exit
  return *state;
}

}  // namespace

void InitLoggingEarly() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.EnsureConsole();
  s.Rewire();
}

spdlog::level::level_enum ParseLogLevel(std::string_view text) {
  std::string t(text);
  // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
  // unsigned char.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (t == "trace") return spdlog::level::trace;
  if (t == "debug") return spdlog::level::debug;
  if (t == "info") return spdlog::level::info;
  if (t == "warning" || t == "warn") return spdlog::level::warn;
  if (t == "error") return spdlog::level::err;
  if (t == "critical") return spdlog::level::critical;
  if (t == "off") return spdlog::level::off;
  return spdlog::level::info;
}

// Leaves app_name and log_folder empty. Without a log_file, InitLogging then opens no file unless
// the caller fills in both.
LogConfig BuildLogConfig(std::optional<std::filesystem::path> log_file, std::string_view level,
                         const std::map<std::string, std::string>& category_levels) {
  LogConfig config;
  config.log_file = std::move(log_file);
  config.level = ParseLogLevel(level);
  for (const auto& [name, value] : category_levels) config.category_levels[name] = ParseLogLevel(value);
  return config;
}

namespace {

// The next free "<app>_NNN.log" in a folder, which is made when missing.
std::filesystem::path NextLogFile(const std::filesystem::path& folder, const std::string& app) {
  std::error_code ec;
  // An error is not reported here; if the folder could not be made, opening the log in it fails
  // later and InitLogging returns false.
  std::filesystem::create_directories(folder, ec);
  return NextNumberedLogFile(folder, app);
}

}  // namespace

// The result is a view into `name` and lives no longer than the text behind it.
std::string_view LogRunNumber(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kExtension = ".log";
  // The length test asks for at least one digit and keeps the substr calls below in range: with
  // the prefix "app" a name needs more than 3 + 1 + 4 = 8 characters, so "app_7.log" is the
  // shortest that passes.
  if (name.size() <= prefix.size() + 1 + kExtension.size() || name.substr(0, prefix.size()) != prefix ||
      name[prefix.size()] != '_' || name.substr(name.size() - kExtension.size()) != kExtension) {
    return {};
  }
  std::string_view digits = name.substr(prefix.size() + 1, name.size() - prefix.size() - 1 - kExtension.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

std::filesystem::path NextNumberedLogFile(const std::filesystem::path& folder, std::string_view prefix) {
  // Numbers are compared and counted as decimal text, so that every number in the folder counts, however many
  // digits it has: a log is never given the name of one already there.
  std::string highest = "0";
  std::error_code ec;
  // An error ends the loop without an exception and the highest number found so far counts; a
  // missing folder therefore gives "001".
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string_view number = LogRunNumber(name, prefix);
    if (number.empty()) continue;
    // Works because LogRunNumber strips leading zeros: the longer number is the larger one ("1000"
    // over "999"), and at equal length text order is number order.
    if (number.size() > highest.size() || (number.size() == highest.size() && number > highest)) {
      highest = std::string(number);
    }
  }
  std::string next = highest;
  // Adds one by hand, carrying from the right: "199" becomes "100" with `at` on the 1, which is
  // raised to give "200". "999" becomes "000" with `at` at 0, so a 1 goes in front: "1000".
  size_t at = next.size();
  while (at > 0 && next[at - 1] == '9') next[--at] = '0';
  if (at == 0) {
    next.insert(next.begin(), '1');
  } else {
    ++next[at - 1];
  }
  if (next.size() < 3) next.insert(0, 3 - next.size(), '0');
  return folder / (std::string(prefix) + "_" + next + ".log");
}

// Hands the level words on as written; BuildLogConfig turns them into levels. Entries whose value
// is not a string are skipped.
std::map<std::string, std::string> ParseCategoryLevelsFromConfig(const std::filesystem::path& path) {
  std::map<std::string, std::string> out;
  std::string text, error;
  if (path.empty() || !filesystem::ReadRegularFile(path, text, error)) return out;
  try {
    toml::table parsed = toml::parse(text, path.string());
    if (const toml::table* levels = parsed["log_levels"].as_table()) {
      for (const auto& [key, value] : *levels) {
        if (auto level = value.value<std::string>()) out[std::string(key.str())] = *level;
      }
    }
  } catch (const toml::parse_error&) {
    out.clear();
  }
  return out;
}

void SetLogLevel(std::string_view level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.config.level = ParseLogLevel(level);
  s.Rewire();
}

bool InitLogging(const LogConfig& config) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.EnsureConsole();
  s.config = config;
  bool ok = true;
  // The loggers still hold the old file sink until Rewire below, so a second call opens the new
  // file before they let go of the old one. The added sinks stay.
  s.file.reset();
  s.file_replacement.reset();
  std::optional<std::filesystem::path> target = config.log_file;
  // A file named outright wins over a numbered one, which needs both the app name and the folder.
  if (!target && !config.app_name.empty() && !config.log_folder.empty()) {
    target = NextLogFile(config.log_folder, config.app_name);
  }
  if (target) {
    try {
      auto file = std::make_shared<LogFileSink>(*target);
      file->set_formatter(MakeLogFormatter("[%Y-%m-%d %H:%M:%S.%e] [%t] [%n] [%l] %*%v"));
      s.file = file;
      crash_flush_file.store(file.get());
    } catch (const spdlog::spdlog_ex&) {
      ok = false;
    }
  }
  s.Rewire();
  return ok;
}

std::unique_ptr<spdlog::formatter> MakeLogFormatter(const std::string& pattern) {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  // The flag must be added before the pattern is set, since set_pattern compiles the pattern with
  // the flags known at that moment.
  formatter->add_flag<SourceFlag>('*').set_pattern(pattern);
  return formatter;
}

std::shared_ptr<LogFileSink> GetFileSink() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.file;
}

void SetFileSinkReplacement(std::shared_ptr<spdlog::sinks::sink> replacement) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The file sink given as its own replacement counts as none, so it is not kept in both places.
  s.file_replacement = replacement == s.file ? nullptr : std::move(replacement);
  s.Rewire();
}

std::shared_ptr<spdlog::sinks::sink> GetFileSinkReplacement() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.file_replacement;
}

void AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  if (!sink) return;
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // A sink added twice receives each line twice; RemoveSink takes out every copy of it.
  s.added.push_back(std::move(sink));
  s.Rewire();
}

void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.added.erase(std::remove(s.added.begin(), s.added.end(), sink), s.added.end());
  s.Rewire();
}

LogCategoryId RegisterLogCategory(std::string_view name) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < s.categories.size(); ++i) {
    if (s.categories[i].name == name) return LogCategoryId(i);
  }
  auto sinks = s.Sinks();
  auto logger = std::make_shared<spdlog::logger>(std::string(name), sinks.begin(), sinks.end());
  logger->set_level(s.LevelFor(std::string(name)));
  // Errors and worse reach the disk at once; milder lines may wait in the file's buffer until a
  // flush.
  logger->flush_on(spdlog::level::err);
  s.categories.push_back({std::string(name), std::move(logger)});
  return LogCategoryId(s.categories.size() - 1);
}

// The pointer stays good after the lock is gone: categories are only ever appended, and the state
// that owns the loggers is never destroyed.
spdlog::logger* GetLoggerRaw(LogCategoryId id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return id < s.categories.size() ? s.categories[id].logger.get() : nullptr;
}

std::vector<LogCategoryInfo> GetAllCategories() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<LogCategoryInfo> out;
  for (size_t i = 0; i < s.categories.size(); ++i) {
    out.push_back({s.categories[i].name, LogCategoryId(i), s.categories[i].logger.get()});
  }
  return out;
}

// Still gives the path after the sink's Close, as the state keeps the closed sink.
std::optional<std::filesystem::path> GetLogFilePath() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return std::nullopt;
  return s.file->path();
}

void FlushLogging() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The state's mutex is held throughout and is not recursive, so a sink's flush must not call
  // back into the functions here that take it.
  for (auto& c : s.categories) c.logger->flush();
}

void ShutdownLogging() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& c : s.categories) c.logger->flush();
  // Only drops the references held here and, through Rewire, in the loggers. The file closes when
  // the last holder lets go, which may be a caller of GetFileSink.
  s.file.reset();
  s.file_replacement.reset();
  s.added.clear();
  s.Rewire();
}

LogFileSink::LogFileSink(const std::filesystem::path& path) : path_(path) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  // Opened as the crash report that may follow the last line is: never through whatever stands in the log's place.
  const int fd = pugil::os::OpenLogForAppend(path.c_str());
  if (fd < 0) throw spdlog::spdlog_ex("Cannot open the log file " + path.string(), errno);
  file_ = ::fdopen(fd, "a");
  if (file_ == nullptr) {
    // Kept before close, which may overwrite errno. The descriptor has to be closed here: fdopen
    // did not take it over, and the destructor does not run for a constructor that throws.
    const int error = errno;
    ::close(fd);
    throw spdlog::spdlog_ex("Cannot open the log file " + path.string(), error);
  }
  open_ = true;
}

LogFileSink::~LogFileSink() {
  LogFileSink* self = this;
  // Clears the pointer only while it still names this sink. When InitLogging has already stored a
  // newer file, the old sink goes later and must leave that one in place.
  crash_flush_file.compare_exchange_strong(self, nullptr);
  if (file_ != nullptr) std::fclose(file_);
}

bool LogFileSink::TryFlush() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  if (open_) std::fflush(file_);
  return true;
}

bool FlushLogFileNow() {
  LogFileSink* file = crash_flush_file.load();
  return !file || file->TryFlush();
}

bool LogFileSink::Close() {
  // The mutex that base_sink holds around sink_it_ and flush_, so the file cannot close in the
  // middle of a line. With file_ null afterwards, the destructor does not close it a second time.
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  std::fclose(file_);
  file_ = nullptr;
  open_ = false;
  return true;
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  if (!open_) return;
  spdlog::memory_buf_t formatted;
  formatter_->format(msg, formatted);
  // A line the disk does not take is lost; logging goes on.
  (void)std::fwrite(formatted.data(), 1, formatted.size(), file_);
}

void LogFileSink::flush_() {
  if (open_) std::fflush(file_);
}

LogCaptureSink::LogCaptureSink() : ring_(kCapacity) {}

void LogCaptureSink::sink_it_(const spdlog::details::log_msg& msg) {
  std::string logger(msg.logger_name.data(), msg.logger_name.size());
  spdlog::memory_buf_t formatted;
  formatter_->format(msg, formatted);
  std::string text(formatted.data(), formatted.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Taken only once the texts are ready, so readers of the ring wait no longer than two string
  // moves.
  std::lock_guard lock(ring_mutex_);
  // The mask stands for a remainder and needs kCapacity to be a power of two. With total_ at 2050
  // the slot is 2, and the oldest line there is overwritten.
  Entry& e = ring_[total_ & (kCapacity - 1)];
  e.level = int32_t(msg.level);
  e.logger = std::move(logger);
  e.text = std::move(text);
  ++total_;
}

std::vector<LogCaptureSink::Entry> LogCaptureSink::Lines() const {
  std::lock_guard lock(ring_mutex_);
  const uint64_t held = std::min<uint64_t>(total_, kCapacity);
  std::vector<Entry> out;
  out.reserve(held);
  // With total_ at 2050, i runs from 2 to 2049 and reads slots 2 to 2047, then 0 and 1: oldest
  // first.
  for (uint64_t i = total_ - held; i < total_; ++i) out.push_back(ring_[i & (kCapacity - 1)]);
  return out;
}

uint64_t LogCaptureSink::count() const {
  std::lock_guard lock(ring_mutex_);
  return std::min<uint64_t>(total_, kCapacity);
}

uint64_t LogCaptureSink::total() const {
  std::lock_guard lock(ring_mutex_);
  return total_;
}

// The slot the next line will take; once the ring is full, that is also where the oldest line
// stands.
uint64_t LogCaptureSink::next_index() const {
  std::lock_guard lock(ring_mutex_);
  return total_ & (kCapacity - 1);
}

// Never meets a null logger, as the id was just found or made. Each call takes the state's mutex
// twice and searches the categories by name.
spdlog::logger& Logger(std::string_view category) {
  return *GetLoggerRaw(RegisterLogCategory(category));
}

}  // namespace vela
