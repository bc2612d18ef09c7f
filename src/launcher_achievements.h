// The launcher's reader of the game's achievements: a second, headless runtime with the kernel only loads the game
// executable without ever starting it, and its achievement manager gives the list and the unlock states.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "src/achievements_overlay.h"

namespace vela {
class Runtime;
namespace ui {
class AchievementIconCache;
class ImmediateDrawer;
}  // namespace ui
}  // namespace vela

namespace pugil {

using AchievementRecord = AchievementEntry;
using AchievementTotals = AchievementSummary;

// The manager's achievements with their unlock state, sorted by id.
inline std::vector<AchievementRecord> ReadAchievementRecords(const vela::system::AchievementManager& manager) {
  return BuildAchievementList(manager);
}

// Fills the headless runtime's achievement manager once the executable is loaded. The runtime reads only the
// executable's header so far; whatever reads the achievement data of the executable installs itself here.
using AchievementDefinitionSource = std::function<void(vela::Runtime& runtime)>;
void SetAchievementDefinitionSource(AchievementDefinitionSource source);

class LauncherAchievements {
 public:
  // Never fails outright: a load that goes wrong leaves ok false (one warning in the log).
  LauncherAchievements(const std::filesystem::path& game_folder, const std::filesystem::path& user_data_folder,
                       int32_t language, vela::ui::ImmediateDrawer* immediate_drawer);
  // The records of a manager, without a runtime (tests, and callers that hold a manager already).
  LauncherAchievements(const vela::system::AchievementManager& manager, int32_t language);
  // The icon cache goes first, then the runtime.
  ~LauncherAchievements();
  LauncherAchievements(const LauncherAchievements&) = delete;
  LauncherAchievements& operator=(const LauncherAchievements&) = delete;

  std::unique_ptr<vela::Runtime> runtime;
  std::unique_ptr<vela::ui::AchievementIconCache> icons;
  std::vector<AchievementRecord> records;
  int32_t language = 0;
  bool ok = false;

 private:
  void Release();
};

}  // namespace pugil
