/*
 * Carries the player's settings between the settings file, the launcher's store and the runtime's
 * flags. The file is loaded into the flags first; the store then copies the flags as its saved and
 * current values, the launcher edits the current ones, and a save writes only the differences.
 * Applying pushes current values back into the flags and then sets the flags and globals derived
 * from them. Damaged lines are tracked from load to save, so that one bad line costs neither the
 * other settings nor the player's text.
 */
#include "src/settings.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <stdlib.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "launcher_kit/text_settings.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"
#include "src/aspect_ratio.h"
#include "src/install/package_installer.h"
#include "src/launcher/online_seams.h"
#include "src/log_policy.h"
#include "src/port_flags.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "src/settings";

template <typename... Args>
void Log(spdlog::level::level_enum level, const char* function, fmt::format_string<Args...> format,
         Args&&... args) {
  vela::LogFrom("core", level, kSource, function, format, std::forward<Args>(args)...);
}

// Save, Initialize and PickUpLateFlags rest on this test, because a key can be listed as a player
// setting before its flag exists.
bool IsRegistered(std::string_view key) { return vela::cvar::GetFlagInfo(key).has_value(); }

std::optional<int32_t> FlagType(std::string_view key) {
  auto info = vela::cvar::GetFlagInfo(key);
  if (!info) return std::nullopt;
  return info->value_type;
}

// The words a player's choice may use for a boolean; the flags themselves take only "1", "yes" and "true".
bool IsTrueWord(std::string_view text) { return text == "true" || text == "1" || text == "yes" || text == "on"; }

std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Fills the status even when it returns false, so a caller can go on to ask whether the path is a
// regular file; for a missing path that answer is no.
bool StatusReadable(const fs::path& path, fs::file_status& status) {
  std::error_code ec;
  status = fs::status(path, ec);
  return !ec && fs::exists(status);
}

// The text of a shipped configuration value, as the flags would take it; none for other kinds of value.
std::optional<std::string> ShippedText(const toml::node& node) {
  if (auto* s = node.as_string()) return s->get();
  if (auto* i = node.as_integer()) return fmt::format("{}", i->get());
  if (auto* f = node.as_floating_point()) {
    // A large double written with %f can need over 300 digits, which is why the buffer is this
    // big. The result has six decimals: 0.5 becomes "0.500000".
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%f", f->get());
    return std::string(buffer);
  }
  if (auto* b = node.as_boolean()) return std::string(b->get() ? "true" : "false");
  // Arrays, tables and dates end here; ResetToDefaults then falls back to the flag's registered
  // default.
  return std::nullopt;
}

// Parses a TOML file into `table`; on failure the table is left alone and `error` gets the parser's description.
// Reads only a regular file (a named pipe there would hold the launcher for good); `unread` tells a file that could
// not be read from one that is not TOML.
bool ParseTomlFile(const fs::path& path, toml::table& table, std::string& error, bool* unread = nullptr) {
  std::string text;
  if (!vela::filesystem::ReadRegularFile(path, text, error)) {
    if (unread) *unread = true;
    return false;
  }
#if TOML_EXCEPTIONS
  // The library either throws or returns a result, depending on how it is built; both branches
  // give the caller the same outcome, and `table` is assigned only after a parse that succeeded.
  try {
    table = toml::parse(text, path.string());
    return true;
  } catch (const toml::parse_error& e) {
    error = e.description();
    return false;
  }
#else
  toml::parse_result result = toml::parse(text, path.string());
  if (!result) {
    error = result.error().description();
    return false;
  }
  table = std::move(result).table();
  return true;
#endif
}

// Whether a file parses as TOML (an unreadable file counts as parsing: there is nothing to keep).
bool ParsesAsToml(const fs::path& path) {
  toml::table table;
  std::string error;
  bool unread = false;
  return ParseTomlFile(path, table, error, &unread) || unread;
}

