/*
 * Keeps a process-wide table of named settings, each tied by parse and format callbacks to storage
 * elsewhere, and feeds it from the command line, environment variables, TOML files and the program
 * itself. All these sources go through SetValue, which checks the value, writes it, records its
 * source and then tells the subscribers. A protection level on each flag makes the command line
 * beat the environment and the environment beat a file, in whatever order the three are applied.
 * One recursive mutex guards the shared table, so callbacks that run under it may call back in on
 * the same thread.
 */
#include "runtime/vela/cvar.h"

#include <fmt/format.h>

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"

namespace vela::cvar {

namespace {

// Where a value came from; decides whether a later source may replace it.
enum class Origin { kProgram, kReset, kCommandLine, kEnvironment, kConfig };

// How strongly a value is held against later sources.
enum class Protection { kNone = 0, kEnvironment = 1, kCommandLine = 2 };

// kRefused means that a check or the flag's parser turned the text down, kProtected that a
// stronger source holds the flag. kUnchanged is still a success: the text was accepted but formats
// to the value held before.
enum class SetOutcome { kUnknown, kRefused, kProtected, kUnchanged, kChanged };

// Protection and origin are kept apart because they answer different questions. A value from a
// file has origin kConfig but protection kNone, so a second file may replace it, while
// GetFlagSource still names a file as its source.
struct Record {
  FlagEntry entry;
  // Taken from a counter that only grows, so the index of a removed flag is not given out again.
  FlagIndex index = 0;
  Protection protection = Protection::kNone;
  Origin origin = Origin::kProgram;  // of the value it holds
};

// Tied to a flag by name and not by record, so it may be made before the flag exists and stays
// when the flag is unregistered.
struct Subscription {
  ChangeCallbackId id;
  std::string name;
  ChangeCallback callback;
};

// Storage of the flags the runtime itself owns: the folders and the log settings that the application shell
// reads at start.
struct RuntimeFlagValues {
  std::string game_data_root;
  std::string user_data_root;
  std::string update_data_root;
  std::string cache_root;
  std::string metadata_root;
  std::string log_file;
  // Must agree with the default passed to StringFlag in the Registry constructor: registering a
  // flag does not write its default into the variable.
  std::string log_level = "info";
  bool log_verbose = false;
};

// '=' is barred because Init splits a word at its first '='. A flag with such a name could not be
// reached from the command line.
bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0') return false;
  }
  return true;
}

// The state shared by the whole namespace. Each member is read and written with the mutex held. It
// is recursive because parse, format, rule and change callbacks run under it and may use the
// public functions.
struct Registry {
  std::recursive_mutex mutex;
  std::map<std::string, Record, std::less<>> flags;
  FlagIndex next_index = 0;
  std::vector<Subscription> subscriptions;
  ChangeCallbackId next_subscription = 1;
  // Keyed by flag name outside the records, so a rule can be set before its flag is registered and
  // outlives the flag's removal.
  std::map<std::string, ValueRule, std::less<>> rules;
  RuntimeFlagValues runtime;
  // What the last load of each configuration file found.
  std::map<std::string, ConfigReport, std::less<>> config_reports;
  // What was already logged of each configuration file as it last read (its text's hash): the same file read
  // twice in a start is told of once; a changed file is told of again.
  struct LoggedWarnings {
    size_t text_hash = 0;
    std::set<std::string> lines;
  };
  std::map<std::string, LoggedWarnings, std::less<>> config_warnings;

  // Calls Add directly: RegisterFlag would go through GetRegistry, whose static is still being
  // initialised while this constructor runs.
  Registry() {
    auto& v = runtime;
    const char* kGeneral = "General";
    Add(StringFlag("game_data_root", &v.game_data_root, "", "Folder of the game files", kGeneral));
    Add(StringFlag("user_data_root", &v.user_data_root, "",
                   "Folder of the player's data; empty: the user folder joined with the application name", kGeneral));
    Add(StringFlag("update_data_root", &v.update_data_root, "", "Folder of the title update files", kGeneral));
    Add(StringFlag("cache_root", &v.cache_root, "", "Cache folder; empty: \"cache\" in the user-data folder",
                   kGeneral));
    Add(StringFlag("metadata_root", &v.metadata_root, "", "Folder of the title metadata", kGeneral));
    Add(StringFlag("log_file", &v.log_file, "", "Log file; empty: a numbered log in \"logs\" beside the program",
                   kGeneral));
    Add(StringFlag("log_level", &v.log_level, "info",
                   "Log level: trace, debug, info, warning, error, critical or off", kGeneral));
    Add(BoolFlag("log_verbose", &v.log_verbose, false, "Log at trace level instead of info", kGeneral));
  }

  // The first registration of a name wins; a later one gets nullopt and leaves the first
  // untouched. The index counter moves on only for an entry that is taken.
  std::optional<FlagIndex> Add(FlagEntry&& entry) {
    if (!ValidName(entry.name) || !entry.parse || !entry.format) return std::nullopt;
    if (flags.find(entry.name) != flags.end()) return std::nullopt;
    FlagIndex index = next_index++;
    // A copy, because the entry that holds the name is moved into the record in the same call that
    // needs the key.
    std::string key = entry.name;
    flags.emplace(std::move(key), Record{std::move(entry), index, Protection::kNone});
    return index;
  }

