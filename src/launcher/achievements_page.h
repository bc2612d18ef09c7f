// The launcher's Achievements page: a summary line, a progress bar and one card per achievement, read from the game
// files by LauncherAchievements before the game runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "src/launcher/page_context.h"
#include "src/launcher_achievements.h"

namespace pugil {

using AchievementsFactory = std::function<std::unique_ptr<LauncherAchievements>(int32_t language)>;

// The cards for the records, in record order; icons from the object's icon cache when it has one.
std::vector<lumo::AchievementItem> MakeAchievementItems(const LauncherAchievements& achievements);
// One frame of the page body. The cached object is replaced when the language id changed; `make` builds a new one.
void DrawAchievements(lumo::Ui& ui, bool files_ready, int32_t language,
                      std::unique_ptr<LauncherAchievements>& cached, const AchievementsFactory& make);

// The page as the launcher dialog wires it; the cached achievements live with the page context.
void DrawAchievementsPage(LauncherPageContext& page, lumo::Ui& ui);
// Destroys the cached achievements with their runtime (the hand-over to the game and the dialog's end).
void ReleaseLauncherAchievements(const LauncherPageContext& page);

}  // namespace pugil