// Writes values (key order) into the settings file. Refuses a path that is not a file; keeps a copy of a file
// that is not valid TOML before rewriting it, since the rewrite turns its unreadable lines into comments.
bool WriteSettingsFile(const fs::path& path, const SettingValues& values, const char* function,
                       std::string& notice) {
  const std::string shown = path.filename().string();
  fs::file_status status;
  if (StatusReadable(path, status) && !fs::is_regular_file(status)) {
    Log(spdlog::level::err, function, "Cannot write player settings to {}: it is not a file (a folder of that name "
        "is in the way)", path.string());
    return false;
  }
  // This has to come before the file is opened and changed below: the copy must hold the player's
  // text as it was.
  if (fs::is_regular_file(status) && !ParsesAsToml(path)) {
    fs::path copy = path;
    copy += ".bak";
    std::error_code ec;
    // A copy from an earlier repair is replaced, so only the latest damaged file is kept.
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      Log(spdlog::level::err, function, "{} is not valid TOML and cannot be copied to {}: {}; it is left as it is",
          shown, copy.filename().string(), ec.message());
      Log(spdlog::level::err, function, "Cannot write player settings to {}: the file as it was could not be kept",
          path.string());
      // Without a copy the rewrite would destroy the only version of the unreadable lines, so the
      // save is given up and the file stays untouched.
      return false;
    }
    Log(spdlog::level::warn, function, "{} was not valid TOML; the file as it was is kept as {}", shown,
        copy.filename().string());
    notice = "Settings saved. " + shown + " was not valid TOML: the old file was kept as " +
             copy.filename().string() + ", and the lines that could not be read were turned into comments.";
  }
  lumo::TextFileSettings file = OpenPlayerSettingsFile(path);
  // A value that TOML could not read never goes back into the file as if it were one: its line becomes a
  // comment, and the setting keeps the shipped value.
  for (const std::string& key : file.KeysWithoutTomlValue()) {
    // A key about to get a new value needs no comment line; the loop below overwrites it.
    if (values.count(key)) continue;
    Log(spdlog::level::warn, function, "{}: {} = {} is not a value the settings can read; the line is turned into "
        "a comment", shown, key, file.Get(key, ""));
    file.Remove(key);
  }
  // Only the given keys are set, so settings the caller did not pass keep the lines they have.
  for (const auto& [key, value] : values) file.Set(key, FormatSettingValue(key, value));
  if (!file.Save()) {
    Log(spdlog::level::err, function, "Cannot write player settings to {}: {}", path.string(), file.save_error());
    return false;
  }
  return true;
}

// What the footer says of a save that failed because the settings file's folder cannot be made; empty otherwise
// (the launcher then says only that the settings could not be saved).
std::string SaveFailureNotice(const fs::path& settings_path) {
  const MissingFolders missing = FindMissingFolders(settings_path.parent_path());
  if (missing.problem.empty()) return {};
  // An empty list of missing folders means that the folder exists and the trouble is writing to
  // it; otherwise the trouble is creating it.
  return "Could not save the settings: the folder " + settings_path.parent_path().string() +
         (missing.missing.empty() ? " cannot be written (" : " cannot be made (") + missing.problem + ").";
}