  Record* Find(std::string_view name) {
    auto it = flags.find(name);
    return it == flags.end() ? nullptr : &it->second;
  }
};

Registry& GetRegistry() {
  // Never destroyed: static registrars of other files unregister during exit, in any order.
  static Registry* registry = new Registry();
  return *registry;
}

// A formatter that throws reads as the empty text, so callers need no handling of their own.
std::string SafeFormat(const std::function<std::string()>& format) {
  try {
    return format();
  } catch (const std::exception&) {
    return {};
  }
}

// A parser that throws counts as one that refused the text.
bool SafeParse(const std::function<bool(const std::string&)>& parse, const std::string& text) {
  try {
    return parse(text);
  } catch (const std::exception&) {
    return false;
  }
}

// Values from these three sources must pass OutsideProblem. The program's own sets and resets skip
// it and answer only to the flag's parser.
bool IsOutside(Origin origin) {
  return origin == Origin::kCommandLine || origin == Origin::kEnvironment || origin == Origin::kConfig;
}

// An optional '-' and decimal digits, nothing else, within the 32-bit range.
bool WholeInteger(std::string_view text) {
  // ParseInt32 stops at the first character that is no digit, so it reads "12px" as 12. The scan
  // here refuses such a tail first and leaves just the range to ParseInt32; "+5" and "-" are
  // refused too.
  const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (digits.empty()) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return ParseInt32(text).has_value();
}

// Why a value from outside the program does not suit the flag; empty when it does. Called under the lock.
std::string OutsideProblem(Registry& r, const Record& rec, std::string_view text) {
  const FlagEntry& entry = rec.entry;
  // The checks run from the general to the particular: the type, then the flag's list of allowed
  // values, then the rule set for its name. The first one that fails gives the reason.
  if (entry.value_type == kFlagBool) {
    // The empty text is the cleared value, which reads as false.
    if (!text.empty() && text != "true" && text != "false" && text != "1" && text != "0" && text != "yes" && text != "no") {
      return "not true or false";
    }
  } else if (entry.value_type == kFlagInt32) {
    if (!WholeInteger(text)) return "not a whole number";
    // WholeInteger has just succeeded, so the optional holds a value, and a double represents each
    // 32-bit integer exactly. Both limits are inclusive.
    const double number = double(*ParseInt32(text));
    if (entry.minimum && number < *entry.minimum) return fmt::format("below the smallest value, {}", *entry.minimum);
    if (entry.maximum && number > *entry.maximum) return fmt::format("above the largest value, {}", *entry.maximum);
  }
  if (!entry.allowed_values.empty()) {
    bool listed = false;
    for (const std::string& allowed : entry.allowed_values) listed = listed || allowed == text;
    // Borrows the wording of OneOf. The text is known to be missing from the list, so the reason
    // that comes back is not empty.
    if (!listed) return OneOf(entry.allowed_values)(text);
  }
  const auto rule = r.rules.find(entry.name);
  if (rule != r.rules.end() && rule->second) {
    try {
      // The rule's own text is the answer: empty lets the value pass, anything else is the reason
      // for refusing it.
      return rule->second(text);
    } catch (const std::exception&) {
      return "not a value this flag takes";
    }
  }
  return {};
}

