/*
 * Draws the launcher's About page: the folders in use, the settings file, logging controls and
 * version facts. DrawAboutPage adds its rows in display order; where a button or toggle row
 * returns true, its action follows at once. The text builders work from plain values and do not
 * need the page, while a known title ID is kept in a static map so that drawing does not read the
 * game folder each time.
 */
#include "src/launcher/about_page.h"

#include <cstdio>
#include <map>
#include <optional>
#include <system_error>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/settings_store.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/xex/xex.h"
#include "src/install/game_files.h"
#include "src/install/user_data_folder.h"
#include "src/log_policy.h"
#include "src/port_version.h"
#include "src/settings.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSponsorText =
    "Pugilon HD is an open-source project that I maintain in my free time. If you enjoy it, you can sponsor its "
    "continued development.";
constexpr const char* kSponsorNote =
    "Support is completely optional and helps support ongoing improvements and future projects.";

// The game's title ID, read once per game folder (the page draws every frame).
uint32_t CachedGameTitleId(const fs::path& game_folder) {
  static std::map<fs::path, uint32_t> known;
  auto it = known.find(game_folder);
  if (it != known.end()) return it->second;
  const uint32_t id = GameTitleId(game_folder);
  if (id != 0) known.emplace(game_folder, id);  // a folder without the game is read again later
  return id;
}

}  // namespace

std::string UserDataLocationHelp(uint64_t kind, std::string_view named_by) {
  // The numbers are UserDataOutcome values: 4 MigrationFailed, 5 PortableUnavailable, 6
  // ExplicitRoot. Nothing here ties them to that enum, so a change there must be repeated here;
  // the remaining outcomes select the portable folder and share the default text.
  switch (kind) {
    case 4:
      return "Saves and settings are stored in the previous system folder, because moving them into the portable "
             "user_data folder failed. It is tried again at the next start";
    case 5:
      return "Saves and settings are stored in the system user data folder, because the portable user_data folder is "
             "not writable";
    case 6:
      return "Saves and settings are stored in the folder given by " + std::string(named_by);
    default:
      return "Saves and settings are stored in the portable user_data folder";
  }
}

std::string GameFactsText(uint32_t title_id, int32_t image) {
  std::string text;
  if (title_id != 0) {
    // Eight hex digits plus the terminator fit in 16 bytes; 0xABCDEF prints as 00ABCDEF.
    char id[16];
    std::snprintf(id, sizeof(id), "%08X", title_id);
    text = lumo::Tr("Xbox Live Arcade, title ");
    text += id;
  } else {
    // No installed game names its title yet: a zero would read as a title ID.
    text = lumo::Tr("Xbox Live Arcade");
  }
  text += lumo::Tr(", game version ");
  text += GameVersionOfImage(image);
  if (image == 1) text += lumo::Tr(" (Title Update #1)");
  return text;
}

std::string_view WithoutScheme(std::string_view url) {
  const size_t at = url.find("://");
  return at == std::string_view::npos ? url : url.substr(at + 3);
}

void OpenLogsFolder(const fs::path& logs_folder) {
  std::error_code ec;
  fs::create_directories(logs_folder, ec);
  // Kept apart from ec so that this query does not clear the creation error that the log line
  // needs.
  std::error_code is_dir_error;
  if (fs::is_directory(logs_folder, is_dir_error)) {
    lumo::ShowInFolder(logs_folder.string());
    return;
  }
  vela::LogFrom("core", spdlog::level::warn, "src/launcher", "pugil::LauncherDialog::OpenLogsFolder",
                "Could not create the logs folder: {}", ec ? ec.message() : std::string("not a folder"));
  lumo::ShowInFolder(logs_folder.parent_path().string());
}

void DrawAboutPage(LauncherPageContext& page, lumo::Ui& ui) {
  ui.SponsorCard(kSponsorText, kSponsorNote);
  ui.Paragraph(kAboutIntro);
  ui.Spacing(4.0f);
  if (!page.game_folder.empty()) {
    ui.FolderRow("Game files", "Where the game data is read from.", "Open game folder", page.game_folder.string());
  }
  ui.FolderRow("Saves and settings", UserDataLocationHelp(page.user_data_kind, UserDataRootNamedBy()).c_str(),
               "Open data folder",
               page.user_data_folder.string());
  if (ui.ButtonRow("Settings file", "Your launcher choices, as plain text. Loaded after pugil_hd_port.toml.",
                   "Show settings file", false)) {
    // Save runs first so that the file shown holds the current choices; if it fails, nothing
    // opens. If the file is still absent afterwards, the data folder is shown instead.
    if (ui.launcher.Save()) {
      std::error_code ec;
      const bool exists = fs::exists(page.settings_file, ec);
      lumo::ShowInFolder((exists ? page.settings_file : page.user_data_folder).string());
    }
  }
  ui.ResetSettingsRow();
  ui.Section("Diagnostics");
  if (ui.ToggleRow("Detailed logging", "Keeps logs for normal sessions. Crash diagnostics are always preserved.",
                   "detailed_logging", true, "Off", "On")) {
    // The flag takes the stored value before InstallSessionLogSinks is called, so that call runs
    // with the new choice in place. Without a store the value is true, the same as the row's
    // default.
    const lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
    const std::string value = store ? store->Get("detailed_logging", "true") : std::string("true");
    vela::cvar::SetFlagByName("detailed_logging", value);
    InstallSessionLogSinks();
  }
  if (ui.ButtonRow("Logs folder", "Open the folder containing session and crash logs", "Open logs folder", false)) {
    OpenLogsFolder(page.logs_folder);
  }
  ui.InfoRow("Port version", kPortVersion);
  ui.InfoRow("Libraries", kLibrariesText);
  // Outside the Ready state image 0 is used, so the Title Update text does not appear for files
  // that are not ready.
  const int32_t image = page.game_files.state == Ready ? page.game_files.image : 0;
  const std::string game = GameFactsText(CachedGameTitleId(page.game_folder), image);
  ui.InfoRow("Game", game.c_str());
  ui.EndRows();
  if (*kSourceRepositoryUrl) {
    // Copied into a string because Link is given a C string, and a view need not end in a null.
    const std::string shown(WithoutScheme(kSourceRepositoryUrl));
    ui.Link(shown.c_str(), kSourceRepositoryUrl);
  }
}

}  // namespace pugil
