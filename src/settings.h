// The player's settings: the store the launcher edits (GameSettings), the start-up read of "settings.toml", and
// the step that turns the choices into runtime flags and into the switches the game hooks read.
//
// The player's choices are flags. Their values come from the flag defaults, then the shipped
// "pugil_hd_port.toml", then "settings.toml" in the user-data folder. GameSettings mirrors the flags of
// PlayerSettingKeys, remembers what the launcher changed, and writes only the changed keys into "settings.toml",
// keeping the rest of the file as it is.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/settings_store.h"
#include "src/gpu_adapters.h"
#include "src/platform.h"

namespace lumo {
class TextFileSettings;
}

namespace pugil {

// The flags the store tracks, in the order it handles them (built by the port's flag definitions).
extern std::vector<std::string> PlayerSettingKeys;
// The keys among them that take effect only at start: applying the store leaves them alone, and changing one asks
// for a restart.
extern std::vector<std::string> StartupOnlySettingKeys;
// Appends a key to PlayerSettingKeys. Runs among the static initialisers of the flag definitions.
void RegisterPlayerSettingKey(std::string name);

struct PlayerNameRow {
  const char* port_flag;     // pugil_player_N_name
  const char* runtime_flag;  // local_player_N_name
  const char* label;         // "Player N"
  const char* default_name;  // "Player N"
};
extern const PlayerNameRow PlayerNameTable[2];

using SettingValues = std::map<std::string, std::string, std::less<>>;

class GameSettings : public lumo::SettingsStore {
 public:
  // Empty until Initialize; booleans are written as the TOML words "true" and "false".
  GameSettings();

  // Takes the values of PlayerSettingKeys from the flags.
  void Initialize(std::filesystem::path settings_path, std::filesystem::path shipped_config_path);
  // Remembers the start-only values, for RestartRequired.
  void RecordStartValues();
  // Takes the values of keys whose flags were registered after Initialize.
  void PickUpLateFlags();

  std::string Get(std::string_view key, const std::string& default_value) const override;
  // A value for a boolean flag is stored as "true" or "false" whichever word for it the caller used.
  void Set(std::string_view key, std::string value) override;
  // Writes the changed keys into the settings file. True when nothing changed or the file was written; false
  // (with an error in the log) when a changed key is not a registered flag or the file cannot be written.
  bool Save() override;
  // Sets every tracked key to its shipped value (or its flag default). Writes nothing.
  void ResetToDefaults() override;

  // Writes the given keys into the settings file at once; the store's own values stay as they are.
  bool SaveNow(const SettingValues& values);
  // True when a start-only setting now differs from its value at start.
  bool RestartRequired() const;
  // What the player should be told about the last write besides its success, once: that a settings file which
  // was not valid TOML was kept as a backup before it was rewritten, and that a player name the game cannot take
  // was set back to its default. Empty when there is nothing to tell.
  std::string TakeSaveNotice();

  // The lines of the settings file (counted from 1) that could not be read at start and were left out. While
  // there are any, Save rewrites the file even when no value changed, so that it can be read whole again.
  void SetUnreadableLines(std::vector<int> lines) { unreadable_lines_ = std::move(lines); }
  const std::vector<int>& unreadable_lines() const { return unreadable_lines_; }
  // What the launcher tells the player about those lines; empty when there are none.
  std::string UnreadableLinesNotice() const;

  const std::filesystem::path& settings_path() const { return settings_path_; }
  const std::filesystem::path& shipped_config_path() const { return shipped_config_path_; }
  const SettingValues& current_values() const { return current_; }
  const SettingValues& saved_values() const { return saved_; }
  const std::set<std::string, std::less<>>& keys_not_registered() const { return not_registered_; }

 private:
  std::filesystem::path settings_path_;
  std::filesystem::path shipped_config_path_;
  SettingValues saved_;
  SettingValues current_;
  SettingValues start_;
  std::set<std::string, std::less<>> not_registered_;
  std::string save_notice_;
  std::vector<int> unreadable_lines_;