// Sets a flag from `text` on behalf of `origin`; notifies the change callbacks after the lock is released. A
// refused value from outside leaves its reason in `why` when given.
SetOutcome SetValue(std::string_view name, std::string_view text, Origin origin, std::string* why = nullptr) {
  auto& r = GetRegistry();
  std::string new_value;
  std::function<void(const std::string&)> notify;
  std::vector<ChangeCallback> callbacks;
  {
    std::lock_guard lock(r.mutex);
    Record* rec = r.Find(name);
    if (!rec) return SetOutcome::kUnknown;
    // Protection works by rank. A file yields to both other sources, the environment yields to the
    // command line alone, and the command line and the program are not held back. A source may
    // replace its own earlier value.
    if (origin == Origin::kConfig && rec->protection != Protection::kNone) return SetOutcome::kProtected;
    if (origin == Origin::kEnvironment && rec->protection == Protection::kCommandLine) {
      return SetOutcome::kProtected;
    }
    if (IsOutside(origin)) {
      std::string problem = OutsideProblem(r, *rec, text);
      if (!problem.empty()) {
        if (why) *why = std::move(problem);
        return SetOutcome::kRefused;
      }
    }
    // Copies: a callback may change the registry, even remove this flag.
    auto parse = rec->entry.parse;
    auto format = rec->entry.format;
    // Has to be read before the parser runs, since the parser writes straight into the flag's
    // variable.
    std::string old_value = SafeFormat(format);
    // A reset ignores the text it was called with and sends the default through the same parser
    // and the same notifications as any other value.
    std::string value_text = origin == Origin::kReset ? rec->entry.default_value : std::string(text);
    // Here `why` stays empty, because the parser gives no reason; Because then adds nothing to the
    // message.
    if (!SafeParse(parse, value_text)) return SetOutcome::kRefused;
    // Formatted again instead of taken from the text, so that equal values compare equal. A
    // boolean that holds true and is given "yes" formats to "true" both times and counts as
    // unchanged.
    new_value = SafeFormat(format);
    // Looked up again because the parser may have removed the flag, which would leave the old
    // pointer dangling.
    rec = r.Find(name);
    if (rec) {
      // Done before the comparison below, so a value that changes nothing still claims the flag.
      // With log_verbose false, --log_verbose=0 ends as kUnchanged but sets kCommandLine, and a
      // file's log_verbose = true is then turned away as protected.
      switch (origin) {
        case Origin::kCommandLine: rec->protection = Protection::kCommandLine; break;
        case Origin::kEnvironment: rec->protection = Protection::kEnvironment; break;
        case Origin::kConfig: break;
        // A set or reset by the program drops the protection, so a file loaded afterwards can
        // change the flag again.
        case Origin::kProgram:
        case Origin::kReset: rec->protection = Protection::kNone; break;
      }
      rec->origin = origin == Origin::kReset ? Origin::kProgram : origin;
      notify = rec->entry.notify;
    }
    if (old_value == new_value) return SetOutcome::kUnchanged;
    // The callbacks are copied out so that one of them may subscribe or unsubscribe while the
    // copies are being called.
    for (const auto& s : r.subscriptions) {
      if (s.name == name) callbacks.push_back(s.callback);
    }
  }
  // The flag's own notify runs before the subscribers, and both receive the formatted value and
  // not the text that was passed in.
  if (notify) notify(new_value);
  for (const auto& callback : callbacks) callback(new_value);
  return SetOutcome::kChanged;
}

bool Accepted(SetOutcome outcome) { return outcome == SetOutcome::kChanged || outcome == SetOutcome::kUnchanged; }

// log_level becomes VELA_LOG_LEVEL. Letters a to z are raised by arithmetic, independent of the
// locale, and other characters stay as they are.
std::string EnvironmentName(std::string_view flag) {
  std::string out = "VELA_";
  for (char c : flag) out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
  return out;
}

// The text a TOML value gives a flag; none for tables, arrays, dates and times.
std::optional<std::string> NodeText(const toml::node& node) {
  if (auto* s = node.as_string()) return s->get();
  if (auto* i = node.as_integer()) return fmt::format("{}", i->get());
  // Written with six decimals, so 3.0 becomes "3.000000". An integer flag refuses that because of
  // the point, even though the number is whole.
  if (auto* f = node.as_floating_point()) return fmt::format("{:f}", f->get());
  if (auto* b = node.as_boolean()) return std::string(FormatBool(b->get()));
  return std::nullopt;
}

const char* NodeKind(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    default: return "a value";
  }
}

// " (reason)" or nothing.
std::string Because(const std::string& why) { return why.empty() ? std::string() : " (" + why + ")"; }

// The paths the runtime's own flags name: a configuration file sets them only with a string, read from its folder.
// What the path is called in the file's words ("folder", "file"), or none for a flag that is no path.
const char* PathNoun(std::string_view name) {
  // The names must match those registered in the Registry constructor. A path flag missing here
  // would be taken as plain text, without its relative path being resolved.
  if (name == "game_data_root" || name == "user_data_root" || name == "update_data_root" || name == "cache_root" ||
      name == "metadata_root") {
    return "folder";
  }
  if (name == "log_file") return "file";
  return nullptr;
}

// A value that is not text as the file writes it, and its kind, for the word that refuses it as a path.
std::string WrittenValue(const toml::node& node) {
  if (auto* i = node.as_integer()) return fmt::format("{}", i->get());
  // Uses the shortest form, 1.5 where NodeText gives 1.500000, because this text is shown to the
  // reader and does not set a flag.
  if (auto* f = node.as_floating_point()) return fmt::format("{}", f->get());
  if (auto* b = node.as_boolean()) return FormatBool(b->get());
  return {};
}
const char* ScalarKind(const toml::node& node) {
  if (node.is_boolean()) return "true or false";
  return "a number";
}

// A path of the file as a shell would read it, and from the file's folder: "~" and "~/..." stand for the home
// folder; any other relative path lies in `base`. The reason it cannot be read otherwise.
std::string ResolvePathText(std::string& text, const std::filesystem::path& base) {
  // An empty path has a meaning of its own for several flags, such as the default cache folder.
  // Joining it to the base would turn it into the file's folder.
  if (text.empty()) return {};
  if (text[0] == '~') {
    const size_t slash = text.find('/');
    // Two forms get past this test: "~" alone, by its size of 1, and "~/games", whose slash is at
    // 1. "~name/x" has its slash at 5 and is refused, as is "~name" with no slash at all.
    if (slash != 1 && text.size() != 1) {
      // "~name/..." is another account's home in a shell; the program does not look accounts up.
      return "a path that starts with " + text.substr(0, slash) +
             " is not read here: write the whole path, or ~/ for your own home folder";
    }
    const std::filesystem::path home = filesystem::GetHomeFolder();
    if (home.empty()) return "~ stands for the home folder, and no home folder is known";
    text = slash == std::string::npos ? home.string()
                                      : (home / std::filesystem::u8path(text.substr(slash + 1))).lexically_normal().string();
    return {};
  }
  // For a file in /opt/game, "../saves" becomes /opt/saves. An absolute path is kept exactly as
  // written and is not normalised.
  const std::filesystem::path path = std::filesystem::u8path(text);
  if (path.is_relative()) text = (base / path).lexically_normal().string();
  return {};
}

