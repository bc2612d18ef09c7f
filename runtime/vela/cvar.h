// The runtime's flag registry: named settings that hold text end to end, each with a category, a help text, a
// default, and parse and format callbacks bound to the flag's value variable.
//
// Flags are defined by static definitions (see VELA_CVAR_DEFINE_* below) that register before main runs; the
// registry is usable from any static initialiser. Values then arrive, in this order, from the command line
// (Init), the environment (ApplyEnvironment) and TOML files (LoadConfig); the program changes them by name
// (SetFlagByName).
//
// Precedence: a value given on the command line or in the environment is kept when a configuration file names
// the same flag later; the command line also wins over the environment. SetFlagByName and ResetToDefault
// always apply and lift that protection.
//
// Environment: a flag is read from the variable named "VELA_" followed by the flag name in upper case
// (pugil_skip_intro -> VELA_PUGIL_SKIP_INTRO). A variable that is set to the empty text sets the empty text.
//
// The registry serialises its own calls; parse and format callbacks run under its lock (they may call the
// registry again from the same thread). Change callbacks run on the thread that changed the flag, after the
// lock has been released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela::cvar {

// Value type codes of FlagEntry::value_type.
enum FlagType : int32_t {
  kFlagBool = 0,
  kFlagInt32 = 1,
  kFlagString = 6,
};

// How a change of the flag takes effect. The registry stores the code for its readers; it treats every flag
// alike.
enum class Lifecycle : int32_t {
  kRequiresRestart = 0,  // read once at start (e.g. the GPU plugin)
  kLive = 1,             // read whenever it is needed
};

struct FlagEntry {
  std::string name;                                  // also the command-line and configuration key
  int32_t value_type = kFlagString;                  // FlagType code
  std::string category;
  std::string description;                           // one-line help text
  std::function<bool(const std::string&)> parse;     // sets the value from text; false: text refused
  std::function<std::string()> format;               // the current value as text
  std::function<void(const std::string&)> notify;    // called with the new text after the value changed
  Lifecycle lifecycle = Lifecycle::kLive;
  std::optional<double> minimum;                     // informational
  std::optional<double> maximum;                     // informational
  std::vector<std::string> allowed_values;           // informational (for settings pages); not enforced
  std::function<void()> extra_callback;              // kept for the definer; the registry never calls it
  std::string default_value;                         // the default in text form
  uint8_t trailing_flag = 0;
  int32_t trailing_word = 0;
};

using FlagIndex = std::size_t;
using ChangeCallbackId = uint64_t;
using ChangeCallback = std::function<void(const std::string& new_value)>;

// --- Registry -------------------------------------------------------------------------------------------------

// Registers a flag. Refused (no index, nothing logged) when the name is empty, contains '=' or blanks, is
// already registered, or the entry lacks a parse or format callback. The value variable is not touched.
std::optional<FlagIndex> RegisterFlag(FlagEntry&& entry);
// Removes a flag; false when it was not registered. Change callbacks registered for the name stay.
bool UnregisterFlag(std::string_view name);
// Runs `change` on the registered entry of `name` (its name cannot be changed); false when unknown.
bool ModifyFlagEntry(std::string_view name, const std::function<void(FlagEntry&)>& change);

// The format callback's text; "" when the flag is unknown.
std::string GetFlagByName(std::string_view name);
// Runs the parse callback; false when the flag is unknown or refused the text (the value is then unchanged).
bool SetFlagByName(std::string_view name, std::string_view value);
// As SetFlagByName, and the value then counts as given on the command line (a configuration file loaded later
// does not replace it).
bool SetFlagFromCommandLine(std::string_view name, std::string_view value);
// Parses the default text again; false when the flag is unknown or its parse refused the default.
bool ResetToDefault(std::string_view name);
// A copy of the registered entry.
std::optional<FlagEntry> GetFlagInfo(std::string_view name);
// Where the value a flag holds came from: its default or the program (also for an unknown flag), the command
// line, the environment or a configuration file.
enum class FlagSource { kProgram, kCommandLine, kEnvironment, kConfigFile };
FlagSource GetFlagSource(std::string_view name);
// Names of every registered flag, sorted.
std::vector<std::string> GetFlagNames();

