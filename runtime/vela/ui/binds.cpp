/*
 * Keeps one process-wide list of named key binds and runs the actions whose key matches a key
 * event. RegisterBind turns the key name into a virtual-key code once, so ProcessKeyEvent only
 * compares numbers. Access to the list goes through the registry's mutex, but actions run with it
 * released, from a snapshot that is checked again before each call.
 */
#include "runtime/vela/ui/binds.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"

namespace vela::ui {

namespace {

struct Bind {
  std::string name;
  std::string key_name;
  uint16_t key = 0;
  std::string description;
  // Shared, so that an action keeps living while it runs even when it unregisters its own bind.
  std::shared_ptr<std::function<void()>> action;
};

struct BindRegistry {
  std::mutex mutex;
  std::vector<Bind> binds;  // in order of registration
};

BindRegistry& Registry() {
  static BindRegistry* registry = new BindRegistry();  // binds may be unregistered during exit
  return *registry;
}

}  // namespace

bool RegisterBind(std::string_view name, std::string_view default_key, std::string_view description,
                  std::function<void()> action) {
  if (name.empty()) {
    LogWarn("core", "RegisterBind: a bind needs a name");
    return false;
  }
  // Resolved before the list is touched, so an unknown key leaves an existing bind of that name as
  // it was.
  std::optional<uint16_t> key = VirtualKeyFromName(default_key);
  if (!key) {
    LogWarn("core", "RegisterBind: bind {} names an unknown key '{}'", name, default_key);
    return false;
  }
  Bind bind{std::string(name), std::string(default_key), *key, std::string(description),
            std::make_shared<std::function<void()>>(std::move(action))};
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = std::find_if(registry.binds.begin(), registry.binds.end(),
                         [&](const Bind& existing) { return existing.name == name; });
  if (it != registry.binds.end()) {
    *it = std::move(bind);
  } else {
    registry.binds.push_back(std::move(bind));
  }
  return true;
}

void UnregisterBind(std::string_view name) {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.binds.erase(std::remove_if(registry.binds.begin(), registry.binds.end(),
                                      [&](const Bind& bind) { return bind.name == name; }),
                       registry.binds.end());
}

bool ProcessKeyEvent(KeyEvent& event) {
  if (event.handled || event.repeat || event.virtual_key == 0) {
    return false;
  }
  std::vector<std::shared_ptr<std::function<void()>>> actions;
  {
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const Bind& bind : registry.binds) {
      // A bind can be registered with an empty action; calling an empty std::function would throw,
      // so it is left out here.
      if (bind.key == event.virtual_key && bind.action && *bind.action) {
        actions.push_back(bind.action);
      }
    }
  }
  // Outside the lock: actions register and unregister binds. A bind that an earlier action removed or replaced
  // does not run.
  bool ran = false;
  for (const auto& action : actions) {
    {
      auto& registry = Registry();
      std::lock_guard lock(registry.mutex);
      // Compared by pointer, not by name, because each registration allocates a new action. If a
      // and b share F3 and a's action registers b again, the old b is no longer listed and the new
      // one is not in the snapshot, so neither runs for this press.
      if (std::none_of(registry.binds.begin(), registry.binds.end(),
                       [&](const Bind& bind) { return bind.action == action; })) {
        continue;
      }
    }
    (*action)();
    ran = true;
  }
  if (ran) {
    event.handled = true;
  }
  return ran;
}

}  // namespace vela::ui