// The line `line` (1-based) of a text, without its end.
std::string_view LineOf(std::string_view text, int line) {
  size_t start = 0;
  for (int i = 1; i < line; ++i) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  const size_t end = text.find('\n', start);
  std::string_view out = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
  return out;
}

// The result points into the caller's text, as do the views of LineOf and KeyAndValue, so that
// text must outlive them.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "key = value" of a plain top-level line, or none.
std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view line) {
  line = Trimmed(line);
  // The first '=' splits the line, so a value may contain more of them. Comment lines and lines
  // that open with '[' are not pairs.
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || line.empty() || line[0] == '#' || line[0] == '[') return std::nullopt;
  return std::make_pair(Trimmed(line.substr(0, eq)), Trimmed(line.substr(eq + 1)));
}

// For a file the parser refused: the player's words for a path or a text written without quotes on the line the
// parser stopped at ("user_data_root = /home/me/pugil: a folder is written in quotes (user_data_root =
// \"/home/me/pugil\")"), or none.
std::string UnquotedValueWords(std::string_view text, int line) {
  const auto pair = KeyAndValue(LineOf(text, line));
  if (!pair || pair->second.empty()) return {};
  const auto [key, value] = *pair;
  // A value that already opens as a string, an array or an inline table has some other fault, and
  // advice about quotes would mislead.
  if (value[0] == '"' || value[0] == '\'' || value[0] == '[' || value[0] == '{') return {};
  const char* noun = PathNoun(key);
  if (!noun) {
    // For names that are no path, the advice is given just for registered string flags; a number
    // or a boolean is rightly written without quotes.
    const std::optional<FlagEntry> info = GetFlagInfo(key);
    if (!info || info->value_type != kFlagString) return {};
    noun = "text";
  }
  return fmt::format("{} = {}: a {} is written in quotes ({} = \"{}\")", key, value, noun, key, value);
}

// Whether a file the parser refused names one of the runtime's paths on a line of its own.
bool NamesAPath(std::string_view text) {
  // Works on the raw text because the parser gave no table. Its answer marks the problem in the
  // report as one that may have cost a path setting.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const auto pair = KeyAndValue(text.substr(start, end - start));
    if (pair && PathNoun(pair->first)) return true;
    start = end + 1;
  }
  return false;
}

bool IsLogLevelText(std::string_view text) {
  std::string t(text);
  // The cast to unsigned char matters: std::tolower is undefined for a negative char other than
  // EOF.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t == "trace" || t == "debug" || t == "info" || t == "warning" || t == "warn" || t == "error" ||
         t == "critical" || t == "off";
}

// Keeps the report of the file's load for GetConfigReport.
void KeepReport(ConfigReport report) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // Taken before the report is moved into the map. The key is the path as spelled by the caller,
  // and a later load under the same spelling replaces the earlier report.
  std::string key = report.file.string();
  r.config_reports[std::move(key)] = std::move(report);
}

// Starts the warnings of a load of a file that read as `text` (or failed with that error text): the ones logged for
// it as it read before are kept only when it reads the same.
void BeginWarnings(const std::string& shown, std::string_view text) {
  // Has to run before the first WarnOnce of a load. When an unchanged file is loaded again, its
  // lines are still in the set and stay silent; an edited file has another hash, so the set is
  // emptied and its warnings are logged afresh.
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto& logged = r.config_warnings[shown];
  const size_t hash = std::hash<std::string_view>{}(text);
  if (logged.text_hash != hash) {
    logged.text_hash = hash;
    logged.lines.clear();
  }
}

// Logs a warning of a file unless this start has logged it already for the file as it reads now.
void WarnOnce(const std::string& shown, const std::string& text) {
  auto& r = GetRegistry();
  {
    std::lock_guard lock(r.mutex);
    // insert reports whether the line was new, so the test and the marking are one step under the
    // lock. The logging follows with this lock released.
    if (!r.config_warnings[shown].lines.insert(text).second) return;
  }
  LogWarn("core", "{}", text);
}