// A value rule: the reason a text is not a value the flag may take ("not one of 16:9, 4:3"), or empty when it
// may. Values that come from outside the program (the command line, the environment, configuration files) must
// pass the flag's kind (a boolean is one of true, false, 1, 0, yes, no; an integer is a whole decimal number in
// the 32-bit range), the entry's minimum, maximum and allowed values when it has them, and the rule set for the
// flag's name; a value that does not is refused and logged with its source, and the flag keeps its value. The
// program's own changes (SetFlagByName) are not checked.
using ValueRule = std::function<std::string(std::string_view value)>;
// Sets (or, with an empty rule, removes) the rule of a flag name; the flag need not be registered yet.
void SetValueRule(std::string_view name, ValueRule rule);
// Rules for the usual cases.
ValueRule OneOf(std::vector<std::string> choices);
ValueRule IntegerRange(int32_t minimum, int32_t maximum);
// The reason `value` would be refused from outside the program, or empty; "unknown flag" when there is none.
std::string CheckOutsideValue(std::string_view name, std::string_view value);

// Calls `callback` with the new text whenever the flag's formatted value changes (from any source). The
// callback may be registered before the flag; it outlives unregistration of the flag.
ChangeCallbackId RegisterChangeCallback(std::string_view name, ChangeCallback callback);
void UnregisterChangeCallback(ChangeCallbackId id);

// --- Sources --------------------------------------------------------------------------------------------------

// Reads the command line: words[0] is the program path and is not returned. A word "--name=value" sets the flag
// (the value may be empty and may contain '='). Unknown names and refused values are logged and the word is
// consumed. Every other word, including "--name" without '=', a single "-" form and the empty word, is returned
// as a positional word, in order.
std::vector<std::string> Init(int count, const char* const* words);
// Sets each registered flag whose environment variable (see top of file) exists, unless the command line set it.
void ApplyEnvironment();
// Sets the flags named by the top-level keys of a TOML file: strings as they are, integers in decimal, floats
// as "%f", booleans as "true"/"false". Unknown keys, other value kinds (tables, arrays, dates) and refused
// values are logged and skipped. An unreadable or malformed file is logged and changes nothing: false.
//
// Only a regular file is read: a named pipe, a folder or a device at the path is refused at once.
//
// The paths the runtime's own flags name (game_data_root, user_data_root, update_data_root, cache_root,
// metadata_root and log_file) take only a string from a file: a number or a boolean there is refused; "~" and "~/..."
// stand for the home folder, as in a shell ("~name/..." is refused); any other relative path is read from the folder
// the file lies in. The table [log_levels] (a category's log level, read by the application shell) is checked for
// levels. Each warning of a file is logged once per start, however often the file is loaded.
bool LoadConfig(const std::filesystem::path& path);

// A line of a configuration file that set nothing, and why; line 0 stands for the file as a whole (it could not be
// read, or is not TOML at all).
struct ConfigProblem {
  int line = 0;
  std::string text;  // "game_data_root = 5 is not a folder: a folder is written in quotes"
  bool path = false;  // a folder (or the log file) the file names may not be in use because of it
};
// What the last LoadConfig of a file found.
struct ConfigReport {
  std::filesystem::path file;
  bool read = false;  // the file was read and is TOML
  std::vector<ConfigProblem> problems;
};
// The report of the last LoadConfig of `path` (compared as given), or none when it was never loaded.
std::optional<ConfigReport> GetConfigReport(const std::filesystem::path& path);

// --- Value kinds ----------------------------------------------------------------------------------------------

