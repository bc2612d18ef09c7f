// Kernel imports that guest code calls by name, and the notification listeners they read. These live in a
// header so that every guest area can call them without linking the whole console library; the state they
// keep is one object for the whole program.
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

namespace guest {

// XNotifyGetNext: r3 listener handle, r4 id to look for (0 = any), r5 address for the id, r6 address for the
// parameter (either may be 0). r3 = 1 when a notification was taken, else 0.
inline PPC_FUNC(Console_XNotifyGetNext) {
  uint32_t id = 0, parameter = 0;
  const bool found = console::NextNotification(ctx.r3.u32, ctx.r4.u32, &id, &parameter);
  if (found) {
    if (ctx.r5.u32) vela::Store32(base, ctx.r5.u32, id);
    if (ctx.r6.u32) vela::Store32(base, ctx.r6.u32, parameter);
  }
  ctx.r3.u64 = found ? 1 : 0;
}

// XGetVideoMode: r3 address of a 48-byte video-mode record, filled with the current mode.
inline PPC_FUNC(Console_XGetVideoMode) {
  const uint32_t record = ctx.r3.u32;
  if (!record) return;
  const console::VideoMode& mode = console::CurrentVideoMode();
  vela::GuestFill(base, record, 0, 48);
  vela::Store32(base, record + 0, mode.width);
  vela::Store32(base, record + 4, mode.height);
  vela::Store32(base, record + 8, mode.interlaced ? 1 : 0);
  vela::Store32(base, record + 12, mode.widescreen ? 1 : 0);
  vela::Store32(base, record + 16, mode.high_definition ? 1 : 0);
  vela::StoreFloat(base, record + 20, mode.refresh_rate);
  vela::Store32(base, record + 24, mode.standard);
}

}  // namespace guest