// Returns false when the file cannot be read or parsed, and in both cases no flag has been
// touched. Once it parses, the result is true even if single entries are refused; those appear in
// the report. The log gets the full sentence, the report a shorter one with the line number.
bool LoadConfigUnchecked(const std::filesystem::path& path, ConfigReport& report) {
  const std::string shown = path.string();
  const auto warn = [&shown](const std::string& text) { WarnOnce(shown, text); };
  std::string text, error;
  const bool read = filesystem::ReadRegularFile(path, text, error);
  BeginWarnings(shown, read ? text : "\x01unread: " + error);  // the mark keeps an error apart from a file's text
  if (!read) {
    warn(fmt::format("Cannot read config file {}: {}", shown, error));
    report.problems.push_back({0, "cannot be read: " + error, true});
    return false;
  }

  toml::table table;
  // Shared by the two ways toml++ reports a syntax error. Flags are set after the whole text has
  // parsed, which is why the message can say that nothing was used.
  const auto refused = [&](const toml::source_region& where, std::string_view description) {
    const int line = static_cast<int>(where.begin.line);
    warn(fmt::format("Config file {} is not valid TOML (line {}, column {}): {}; no flags were changed", shown, line,
                     where.begin.column, description));
    const std::string unquoted = UnquotedValueWords(text, line);
    report.problems.push_back(
        {line,
         (unquoted.empty() ? "is not TOML (" + std::string(description) + ")" : unquoted) +
             ": nothing in the file was used",
         NamesAPath(text)});
  };
#if TOML_EXCEPTIONS
  // With exceptions enabled toml::parse returns the table and throws on a syntax error; in the
  // other build it returns a result that must be tested before its table is taken.
  try {
    table = toml::parse(text, shown);
  } catch (const toml::parse_error& e) {
    refused(e.source(), e.description());
    return false;
  }
#else
  toml::parse_result result = toml::parse(text, shown);
  if (!result) {
    refused(result.error().source(), result.error().description());
    return false;
  }
  table = std::move(result).table();
#endif
  report.read = true;

  // Each entry stands alone: a bad one is reported and skipped while the others still apply. Just
  // the top level is walked, so a table other than log_levels is reported as setting nothing.
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    const int line = static_cast<int>(key.source().begin.line);
    const char* path_noun = PathNoun(name);
    if (name == "log_levels" && node.is_table()) {
      // The shell reads the levels of the log's categories from this table.
      for (const auto& [category, level] : *node.as_table()) {
        // value_exact makes no conversion, so a number or a boolean gives no text here and is
        // reported as not being a level.
        const std::optional<std::string> level_text = level.value_exact<std::string>();
        if (level_text && IsLogLevelText(*level_text)) continue;
        const std::string written = level_text ? "\"" + *level_text + "\"" : WrittenValue(level);
        warn(fmt::format("Config file {}: log_levels.{} = {} is not a log level; the category keeps the log's level",
                         shown, category.str(), written.empty() ? NodeKind(level) : written));
        report.problems.push_back(
            {static_cast<int>(category.source().begin.line),
             fmt::format("log_levels: {} = {} is not a log level (trace, debug, info, warning, error, critical or "
                         "off)", category.str(), written.empty() ? NodeKind(level) : written)});
      }
      continue;
    }
    std::optional<std::string> value = NodeText(node);
    if (!value) {
      warn(fmt::format("Config file {}: {} holds {}; only strings, numbers and booleans set flags", shown, name,
                       NodeKind(node)));
      report.problems.push_back(
          {line, fmt::format("{} holds {}, which sets nothing", name, NodeKind(node)), path_noun != nullptr});
      continue;
    }
    if (path_noun) {
      // Needed because a string flag's parser takes any text: without it, cache_root = 5 would
      // name a folder called "5".
      if (!node.is_string()) {
        warn(fmt::format("Config file {}: {} = {} is not a {} (a {} is written in quotes); it keeps \"{}\"", shown,
                         name, WrittenValue(node), path_noun, path_noun, GetFlagByName(name)));
        report.problems.push_back({line,
                                   fmt::format("{} = {} is {}, not a {}: a {} is written in quotes", name,
                                               WrittenValue(node), ScalarKind(node), path_noun, path_noun),
                                   true});
        continue;
      }
      // A relative path is read from the folder the file lies in, wherever the program was started from.
      const std::string written = *value;
      const std::string why = ResolvePathText(*value, path.parent_path());
      if (!why.empty()) {
        warn(fmt::format("Config file {}: {} = \"{}\" is not used: {}; it keeps \"{}\"", shown, name, written, why,
                         GetFlagByName(name)));
        report.problems.push_back({line, fmt::format("{} = \"{}\": {}", name, written, why), true});
        continue;
      }
    }
    std::string why;
    switch (SetValue(name, *value, Origin::kConfig, &why)) {
      case SetOutcome::kUnknown:
        warn(fmt::format("Config file {}: unknown flag {} (value {}), ignored", shown, name, *value));
        report.problems.push_back({line, fmt::format("{} is not a setting of this program", name)});
        break;
      case SetOutcome::kRefused:
        warn(fmt::format("Config file {}: flag {} does not accept the value \"{}\"{}; it keeps \"{}\"", shown, name,
                         *value, Because(why), GetFlagByName(name)));
        report.problems.push_back(
            {line, fmt::format("{} does not take the value \"{}\"{}", name, *value, Because(why)), path_noun != nullptr});
        break;
      // An override by a stronger source is normal, so it goes to the debug log and is not added
      // to the report's problems.
      case SetOutcome::kProtected:
        LogDebug("core", "Config file {}: flag {} keeps the value given on the command line or environment", shown,
                 name);
        break;
      case SetOutcome::kUnchanged:
      case SetOutcome::kChanged:
        break;
    }
  }
  return true;
}

}  // namespace

