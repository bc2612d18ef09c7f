// The launcher's Gameplay page: language, title-bar and overlay switches, the Gorrath and extra-fighter options,
// Infinite Time, the developer's netplay test rows and the local player names.
#pragma once

#include <imgui.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "src/settings.h"

namespace lumo {
class Ui;
}

namespace pugil {

struct LauncherPageContext;

// The Language row's choices are the game's languages (settings.h): code = the value of pugil_language,
// display name = the text shown in the row.
using GameLanguage = LanguageRow;
inline constexpr const auto& GameLanguageTable = LanguageTable;

// The row whose code equals `code` exactly (case-sensitive); the "en-US" row for any other text.
inline const GameLanguage& FindGameLanguage(std::string_view code) { return FindLanguage(code); }

// What the name check says about a local player name (the values of ValidatePlayerName, settings.h).
enum PlayerNameStatus : int32_t {
  kPlayerNameOk = 0,
  kPlayerNameEmpty = 1,
  kPlayerNameTooManyCharacters = 2,
  kPlayerNameTooManyBytes = 3,
  kPlayerNameBadCharacter = 4,
};
// The message shown under a name field; empty for Ok and for values outside the list.
const char* PlayerNameMessage(int32_t status);

// Whether the extra fighters' files passed the asset check at start-up; that check sets them. `any_present`: at
// least one of their files is there at all (a source build has none).
struct VezovFiles {
  std::atomic<bool> dark_tavor{false};
  std::atomic<bool> savage_dask{false};
  std::atomic<bool> any_present{false};
};
VezovFiles& VezovFilesReady();
// The note under the extra-fighter toggle while it is on and a fighter's files are not ready; null for none.
const char* VezovFightersNote(bool enabled, bool dark_tavor_ready, bool savage_dask_ready);
// What the page shows in place of the extra-fighter toggle when none of their files is there.
inline constexpr const char* kNoVezovFilesText =
    "This build has no extra-fighter files, so Dark Tavor and Savage Dask cannot be added.";

// Whether PUGIL_DEVELOPER asks for the developer rows: set, not empty and not starting with '0'.
bool DeveloperRowsEnabled();

// The edit callback of a name field: undoes an edit that makes the name fail the check.
int PlayerNameEditCallback(ImGuiInputTextCallbackData* data);

void DrawGameplayPage(LauncherPageContext& page, lumo::Ui& ui);

}  // namespace pugil
