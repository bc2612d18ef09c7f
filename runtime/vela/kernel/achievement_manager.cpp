/*
 * Keeps achievement definitions, the set of unlocked ids and the callbacks under one mutex.
 * Definitions and unlocks are stored apart and joined only by id, so replacing one leaves the
 * other alone. Readers get copies, never references into the guarded state, and Unlock copies its
 * callbacks too, so that it can call them unlocked.
 */
#include "runtime/vela/kernel/achievement_manager.h"

#include <algorithm>
#include <utility>

namespace vela::system {

namespace {

// The pointer leads into the vector, so use it only while the lock is held. With duplicate ids the
// first definition wins.
const AchievementInfo* FindById(const std::vector<AchievementInfo>& achievements, uint32_t id) {
  const auto it = std::find_if(achievements.begin(), achievements.end(),
                               [id](const AchievementInfo& info) { return info.id == id; });
  return it == achievements.end() ? nullptr : &*it;
}

}  // namespace

void AchievementManager::SetAchievements(std::vector<AchievementInfo> achievements) {
  std::lock_guard lock(mutex_);
  achievements_ = std::move(achievements);
}

std::vector<AchievementInfo> AchievementManager::ListAchievements() const {
  std::lock_guard lock(mutex_);
  return achievements_;
}

std::optional<AchievementInfo> AchievementManager::GetAchievement(uint32_t id) const {
  std::lock_guard lock(mutex_);
  if (const AchievementInfo* found = FindById(achievements_, id)) {
    return *found;
  }
  return std::nullopt;
}

bool AchievementManager::IsUnlocked(uint32_t id) const {
  std::lock_guard lock(mutex_);
  return unlocked_.count(id) != 0;
}

bool AchievementManager::Unlock(uint32_t id) {
  AchievementEvent event;
  std::vector<NotificationCallback> callbacks;
  {
    std::lock_guard lock(mutex_);
    const AchievementInfo* found = FindById(achievements_, id);
    // The definition is checked first, so an unknown id never enters the set; of two racing calls,
    // only one sees the insertion succeed.
    if (!found || !unlocked_.insert(id).second) {
      return false;
    }
    event.achievement = *found;
    callbacks.reserve(callbacks_.size());
    for (const auto& [callback_id, callback] : callbacks_) {
      callbacks.push_back(callback);
    }
  }
  // A callback may call back into the manager here. One unregistered after the copy was made still
  // gets this event.
  for (const NotificationCallback& callback : callbacks) {
    callback(event);
  }
  return true;
}

void AchievementManager::RestoreUnlocked(const std::vector<uint32_t>& ids) {
  std::lock_guard lock(mutex_);
  // Ids need no definition yet; a later Unlock of a restored id returns false and tells no one.
  unlocked_.insert(ids.begin(), ids.end());
}

std::vector<uint32_t> AchievementManager::UnlockedIds() const {
  std::lock_guard lock(mutex_);
  return {unlocked_.begin(), unlocked_.end()};
}

uint64_t AchievementManager::RegisterNotificationCallback(NotificationCallback callback) {
  std::lock_guard lock(mutex_);
  const uint64_t id = next_callback_id_++;
  // An empty callback still uses up an id but is not stored, since calling it would throw.
  if (callback) {
    callbacks_.emplace(id, std::move(callback));
  }
  return id;
}

void AchievementManager::UnregisterCallback(uint64_t id) {
  // Declared before the lock guard, so it is destroyed after the guard has released the mutex.
  NotificationCallback removed;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  auto it = callbacks_.find(id);
  if (it != callbacks_.end()) {
    removed = std::move(it->second);
    callbacks_.erase(it);
  }
}

}  // namespace vela::system