// --- Registry -------------------------------------------------------------------------------------------------

std::optional<FlagIndex> RegisterFlag(FlagEntry&& entry) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  return r.Add(std::move(entry));
}

bool UnregisterFlag(std::string_view name) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.flags.find(name);
  if (it == r.flags.end()) return false;
  // The flag's protection and origin go with its record. Its rule and its subscriptions are stored
  // by name and apply again if the name is registered anew.
  r.flags.erase(it);
  return true;
}

bool ModifyFlagEntry(std::string_view name, const std::function<void(FlagEntry&)>& change) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  Record* rec = r.Find(name);
  if (!rec) return false;
  // The change is made to a copy, so a result without parse or format can be thrown away whole and
  // the registered entry stays as it was.
  FlagEntry copy = rec->entry;
  change(copy);
  // The callback may have removed the flag through the recursive lock, so the earlier pointer
  // cannot be relied on.
  rec = r.Find(name);
  if (!rec) return false;
  // The name is also the map's key, so a rename inside the callback is undone here to keep the two
  // equal.
  copy.name = rec->entry.name;
  if (!copy.parse || !copy.format) return false;  // a flag keeps working callbacks
  rec->entry = std::move(copy);
  return true;
}

// Formats the bound variable at the time of the call, so a direct write to that variable shows up
// too. An unknown flag gives the empty text, the same as a flag whose value is empty.
std::string GetFlagByName(std::string_view name) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  Record* rec = r.Find(name);
  if (!rec) return {};
  auto format = rec->entry.format;
  return SafeFormat(format);
}

// Skips the checks for outside values and overrides any protection. True means the value was
// accepted, even if nothing changed.
bool SetFlagByName(std::string_view name, std::string_view value) {
  return Accepted(SetValue(name, value, Origin::kProgram));
}

bool SetFlagFromCommandLine(std::string_view name, std::string_view value) {
  return Accepted(SetValue(name, value, Origin::kCommandLine));
}

bool ResetToDefault(std::string_view name) { return Accepted(SetValue(name, {}, Origin::kReset)); }

// An unknown name answers kProgram, the same as a flag still at its default.
FlagSource GetFlagSource(std::string_view name) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  const Record* rec = r.Find(name);
  if (!rec) return FlagSource::kProgram;
  switch (rec->origin) {
    case Origin::kCommandLine: return FlagSource::kCommandLine;
    case Origin::kEnvironment: return FlagSource::kEnvironment;
    case Origin::kConfig: return FlagSource::kConfigFile;
    default: return FlagSource::kProgram;
  }
}

std::optional<FlagEntry> GetFlagInfo(std::string_view name) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  Record* rec = r.Find(name);
  if (!rec) return std::nullopt;
  return rec->entry;
}

// The names come sorted, in the order of the map, and are copies that stay valid when the registry
// changes.
std::vector<std::string> GetFlagNames() {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  names.reserve(r.flags.size());
  for (const auto& [name, rec] : r.flags) names.push_back(name);
  return names;
}

// An empty callback gives 0, which is not a valid id since the ids start at 1. The flag need not
// be registered yet, and the callback is not run for the value it holds now.
ChangeCallbackId RegisterChangeCallback(std::string_view name, ChangeCallback callback) {
  if (!callback) return 0;
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  ChangeCallbackId id = r.next_subscription++;
  r.subscriptions.push_back({id, std::string(name), std::move(callback)});
  return id;
}

// A SetValue on another thread may already have copied the callback and can still call it after
// this returns, so what the callback refers to must live on. An unknown id does nothing.
void UnregisterChangeCallback(ChangeCallbackId id) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.subscriptions, [id](const Subscription& s) { return s.id == id; });
}

void SetValueRule(std::string_view name, ValueRule rule) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // An empty rule removes the one in place. A new rule applies to later outside values; the value
  // held now is not checked against it.
  if (rule) {
    r.rules[std::string(name)] = std::move(rule);
  } else if (auto it = r.rules.find(name); it != r.rules.end()) {
    r.rules.erase(it);
  }
}

ValueRule OneOf(std::vector<std::string> choices) {
  // The comparison is exact, including case. With the choices "low" and "high", "Low" gives "not
  // one of low, high".
  return [choices = std::move(choices)](std::string_view value) -> std::string {
    for (const std::string& choice : choices) {
      if (choice == value) return {};
    }
    std::string text = "not one of ";
    for (size_t i = 0; i < choices.size(); ++i) text += (i ? ", " : "") + choices[i];
    return text;
  };
}

ValueRule IntegerRange(int32_t minimum, int32_t maximum) {
  return [minimum, maximum](std::string_view value) -> std::string {
    const std::optional<int32_t> number = ParseInt32(value);
    // Both tests are needed: ParseInt32 alone would accept "5x" as 5. The two limits themselves
    // are allowed.
    if (!number || !WholeInteger(value)) return "not a whole number";
    if (*number < minimum || *number > maximum) return fmt::format("not between {} and {}", minimum, maximum);
    return {};
  };
}