  // After a write: lines that could not be read are gone once the file reads whole.
  void NoteFileWritten();
};

// Loads "settings.toml" over the flags at start; a missing file is no error, and a file that cannot be read
// changes no flag. In a file that is not valid TOML as a whole, every line that is a setting by itself still
// applies (of two lines for one key, the first); the others are left out and logged. Returns the numbers
// (from 1) of the lines left out.
std::vector<int> LoadPlayerSettings(const std::filesystem::path& path);
// The settings file ready for editing; a missing file is created with its two header lines first.
lumo::TextFileSettings OpenPlayerSettingsFile(const std::filesystem::path& path);
// A value as the settings file holds it: a TOML basic string for text flags, "true"/"false" for boolean flags,
// anything else as it is.
std::string FormatSettingValue(std::string_view key, std::string_view value);
// The launcher window's saved placement, from its flags.
LauncherPlacement ReadLauncherPlacement();

// --- Player names and languages -------------------------------------------------------------------------------

// 0 for a usable name (valid UTF-8 without control characters, at most 15 characters and fewer than 16 bytes;
// the empty name included); 2 for more than 15 characters; 3 for 16 bytes or more; 4 for a forbidden character
// or malformed UTF-8.
int ValidatePlayerName(std::string_view name);

struct LanguageRow {
  std::string_view code;
  std::string_view display_name;
  int32_t console_language;  // the console's language number the game runs with
};
// The languages the game can run in, in the order the launcher lists them.
inline constexpr LanguageRow LanguageTable[] = {
    {"en-US", "English", 1}, {"fr-FR", "French", 4},  {"de-DE", "German", 3},
    {"it-IT", "Italian", 6}, {"es-ES", "Spanish", 5}, {"pt-BR", "Portugu\xC3\xAAs Brasil", 1},
};
// The row of a language code (exact match); any other code gives the "en-US" row.
const LanguageRow& FindLanguage(std::string_view code);

// A value a setting stores and the label the launcher shows for it.
struct SettingChoice {
  std::string_view value;
  std::string_view label;
};
// The choices the launcher offers for the Graphics page's settings; values from outside the program must be one
// of them.
inline constexpr SettingChoice InternalRenderScaleChoices[] = {
    {"100", "100% Native"}, {"75", "75% Performance"}, {"50", "50% Low-end"}};
inline constexpr SettingChoice PostEffectChoices[] = {
    {"none", "Off"}, {"fxaa", "FXAA"}, {"fxaa_extreme", "FXAA Extreme"}};
inline constexpr SettingChoice TextureFilteringChoices[] = {
    {"-1", "Game"}, {"0", "Off"}, {"2", "2\xC3\x97"}, {"3", "4\xC3\x97"}, {"4", "8\xC3\x97"}, {"5", "16\xC3\x97"}};

// --- Applying the settings -------------------------------------------------------------------------------------

// Infinite Time is on and online play is off: the fight-timer hook skips the timer's tick.
extern bool InfiniteTimeActive;
// pugil_fight_area is "fill_16_9": the fight-area hooks widen fights, character select and the versus screen.
extern bool FillFightAreaActive;
inline bool& FightAreaFill = FillFightAreaActive;
// The chosen language is pt-BR: the text hooks show the Brazilian Portuguese translation.
extern std::atomic<bool> BrazilianPortugueseActive;
inline std::atomic<bool>& PtBrTextActive = BrazilianPortugueseActive;
// The launcher's language: the switch follows the stored pugil_language (exactly "pt-BR" turns it on).
void ApplyLauncherLanguage(const GameSettings& settings);

// The launcher's "Detailed logging" switch changes the session's logging at once, before it is saved. When the
// program ends with that change not saved, the saved choice decides again what becomes of the session's log.
void RestoreSavedLogPolicy(const GameSettings& settings);

// Pushes the store's current values (all but the start-only ones) into the flags, then the derived steps.
void ApplyPlayerSettings(const GameSettings& settings);
// The derived steps alone, for a start without the launcher: video mode, internal render path, multisampling,
// language, player names and the two switches. Without a usable lobby service (online::LobbyServiceUsable) the
// flag pugil_online_enabled goes off for the start while the stored choice stays.
void ApplyDerivedPlayerSettings();
void ApplyInternalRenderPath();
void ApplyLanguage();
void ApplyPlayerNames();
// F10: flips Infinite Time unless online play is on and saves the one key; the result is the new state.
bool ToggleInfiniteTime(GameSettings& settings);

// --- Graphics adapters -----------------------------------------------------------------------------------------

// Where ApplyGraphicsAdapter and the start-up diagnostics take the adapter facts from: ListGraphicsAdapters and
// ResolveRuntimeAdapter unless other probes are set (an empty member means the system's own).
struct GraphicsAdapterProbes {
  std::vector<GraphicsAdapterRow> (*list)() = nullptr;
  RuntimeAdapterInfo (*resolve)(int32_t selection) = nullptr;
};
void SetGraphicsAdapterProbes(const GraphicsAdapterProbes& probes);
std::vector<GraphicsAdapterRow> ListUsableGraphicsAdapters();
RuntimeAdapterInfo ResolveRuntimeAdapterFor(int32_t selection);

// Chooses the graphics card from pugil_graphics_adapter and writes its index into d3d12_adapter and
// pugil_graphics_adapter. Runs once, before the window and the GPU are set up.
void ApplyGraphicsAdapter();

}  // namespace pugil
