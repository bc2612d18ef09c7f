// The title's achievements: what the game defines, which of them the player has unlocked, and the callbacks
// that are told about every new unlock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vela::system {

struct AchievementInfo {
  uint32_t id = 0;
  std::string name;
  std::string description;         // shown once unlocked
  std::string locked_description;  // shown while locked; may be empty
  uint32_t gamerscore = 0;
  std::string image_name;          // the title's name for the achievement's image
  uint32_t image_id = 0;
  uint32_t flags = 0;
};

struct AchievementEvent {
  AchievementInfo achievement;
};

class AchievementManager {
 public:
  using NotificationCallback = std::function<void(const AchievementEvent& event)>;

  AchievementManager() = default;
  AchievementManager(const AchievementManager&) = delete;
  AchievementManager& operator=(const AchievementManager&) = delete;

  // Replaces the title's achievement definitions (the executable's achievement data). Unlocks of ids that no
  // longer exist are kept, in case the definitions come back.
  void SetAchievements(std::vector<AchievementInfo> achievements);
  // The definitions, in the order they were given.
  std::vector<AchievementInfo> ListAchievements() const;
  std::optional<AchievementInfo> GetAchievement(uint32_t id) const;

  bool IsUnlocked(uint32_t id) const;
  // Unlocks a defined achievement and tells every callback (on the calling thread, outside the manager's lock).
  // False for an unknown id or one already unlocked; nothing is told then.
  bool Unlock(uint32_t id);
  // Marks achievements unlocked without telling anyone (unlocks restored from saved progress).
  void RestoreUnlocked(const std::vector<uint32_t>& ids);
  std::vector<uint32_t> UnlockedIds() const;

  // Returns an id for UnregisterCallback; ids start at 1 and are never reused.
  uint64_t RegisterNotificationCallback(NotificationCallback callback);
  void UnregisterCallback(uint64_t id);

 private:
  mutable std::mutex mutex_;
  std::vector<AchievementInfo> achievements_;
  std::set<uint32_t> unlocked_;
  std::map<uint64_t, NotificationCallback> callbacks_;
  uint64_t next_callback_id_ = 1;
};

}  // namespace vela::system