std::string CheckOutsideValue(std::string_view name, std::string_view value) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  const Record* rec = r.Find(name);
  // Looks at the checks for outside values alone: nothing is set, protection is not considered and
  // the flag's parser is not run, so an empty answer does not promise that a later set succeeds.
  if (!rec) return "unknown flag";
  return OutsideProblem(r, *rec, value);
}

// --- Sources --------------------------------------------------------------------------------------------------

std::vector<std::string> Init(int count, const char* const* words) {
  std::vector<std::string> positional;
  if (!words || count <= 1) return positional;
  // Starts at 1 because word 0 is the program's name.
  for (int i = 1; i < count; ++i) {
    std::string_view word = words[i] ? std::string_view(words[i]) : std::string_view();
    size_t eq = word.find('=');
    // Anything not of the form --name=value is handed back in order: "-x", "--" and also "--=x",
    // whose '=' at 2 leaves no name. "--cache_root=" is a flag with an empty value, and "--a=b=c"
    // gives a the value "b=c".
    if (word.size() < 3 || word.substr(0, 2) != "--" || eq == std::string_view::npos || eq == 2) {
      // A known flag without its value is most likely a slip, so it is pointed out, though the
      // word is still returned with the positional ones.
      if (word.size() > 2 && word.substr(0, 2) == "--" && eq == std::string_view::npos && GetFlagInfo(word.substr(2))) {
        LogWarn("core", "Command line: {} has no value (write {}=value); it is passed on as a positional word", word,
                word);
      }
      positional.emplace_back(word);
      continue;
    }
    std::string_view name = word.substr(2, eq - 2);
    std::string_view value = word.substr(eq + 1);
    std::string why;
    switch (SetValue(name, value, Origin::kCommandLine, &why)) {
      case SetOutcome::kUnknown:
        LogWarn("core", "Command line: unknown flag {}, ignored", name);
        break;
      case SetOutcome::kRefused:
        LogWarn("core", "Command line: flag {} does not accept the value \"{}\"{}; it keeps \"{}\"", name, value,
                Because(why), GetFlagByName(name));
        break;
      default:
        break;
    }
  }
  return positional;
}

void ApplyEnvironment() {
  // Walks a copy of the names, so a callback run by SetValue may add or remove flags during the
  // loop.
  for (const std::string& name : GetFlagNames()) {
    const std::string variable = EnvironmentName(name);
    const char* value = std::getenv(variable.c_str());
    // A variable that is set but empty is not skipped: it turns a boolean off, empties a string
    // flag without restrictions and is refused by an integer flag.
    if (!value) continue;
    std::string why;
    if (SetValue(name, value, Origin::kEnvironment, &why) == SetOutcome::kRefused) {
      LogWarn("core", "Environment: {} does not accept the value \"{}\" of {}{}; it keeps \"{}\"", name, value,
              variable, Because(why), GetFlagByName(name));
    }
  }
}

bool LoadConfig(const std::filesystem::path& path) {
  ConfigReport report;
  report.file = path;
  bool loaded = false;
  // Turns an exception from the load, for instance one from a change callback, into a problem in
  // the report. Flags set before the throw keep their new values.
  try {
    loaded = LoadConfigUnchecked(path, report);
  } catch (const std::exception& e) {
    WarnOnce(path.string(), fmt::format("Cannot load config file {}: {}", path.string(), e.what()));
    report.problems.push_back({0, std::string("cannot be read: ") + e.what(), true});
  }
  // In the file's order (the table holds its keys sorted).
  std::stable_sort(report.problems.begin(), report.problems.end(),
                   [](const ConfigProblem& a, const ConfigProblem& b) { return a.line < b.line; });
  KeepReport(std::move(report));
  return loaded;
}

std::optional<ConfigReport> GetConfigReport(const std::filesystem::path& path) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // The path has to be spelled as it was for LoadConfig, because reports are found by the path's
  // text.
  const auto found = r.config_reports.find(path.string());
  if (found == r.config_reports.end()) return std::nullopt;
  return found->second;
}

// --- Value kinds ----------------------------------------------------------------------------------------------

bool ParseBool(std::string_view text) { return text == "1" || text == "yes" || text == "true"; }

const char* FormatBool(bool value) { return value ? "true" : "false"; }

std::optional<int32_t> ParseInt32(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // The magnitude is gathered without its sign, and the negative side reaches one further:
  // "-2147483648" is accepted while "2147483648" overflows.
  const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  int64_t magnitude = 0;
  size_t digits = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // After an overflow the digits are still consumed but no longer added, so even a very long
    // number cannot overflow the 64-bit magnitude.
    if (!overflow) {
      magnitude = magnitude * 10 + (text[i] - '0');
      if (magnitude > limit) overflow = true;
    }
  }
  // Text after the digits is ignored, so "12px" gives 12; WholeInteger is the strict test. No
  // digits at all, as in "" or "-", gives nothing.
  if (digits == 0 || overflow) return std::nullopt;
  return int32_t(negative ? -magnitude : magnitude);
}

