// The launcher's About page: what the program is, where the game files, saves, settings and logs live (with buttons
// that open them), detailed logging, resetting every setting, and the version facts.
#pragma once

#include "src/project_links.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/launcher/page_context.h"

namespace lumo {
class Ui;
}

namespace pugil {

inline constexpr const char* kAboutIntro =
    "Pugilon for Xbox Live Arcade, statically recompiled to run natively on PC with the Vela SDK. No game code or "
    "assets are included: the game runs from your own game files.";
inline constexpr const char* kLibrariesText = "Vela SDK 0.10.0   \xC2\xB7   LUMO Launcher 1.1.0";
// The port's source repository.

// The help text of the "Saves and settings" row for the way the user-data folder was chosen; a folder given from
// outside names what gave it (`named_by`: "--user_data_root", the environment variable, the configuration file).
std::string UserDataLocationHelp(uint64_t user_data_kind, std::string_view named_by = "--user_data_root");
// "Xbox Live Arcade, title XXXXXXXX, game version 0.0.1.3", with " (Title Update #1)" for image 1; translated.
// A title ID of 0 (not known: no game installed) is left out: "Xbox Live Arcade, game version 0.0.1.3".
std::string GameFactsText(uint32_t title_id, int32_t image);
// The address without its scheme: what follows the first "://", or the whole address.
std::string_view WithoutScheme(std::string_view url);
// Creates the logs folder and opens it; when it cannot be made, logs a warning and opens its parent.
void OpenLogsFolder(const std::filesystem::path& logs_folder);

void DrawAboutPage(LauncherPageContext& page, lumo::Ui& ui);

}  // namespace pugil