// Loads TOML text into the flags as a configuration file would be.
bool LoadConfigText(const std::string& text) {
  std::string folder = (fs::temp_directory_path() / "pugil-settings-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why the path is built as a writable
  // string. The new folder has a name of its own, so two launchers running at once do not share a
  // file.
  if (!::mkdtemp(folder.data())) return false;
  const fs::path file = fs::path(folder) / "settings.toml";
  bool loaded = false;
  {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing flushes the text to disk before the flags read it, and makes a failed write show in
    // the stream's state, which the next line tests before loading.
    out.close();
    loaded = out && vela::cvar::LoadConfig(file);
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return loaded;
}

// Brings values that mean the same to one text before they are compared: for the monitor, an empty
// text, "0" and "1" all become "1", so moving between them asks for no restart.
std::string NormalizeStartValue(std::string_view key, const std::string& value) {
  if (key == "monitor") return std::to_string(std::max(std::atoi(value.c_str()), 1));
  return value;
}

bool IsStartupOnly(std::string_view key) {
  return std::find(StartupOnlySettingKeys.begin(), StartupOnlySettingKeys.end(), key) != StartupOnlySettingKeys.end();
}

// The whole text is a decimal number without sign, within the signed 32-bit range.
std::optional<int32_t> ParseAdapterIndex(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
    // "2147483647" passes, and "2147483648" gives no index.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// Keeps the replaceable adapter lookups in one place, created on first use. An unset entry means
// that the real system is asked.
GraphicsAdapterProbes& Probes() {
  static GraphicsAdapterProbes probes;
  return probes;
}

}  // namespace

// --- Key lists ------------------------------------------------------------------------------------------------

void RegisterPlayerSettingKey(std::string name) { PlayerSettingKeys.push_back(std::move(name)); }

// Each row pairs the flag the player edits with the flag the runtime reads, then the label and the
// default name. ApplyPlayerNames reads the first flag and writes the second, so both flags of a
// row must belong to the same player.
const PlayerNameRow PlayerNameTable[2] = {
    {"pugil_player_1_name", "local_player_1_name", "Player 1", "Player 1"},
    {"pugil_player_2_name", "local_player_2_name", "Player 2", "Player 2"},
};

// --- GameSettings ---------------------------------------------------------------------------------------------

GameSettings::GameSettings() : lumo::SettingsStore("true", "false") {}

// Takes the flags' present values as the saved state, so the settings file has to be loaded into
// the flags before this runs. Keys without a flag yet are remembered for PickUpLateFlags.
void GameSettings::Initialize(fs::path settings_path, fs::path shipped_config_path) {
  settings_path_ = std::move(settings_path);
  shipped_config_path_ = std::move(shipped_config_path);
  saved_.clear();
  not_registered_.clear();
  for (const std::string& key : PlayerSettingKeys) {
    saved_[key] = vela::cvar::GetFlagByName(key);
    if (!IsRegistered(key)) not_registered_.insert(key);
  }
  current_ = saved_;
}

// Notes what this session started with. RestartRequired compares against these values, so calling
// this again after a change would hide that a restart is due.
void GameSettings::RecordStartValues() {
  start_.clear();
  for (const std::string& key : StartupOnlySettingKeys) start_[key] = vela::cvar::GetFlagByName(key);
}

void GameSettings::PickUpLateFlags() {
  for (auto it = not_registered_.begin(); it != not_registered_.end();) {
    if (!IsRegistered(*it)) {
      ++it;
      continue;
    }
    std::string& current = current_[*it];
    // Only a value still empty is filled in, and then on both sides, so that it does not count as
    // a change. A choice made before the flag was registered stays, and still differs from the
    // saved value.
    if (current.empty()) {
      current = vela::cvar::GetFlagByName(*it);
      saved_[*it] = current;
    }
    it = not_registered_.erase(it);
  }
}

std::string GameSettings::Get(std::string_view key, const std::string& default_value) const {
  auto it = current_.find(key);
  // An empty value counts as not set, so a caller cannot tell it from a missing key.
  if (it == current_.end() || it->second.empty()) return default_value;
  return it->second;
}

void GameSettings::Set(std::string_view key, std::string value) {
  // Any accepted word is turned into one spelling, so "on" and "yes" both become "true" and do not
  // look like a change from a saved "true". Other texts become "false".
  if (FlagType(key) == vela::cvar::kFlagBool) value = IsTrueWord(value) ? true_word() : false_word();
  auto it = current_.find(key);
  if (it != current_.end()) {
    it->second = std::move(value);
  } else {
    current_.emplace(std::string(key), std::move(value));
  }
}

// Corrects the names, collects what differs from the saved values, checks every changed key and
// only then writes. The saved copy moves forward after a successful write, so a failed save leaves
// the same differences for the next try. The caller fetches the message for the player with
// TakeSaveNotice.
bool GameSettings::Save() {
  static constexpr const char* kFunction = "pugil::GameSettings::Save";
  std::string names_notice;
  for (const PlayerNameRow& row : PlayerNameTable) {
    auto it = current_.find(row.port_flag);
    if (it == current_.end()) continue;
    const std::string trimmed = TrimSpaces(it->second);
    if (trimmed.empty() || ValidatePlayerName(trimmed) != 0) {
      // An empty name means the default; any other name the game cannot take is not dropped without a word.
      if (!trimmed.empty()) {
        if (!names_notice.empty()) names_notice += ' ';
        names_notice += std::string("The name of ") + row.label + " cannot be used in the game (see the Gameplay "
                        "page), so it is " + row.default_name + " again.";
      }
      // The corrected name goes into the current values before the differences are taken, so the
      // file never receives the unusable one.
      it->second = row.default_name;
    }
  }

  SettingValues changed;
  for (const auto& [key, value] : current_) {
    auto saved = saved_.find(key);
    if (saved == saved_.end() || saved->second != value) changed.emplace(key, value);
  }
  const auto tell_names = [&] {
    // Added to a message already there, such as the one about a kept copy, so neither text is
    // lost.
    if (names_notice.empty()) return;
    save_notice_ = (save_notice_.empty() ? std::string("Settings saved.") : save_notice_) + " " + names_notice;
  };
  // A file that could not be read whole is rewritten even with nothing changed: that is what makes it readable.
  if (changed.empty() && unreadable_lines_.empty()) {
    // Nothing to write; but where nothing could be kept, "saved" would not be true.
    save_notice_ = SaveFailureNotice(settings_path_);
    if (!save_notice_.empty()) return false;
    tell_names();
    return true;
  }

  // All keys are checked before the file is touched, so an unregistered one cannot leave half of
  // the changes written.
  for (const auto& [key, value] : changed) {
    if (!IsRegistered(key)) {
      Log(spdlog::level::err, kFunction, "Cannot save {}: the setting is not registered", key);
      return false;
    }
  }
  if (!WriteSettingsFile(settings_path_, changed, kFunction, save_notice_)) {
    // The failed attempt may already have set a message that begins with "Settings saved."; it is
    // replaced here by the reason for the failure, or by nothing.
    save_notice_ = SaveFailureNotice(settings_path_);
    return false;
  }
  saved_ = current_;
  NoteFileWritten();
  tell_names();
  return true;
}

// Writes the given values at once and leaves the current and saved copies alone: the player's
// other edits stay unsaved, and a later Save does not write these keys on this call's account.
bool GameSettings::SaveNow(const SettingValues& values) {
  if (!WriteSettingsFile(settings_path_, values, "pugil::GameSettings::SaveNow", save_notice_)) return false;
  NoteFileWritten();
  return true;
}

// The line numbers are dropped only once the file on disk really parses. While they remain, Save
// rewrites the file even when no value changed.
void GameSettings::NoteFileWritten() {
  if (!unreadable_lines_.empty() && ParsesAsToml(settings_path_)) unreadable_lines_.clear();
}

std::string GameSettings::UnreadableLinesNotice() const {
  if (unreadable_lines_.empty()) return {};
  const std::string file = settings_path_.filename().string();
  std::string numbers;
  for (size_t i = 0; i < unreadable_lines_.size(); ++i) {
    // Joins the numbers as in a sentence: 3, 7 and 12 take ", " before the second and " and "
    // before the last, giving "3, 7 and 12".
    if (i > 0) numbers += i + 1 == unreadable_lines_.size() ? " and " : ", ";
    numbers += std::to_string(unreadable_lines_[i]);
  }
  const bool one = unreadable_lines_.size() == 1;
  return (one ? "Line " : "Lines ") + numbers + " of " + file + " could not be read and " + (one ? "is" : "are") +
         " not used; the other settings are. Saving keeps the file as it is in " + file + ".bak and turns " +
         (one ? "that line" : "those lines") + " into a comment.";
}

std::string GameSettings::TakeSaveNotice() {
  std::string notice;
  // The swap empties the member, so each message is handed out once and cannot turn up again after
  // a later save.
  notice.swap(save_notice_);
  return notice;
}

// Changes only the current values; the file and the flags follow when the caller saves and
// applies. A key takes the shipped configuration's value, then the flag's registered default, then
// an empty text.
void GameSettings::ResetToDefaults() {
  toml::table shipped;
  std::string error;
  // A failed read leaves the table empty, so the loop below still resets every key, from the
  // registered defaults.
  if (!ParseTomlFile(shipped_config_path_, shipped, error)) {
    Log(spdlog::level::warn, "pugil::GameSettings::ResetToDefaults", "Cannot read {}: {}",
        shipped_config_path_.filename().string(), error);
  }
  for (const std::string& key : PlayerSettingKeys) {
    std::optional<std::string> value;
    if (const toml::node* node = shipped.get(key)) value = ShippedText(*node);
    if (!value) {
      auto info = vela::cvar::GetFlagInfo(key);
      value = info ? info->default_value : std::string();
    }
    current_[key] = std::move(*value);
  }
}

bool GameSettings::RestartRequired() const {
  for (const std::string& key : StartupOnlySettingKeys) {
    // A key with no recorded start value is treated as having started empty, so any value set for
    // it later asks for a restart.
    auto start = start_.find(key);
    const std::string at_start = start == start_.end() ? std::string() : start->second;
    if (NormalizeStartValue(key, at_start) != NormalizeStartValue(key, Get(key, std::string()))) return true;
  }
  return false;
}

// --- The settings file ----------------------------------------------------------------------------------------

std::vector<int> LoadPlayerSettings(const fs::path& path) {
  static constexpr const char* kFunction = "pugil::LoadPlayerSettings";
  fs::file_status status;
  // No settings file is the normal state before the first save, so nothing is logged.
  if (!StatusReadable(path, status)) return {};
  if (!fs::is_regular_file(status)) {
    Log(spdlog::level::warn, kFunction, "Player settings: {} is not a file; the shipped settings stay in effect",
        path.string());
    return {};
  }
  if (ParsesAsToml(path)) {
    // A file that parses is loaded directly; the detour through a temporary file below is only for
    // a damaged one.
    if (!vela::cvar::LoadConfig(path)) {
      Log(spdlog::level::warn, kFunction,
          "Player settings: {} could not be loaded; the shipped settings stay in effect", path.string());
      return {};
    }
    Log(spdlog::level::info, kFunction, "Player settings: {}", path.string());
    return {};
  }
  // One bad line does not cost the player every other setting: the lines that can be read still apply.
  const lumo::ReadableSettingLines lines = lumo::SplitReadableLines(lumo::TextFileSettings(path.string()).lines());
  for (int number : lines.unreadable) {
    Log(spdlog::level::warn, kFunction, "Player settings: {} could not be loaded whole: line {} cannot be read and "
        "is left out", path.string(), number);
  }
  // If no line could be read, the document is empty and there is nothing to load, which is not a
  // failure. The line numbers are returned either way, so the launcher can tell the player.
  if (!lines.document.empty() && !LoadConfigText(lines.document)) {
    Log(spdlog::level::warn, kFunction,
        "Player settings: {} could not be loaded; the shipped settings stay in effect", path.string());
    return lines.unreadable;
  }
  Log(spdlog::level::info, kFunction, "Player settings: {}", path.string());
  return lines.unreadable;
}

lumo::TextFileSettings OpenPlayerSettingsFile(const fs::path& path) {
  // The error is not looked at here; when a save fails, SaveFailureNotice examines the folder
  // again and words the reason.
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::file_status status;
  if (!StatusReadable(path, status)) {
    std::ofstream out(path);
    out << "# Pugilon: player settings, written by the launcher.\n"
        << "# Loaded after pugil_hd_port.toml. Remove a line to use the shipped value.\n";
  }
  return lumo::TextFileSettings(path.string());
}

std::string FormatSettingValue(std::string_view key, std::string_view value) {
  // Only text needs TOML quoting. Numbers are written as they stand, and so is the value of a key
  // without a flag, for which -1 leads to the default branch.
  switch (FlagType(key).value_or(-1)) {
    case vela::cvar::kFlagString:
      return lumo::EncodeTomlString(value);
    case vela::cvar::kFlagBool:
      return IsTrueWord(value) ? "true" : "false";
    default:
      return std::string(value);
  }
}

LauncherPlacement ReadLauncherPlacement() {
  const auto number = [](const char* name) { return std::atoi(vela::cvar::GetFlagByName(name).c_str()); };
  LauncherPlacement p;
  // The flags hold a position and a size while the result holds edges: x 100 and width 1280 give
  // left 100 and right 1380. A text that is not a number counts as 0.
  p.left = number("pugil_launcher_x");
  p.top = number("pugil_launcher_y");
  p.right = p.left + number("pugil_launcher_width");
  p.bottom = p.top + number("pugil_launcher_height");
  p.maximized = vela::cvar::GetFlagByName("pugil_launcher_maximized") == "true";
  return p;
}

// --- Player names and languages -------------------------------------------------------------------------------

int ValidatePlayerName(std::string_view name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size();) {
    // Moves `i` past the character it decodes, which is why the loop has no step of its own.
    const int32_t cp = lumo::NextCodePoint(name, i);
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return 4;  // also malformed UTF-8 (-1)
    ++characters;
  }
  // Characters are counted before bytes, so 16 plain letters give 2, while 8 letters of two bytes
  // each pass this test and give 3 for their 16 bytes. An empty name gives 0, so callers test for
  // that themselves.
  if (characters > 15) return 2;
  if (name.size() >= 16) return 3;
  return 0;
}

const LanguageRow& FindLanguage(std::string_view code) {
  for (const LanguageRow& row : LanguageTable) {
    if (row.code == code) return row;
  }
  // An unknown code falls back to the table's first row, so callers always get a valid row and
  // need no check.
  return LanguageTable[0];
}

// --- Applying the settings -------------------------------------------------------------------------------------

bool InfiniteTimeActive = false;
// Set from the flags in ApplyDerivedPlayerSettings; a flag changed elsewhere has no effect on this
// value until that runs again.
bool FillFightAreaActive = false;

void ApplyPlayerSettings(const GameSettings& settings) {
  for (const auto& [key, value] : settings.current_values()) {
    // These keys take effect at the next start; setting them now would make the flags disagree
    // with what the session is running with.
    if (IsStartupOnly(key)) continue;
    if (vela::cvar::GetFlagByName(key) != value) vela::cvar::SetFlagByName(key, value);
  }
  // Comes last because the derived values are worked out from the flags just set.
  ApplyDerivedPlayerSettings();
}

// Brings the logging flag back to the value in the saved settings, for instance after something
// else changed it. The sinks are set up again only when the flag really differed, so calling this
// repeatedly costs nothing.
void RestoreSavedLogPolicy(const GameSettings& settings) {
  constexpr std::string_view kKey = "detailed_logging";
  const auto saved = settings.saved_values().find(kKey);
  if (saved == settings.saved_values().end() || saved->second.empty()) return;
  if (vela::cvar::GetFlagByName(kKey) == saved->second) return;
  vela::cvar::SetFlagByName(kKey, saved->second);
  InstallSessionLogSinks();
}

void ApplyDerivedPlayerSettings() {
  ApplyAspectRatioVideoMode();
  ApplyInternalRenderPath();
  // The two flags are opposites: compatibility mode on means native 2x multisampling off.
  vela::cvar::SetFlagByName("native_2x_msaa", cvars::pugil_msaa_compatibility ? "false" : "true");
  ApplyLanguage();
  ApplyPlayerNames();
  FillFightAreaActive = cvars::pugil_fight_area == "fill_16_9";
  if (cvars::pugil_online_enabled && !online::LobbyServiceUsable()) {
    // The game plays offline; the settings file keeps the player's choice for a start that names a service.
    vela::cvar::SetFlagByName("pugil_online_enabled", "false");
    Log(spdlog::level::info, "pugil::ApplyDerivedPlayerSettings",
        "Online play: off for this start, no usable lobby service is named (the settings keep it on)");
  }
  // Has to follow the online check above: when that turns online play off for lack of a service,
  // infinite time may become active in the same pass.
  InfiniteTimeActive = cvars::pugil_infinite_time && !cvars::pugil_online_enabled;
}

void ApplyInternalRenderPath() {
  const int scale = std::atoi(vela::cvar::GetFlagByName("pugil_internal_render_scale").c_str());
  // Only the two reduced scales need the other path; with any other value the runtime's own choice
  // stands.
  if (scale != 75 && scale != 50) return;
  // A path that is already set wins, whoever set it.
  if (!vela::cvar::GetFlagByName("render_target_path_d3d12").empty()) return;
  if (vela::cvar::SetFlagByName("render_target_path_d3d12", "rtv")) {
    Log(spdlog::level::info, "pugil::ApplyInternalRenderPath",
        "Internal render resolution: using D3D12 host render targets");
  }
}

void ApplyLanguage() {
  // The row, not the raw setting, is used from here on, so an unknown code sets the runtime's
  // language and the launcher's text switch from the same fallback row.
  const LanguageRow& row = FindLanguage(cvars::pugil_language);
  vela::cvar::SetFlagByName("user_language", std::to_string(row.console_language));
  BrazilianPortugueseActive.exchange(row.code == "pt-BR");
  Log(spdlog::level::info, "pugil::ApplyLanguage", "Language: {} (user_language {})", row.display_name,
      row.console_language);
}

void ApplyLauncherLanguage(const GameSettings& settings) {
  // Reads the store and not the flag, so the launcher can follow a language the player has just
  // picked and not yet applied.
  BrazilianPortugueseActive.exchange(settings.Get("pugil_language", "en-US") == "pt-BR");
}

void ApplyPlayerNames() {
  std::string summary;
  for (const PlayerNameRow& row : PlayerNameTable) {
    const std::string name = TrimSpaces(vela::cvar::GetFlagByName(row.port_flag));
    // The default name is treated like no name: the runtime flag is then left empty. "  Ana " is
    // trimmed and passed on as "Ana", while "Player 1" in the first row clears the flag.
    const bool usable = !name.empty() && ValidatePlayerName(name) == 0 && name != row.default_name;
    const std::string runtime_name = usable ? name : std::string();
    vela::cvar::SetFlagByName(row.runtime_flag, runtime_name);
    if (!summary.empty()) summary += ", ";
    summary += fmt::format("{}={}", row.label, runtime_name.empty() ? row.default_name : runtime_name);
  }
  Log(spdlog::level::info, "pugil::ApplyPlayerNames", "Local player names (Local Match only): {}", summary);
}

// Returns the new state; while online play is on it changes nothing and returns false. The flag,
// the global and the settings file are updated together, so the choice acts at once and is also
// written for the next start.
bool ToggleInfiniteTime(GameSettings& settings) {
  if (cvars::pugil_online_enabled) return false;
  const bool on = !cvars::pugil_infinite_time;
  vela::cvar::SetFlagByName("pugil_infinite_time", on ? "true" : "false");
  InfiniteTimeActive = cvars::pugil_infinite_time && !cvars::pugil_online_enabled;
  settings.SaveNow({{"pugil_infinite_time", on ? "true" : "false"}});
  return on;
}

// --- Graphics adapters -----------------------------------------------------------------------------------------

void SetGraphicsAdapterProbes(const GraphicsAdapterProbes& probes) { Probes() = probes; }

std::vector<GraphicsAdapterRow> ListUsableGraphicsAdapters() {
  // An installed probe replaces the system's list entirely, even when it returns an empty one.
  return Probes().list ? Probes().list() : ListGraphicsAdapters();
}

RuntimeAdapterInfo ResolveRuntimeAdapterFor(int32_t selection) {
  return Probes().resolve ? Probes().resolve(selection) : ResolveRuntimeAdapter(selection);
}

void ApplyGraphicsAdapter() {
  static constexpr const char* kFunction = "pugil::ApplyGraphicsAdapter";
  const std::string value = cvars::pugil_graphics_adapter;
  const std::vector<GraphicsAdapterRow> adapters = ListUsableGraphicsAdapters();
  if (adapters.empty()) {
    // An empty list from a probe is an answer and leads to the warning below; only the real system
    // can be one that lists no cards at all. In both cases the adapter flags stay as they are.
    if (!Probes().list && !CanListGraphicsAdapters()) {
      // Nothing is missing: this system lists no cards, and the setting has nothing to choose from.
      Log(spdlog::level::info, kFunction, "Graphics card: the one the desktop gives the window (no list of cards "
                                          "on this system)");
      return;
    }
    Log(spdlog::level::warn, kFunction, "No usable {} graphics card found", "Direct3D 12");
    return;
  }
  const std::optional<int32_t> index = ParseAdapterIndex(value);
  // The first card is the fallback, both for a setting that is not a number and for a number that
  // is not in the list; only the second case is logged as a warning.
  const GraphicsAdapterRow* chosen = &adapters.front();
  bool missing = false;
  if (index) {
    auto it = std::find_if(adapters.begin(), adapters.end(),
                           [&](const GraphicsAdapterRow& row) { return row.index == static_cast<uint32_t>(*index); });
    if (it != adapters.end()) {
      chosen = &*it;
    } else {
      missing = true;
    }
  }
  if (missing) {
    Log(spdlog::level::warn, kFunction, "Graphics card {} is not available, using {} (adapter {})", value,
        chosen->name, chosen->index);
  } else {
    Log(spdlog::level::info, kFunction, "Graphics card: {} (adapter {})", chosen->name, chosen->index);
  }
  const std::string text = std::to_string(chosen->index);
  vela::cvar::SetFlagByName("d3d12_adapter", text);
  // The setting's flag is overwritten with the card really used, so later readers of the flag see
  // a listed adapter. The settings file is not touched here.
  vela::cvar::SetFlagByName("pugil_graphics_adapter", text);
}

}  // namespace pugil