std::string FormatInt32(int32_t value) { return fmt::format("{}", value); }

namespace {

// The parts every entry bound to a value variable shares; the caller adds the parse and format callbacks.
FlagEntry BoundFlag(std::string name, FlagType type, std::string default_text, std::string description,
                    std::string category) {
  FlagEntry e;
  e.name = std::move(name);
  e.value_type = type;
  e.category = std::move(category);
  e.description = std::move(description);
  e.notify = [](const std::string&) {};
  e.default_value = std::move(default_text);
  return e;
}

}  // namespace

FlagEntry BoolFlag(std::string name, bool* value, bool default_value, std::string description,
                   std::string category) {
  // The default is stored as text for resets and is not written to the variable, whose initial
  // value must agree with it. The callbacks keep the raw pointer, so the variable must outlive the
  // registered entry.
  FlagEntry e = BoundFlag(std::move(name), kFlagBool, FormatBool(default_value), std::move(description),
                          std::move(category));
  // Refuses nothing: any text but "1", "yes" or "true" turns the flag off. Outside values were
  // screened by OutsideProblem before they get here; the program's own are not.
  e.parse = [value](const std::string& text) {
    *value = ParseBool(text);
    return true;
  };
  e.format = [value] { return std::string(FormatBool(*value)); };
  return e;
}

FlagEntry Int32Flag(std::string name, int32_t* value, int32_t default_value, std::string description,
                    std::string category) {
  FlagEntry e = BoundFlag(std::move(name), kFlagInt32, FormatInt32(default_value), std::move(description),
                          std::move(category));
  e.parse = [value](const std::string& text) {
    std::optional<int32_t> parsed = ParseInt32(text);
    // Leaves before the write, so a refused text does not disturb the value held.
    if (!parsed) return false;
    *value = *parsed;
    return true;
  };
  e.format = [value] { return FormatInt32(*value); };
  return e;
}

FlagEntry StringFlag(std::string name, std::string* value, std::string default_value, std::string description,
                     std::string category) {
  FlagEntry e = BoundFlag(std::move(name), kFlagString, std::move(default_value), std::move(description),
                          std::move(category));
  e.parse = [value](const std::string& text) {
    *value = text;
    return true;
  };
  e.format = [value] { return *value; };
  return e;
}

// --- FlagRegistrar --------------------------------------------------------------------------------------------

namespace {

// Registers the entry; the registrar keeps its name only when the registry took it.
std::string FlagRegistrar_Register(FlagEntry entry) {
  // Copied before the entry is moved away. If the name was already taken, the registrar ends up
  // with an empty name, and its destructor then leaves the first owner's flag alone.
  std::string name = entry.name;
  if (!RegisterFlag(std::move(entry))) name.clear();
  return name;
}

}  // namespace

FlagRegistrar::FlagRegistrar(FlagEntry entry) : name_(FlagRegistrar_Register(std::move(entry))) {}

FlagRegistrar::FlagRegistrar(FlagRegistrar&& other) noexcept : name_(std::move(other.name_)) {
  // A moved-from string may still hold text, and two registrars with the same name would let the
  // dying one unregister a flag that is still in use.
  other.name_.clear();
}

FlagRegistrar& FlagRegistrar::operator=(FlagRegistrar&& other) noexcept {
  if (this != &other) {
    // The flag owned so far is given up first, as its name is about to be overwritten. The test
    // for self-assignment keeps a registrar from removing its own flag.
    if (!name_.empty()) UnregisterFlag(name_);
    name_ = std::move(other.name_);
    other.name_.clear();
  }
  return *this;
}

FlagRegistrar::~FlagRegistrar() {
  if (!name_.empty()) UnregisterFlag(name_);
}

FlagRegistrar FlagRegistrar::allowed(std::initializer_list<std::string_view> values) && {
  std::vector<std::string> list(values.begin(), values.end());
  return std::move(*this).allowed(std::move(list));
}

FlagRegistrar FlagRegistrar::allowed(std::vector<std::string> values) && {
  // The entry is already in the registry, so the list is added there by name. Moving out of the
  // captured vector works because ModifyFlagEntry runs the change at most once.
  apply_([&values](FlagEntry& e) { e.allowed_values = std::move(values); });
  return std::move(*this);
}

FlagRegistrar FlagRegistrar::lifecycle(Lifecycle code) && {
  apply_([code](FlagEntry& e) { e.lifecycle = code; });
  return std::move(*this);
}

void FlagRegistrar::apply_(const std::function<void(FlagEntry&)>& change) {
  // With an empty name, after a refused registration, the chained calls do nothing and so cannot
  // alter the flag of the same name that was there first.
  if (!name_.empty()) ModifyFlagEntry(name_, change);
}

}  // namespace vela::cvar

namespace vela {

// Subscribes once, however often it is called in sequence. It acts on later changes of log_level;
// the level held at the time of the call is not applied here.
void RegisterLogLevelCallback() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  cvar::RegisterChangeCallback("log_level", [](const std::string& value) { SetLogLevel(value); });
}

}  // namespace vela
