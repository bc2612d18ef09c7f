// The state behind the kernel imports guest code calls (XNotifyGetNext, XGetVideoMode): the notification
// listeners and the display mode, one object each for the whole program. Guest code reaches the imports
// through the function table (their lines in routines.def), so hooks and test stubs can stand in for them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::console {

// The system's notification listeners: each keeps the notifications of the areas it asked for, oldest first.
struct NotificationHub {
  struct Listener {
    uint64_t areas = 0;
    std::deque<std::pair<uint32_t, uint32_t>> queue;  // (id, parameter)
  };
  std::mutex mutex;
  std::map<uint32_t, Listener> listeners;  // by handle
};

inline NotificationHub& Notifications() {
  static NotificationHub hub;
  return hub;
}

// The area a notification id belongs to (bits 25 and up); listeners select areas by bit.
inline uint32_t NotificationArea(uint32_t id) { return (id >> 25) & 0x3Fu; }

inline void AddNotificationListener(uint32_t handle, uint64_t areas) {
  auto& hub = Notifications();
  std::lock_guard lock(hub.mutex);
  hub.listeners[handle] = NotificationHub::Listener{areas, {}};
}

inline void RemoveNotificationListener(uint32_t handle) {
  auto& hub = Notifications();
  std::lock_guard lock(hub.mutex);
  hub.listeners.erase(handle);
}

inline bool IsNotificationListener(uint32_t handle) {
  auto& hub = Notifications();
  std::lock_guard lock(hub.mutex);
  return hub.listeners.count(handle) != 0;
}

// Hands a notification to every listener whose areas include it.
inline void BroadcastNotification(uint32_t id, uint32_t parameter) {
  auto& hub = Notifications();
  std::lock_guard lock(hub.mutex);
  const uint64_t bit = uint64_t(1) << NotificationArea(id);
  for (auto& [handle, listener] : hub.listeners) {
    if (listener.areas & bit) listener.queue.emplace_back(id, parameter);
  }
}

// Takes the oldest notification of a listener (with `filter` non-zero: the oldest with that id).
inline bool NextNotification(uint32_t handle, uint32_t filter, uint32_t* id, uint32_t* parameter) {
  auto& hub = Notifications();
  std::lock_guard lock(hub.mutex);
  auto it = hub.listeners.find(handle);
  if (it == hub.listeners.end()) return false;
  auto& queue = it->second.queue;
  for (auto q = queue.begin(); q != queue.end(); ++q) {
    if (filter != 0 && q->first != filter) continue;
    *id = q->first;
    *parameter = q->second;
    queue.erase(q);
    return true;
  }
  return false;
}

inline void ResetNotifications() {
  auto& hub = Notifications();
  std::lock_guard lock(hub.mutex);
  hub.listeners.clear();
}

// The display mode the system reports to the game.
struct VideoMode {
  uint32_t width = 1280;
  uint32_t height = 720;
  bool interlaced = false;
  bool widescreen = true;
  bool high_definition = true;
  float refresh_rate = 60.0f;
  uint32_t standard = 1;  // NTSC-M
};

inline VideoMode& CurrentVideoMode() {
  static VideoMode mode;
  return mode;
}

}  // namespace guest::console