// True exactly for "1", "yes" and "true" (case-sensitive).
bool ParseBool(std::string_view text);
const char* FormatBool(bool value);  // "true" or "false"
// Optional '-', then decimal digits up to the first other character; at least one digit, within int32.
std::optional<int32_t> ParseInt32(std::string_view text);
std::string FormatInt32(int32_t value);

// Entries bound to a value variable, lifecycle 1, no bounds, no allowed values; the default in text form.
FlagEntry BoolFlag(std::string name, bool* value, bool default_value, std::string description,
                   std::string category);
FlagEntry Int32Flag(std::string name, int32_t* value, int32_t default_value, std::string description,
                    std::string category);
FlagEntry StringFlag(std::string name, std::string* value, std::string default_value, std::string description,
                     std::string category);

// Keeps one registration for its lifetime: registers in its constructor, unregisters in its destructor.
class FlagRegistrar {
 public:
  FlagRegistrar(FlagEntry entry);  // NOLINT(google-explicit-constructor): definitions read as assignments
  FlagRegistrar(FlagRegistrar&& other) noexcept;
  FlagRegistrar& operator=(FlagRegistrar&& other) noexcept;
  FlagRegistrar(const FlagRegistrar&) = delete;
  FlagRegistrar& operator=(const FlagRegistrar&) = delete;
  ~FlagRegistrar();

  // Replaces the registered entry's allowed values.
  FlagRegistrar allowed(std::initializer_list<std::string_view> values) &&;
  FlagRegistrar allowed(std::vector<std::string> values) &&;
  // Sets the registered entry's lifecycle code.
  FlagRegistrar lifecycle(Lifecycle code) &&;

  // Empty when the registration was refused.
  const std::string& name() const { return name_; }

 private:
  void apply_(const std::function<void(FlagEntry&)>& change);
  std::string name_;
};

}  // namespace vela::cvar

namespace vela {
// Re-applies the log levels whenever the log_level flag changes.
void RegisterLogLevelCallback();
}  // namespace vela

// Flag definitions at namespace scope. Each creates `cvars::<name>` in the enclosing namespace, initialised to
// the default, and a static registrar; the definition may continue with .allowed({...}) or .lifecycle(...):
//   VELA_CVAR_DEFINE_BOOL(detailed_logging, true, "Keep logs", "PUGIL").allowed({"true", "false"});
#define VELA_CVAR_DEFINE_BOOL(name, default_value, description, category)                          \
  namespace cvars {                                                                                 \
  bool name = default_value;                                                                        \
  }                                                                                                 \
  static ::vela::cvar::FlagRegistrar vela_cvar_registrar_##name = ::vela::cvar::FlagRegistrar(     \
      ::vela::cvar::BoolFlag(#name, &cvars::name, default_value, description, category))
#define VELA_CVAR_DEFINE_INT32(name, default_value, description, category)                         \
  namespace cvars {                                                                                 \
  int32_t name = default_value;                                                                     \
  }                                                                                                 \
  static ::vela::cvar::FlagRegistrar vela_cvar_registrar_##name = ::vela::cvar::FlagRegistrar(     \
      ::vela::cvar::Int32Flag(#name, &cvars::name, default_value, description, category))
#define VELA_CVAR_DEFINE_STRING(name, default_value, description, category)                        \
  namespace cvars {                                                                                 \
  std::string name = default_value;                                                                 \
  }                                                                                                 \
  static ::vela::cvar::FlagRegistrar vela_cvar_registrar_##name = ::vela::cvar::FlagRegistrar(     \
      ::vela::cvar::StringFlag(#name, &cvars::name, default_value, description, category))

#define VELA_CVAR_DECLARE_BOOL(name) \
  namespace cvars {                  \
  extern bool name;                  \
  }
#define VELA_CVAR_DECLARE_INT32(name) \
  namespace cvars {                   \
  extern int32_t name;                \
  }
#define VELA_CVAR_DECLARE_STRING(name) \
  namespace cvars {                    \
  extern std::string name;             \
  }
